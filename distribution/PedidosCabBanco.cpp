/*
 * Builds the SQL texts an offer header window uses for its record and look-ups, and answers on the
 * shared work query whether a payment condition asks for a term.
 */
#include "distribution/PedidosCabBanco.h"

#include "foundation/UDMPrincipal.h"

QString SqlCabecalhoPedido() { return QStringLiteral("Select * from pedcab Where NROPED=:nNroPed"); }

QString SqlMaiorNumeroPedido() { return QStringLiteral("Select MAX(NROPED) AS NROPED from pedcab"); }

QString SqlTermosDoFornecedor() { return QStringLiteral("Select * from comfor Where CODIGO=:Codigo"); }

QString SqlNomeFornecedor() { return QStringLiteral("Select NOME from comfor Where CODIGO=:Codigo"); }

QString SqlDescricaoPagto() { return QStringLiteral("Select DESCRICAO from auxpgt Where CODIGO=:Codigo"); }

QString SqlDescricaoTipoPagto() { return QStringLiteral("Select DESCRICAO from auxtpg Where CODIGO=:Codigo"); }

QString SqlDescricaoReembolso() { return QStringLiteral("Select DESCRICAO from auxree Where CODIGO=:Codigo"); }

bool CondicaoPedePrazo(TDMP &dmp, qint64 codigo)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select PRAZO from auxpgt Where CODIGO=:Codigo"));
    q.param(QStringLiteral("Codigo")).setInteger(codigo);
    q.open();
    // Only a PRAZO of exactly S counts. A missing row or any other value gives false.
    const bool prazo = !q.isEmpty() && q.value().asString() == u"S";
    q.close();
    return prazo;
}
