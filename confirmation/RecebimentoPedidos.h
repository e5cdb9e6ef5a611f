#pragma once

#include "platform/net/FtpSession.h"
#include "troca/FalhaTroca.h"
#include "troca/LinhasTroca.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDMP;
class TravaInstalacao;

// What a store receives, in the order it is received.
enum class TipoRecebido { PedidosTodos = 2, PedidosLoja = 3, ObservacoesTodos = 4, ObservacoesLoja = 5 };

// Checks a fetched file before anything of it is loaded: an offers file has
// the thirty columns of pedconf on every line, a whole offer number and
// CODASS 0 (the central sends every offer unconfirmed); an observations file
// has an offer number and its text. Gives the reason of a refusal, or an
// empty text. Reads the lines one at a time; the offer numbers met go into
// `pedidos` when given.
QString ConfereArquivoRecebido(LeitorLinhasTroca &linhas, TipoRecebido tipo, QSet<QByteArray> *pedidos = nullptr);

struct ResultadoRecebimento {
    enum class Situacao {
        Concluido,
        FalhaConexao,
        FalhaRecepcao,
        Ocupado,   // another station of the store is receiving: `motivo` names it
    };
    Situacao situacao = Situacao::Concluido;
    QString motivo;   // the server's or the system's words, for the box
    platform::FtpFailure falha = platform::FtpFailure::None;
    bool atualizacao = false;   // an update archive was fetched: nothing else was
    int carregados = 0;         // files loaded in this run
    int pedidosNovos = 0;       // offers this store did not hold before the run
    QList<int> novos;           // ... and their numbers
    QStringList recusados;      // "name: reason" of the files refused (a refusal told before is not told again)
    QStringList notas;          // "name: note" of files loaded without a checked signature
    QStringList ignorados;      // names like an exchange file's without its form
    QStringList correcoes;      // the central's corrections loaded
    // A local failure (parameters, folder) that stopped the run.
    std::optional<FalhaTroca> erro;
};

// The store's receive run without a window: first an update archive, then
// the offers and observations for all and for this store. Each file must
// carry the central's signature ([Troca] ChaveCentral); a file refused for
// it is never logged, so the real one under that name still loads. Each file is
// checked, loaded and logged in `auxdow` in one unit of work; an offer the
// store already holds is not loaded again, so quantities typed and the sent
// state stay. Files for this store leave the exchange area, and local copies
// the disk, once their load committed. A refused file is named and skipped;
// only a connection or transfer failure stops the run.
class RecebimentoPedidos {
public:
    // `pastaPrograma` is where "Atualiza.zip" goes (the working directory).
    RecebimentoPedidos(TDMP &dmp, const QString &pastaPrograma) : dmp_(dmp), pastaPrograma_(pastaPrograma) {}

    // The percentage of the stage and the caption to show.
    std::function<void(int percentual, const QString &legenda)> progresso;
    // The names of the current listing.
    std::function<void(const QStringList &nomes)> listados;
    // Off for a run nobody watches: only the program a clerk has open can
    // install an update, so such a run neither fetches one nor waits for it.
    bool buscaAtualizacao = true;

    ResultadoRecebimento executa();

private:
    // The last stage: the central's corrections of this store's
    // confirmations ("Cor001…" files for it alone). False when the run stops.
    bool recebeCorrecoes(platform::FtpSession &sessao, const QString &pasta, const QByteArray &chave, bool exigida, TravaInstalacao &trava,
                         ResultadoRecebimento &r);

    TDMP &dmp_;
    QString pastaPrograma_;
};
