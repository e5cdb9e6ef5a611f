#pragma once

#include <QList>

class TDMP;

// Offer statements that need no window. They run on the data module's work
// queries and throw platform::DbError when the server refuses.

// Where the next item of an offer goes: the highest SEQUENCIA + 1, or 1 for
// an offer without items. Deleted items leave their gaps.
int ProximaSequencia(TDMP &dmp, int nroPed);

// How many products a supplier is linked to in comprf.
int ContaProdutosDoFornecedor(TDMP &dmp, int codFor);

// Adds every product linked to the supplier as an item of the offer,
// numbered from 1 in product code order, with the product's barcode,
// description, cost and sale price, not in the leaflet and without leaflet
// dates. One statement in one unit of work: all of them or none. Gives how
// many were added.
int IncluiItensDoFornecedor(TDMP &dmp, int nroPed, int codFor);

// The refusal every change to a distributed offer gets.
extern const QString kPedidoJaEnviado;

// Whether the offer was distributed, read now (not when a window opened).
// Inside a unit of work the header row stays locked until it ends, so a
// distribution from another station waits for the change to finish.
bool PedidoEnviado(TDMP &dmp, int nroPed, bool bloqueia);

// Where the offer went: code, name and abbreviation of each associate its
// log names (the central's own row, 0, for a send to all); parameter NroPed.
QString SqlAssociadosDoPedido();

// Deletes an offer that was not distributed: its items, then its header, in
// one unit of work. Gives false, deleting nothing, when it was distributed
// meanwhile.
bool ExcluiPedido(TDMP &dmp, int nroPed);
