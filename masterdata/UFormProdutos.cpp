/*
 * Builds the configurations that the generic maintenance and picker forms run for the product
 * catalogue. gradeProdutos gives both of them their rows, search options and columns.
 * ConfigProdutos adds the fields, default values, validations and links of the maintenance window.
 * EscolhaProduto narrows the picker to the session's supplier filter. Barcodes pass through
 * CodigoBarras13, which turns a whole number into 13 digits, and each barcode must be unique
 * across the catalogue; the uniqueness checks are placed after the formatting checks in the
 * validation list.
 */
#include "masterdata/UFormProdutos.h"
#include "masterdata/Referencias.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/FornecedoresBanco.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/ProdutosBanco.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormDetalhesMemoField.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormFornecProd.h"
#include "masterdata/UFormTabelasCodigo.h"

namespace {

// Serves as the name of the barcode search option.
const QString kCodBarras = QStringLiteral("Cód. Barras");
// Display format shared by the CUSTO and VENDA grid columns and entry fields.
const QString kMoeda = QStringLiteral("#,##0.00");

// Index is 1-based: campoBarras(3) gives "EditBarras3" and colunaBarras(3) gives "BARRAS3", so
// field i always pairs with column i.
QString campoBarras(int i) { return QStringLiteral("EditBarras%1").arg(i); }
QString colunaBarras(int i) { return QStringLiteral("BARRAS%1").arg(i); }

// EditPesquisaKeyPress: Enter with "Cód. Barras" finds the product that has
// the typed barcode, exactly, in any of its four columns; with a supplier
// (not 0), among its products.
std::function<void(PainelPesquisa &, const QString &)> localizaBarras(TDMP &dmp, int fornecedor)
{
    // dmp is captured by reference, so the returned handler must not outlive the TDMP it was built
    // from.
    return [&dmp, fornecedor](PainelPesquisa &painel, const QString &barras) {
        // Blank input runs no query and shows no message.
        if (barras.trimmed().isEmpty())
            return;
        QWidget *janela = painel.window();
        std::optional<ProdutoBarras> achado;
        // When the lookup fails, the handler stops here and adds no message of its own.
        if (!ExecutaProtegido(janela, [&] { achado = ProdutoPorBarras(dmp, barras, fornecedor); }))
            return;
        // The grid row is found by the product's first barcode, not by the typed text, because the
        // typed code may have matched BARRAS2 to BARRAS4.
        if (achado)
            painel.registro().localiza(colunaBarras(1), achado->barras1);
        else
            MensagemAviso(janela, QStringLiteral("Cód. Barras não Encontrado!"));
    };
}

// The rows, search and columns of the product window and picker; with a
// supplier (not 0), its products only. The picker searches barcodes only
// with Enter, not while typing.
ConfigGrade gradeProdutos(TDMP &dmp, int fornecedor, bool escolha)
{
    // A supplier of 0 means no filter, and SqlProdutos gets false.
    const bool doFornecedor = fornecedor != 0;
    // The barcode search option queries all four barcode columns at once.
    const QStringList porBarras = {colunaBarras(1), colunaBarras(2), colunaBarras(3), colunaBarras(4)};
    ConfigGrade g;
    g.tabela = QStringLiteral("genpro");
    g.chave = {QStringLiteral("CODIGO")};
    g.sql = SqlProdutos({QStringLiteral("DESCRICAO")}, doFornecedor);
    // The barcode option has no locate column in the picker and BARRAS1 in the window. Both get
    // the Enter handler bound to the same supplier.
    g.pesquisa.itens = {
        {QStringLiteral("Código"), SqlProdutos({QStringLiteral("CODIGO")}, doFornecedor), QStringLiteral("CODIGO")},
        {QStringLiteral("Razão Social"), SqlProdutos({QStringLiteral("DESCRICAO")}, doFornecedor), QStringLiteral("DESCRICAO")},
        {kCodBarras, SqlProdutos(porBarras, doFornecedor), escolha ? QString() : colunaBarras(1), localizaBarras(dmp, fornecedor)},
    };
    g.pesquisa.itemInicial = QStringLiteral("Razão Social");
    g.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250, {}},
        {colunaBarras(1), QStringLiteral("1º Cód. Barras"), 110, {}},
        {colunaBarras(2), QStringLiteral("2º Cód. Barras"), 110, {}},
    };
    // The picker lists all four barcodes; the maintenance window lists only the first two.
    if (escolha) {
        g.colunas.push_back({colunaBarras(3), QStringLiteral("3º Cód. Barras"), 110, {}});
        g.colunas.push_back({colunaBarras(4), QStringLiteral("4º Cód. Barras"), 110, {}});
    }
    g.colunas.push_back({QStringLiteral("CUSTO"), QStringLiteral("Custo"), 90, kMoeda});
    g.colunas.push_back({QStringLiteral("VENDA"), QStringLiteral("Venda"), 90, kMoeda});
    return g;
}

// The first barcode is required and must be a whole number of up to 13 digits. Valid text is
// written back padded, for example "789123" becomes "0000000789123". Empty text or text with
// letters fails, with this message and focus on EditBarras1.
Validacao barras1Numerico()
{
    Validacao v;
    v.valida = [](TFormCadastro &janela) {
        const std::optional<QString> codigo = CodigoBarras13(janela.texto(campoBarras(1)));
        if (codigo)
            janela.defineTexto(campoBarras(1), *codigo);
        return codigo.has_value();
    };
    v.mensagem = QStringLiteral("Preencha o campo 1º Cód. Barras!");
    v.foco = campoBarras(1);
    return v;
}

// The other barcodes: a whole number is kept with 13 digits, any other
// text as typed.
Validacao barrasOpcionaisFormatados()
{
    Validacao v;
    v.valida = [](TFormCadastro &janela) {
        // Fields 2 to 4 are optional. Empty or non-numeric text is left untouched, and this check
        // never fails.
        for (int i = 2; i <= 4; ++i) {
            if (const std::optional<QString> codigo = CodigoBarras13(janela.texto(campoBarras(i))))
                janela.defineTexto(campoBarras(i), *codigo);
        }
        return true;
    };
    return v;
}

Validacao numero(const QString &campo, const QString &mensagem)
{
    Validacao v;
    // Whether the text is a valid number is decided by ValidaValor.
    v.valida = [campo](TFormCadastro &janela) { return ValidaValor(janela.texto(campo), QStringLiteral("F")); };
    v.mensagem = mensagem;
    v.foco = campo;
    return v;
}

// A barcode appears once in the whole catalogue, the product's own other
// columns included. Only a barcode that differs from the saved record's (any
// of a new one) is checked.
Validacao barrasUnico(int i)
{
    Validacao v;
    v.valida = [i](TFormCadastro &janela) {
        const QString barras = janela.texto(campoBarras(i));
        // An unchanged barcode of a saved record passes without a query. So does a blank one; only
        // BARRAS1's blankness is rejected, by barras1Numerico.
        if (barras == TextoValor(janela.registro().valorGravado(colunaBarras(i))) || barras.trimmed().isEmpty())
            return true;
        std::optional<ProdutoBarras> produto;
        // A failed lookup counts as invalid. No mensagem is set, so the only text shown here is
        // the warning that names the owning product's code.
        if (!ExecutaProtegido(&janela, [&] { produto = ProdutoPorBarras(janela.dmp(), barras); }))
            return false;
        if (produto)
            MensagemAviso(&janela, QStringLiteral("Cód. de Barras cadastrado para o Produto ") + produto->codigo);
        return !produto;
    };
    v.foco = campoBarras(i);
    return v;
}

}   // namespace

// Traces: " 42 " becomes "0000000000042"; a 14-digit string, an empty string or "12a" give
// nullopt.
std::optional<QString> CodigoBarras13(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 13)
        return std::nullopt;
    for (QChar ch : t) {
        // Only the ASCII digits 0 to 9 pass; other characters, including signs and separators,
        // reject the text.
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    return t.rightJustified(13, u'0');
}

ConfigCadastro ConfigProdutos(TDMP &dmp)
{
    using T = TipoCampo;
    const Letra M = Letra::Maiuscula;
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormProdutos");
    c.titulo = QStringLiteral(">>> Manutenção de Produtos");
    // The maintenance window is never filtered by supplier and uses the window column set.
    c.grade = gradeProdutos(dmp, 0, false);

    c.campos = {
        Campo(QStringLiteral("EditDescricao"), QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), T::Texto, M),
    };
    for (int i = 1; i <= 4; ++i)
        c.campos.push_back(Campo(campoBarras(i), QStringLiteral("%1º Cód. Barras").arg(i), colunaBarras(i), T::Texto, M));
    c.campos.push_back(CampoComEscolha(QStringLiteral("EditTributacao"), QStringLiteral("Tributação"), QStringLiteral("TRIBUT"), T::Numero,
                                       QStringLiteral("ButCapTributacao"), ConfigEscolheTributacao));
    c.campos.push_back(CampoComEscolha(QStringLiteral("EditReducao"), QStringLiteral("Bas. Redução"), QStringLiteral("BASRED"), T::Numero,
                                       QStringLiteral("ButCapReducao"), ConfigEscolheReducao));
    c.campos.push_back(CampoNumero(QStringLiteral("EditCusto"), QStringLiteral("Custo"), QStringLiteral("CUSTO"), kMoeda));
    c.campos.push_back(CampoNumero(QStringLiteral("EditVenda"), QStringLiteral("Venda"), QStringLiteral("VENDA"), kMoeda));
    c.colunasDados = 2;
    ConfiguraComVinculos(c, c.grade.tabela, QStringLiteral("EditDescricao"), QStringLiteral("CODPRO"),
                         QStringLiteral("Existem Fornecedores Cadastrados para este Produto!"));
    RecusaExclusaoEmUso(c, QStringLiteral("CODIGO"));
    c.chaveAposValidacoes = true;
    // New records start with 0 in the tax, reduction, cost and sale columns.
    c.valoresPadrao = [](RegistroTabela &r) {
        for (const char *coluna : {"TRIBUT", "BASRED", "CUSTO", "VENDA"})
            r.defineValor(QString::fromLatin1(coluna), 0.0);
    };
    c.validacoes = {
        ValidaPreenchido(QStringLiteral("EditDescricao"), QStringLiteral("Preencha o campo Descrição!")),
        barras1Numerico(),
        barrasOpcionaisFormatados(),
        numero(QStringLiteral("EditCusto"), QStringLiteral("Preencha o campo Custo com um Valor Válido!")),
        numero(QStringLiteral("EditVenda"), QStringLiteral("Preencha o campo Venda com um Valor Válido!")),
    };
    // One uniqueness check per barcode column, appended after the formatting checks above.
    for (int i = 1; i <= 4; ++i)
        c.validacoes.push_back(barrasUnico(i));

    c.ligacoes = {
        LigacaoVinculo(QStringLiteral("LabelFornecedor"), QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"),
                       QStringLiteral("DESCRICAO")),
        LigacaoJanela(QStringLiteral("LabelTributacao"), QStringLiteral("Tributação"), MostraTributacao),
        LigacaoJanela(QStringLiteral("LabelReducao"), QStringLiteral("Redução"), MostraReducao),
        LigacaoObservacoes(QStringLiteral("LabelObservacoes"), QStringLiteral("Observações"), {}, false, QStringLiteral("DESCRICAO")),
    };
    return c;
}

void MostraProdutos(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigProdutos(dmp)); }

ConfigEscolha EscolhaProduto(TDMP &dmp)
{
    // The filter is read once, when the config is built, so a later change to the session does not
    // affect this picker.
    const int fornecedor = dmp.Sessao.FiltroFornecedor;
    ConfigEscolha c;
    c.classe = QStringLiteral("TFormEscolheProduto");
    c.titulo = QStringLiteral(">>> Escolha o Produto");
    c.grade = gradeProdutos(dmp, fornecedor, true);
    c.grade.pesquisa.rotuloDigite = QStringLiteral("Digite aqui:");
    if (fornecedor != 0) {
        // nCodFor is bound only when the SQL was built with the supplier filter (doFornecedor
        // true).
        c.grade.parametros = {{QStringLiteral("nCodFor"), fornecedor}};
        c.textoVazio = QStringLiteral("Nenhum produto ligado a este fornecedor. Ligue produtos em Fornecedores: escolha o "
                                      "fornecedor, clique em Produtos e use o botão Inclui novo registro.");
    }
    c.colunaRetorno = QStringLiteral("CODIGO");
    // dmp is captured by reference, so the picker must not outlive it.
    c.aoCriar = [&dmp, fornecedor](TFormEscolhe &picker) {
        if (fornecedor == 0)
            return;
        std::optional<QString> nome;
        // The result of ExecutaProtegido is ignored. On failure nome stays empty, and the title
        // ends in "-". Supplier 42 gives "...Fornecedor: 0000042-" followed by the name.
        ExecutaProtegido(&picker, [&] { nome = NomeFornecedor(dmp, fornecedor); });
        picker.setWindowTitle(QStringLiteral(">>> Escolha um Produto do Fornecedor: %1-").arg(fornecedor, 7, 10, QLatin1Char('0')) +
                              nome.value_or(QString()));
    };
    return c;
}
