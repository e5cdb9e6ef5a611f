/*
 * Builds the picker configurations for choosing an associate or an already sent offer. Each one
 * fills the form class, title, grid table, key, statement, columns and returned column.
 * pesquisaUnica gives every grid one search item over that same statement. Both offer pickers
 * share escolhaPedido, which differs only in the optional associate filter placed inside the
 * Exists subquery on pedftp.
 */
#include "confirmation/EscolhasConfirmacao.h"

#include "confirmation/ConfCentBanco.h"

namespace {

// One search item: the label, the statement and the column located while typing.
Pesquisa pesquisaUnica(const QString &rotulo, const QString &sql, const QString &coluna)
{
    // The search item reuses the grid's own statement, so searching and listing always see the
    // same rows.
    Pesquisa p;
    p.itens = {{rotulo, sql, coluna}};
    p.rotulo = rotulo;
    p.rotuloDigite = QString();
    // An empty text goes back to the first row.
    p.ignoraVazio = false;
    return p;
}

}   // namespace

ConfigEscolha EscolhaAssociadoAtivo(TDMP &)
{
    // The central (associate 0) never confirms an offer.
    const QString sql = QStringLiteral("Select CODIGO, ABREV, NOME from cadass Where CODIGO<>0 and ") + CondicaoAssociadoAtivo({}) +
                        QStringLiteral(" Order By NOME Asc");
    ConfigEscolha c;
    c.classe = QStringLiteral("TFormEscolheAssociado");
    c.titulo = QStringLiteral(">>> Escolha o Associado");
    c.grade.tabela = QStringLiteral("cadass");
    c.grade.chave = {QStringLiteral("CODIGO")};
    c.grade.sql = sql;
    // The search locates by NOME, which is also the order the statement sorts by.
    c.grade.pesquisa = pesquisaUnica(QStringLiteral("Localizar Nome"), sql, QStringLiteral("NOME"));
    c.grade.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60, {}},
        {QStringLiteral("ABREV"), QStringLiteral("Abrev."), 60, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 280, {}},
    };
    // The picker returns CODIGO of the chosen row, the same column that is the grid key.
    c.colunaRetorno = QStringLiteral("CODIGO");
    return c;
}

namespace {

// With no associate, every offer with ENVIADO="S" and at least one pedftp row is listed. With one,
// only offers having a pedftp row for CODASS 0 or for that associate are listed. Example: codass
// 12 adds " and (F.CODASS=0 or F.CODASS=12)".
ConfigEscolha escolhaPedido(std::optional<int> codass)
{
    // The associate is a number the program formats, never typed text.
    const QString paraQuem = codass ? QStringLiteral(" and (F.CODASS=0 or F.CODASS=%1)").arg(*codass) : QString();
    // The filter is inserted before the Exists subquery's closing parenthesis, so it restricts the
    // pedftp rows that are looked for and never the pedcab rows directly.
    const QString sql = QStringLiteral("Select A.NROPED, A.DATA, A.CODFOR, B.NOME from pedcab A, comfor B Where A.ENVIADO=\"S\" and "
                                       "A.CODFOR=B.CODIGO and Exists (Select 1 from pedftp F Where F.NROPED=A.NROPED") +
                        paraQuem + QStringLiteral(") Order By A.NROPED");
    ConfigEscolha c;
    c.classe = QStringLiteral("TFormEscolhePedido");
    c.titulo = QStringLiteral(">>> Escolha o Pedido");
    c.grade.tabela = QStringLiteral("pedcab");
    c.grade.chave = {QStringLiteral("NROPED")};
    c.grade.sql = sql;
    c.grade.pesquisa = pesquisaUnica(QStringLiteral("Localizar Pedido"), sql, QStringLiteral("NROPED"));
    c.grade.colunas = {
        {QStringLiteral("NROPED"), QStringLiteral("Nº Pedido"), 0, {}},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 70, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 280, {}},
    };
    c.colunaRetorno = QStringLiteral("NROPED");
    return c;
}

}   // namespace

// Both public entry points ignore the TDMP and differ only in the filter they pass to
// escolhaPedido.
ConfigEscolha EscolhaPedidoEnviado(TDMP &) { return escolhaPedido(std::nullopt); }

ConfigEscolha EscolhaPedidoEnviadoAo(TDMP &, int codass) { return escolhaPedido(codass); }
