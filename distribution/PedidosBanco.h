#pragma once

#include <QList>

class TDMP;

// Offer statements that need no window. They run on the data module's work
// queries and throw platform::DbError when the server refuses.

// Where the next item of an offer goes: the highest SEQUENCIA + 1, or 1 for
// an offer without items. Deleted items leave their gaps.
int ProximaSequencia(TDMP &dmp, int nroPed);

// The products a supplier is linked to in comprf, in product code order.
QList<int> ProdutosDoFornecedor(TDMP &dmp, int codFor);

// Adds each product as an item of the offer, numbered from 1 in the given
// order, with the product's barcode, description, cost and sale price, not
// in the leaflet and without leaflet dates.
void IncluiItensDosProdutos(TDMP &dmp, int nroPed, const QList<int> &produtos);

// Deletes an offer: its items first, then its header.
void ExcluiPedido(TDMP &dmp, int nroPed);
