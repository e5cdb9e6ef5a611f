#pragma once

#include "confirmation/OpcoesConf.h"
#include "masterdata/ConfigCadastro.h"

#include <QComboBox>
#include <vector>

class PainelPesquisa;
class QSplitter;

// The header and item panels the store's confirmation window and the
// central's console share: offers (or confirmations) above, their products
// below.

// After the headers were loaded: searches and the item grid enabled only
// with rows, the header search emptied and focused.
void PreparaPesquisas(PainelPesquisa &cab, PainelPesquisa &ite);
void HabilitaPesquisas(PainelPesquisa &cab, PainelPesquisa &ite, bool habilita);
// The products of the selected header row; none without one.
void CarregaItens(PainelPesquisa &cab, PainelPesquisa &ite);
// The split between the two: the products, where the work is done, take
// the larger share.
void DivideCabecalhoItens(QSplitter &divisor);

// A combo filled from a table of choices (OpcoesConf.h), each item
// carrying its value; the value is what the windows read.
template <typename Tabela>
void PreencheOpcoes(QComboBox &combo, const Tabela &opcoes)
{
    for (const auto &o : opcoes)
        combo.addItem(QString::fromUtf16(o.rotulo), static_cast<int>(o.valor));
}
template <typename Valor>
void EscolheOpcao(QComboBox &combo, Valor valor)
{
    combo.setCurrentIndex(combo.findData(static_cast<int>(valor)));
}
template <typename Valor>
Valor OpcaoEscolhida(const QComboBox &combo, Valor semEscolha)
{
    const QVariant v = combo.currentData();
    return v.isValid() ? static_cast<Valor>(v.toInt()) : semEscolha;
}

// The search items of a list from its table of orders.
template <typename Ordem>
std::vector<ItemPesquisa> ItensPesquisa(std::span<const OpcaoOrdem<Ordem>> ordens)
{
    std::vector<ItemPesquisa> itens;
    for (const OpcaoOrdem<Ordem> &o : ordens)
        itens.push_back({QString::fromUtf16(o.rotulo), {}, QString::fromUtf16(o.coluna)});
    return itens;
}
// The order the search item gives; `semItem` without one.
template <typename Ordem>
Ordem OrdemDoItem(std::span<const OpcaoOrdem<Ordem>> ordens, const ItemPesquisa *item, Ordem semItem)
{
    return item ? OrdemDaColuna(ordens, item->coluna, semItem) : semItem;
}
