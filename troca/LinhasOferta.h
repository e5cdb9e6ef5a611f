#pragma once

#include <QString>

// A pedconf line built from the central's own offer: the header `pedcab` A,
// the items `pedite` B, the supplier `comfor` C and the code tables
// `auxpgt` D, `auxtpg` E, `auxree` F. The distribution file, a confirmation
// made by hand and a confirmation loaded from a store all take these
// columns from here; the caller gives what the offer does not hold.
struct ColunasLinhaOferta {
    QString dtEnvio;
    QString hrEnvio;
    QString dtValid;
    QString hrValid;
    QString quantidade;
    QString troca;
    QString email;
    QString situacao;
    QString codass;
};

// "Select" and the thirty columns in pedconf's order.
QString SelectLinhaOferta(const ColunasLinhaOferta &c);

// The joins that make a line, " from ... Where ((...))": an offer whose
// supplier or payment, type or reimbursement code is missing, or that has
// no items, gives none. `maisTabelas` (", T" say) joins the caller's own.
QString JuncoesLinhaOferta(const QString &maisTabelas = {});

// "Insert Into pedconf (...) " with the thirty columns in order.
QString InsereEmPedconf();

// The largest quantity or exchange a supplier listing line shows: twelve
// characters with three decimals (the DOUBLE column itself holds far more).
inline constexpr double kQuantidadeMaximaLinha = 99999999.999;
