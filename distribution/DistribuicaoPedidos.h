#pragma once

#include "troca/AreaTroca.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class TDMP;

// What one distribution sends: offers, to whom, with which deadline, stamped
// with the moment the time page gave.
struct EnvioPedidos {
    QList<int> pedidos;
    // The chosen associate codes (AssociadosEnvio). As many as `cadass` has
    // rows means every associate: one file for all (".0000").
    QList<int> associados;
    QDate validade;
    QTime horaValidade;
    HoraServidor servidor;
};

struct ResultadoEnvio {
    enum class Situacao {
        Enviado,        // every target served
        Recusado,       // nothing done: `mensagem` says why (information box)
        FalhaConexao,   // the exchange area could not be reached (failure box)
        FalhaEnvio,     // a put failed part way: targets served so far stay served
    };
    Situacao situacao = Situacao::Recusado;
    QString mensagem;
    QString motivo;   // the server's or the system's words, for the box
    platform::FtpFailure falha = platform::FtpFailure::None;
    int alvos = 0;        // targets of this run (1 for all associates)
    int servidos = 0;     // of which served now
    int renovacoes = 0;   // FTP connections replaced after a stalled transfer
    // A local failure (parameters, work folder, a file not written) that
    // stopped the run before any target was served (error box).
    std::optional<FalhaTroca> erro;
};

// The distribution run without a window. Per target the observations file
// (when an offer has observations) goes first and the offer file second,
// each signed with the central's key, its signature put before it (without
// the key only a group still moving over sends, unsigned); a
// target is served when both are in, and only then, in one unit of work, its
// names with their offers, the counter, the send log `pedftp` with the
// deadline, and ENVIADO are written. A day's numbers are unique per
// extension: the counter walks on from target to target and skips only what
// that target's extension used that day. A
// target already served (by an earlier attempt, or by another station) is
// left out. One run at a time per installation, under a named server lock.
// What a finished distribution did: "Pedido 12 enviado a 5 associados."
// The central (0) among the chosen codes is no associate served.
QString TextoPedidosEnviados(const QList<int> &pedidos, const QList<int> &associados);

class DistribuicaoPedidos {
public:
    explicit DistribuicaoPedidos(TDMP &dmp) : dmp_(dmp) {}

    // Called before each target with the percentage done; returning false
    // stops the run before that target.
    std::function<bool(int percentual)> progresso;
    // Called often while a file travels, to keep the window painted;
    // returning false cancels the transfer.
    std::function<bool()> aguardando;

    ResultadoEnvio executa(const EnvioPedidos &envio);

private:
    TDMP &dmp_;
};

// The statement of a distribution file: the thirty columns of `pedconf`,
// one line per item of the offers, by offer and item sequence. The moment
// and deadline are the parameters DtEnvio, HrEnvio, DtValidade, HrValidade.
QString SqlArquivoPedidos(const QList<int> &pedidos);
// The observations file: number and memo of the offers that have one.
QString SqlArquivoObservacoes(const QList<int> &pedidos);
