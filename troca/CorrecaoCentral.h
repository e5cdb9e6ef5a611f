#pragma once

#include "troca/LinhasTroca.h"
#include "troca/NomesTroca.h"

#include <QList>
#include <QString>

// A correction file ("Cor001…") holds the central's whole confirmation of
// one offer by one store as it stands now, in the lines of a confirmation
// (thirty columns, CODASS the store); no line means the central deleted the
// confirmation. Being whole, loading it twice gives the same rows.

// What a store takes from one line: the product and its quantities, nothing else.
struct ItemCorrigido {
    long long codPro = 0;
    double quantidade = 0;
    double troca = 0;
};

// Checks every line against the offer and store the name claims: thirty
// fields, that offer, that store, a whole product code met once, quantity
// and exchange finite numbers not below zero. The items go into `itens`.
// Gives the reason of a refusal, or an empty text.
QString ConfereArquivoCorrecao(LeitorLinhasTroca &linhas, const NomeCorrecaoLido &nome, QList<ItemCorrigido> *itens);

// The note on a product the central corrected, with the quantities as
// given (the grid's or the listing's own text of each number). `seta`: the
// report files' code page has no arrow, so a listing writes "->".
inline QString TextoCorrecaoCentral(const QString &anterior, const QString &nova, const QString &seta = QStringLiteral("→"))
{
    return QStringLiteral("quantidade corrigida pela Central: %1 %2 %3").arg(anterior, seta, nova);
}
