#pragma once

#include "troca/AreaTroca.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TDMP;

struct ResultadoConfirmacao {
    enum class Situacao {
        Enviado,        // in the exchange area and marked sent
        Vencido,        // "Pedido já passou da Validade de Entrega!"
        Recusado,       // nothing sent: `mensagem` says why
        FalhaConexao,   // the exchange area could not be reached
        FalhaEnvio,     // the put failed: nothing marked, it can be sent again
        NaoMarcado,     // in the exchange area, but marking it sent failed
    };
    Situacao situacao = Situacao::Recusado;
    QString mensagem;
    QString motivo;
    platform::FtpFailure falha = platform::FtpFailure::None;
    // A local failure (parameters, work folder, file) that stopped the run
    // before anything was sent.
    std::optional<FalhaTroca> erro;
};

// The confirmation file of an offer: the thirty columns of pedconf for each
// product with a quantity or an exchange, by description, stamped with the
// time page's moment and this store's number.
QString SqlArquivoConfirmacao(int codass);

// Sends the offer's confirmation to the central at the time page's moment
// `agora`. The offer is checked and marked as being sent (pedenv) in a short
// unit, so that nothing stays locked while the file is written and put
// under its "Conf001" name; then it is marked sent. Meanwhile other stations
// can neither edit it nor send it. A failed put ends the mark. The file is
// sealed for the central ("Sel001" name) when its key is known and signed
// with this store's key; without them only a group still moving over
// ("opcional") sends, sending what it can. `progresso`
// follows the put (false cancels it).
ResultadoConfirmacao EnviaConfirmacao(TDMP &dmp, int nroPed, const HoraServidor &agora,
                                      const std::function<bool(qint64, qint64)> &progresso = {});

struct AcertoEnvios {
    QList<int> enviados;      // their file was in the area: marked sent
    QList<int> desmarcados;   // no file: unsent again, to be sent anew
    QString motivo;           // why the area could not be looked at
};

// Settles the sends that died between their mark and their end (a station
// that stopped or lost its connection): the file in the area decides.
// Sends still going on are left alone.
AcertoEnvios AcertaEnviosInterrompidos(TDMP &dmp);
