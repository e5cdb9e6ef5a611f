#pragma once

#include "platform/net/FtpSession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TDMP;

// The central's corrections on their way to the stores: each confirmation
// corrected since it was last published (pedcor) is written whole, as the
// central holds it now, into "Cor001" + offer + version + "." + store, signed
// and put in the exchange area for that store alone. A correction whose put
// fails stays pending for the next run; the file of an older version the
// store has not fetched yet is removed (the new one holds everything).
struct ResultadoPublicacao {
    QStringList publicadas;        // the names put
    QStringList falhas;            // "name: reason" of every one left pending
    bool conexaoPerdida = false;   // the session failed: the rest waits for the next run
};

// `semente`: the central's key (empty: the files go unsigned, for a group
// still moving over; the caller decides whether that is allowed). `pasta`:
// the local exchange folder where the files are written before the put.
ResultadoPublicacao PublicaCorrecoes(TDMP &dmp, platform::FtpSession &sessao, const QString &pasta, const QByteArray &semente);

// The names of the corrections waiting to be published.
QStringList CorrecoesPendentes(TDMP &dmp);

// The statement that writes one confirmation in the exchange line layout
// (parameters `NroPed` and `CodAss`), product by product.
QString SqlArquivoCorrecao();
