#pragma once

#include "troca/AreaTroca.h"

#include <QString>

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
};

// The confirmation file of an offer: the thirty columns of pedconf for each
// product with a quantity or an exchange, by description, stamped with the
// time page's moment and this store's number.
QString SqlArquivoConfirmacao(int codass);

// Sends the offer's confirmation to the central at the time page's moment
// `agora`. In one unit of work the offer's rows are locked while still
// unsent, the file is written from them and put under its "Conf001" name,
// and they are marked sent; a failed put marks nothing, and another station
// of the store sending the same offer waits and then finds it sent.
ResultadoConfirmacao EnviaConfirmacao(TDMP &dmp, int nroPed, const HoraServidor &agora);
