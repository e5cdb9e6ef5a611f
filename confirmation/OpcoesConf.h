#pragma once

#include "confirmation/PedidosConfBanco.h"

#include <QDate>
#include <QString>
#include <optional>
#include <span>

// The choices above the confirmation lists, at the store and at the
// central, one table each: the text a combo shows and what the list does
// with it. The combos carry the value as item data; nothing reads their texts.

// A period on the send date, counted back from the workstation's date.
struct OpcaoPeriodo {
    const char16_t *rotulo;
    PeriodoConf valor;
    int dias;   // -1: every date
};
std::span<const OpcaoPeriodo> OpcoesPeriodo();
// The first send date of the period; nothing for the whole period.
std::optional<QDate> InicioPeriodoConf(PeriodoConf periodo, const QDate &hoje);
// How the send date compares with that first date: "=" for the day
// itself, ">=" from it on.
QString ComparacaoPeriodo(PeriodoConf periodo);

// The store's "Modo de Exibição:".
struct OpcaoExibicao {
    const char16_t *rotulo;
    ExibicaoConf valor;
};
std::span<const OpcaoExibicao> OpcoesExibicao();

// A search item: its text, the column searched while typing and the
// list's order it gives.
template <typename Ordem>
struct OpcaoOrdem {
    const char16_t *rotulo;
    const char16_t *coluna;
    Ordem valor;
};
std::span<const OpcaoOrdem<OrdemConf>> OrdensCabecalho();
std::span<const OpcaoOrdem<OrdemItens>> OrdensItens();

// The order of the search item on `coluna`; `semItem` without one.
template <typename Ordem>
Ordem OrdemDaColuna(std::span<const OpcaoOrdem<Ordem>> ordens, const QString &coluna, Ordem semItem)
{
    for (const OpcaoOrdem<Ordem> &o : ordens) {
        if (coluna == QStringView(o.coluna))
            return o.valor;
    }
    return semItem;
}

// The text of `valor` in its table.
template <typename Tabela, typename Valor>
QString RotuloDe(const Tabela &opcoes, Valor valor)
{
    for (const auto &o : opcoes) {
        if (o.valor == valor)
            return QString::fromUtf16(o.rotulo);
    }
    return {};
}
