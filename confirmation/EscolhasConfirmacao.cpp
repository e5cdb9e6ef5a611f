#include "EscolhasConfirmacao.h"

namespace {

// One search item: the label, the statement and the column located while typing.
Pesquisa pesquisaUnica(const QString &rotulo, const QString &sql, const QString &coluna)
{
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
    const QString sql = QStringLiteral("Select CODIGO, ABREV, NOME from cadass Where (DTEXCLUSAO Is Null) or "
                                       "(DTEXCLUSAO=\"0000-00-00\") Order By NOME Asc");
    ConfigEscolha c;
    c.classe = QStringLiteral("TFormEscolheAssociado");
    c.titulo = QStringLiteral(">>> Escolha o Associado");
    c.grade.tabela = QStringLiteral("cadass");
    c.grade.chave = {QStringLiteral("CODIGO")};
    c.grade.sql = sql;
    c.grade.pesquisa = pesquisaUnica(QStringLiteral("Localizar Nome"), sql, QStringLiteral("NOME"));
    c.grade.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60, {}},
        {QStringLiteral("ABREV"), QStringLiteral("Abrev."), 60, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 280, {}},
    };
    c.colunaRetorno = QStringLiteral("CODIGO");
    return c;
}

ConfigEscolha EscolhaPedidoEnviado(TDMP &)
{
    const QString sql = QStringLiteral("Select A.NROPED, A.DATA, A.CODFOR, B.NOME from pedcab A, comfor B Where A.ENVIADO=\"S\" and "
                                       "A.CODFOR=B.CODIGO Order By A.NROPED");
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
