/*
 * Builds the SQL pieces that read an offer as one row per item and write such rows into pedconf:
 * the select list, the from-and-join clause, and the insert head. The select's column order
 * matches the insert's column list, so "Insert … Select …" copies rows position by position. Nine
 * placeholders let each caller supply the expressions for the columns that differ by use.
 */
#include "troca/LinhasOferta.h"

QString SelectLinhaOferta(const ColunasLinhaOferta &c)
{
    // The nine-argument arg replaces %1 to %9 in a single pass, so a "%2" inside a supplied
    // expression is not substituted again.
    return QStringLiteral("Select A.NROPED, A.DATA, A.CODFOR, C.NOME, A.PAGTO As \"COD_PAGTO\", D.DESCRICAO As \"DESC_PAGTO\", "
                          "A.PRAZO, A.TPAGTO As \"COD_TPAGTO\", E.DESCRICAO As \"DESC_TPAGTO\", A.REEMBOLSO As \"COD_REEMBOLSO\", "
                          "F.DESCRICAO As \"DESC_REEMBOLSO\", A.RETORNO, A.PERCENT, %1 As \"DTENVIO\", %2 As \"HRENVIO\", "
                          "%3 As \"DTVALID\", %4 As \"HRVALID\", B.CODPRO, B.BARRAS1, B.DESCRICAO, B.CUSTO, B.VENDA, "
                          "%5 As \"QUANTIDADE\", %6 As \"TROCA\", B.ENCARTE, B.DTINICIAL, B.DTFINAL, %7 As \"EMAIL\", "
                          "%8 As \"SITUACAO\", %9 As \"CODASS\"")
        .arg(c.dtEnvio, c.hrEnvio, c.dtValid, c.hrValid, c.quantidade, c.troca, c.email, c.situacao, c.codass);
}

QString JuncoesLinhaOferta(const QString &maisTabelas)
{
    // maisTabelas is joined straight after "auxree F", so a non-empty value needs its own leading
    // comma. The joins are inner, so an offer whose payment, term or refund code has no row yields
    // no lines.
    return QStringLiteral(" from pedcab A, pedite B, comfor C, auxpgt D, auxtpg E, auxree F%1 "
                          "Where ((A.NROPED=B.NROPED) and (A.CODFOR=C.CODIGO) and (A.PAGTO=D.CODIGO) and (A.TPAGTO=E.CODIGO) and "
                          "(A.REEMBOLSO=F.CODIGO))")
        .arg(maisTabelas);
}

QString InsereEmPedconf()
{
    // The trailing space lets the caller append the Select directly.
    return QStringLiteral("Insert Into pedconf (NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, "
                          "COD_REEMBOLSO, DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, CODPRO, BARRAS1, "
                          "DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, DTINICIAL, DTFINAL, EMAIL, SITUACAO, CODASS) ");
}
