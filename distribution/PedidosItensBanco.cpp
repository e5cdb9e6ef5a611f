/*
 * Builds the statements of the offer's items window and answers two questions for it: whether a
 * product is already an item, and what the offer's header holds. ProdutoNoPedido borrows the data
 * module's shared work query. LeCabecalhoItens opens a query of its own on the given connection.
 */
#include "distribution/PedidosItensBanco.h"

#include "foundation/UDMPrincipal.h"

QString SqlItensPedido(const QString &ordem)
{
    // The order column is written into the text as given. Only the offer number is a bound
    // parameter.
    return QStringLiteral("Select * from pedite Where NROPED=:nNroPed Order By %1 Asc").arg(ordem);
}

QString SqlDadosDoProduto() { return QStringLiteral("Select * from genpro Where CODIGO=:Codigo"); }

bool ProdutoNoPedido(TDMP &dmp, int nroPed, qint64 codPro)
{
    // The shared query may still hold an earlier statement or result. Closing before setSql
    // replaces it cleanly, and closing afterwards leaves the query shut for its next user.
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from pedite Where NROPED=:nNroPed and CODPRO=:nCodPro"));
    q.param(QStringLiteral("nNroPed")).setInteger(nroPed);
    q.param(QStringLiteral("nCodPro")).setInteger(codPro);
    q.open();
    // Any row, however many, means the product is already listed.
    const bool existe = !q.isEmpty();
    q.close();
    return existe;
}

std::optional<CabecalhoItens> LeCabecalhoItens(platform::Connection &conexao, int nroPed)
{
    platform::Query q(conexao);
    q.setSql(QStringLiteral("Select A.NROPED, A.DATA, A.CODFOR, B.NOME, A.PAGTO, C.DESCRICAO, A.PRAZO, A.TPAGTO, "
                            "A.RETORNO, A.PERCENT, A.ENVIADO from pedcab A "
                            "Left Join comfor B On A.CODFOR=B.CODIGO Left Join auxpgt C On A.PAGTO=C.CODIGO "
                            "Where A.NROPED=:nNroPed"));
    q.param(QStringLiteral("nNroPed")).setInteger(nroPed);
    q.open();
    // Because of the left joins, only a missing pedcab row gives nothing. A missing supplier or
    // condition still gives a row.
    if (q.isEmpty())
        return std::nullopt;
    const auto texto = [&q](const char *coluna) { return q.field(QString::fromLatin1(coluna)).asString(); };
    CabecalhoItens c;
    c.nroPed = texto("NROPED");
    c.data = texto("DATA");
    c.codFor = texto("CODFOR");
    c.nome = texto("NOME");
    c.pagto = texto("PAGTO");
    c.descricaoPagto = texto("DESCRICAO");
    c.prazo = texto("PRAZO");
    c.tPagto = texto("TPAGTO");
    c.retorno = texto("RETORNO");
    c.percent = texto("PERCENT");
    // The supplier code is kept as a number as well as its text in codFor.
    c.fornecedor = static_cast<int>(q.field(QStringLiteral("CODFOR")).asInteger());
    // Only the exact text "S" counts as sent. Any other value, empty included, reads as not sent.
    c.enviado = texto("ENVIADO") == u"S";
    return c;
}
