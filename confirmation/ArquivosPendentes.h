#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TDMP;
struct ExameArquivoTroca;

// Confirmation files the central's receive holds for its operator (sent
// after the deadline, or corrections it cannot take by itself): recorded in
// `pedpend` by name and content, with a copy kept under the installation's
// local folder, so that the same content is told once, not at every receive.

struct ArquivoPendente {
    QString arquivo;
    QString hash;
    int nroPed = 0;
    int codass = 0;
    qint64 tamanho = 0;
    QString motivo;
    QDateTime momento;
    QString copia;
    bool recusado = false;   // refused by the checks: it can only be discarded
};

// What became of this name and content: "P" waiting, "R" refused and
// waiting to be discarded, "A" accepted, "D" discarded; empty when it was
// never held.
QString SituacaoPendente(TDMP &dmp, const QString &arquivo, const QString &hash);

// Keeps a copy of `caminho` (the file as fetched) under `pastaLocal` and
// records it waiting, or refused (`recusado`: a file the checks turned
// down, told once and then left to the operator to discard). Gives the
// reason it could not, or an empty text.
QString RetemArquivo(TDMP &dmp, const QString &pastaLocal, const QString &arquivo, int nroPed, int codass, const ExameArquivoTroca &exame,
                     const QString &caminho, const QString &motivo, bool recusado = false);

// The files waiting or refused, oldest first.
QList<ArquivoPendente> ListaPendentes(TDMP &dmp);

// Loads the kept copy in place of the associate's rows for the offer, as a
// corrected file would, logged and recorded in one unit of work. Gives the
// reason of a refusal, or an empty text; `enviado` tells whether the rows
// replaced had been e-mailed to the supplier. The exchange area's file
// leaves at the next receive (known by its content).
QString AceitaPendente(TDMP &dmp, const QString &arquivo, const QString &hash, bool *enviado = nullptr);

// Marks the file discarded: its copy stays, and the same content found in
// the exchange area leaves it at the next receive without a word.
QString DescartaPendente(TDMP &dmp, const QString &arquivo, const QString &hash);
