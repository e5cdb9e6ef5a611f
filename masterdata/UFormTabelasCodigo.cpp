/*
 * Produces the maintenance-window and picker configurations for the six code tables from a single
 * description of each one. descreve maps a TabelaCodigo to a DescricaoTabela holding its names,
 * columns and fields. gradeTabela turns that description into the code-ordered grid shared by the
 * window and the picker. ConfigTabelaCodigo and ConfigEscolheTabelaCodigo fill in the rest. The
 * Mostra and ConfigEscolhe functions at the end are one-line entry points per table.
 */
#include "masterdata/UFormTabelasCodigo.h"
#include "masterdata/Referencias.h"

#include "masterdata/CadastrosBanco.h"
#include "masterdata/UFormCadastro.h"

namespace {

// What sets one code table apart: its window, its picker and its columns.
struct DescricaoTabela {
    // Class name of the maintenance window; escolhe holds the picker's class name.
    QString janela;
    QString titulo;
    // Database table, also used for the duplicate-code query.
    QString tabela;
    QString codigo;        // the code column
    QString campoCodigo;   // its entry field
    QString rotuloCodigo;
    // Fields that follow the code field. The first of them receives focus when editing, so each
    // table must list at least one.
    std::vector<CampoCadastro> campos;
    // Columns of the maintenance grid; gradeEscolhe holds the picker's columns, which may be
    // ordered or titled differently.
    std::vector<ColunaGrade> grade;
    QString escolhe;
    QString tituloEscolhe;
    // Text of the picker's search label.
    QString localizar;
    std::vector<ColunaGrade> gradeEscolhe;
};

const QString kDescricao = QStringLiteral("Descrição");

// Defaults give EditDescricao over DESCRICAO; Tributacao overrides both and stores its description
// in IDETRI40.
CampoCadastro descricao(const QString &nome = QStringLiteral("EditDescricao"), const QString &coluna = QStringLiteral("DESCRICAO"))
{
    return Campo(nome, kDescricao, coluna, TipoCampo::Texto, Letra::Maiuscula);
}

// Columns built here carry width 0, while description columns set an explicit width such as 260.
ColunaGrade coluna(const QString &nome, const QString &titulo, const QString &formato = {}) { return {nome, titulo, 0, formato}; }

DescricaoTabela descreve(TabelaCodigo t)
{
    // Entrega, Pagto, TipPagto and FormaReembolso share the CODIGO and DESCRICAO columns;
    // Tributacao and Reducao name their own.
    const QString codigo = QStringLiteral("CODIGO");
    const QString rotuloCodigo = QStringLiteral("Código");
    const ColunaGrade colCodigo = coluna(codigo, rotuloCodigo);
    const ColunaGrade colDescricao = {QStringLiteral("DESCRICAO"), kDescricao, 260, {}};
    switch (t) {
    case TabelaCodigo::Tributacao:
        // The rate PERTRI40 shows two decimals. The window lists the columns as code, rate,
        // description, and the picker as code, description, rate.
        return {QStringLiteral("TFormTributacao"),
                QStringLiteral(">>> Manutenção de Tributação"),
                QStringLiteral("gentri"),
                QStringLiteral("CODTRI40"),
                QStringLiteral("EditCod"),
                QStringLiteral("Cod. Tributação"),
                {descricao(QStringLiteral("DBEdit2"), QStringLiteral("IDETRI40")),
                 CampoNumero(QStringLiteral("DBEdit3"), QStringLiteral("Alíq. Tributação"), QStringLiteral("PERTRI40"),
                             QStringLiteral("0.00"))},
                {coluna(QStringLiteral("CODTRI40"), QStringLiteral("Cód. Tributação")),
                 coluna(QStringLiteral("PERTRI40"), QStringLiteral("Aliq. Tributação"), QStringLiteral("0.00")),
                 {QStringLiteral("IDETRI40"), kDescricao, 200, {}}},
                QStringLiteral("TFormEscolheTributacao"),
                QStringLiteral(">>> Escolha a Tributação"),
                QStringLiteral("Localizar Tributação"),
                {coluna(QStringLiteral("CODTRI40"), rotuloCodigo),
                 {QStringLiteral("IDETRI40"), kDescricao, 200, {}},
                 coluna(QStringLiteral("PERTRI40"), QStringLiteral("Alíq. Tributação"), QStringLiteral("0.00"))}};
    // Reducao has no description field, so its first field, the REDFIS50 rate, gets edit focus.
    // Both rates show three decimals.
    case TabelaCodigo::Reducao:
        return {
            QStringLiteral("TFormReducao"),
            QStringLiteral(">>> Manutenção de Redução"),
            QStringLiteral("genred"),
            QStringLiteral("CODRED50"),
            QStringLiteral("EditCod"),
            QStringLiteral("Cód. Redução"),
            {CampoNumero(QStringLiteral("DBEdit2"), QStringLiteral("Pessoa Física"), QStringLiteral("REDFIS50"), QStringLiteral("0.000")),
             CampoNumero(QStringLiteral("DBEdit3"), QStringLiteral("Pessoa Jurídica"), QStringLiteral("REDJUR50"),
                         QStringLiteral("0.000"))},
            {coluna(QStringLiteral("CODRED50"), QStringLiteral("Cód. Redução")),
             coluna(QStringLiteral("REDFIS50"), QStringLiteral("Pessoa Física"), QStringLiteral("0.000")),
             coluna(QStringLiteral("REDJUR50"), QStringLiteral("Pessoa Jurídica"), QStringLiteral("0.000"))},
            QStringLiteral("TFormEscolheReducao"),
            QStringLiteral(">>> Escolha a Redução"),
            QStringLiteral("Localizar Redução"),
            {coluna(QStringLiteral("CODRED50"), rotuloCodigo),
             coluna(QStringLiteral("REDFIS50"), QStringLiteral("% Pessoa Física"), QStringLiteral("0.000")),
             coluna(QStringLiteral("REDJUR50"), QStringLiteral("% Pessoa Jurídica"), QStringLiteral("0.000"))}};
    case TabelaCodigo::Entrega:
        return {QStringLiteral("TFormEntrega"),
                QStringLiteral(">>> Manutenção de Tipos de Entrega"),
                QStringLiteral("auxent"),
                codigo,
                QStringLiteral("EditCodigo"),
                rotuloCodigo,
                {descricao()},
                {colCodigo, colDescricao},
                QStringLiteral("TFormEscolheEntrega"),
                QStringLiteral(">>> Escolha o Tipo de Entrega"),
                QStringLiteral("Localizar Entrega"),
                {colCodigo, colDescricao}};
    // The braces scope the local prazo to this case. PRAZO is a list field that offers only S and
    // N.
    case TabelaCodigo::Pagto: {
        CampoCadastro prazo =
            Campo(QStringLiteral("ComboPrazo"), QStringLiteral("Prazo?"), QStringLiteral("PRAZO"), TipoCampo::Lista, Letra::Maiuscula);
        prazo.itens = {QStringLiteral("S"), QStringLiteral("N")};
        return {QStringLiteral("TFormPagto"),
                QStringLiteral(">>> Manutenção de Condição de Pagamento"),
                QStringLiteral("auxpgt"),
                codigo,
                QStringLiteral("EditCodigo"),
                rotuloCodigo,
                {descricao(), prazo},
                {colCodigo, colDescricao, coluna(QStringLiteral("PRAZO"), QStringLiteral("Prazo?"))},
                QStringLiteral("TFormEscolhePagto"),
                QStringLiteral(">>> Escolha a Condição de Pagamento"),
                QStringLiteral("Localizar Pagamento"),
                {colCodigo, colDescricao, coluna(QStringLiteral("PRAZO"), QStringLiteral("Prazo"))}};
    }
    case TabelaCodigo::TipPagto:
        return {QStringLiteral("TFormTipPagto"),
                QStringLiteral(">>> Manutenção de Tipo de Pagamento"),
                QStringLiteral("auxtpg"),
                codigo,
                QStringLiteral("EditCodigo"),
                rotuloCodigo,
                {descricao()},
                {colCodigo, colDescricao},
                QStringLiteral("TFormEscolheTipPagto"),
                QStringLiteral(">>> Escolha um Tipo de Pagamento"),
                QStringLiteral("Localizar Pagamento"),
                {colCodigo, colDescricao}};
    case TabelaCodigo::FormaReembolso:
        return {QStringLiteral("TFormFormaReembolso"),
                QStringLiteral(">>> Manutenção de Formas de Reembolso"),
                QStringLiteral("auxree"),
                codigo,
                QStringLiteral("EditCodigo"),
                rotuloCodigo,
                {descricao()},
                {colCodigo, colDescricao},
                QStringLiteral("TFormEscolheFormaReembolso"),
                QStringLiteral(">>> Escolha uma Forma de Reembolso"),
                QStringLiteral("Localizar Reembolso"),
                {colCodigo, colDescricao}};
    }
    // Reached only for a value outside the six enumerators. The result has empty names and no
    // fields.
    return {};
}

// The rows of the window and of the picker alike: the table in code order,
// searched by code.
ConfigGrade gradeTabela(const DescricaoTabela &d, const std::vector<ColunaGrade> &colunas)
{
    // The single search option is by code and uses the same code-ordered, all-column SQL as the
    // grid.
    ConfigGrade g;
    g.tabela = d.tabela;
    g.chave = {d.codigo};
    g.sql = SqlOrdenado(d.tabela, {d.codigo}, Colunas::Todas);
    g.pesquisa.itens = {{d.rotuloCodigo, g.sql, d.codigo}};
    g.colunas = colunas;
    return g;
}

}   // namespace

ConfigCadastro ConfigTabelaCodigo(TabelaCodigo t)
{
    const DescricaoTabela d = descreve(t);
    ConfigCadastro c;
    c.classe = d.janela;
    c.titulo = d.titulo;
    c.grade = gradeTabela(d, d.grade);
    // The integer code field always comes first, followed by the table's own fields in description
    // order.
    c.campos = {Campo(d.campoCodigo, d.rotuloCodigo, d.codigo, TipoCampo::Inteiro)};
    c.campos.insert(c.campos.end(), d.campos.begin(), d.campos.end());
    // The user types the key of a new record, and sqlDuplicado is the query for a code that
    // already exists.
    c.chaveNova = ChaveNova::Digitada;
    c.campoChave = d.campoCodigo;
    c.sqlDuplicado = SqlCodigoExiste(d.tabela, d.codigo);
    c.tabelaCodigo = true;
    c.focoPesquisaAoAbrir = false;
    c.focoNovo = d.campoCodigo;
    // front() needs d.campos to be non-empty, which each case in descreve provides.
    c.focoEdicao = d.campos.front().nome;
    c.exclusao = Exclusao::Pergunta;
    RecusaExclusaoEmUso(c, d.codigo);
    // Only Pagto gets a validation: ComboPrazo must hold S or N, and an information box is shown
    // otherwise.
    if (t == TabelaCodigo::Pagto)
        c.validacoes = {ValidaUmDe(QStringLiteral("ComboPrazo"), {QStringLiteral("S"), QStringLiteral("N")},
                                   QStringLiteral("Preencha o campo Prazo com S ou N!"), Caixa::Informacao)};
    return c;
}

ConfigEscolha ConfigEscolheTabelaCodigo(TabelaCodigo t)
{
    const DescricaoTabela d = descreve(t);
    ConfigEscolha c;
    c.classe = d.escolhe;
    c.titulo = d.tituloEscolhe;
    c.grade = gradeTabela(d, d.gradeEscolhe);
    // Names the picker's search label dxfLabel1 and gives it the table's "Localizar" text.
    c.grade.pesquisa.nomeRotulo = QStringLiteral("dxfLabel1");
    c.grade.pesquisa.rotulo = d.localizar;
    c.grade.pesquisa.ignoraVazio = false;
    // The picker returns the table's code column, for example CODTRI40 for Tributacao.
    c.colunaRetorno = d.codigo;
    return c;
}

// Each call builds a fresh configuration and passes it to MostraCadastro.
void MostraTributacao(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigTabelaCodigo(TabelaCodigo::Tributacao)); }
void MostraReducao(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigTabelaCodigo(TabelaCodigo::Reducao)); }
void MostraEntrega(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigTabelaCodigo(TabelaCodigo::Entrega)); }
void MostraPagto(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigTabelaCodigo(TabelaCodigo::Pagto)); }
void MostraTipPagto(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigTabelaCodigo(TabelaCodigo::TipPagto)); }
void MostraFormaReembolso(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigTabelaCodigo(TabelaCodigo::FormaReembolso)); }

// The TDMP is unused; the parameter lets these functions be passed as picker factories, as
// UFormProdutos does with CampoComEscolha.
ConfigEscolha ConfigEscolheTributacao(TDMP &) { return ConfigEscolheTabelaCodigo(TabelaCodigo::Tributacao); }
ConfigEscolha ConfigEscolheReducao(TDMP &) { return ConfigEscolheTabelaCodigo(TabelaCodigo::Reducao); }
ConfigEscolha ConfigEscolheEntrega(TDMP &) { return ConfigEscolheTabelaCodigo(TabelaCodigo::Entrega); }
ConfigEscolha ConfigEscolhePagto(TDMP &) { return ConfigEscolheTabelaCodigo(TabelaCodigo::Pagto); }
ConfigEscolha ConfigEscolheTipPagto(TDMP &) { return ConfigEscolheTabelaCodigo(TabelaCodigo::TipPagto); }
ConfigEscolha ConfigEscolheFormaReembolso(TDMP &) { return ConfigEscolheTabelaCodigo(TabelaCodigo::FormaReembolso); }
