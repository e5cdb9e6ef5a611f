#pragma once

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
