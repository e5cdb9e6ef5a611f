/*
 * Decides whether a correction from the central is newer than the one this store has loaded, and
 * loads it into the store's pedconf rows of one offer. Every statement runs on the one shared
 * query dmp.ZeosQuery1. comando therefore closes it before setting each new text, and umValor
 * closes it after reading, so only one statement is open at a time. CarregaCorrecao stages the
 * central's lines in a temporary table and notes in pedcorloja the quantity each changed product
 * had before. It then applies the central's quantities and added products, drops notes whose
 * quantity came back, and records the version in pedcorrec last, where DecideCorrecao reads it.
 */
#include "confirmation/CorrecoesLoja.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Query.h"
#include "troca/ArquivoTroca.h"
#include "troca/LinhasOferta.h"

#include <QDate>

namespace {

// NroPed is bound only when the text names it, so statements without it, like the temporary
// table's drop and create, go through the same helper and the number passed is simply unused.
platform::Query &comando(TDMP &dmp, const QString &sql, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(sql);
    if (sql.contains(QStringLiteral(":NroPed")))
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    return q;
}

long long umValor(platform::Query &q)
{
    q.open();
    // An empty result or a null first column reads as 0, so an offer with no pedcorrec row counts
    // as version 0 and any correction of version 1 or more loads.
    const long long v = q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asInteger();
    q.close();
    return v;
}

}   // namespace

DecisaoCorrecao DecideCorrecao(TDMP &dmp, const NomeCorrecaoLido &nome)
{
    const long long carregada = umValor(comando(dmp, QStringLiteral("Select VERSAO from pedcorrec Where NROPED=:NroPed"), nome.nroPed));
    // Example: the store holds version 2; a file of version 1 or 2 is Superada, a file of version
    // 3 is Carrega, so equal versions are never loaded twice.
    return carregada >= nome.versao ? DecisaoCorrecao::Superada : DecisaoCorrecao::Carrega;
}

QString CarregaCorrecao(TDMP &dmp, const QString &caminho, const NomeCorrecaoLido &nome)
{
    const int n = nome.nroPed;
    // The refusal comes before any table is touched; COUNT(*) gives 0 through umValor when the
    // store has no row of the offer.
    if (umValor(comando(dmp, QStringLiteral("Select COUNT(*) from pedconf Where NROPED=:NroPed"), n)) == 0)
        return QStringLiteral("o pedido %1 não está nesta loja").arg(n);
    // The file's lines, as the central holds them, beside the store's own.
    comando(dmp, QStringLiteral("Drop Temporary Table If Exists tmpcorrecao"), n).execSql();
    // Like pedconf gives the staging table pedconf's columns, which the joins below compare
    // product by product.
    comando(dmp, QStringLiteral("Create Temporary Table tmpcorrecao Like pedconf"), n).execSql();
    // Drops the staging table on every way out, a refusal return or an exception, because the
    // connection outlives this call; the destructor swallows errors since it must not throw.
    struct Descarta {
        TDMP &d;
        ~Descarta()
        {
            try {
                comando(d, QStringLiteral("Drop Temporary Table If Exists tmpcorrecao"), 0).execSql();
            } catch (...) {
                // Gone with the connection anyway.
            }
        }
    } descarta{dmp};
    // An empty path leaves tmpcorrecao empty, so every product of the offer takes quantity and
    // exchange 0 below: a confirmation the central deleted.
    if (!caminho.isEmpty())
        if (const ResultadoTroca<qint64> carregadas = CarregaArquivoTroca(dmp.ZeosConnection, caminho, QStringLiteral("tmpcorrecao"));
            !carregadas)
            return carregadas.falha().mensagem;
    // The quantity the store sent stays with the first correction of a product.
    comando(dmp,
            QStringLiteral("Insert Into pedcorloja (NROPED, CODPRO, QTDANT) Select P.NROPED, P.CODPRO, IfNull(P.QUANTIDADE, 0) "
                           "from pedconf P Left Join tmpcorrecao T On T.CODPRO=P.CODPRO Where P.NROPED=:NroPed and "
                           "IfNull(T.QUANTIDADE, 0)<>IfNull(P.QUANTIDADE, 0) On Duplicate Key Update QTDANT=pedcorloja.QTDANT"),
            n)
        .execSql();
    // A product only in the file, with nonzero quantity, gets a note with previous quantity 0;
    // this must run before the insert into pedconf below, whose new rows would make the Not Exists
    // false.
    comando(dmp,
            QStringLiteral("Insert Into pedcorloja (NROPED, CODPRO, QTDANT) Select :NroPed, T.CODPRO, 0 from tmpcorrecao T Where "
                           "T.QUANTIDADE<>0 and Not Exists (Select 1 from pedconf X Where X.NROPED=:NroPed and X.CODPRO=T.CODPRO) "
                           "On Duplicate Key Update QTDANT=pedcorloja.QTDANT"),
            n)
        .execSql();
    // Products of the offer absent from the file take 0 through the left join and IfNull.
    comando(dmp,
            QStringLiteral("Update pedconf P Left Join tmpcorrecao T On T.CODPRO=P.CODPRO Set P.QUANTIDADE=IfNull(T.QUANTIDADE, 0), "
                           "P.TROCA=IfNull(T.TROCA, 0) Where P.NROPED=:NroPed"),
            n)
        .execSql();
    // A product the central added: the offer's header as this store holds
    // it, the product's own columns from the central.
    comando(dmp,
            InsereEmPedconf() +
                QStringLiteral("Select P.NROPED, P.DATA, P.CODFOR, P.NOME, P.COD_PAGTO, P.DESC_PAGTO, P.PRAZO, P.COD_TPAGTO, "
                               "P.DESC_TPAGTO, P.COD_REEMBOLSO, P.DESC_REEMBOLSO, P.RETORNO, P.PERCENT, P.DTENVIO, P.HRENVIO, P.DTVALID, "
                               "P.HRVALID, T.CODPRO, T.BARRAS1, T.DESCRICAO, T.CUSTO, T.VENDA, T.QUANTIDADE, T.TROCA, T.ENCARTE, "
                               "T.DTINICIAL, T.DTFINAL, P.EMAIL, P.SITUACAO, P.CODASS from tmpcorrecao T Join (Select * from pedconf "
                               "Where NROPED=:NroPed Order By CODPRO Limit 1) P Where Not Exists (Select 1 from pedconf X Where "
                               "X.NROPED=:NroPed and X.CODPRO=T.CODPRO)"),
            n)
        .execSql();
    // Notes whose product is back at the quantity the store sent go: QTDANT 5, a correction to 8,
    // a later one back to 5, and the row is deleted.
    comando(dmp,
            QStringLiteral("Delete C from pedcorloja C Join pedconf P On P.NROPED=C.NROPED and P.CODPRO=C.CODPRO Where "
                           "C.NROPED=:NroPed and IfNull(P.QUANTIDADE, 0)=C.QTDANT"),
            n)
        .execSql();
    // Written last, so a refusal or exception earlier leaves the previous version for
    // DecideCorrecao.
    platform::Query &r = comando(dmp,
                                 QStringLiteral("Insert Into pedcorrec (NROPED, VERSAO, ARQUIVO, DATA) Values (:NroPed, :Versao, :Arquivo, "
                                                ":Data) On Duplicate Key Update VERSAO=Values(VERSAO), ARQUIVO=Values(ARQUIVO), "
                                                "DATA=Values(DATA)"),
                                 n);
    r.param(QStringLiteral("Versao")).setInteger(nome.versao);
    r.param(QStringLiteral("Arquivo")).setText(NomeCorrecao(nome.nroPed, nome.versao, nome.codass));
    r.param(QStringLiteral("Data")).setDate(QDate::currentDate());
    r.execSql();
    return {};
}
