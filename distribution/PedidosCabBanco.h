#pragma once

#include <QString>

class TDMP;

// The statements of an offer's header window. The texts are the window's
// record and look-ups; each names its one parameter.

// The header of one offer; parameter nNroPed (0 finds none).
QString SqlCabecalhoPedido();
// The highest offer number, as NROPED.
QString SqlMaiorNumeroPedido();
// A supplier's row, whose default terms a new offer takes; parameter Codigo.
QString SqlTermosDoFornecedor();
// The descriptions shown beside the codes; parameter Codigo.
QString SqlNomeFornecedor();
QString SqlDescricaoPagto();
QString SqlDescricaoTipoPagto();
QString SqlDescricaoReembolso();

// Whether the payment condition asks for a term in days; a condition that is
// not in auxpgt asks for none. Throws platform::DbError when the server refuses.
bool CondicaoPedePrazo(TDMP &dmp, qint64 codigo);
