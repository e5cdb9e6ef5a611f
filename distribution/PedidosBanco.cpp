/*
 * Runs single offer statements on the data module's shared work queries, each closing the query
 * before and after use so the next caller finds it free. The writing functions open their own unit
 * of work and commit only after their last statement. ExcluiPedido reads the sent flag with a row
 * lock inside that unit, so the check and the deletion see the same state.
 */
#include "distribution/PedidosBanco.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"

const QString kPedidoJaEnviado = QStringLiteral("Não é Possível Alterar um Pedido já Enviado!");

int ProximaSequencia(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select MAX(SEQUENCIA) from pedite Where NROPED=:nNroPed"));
    q.param(QStringLiteral("nNroPed")).setInteger(nroPed);
    q.open();
    // MAX of no rows is NULL, read as 0.
    const int sequencia = static_cast<int>(q.value().asInteger()) + 1;
    q.close();
    return sequencia;
}

int ContaProdutosDoFornecedor(TDMP &dmp, int codFor)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select COUNT(*) from comprf Where CODFOR=:CodFor"));
    q.param(QStringLiteral("CodFor")).setInteger(codFor);
    q.open();
    const int n = static_cast<int>(q.value().asInteger());
    q.close();
    return n;
}

int IncluiItensDoFornecedor(TDMP &dmp, int nroPed, int codFor)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    platform::Query &q = dmp.ZeosQuery3;
    q.close();
    // A link to a product deleted since still becomes an item, as the
    // supplier's list shows it, without the product's data.
    q.setSql(QStringLiteral("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE, DTINICIAL, DTFINAL) "
                            "Select :NROPED, ROW_NUMBER() OVER (Order By L.CODPRO), L.CODPRO, P.BARRAS1, P.DESCRICAO, "
                            "COALESCE(P.CUSTO, 0), COALESCE(P.VENDA, 0), 'N', NULL, NULL "
                            "from comprf L Left Join genpro P On P.CODIGO=L.CODPRO Where L.CODFOR=:CODFOR"));
    q.param(QStringLiteral("NROPED")).setInteger(nroPed);
    q.param(QStringLiteral("CODFOR")).setInteger(codFor);
    q.execSql();
    // The rows the single insert added, which is 0 for a supplier without links.
    const int incluidos = static_cast<int>(q.rowsAffected());
    q.close();
    unidade.commit();
    return incluidos;
}

bool PedidoEnviado(TDMP &dmp, int nroPed, bool bloqueia)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(bloqueia ? QStringLiteral("Select ENVIADO from pedcab Where NROPED=:nNroPed For Update")
                      : QStringLiteral("Select ENVIADO from pedcab Where NROPED=:nNroPed"));
    q.param(QStringLiteral("nNroPed")).setInteger(nroPed);
    q.open();
    // A missing header reads as not sent, and only the exact text S counts as sent.
    const bool enviado = !q.isEmpty() && q.value().asString() == u"S";
    q.close();
    return enviado;
}

QString SqlAssociadosDoPedido()
{
    return QStringLiteral("Select B.CODIGO, B.NOME, B.ABREV from pedftp A, cadass B "
                          "Where A.NROPED=:NroPed and A.CODASS=B.CODIGO");
}

bool ExcluiPedido(TDMP &dmp, int nroPed)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    if (PedidoEnviado(dmp, nroPed, true))
        return false;
    platform::Query &q = dmp.ZeosQuery1;
    // Items go before the header, both with the same parameter, inside the one unit of work.
    for (const char *sql : {"Delete from pedite Where NROPED=:NroPed", "Delete from pedcab Where NROPED=:NroPed"}) {
        q.close();
        q.setSql(QString::fromLatin1(sql));
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
        q.execSql();
    }
    q.close();
    unidade.commit();
    return true;
}
