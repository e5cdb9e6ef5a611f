/*
 * Builds the settings of the generic record window for the comprf links between suppliers and
 * products, plus helpers that the supplier and product windows share. The mode is read once from
 * Sessao when ConfigFornecProd runs, so LigacaoVinculo writes VinculoCodigo, VinculoNome and
 * VinculoModo before opening the window. One side of each link is fixed to VinculoCodigo, both as
 * the grid query's parameter and as the default value of a new row. The other side is filled only
 * through its picker, whose button is enabled only while a new link is entered. Saving checks that
 * a code was chosen and that the link would not duplicate one.
 */
#include "masterdata/UFormFornecProd.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "masterdata/CadastrosBanco.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/FornecProdBanco.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormFornecedores.h"
#include "masterdata/UFormProdutos.h"

#include <QTableView>

namespace {

// Compared with VinculoModo; any other value selects the products-of-a-supplier mode.
const QString kFornecedor = QStringLiteral("Fornecedor");

// One side of a link: its code field, "..." button and the column it fills.
struct Lado {
    QString campo;
    QString botao;
    QString coluna;
};

const Lado kProduto = {QStringLiteral("EditProduto"), QStringLiteral("ButCapProduto"), QStringLiteral("CODPRO")};
const Lado kDoFornecedor = {QStringLiteral("EditFornecedor"), QStringLiteral("ButCapFornecedor"), QStringLiteral("CODFOR")};

// A code that only the picker fills.
CampoCadastro codigoEscolhido(const Lado &lado, const QString &rotulo, std::function<ConfigEscolha(TDMP &)> escolha, const QString &legenda)
{
    // Always disabled, so the code can come only from the picker behind lado.botao; legenda
    // becomes the field's suffix.
    CampoCadastro c = CampoComEscolha(lado.campo, rotulo, lado.coluna, TipoCampo::Inteiro, lado.botao, std::move(escolha));
    c.sempreDesabilitado = true;
    c.sufixo = legenda;
    return c;
}

// Only the picker of the side being entered is open, and only while a new
// link is entered.
void habilitaEscolha(TFormCadastro &janela, const QString &botao)
{
    // Enables only the button whose name equals botao, so an empty botao disables both pickers.
    for (const Lado *lado : {&kProduto, &kDoFornecedor})
        janela.campo(lado->botao)->setEnabled(lado->botao == botao);
    if (!botao.isEmpty())
        janela.campo(botao)->setFocus();
}

// The side being entered holds a code; the link it makes is not there yet.
// `existente` runs with that code and shows its own box when it finds one.
std::vector<Validacao> validaLado(const Lado &lado, const QString &mensagem, std::function<bool(TFormCadastro &, long long)> existente)
{
    Validacao escolhido;
    // First check: the field holds a number; on failure, mensagem is shown and the focus goes to
    // the picker button.
    escolhido.valida = [lado](TFormCadastro &janela) { return ValidaValor(janela.texto(lado.campo), QStringLiteral("N")); };
    escolhido.mensagem = mensagem;
    escolhido.foco = lado.botao;
    Validacao novo;
    // Second check: it has no message because existente shows its own box. It passes when
    // existente returns false. The code is trimmed before conversion, so " 12 " gives 12.
    novo.valida = [lado, existente](TFormCadastro &janela) { return !existente(janela, janela.texto(lado.campo).trimmed().toLongLong()); };
    novo.foco = lado.botao;
    return {escolhido, novo};
}

}   // namespace

ConfigCadastro ConfigFornecProd(TDMP &dmp)
{
    const SessionState &s = dmp.Sessao;
    // "Fornecedor": the supplier of one product; "Produtos": the products of one supplier.
    const bool doProduto = s.VinculoModo == kFornecedor;
    // Copied once; later changes to the session do not touch this configuration.
    const qlonglong vinculo = s.VinculoCodigo;
    // In "Fornecedor" mode, for example, the product is fixed (CODPRO = vinculo) and the supplier
    // is chosen.
    const Lado &fixo = doProduto ? kProduto : kDoFornecedor;
    const Lado &escolhido = doProduto ? kDoFornecedor : kProduto;

    ConfigCadastro c;
    c.classe = QStringLiteral("TFormFornecProd");
    c.titulo = (doProduto ? QStringLiteral(">>> Fornecedores do Produto: ") : QStringLiteral(">>> Produtos do Fornecedor: ")) +
               s.VinculoNome.left(20);
    c.grade.tabela = QStringLiteral("comprf");
    // A link row is identified by the pair of codes.
    c.grade.chave = {kProduto.coluna, kDoFornecedor.coluna};
    // The supplier's name and the product's description come with each link.
    c.grade.sql = SqlVinculos(fixo.coluna, escolhido.coluna);
    // The grid's query receives the fixed code as nCodigo.
    c.grade.parametros = {{QStringLiteral("nCodigo"), vinculo}};
    const QString nome = doProduto ? QStringLiteral("NOME") : QStringLiteral("DESCRICAO");
    const QString rotuloNome = doProduto ? QStringLiteral("Nome") : QStringLiteral("Descrição");
    // Both items keep the rows in code order: the combo only says what is searched.
    c.grade.pesquisa.itens = {{QStringLiteral("Código"), c.grade.sql, escolhido.coluna}, {rotuloNome, c.grade.sql, nome}};
    c.grade.pesquisa.itemInicial = rotuloNome;
    // The chosen side's code is 80 wide and its name or description 280.
    c.grade.colunas = {{escolhido.coluna, doProduto ? kFornecedor : QStringLiteral("Produto"), 80, {}}, {nome, rotuloNome, 280, {}}};

    c.campos = {
        codigoEscolhido(
            kProduto, QStringLiteral("Produto:"),
            [](TDMP &d) {
                // Sets FiltroFornecedor to 0 each time, before the product picker's settings are
                // built.
                d.Sessao.FiltroFornecedor = 0;
                return EscolhaProduto(d);
            },
            QStringLiteral("Descrição:")),
        CampoDescricao(QStringLiteral("LabelProduto"), kProduto.campo, SqlDescricao(QStringLiteral("genpro"), QStringLiteral("DESCRICAO")),
                       34),
        codigoEscolhido(kDoFornecedor, QStringLiteral("Fornecedor:"), EscolhaFornecedor, QStringLiteral("Nome")),
        CampoDescricao(QStringLiteral("LabelFornecedor"), kDoFornecedor.campo,
                       SqlDescricao(QStringLiteral("comfor"), QStringLiteral("NOME")), 40),
    };
    // No key is generated: both key columns come from the default value and the picker.
    c.chaveNova = ChaveNova::Nenhuma;
    // Links are only added or deleted, never edited.
    c.botoesOcultos = {QStringLiteral("ButEditar")};
    c.exclusao = Exclusao::Dialogo;
    c.focoNovo = escolhido.botao;
    if (doProduto) {
        c.antesNovo = [](TFormCadastro &janela) {
            // In product mode a new link is refused once the grid shows any row, so a product
            // keeps at most one supplier.
            if (janela.registro().vazio())
                return true;
            MensagemInformacao(&janela, QStringLiteral("Já existe um Fornecedor cadastrado para este Produto!"));
            return false;
        };
    }
    // fixo is captured as a copy of the Lado, and its column receives the fixed code on each new
    // row.
    c.valoresPadrao = [fixo, vinculo](RegistroTabela &r) { r.defineValor(fixo.coluna, vinculo); };

    if (doProduto) {
        c.validacoes =
            validaLado(kDoFornecedor, QStringLiteral("Escolha um Fornecedor!"), [vinculo](TFormCadastro &janela, long long fornecedor) {
                bool existe = false;
                // Returning true means "found", so a failed query also refuses the save; its box
                // has already been shown.
                if (!ExecutaProtegido(&janela, [&] { existe = VinculoExiste(janela.dmp(), vinculo, fornecedor); }))
                    return true;
                if (existe)
                    MensagemAviso(&janela, QStringLiteral("Fornecedor já Cadastrado para este Produto!"));
                return existe;
            });
    } else {
        c.validacoes = validaLado(kProduto, QStringLiteral("Escolha um Produto!"), [](TFormCadastro &janela, long long produto) {
            std::optional<QString> fornecedor;
            // FornecedorDoProduto gives a supplier's name when the product already has one,
            // whichever supplier that is; that name goes into the warning.
            if (!ExecutaProtegido(&janela, [&] { fornecedor = FornecedorDoProduto(janela.dmp(), produto); }))
                return true;
            if (fornecedor)
                MensagemAviso(&janela, QStringLiteral("Produto já Cadastrado para o Fornecedor ") + *fornecedor + u'!');
            return fornecedor.has_value();
        });
    }

    // Copied so that the lambda below does not keep a reference to the local Lado.
    const QString botao = escolhido.botao;
    c.aoCriar = [doProduto](TFormCadastro &janela) {
        habilitaEscolha(janela, {});
        // A product has one supplier: a short grid; a supplier many products: a tall one.
        janela.PanelGrid->DBGrid1->setFixedHeight(doProduto ? 88 : 313);
    };
    // On entering edit, only the chosen side's picker opens and takes the focus; the bool is not
    // used.
    c.aoIniciarEdicao = [botao](TFormCadastro &janela, bool) { habilitaEscolha(janela, botao); };
    c.aoVoltarNavegacao = [](TFormCadastro &janela) { habilitaEscolha(janela, {}); };
    return c;
}

void MostraFornecProd(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigFornecProd(dmp)); }

// The returned check allows deletion by returning true. A failed query returns false, so the
// record is kept.
std::function<bool(TFormCadastro &)> SemVinculos(const QString &coluna, const QString &mensagem)
{
    return [coluna, mensagem](TFormCadastro &janela) {
        bool existe = false;
        if (!ExecutaProtegido(&janela,
                              [&] { existe = TemVinculos(janela.dmp(), coluna, janela.registro().valor(QStringLiteral("CODIGO"))); }))
            return false;
        if (existe)
            MensagemAviso(&janela, mensagem);
        return !existe;
    };
}

void ConfiguraComVinculos(ConfigCadastro &c, const QString &tabela, const QString &foco, const QString &colunaVinculo,
                          const QString &mensagem)
{
    CampoCadastro codigo = Campo(QStringLiteral("EditCodigo"), QStringLiteral("Código"), QStringLiteral("CODIGO"), TipoCampo::Inteiro);
    codigo.sempreDesabilitado = true;
    // Inserted at the front, so the code field comes before the caller's fields. This has to run
    // after c.campos is filled, or an assignment would drop it.
    c.campos.insert(c.campos.begin(), codigo);
    c.chaveNova = ChaveNova::Gerada;
    c.campoChave = codigo.nome;
    // The query for the highest existing value of this code column in `tabela`.
    c.sqlMaiorChave = SqlMaiorCodigo(tabela, codigo.coluna);
    c.focoNovo = foco;
    c.focoEdicao = foco;
    c.duploCliqueEdita = true;
    c.exclusao = Exclusao::Dialogo;
    c.antesExcluir = SemVinculos(colunaVinculo, mensagem);
}

Ligacao LigacaoVinculo(const QString &nome, const QString &texto, const QString &modo, const QString &colunaNome)
{
    Ligacao l;
    l.nome = nome;
    l.texto = texto;
    l.precisaRegistro = true;
    l.acao = [modo, colunaNome](TFormCadastro &janela) {
        SessionState &s = janela.dmp().Sessao;
        // CODIGO is taken from the current record. The three session values must be set before
        // MostraFornecProd, because ConfigFornecProd reads them when it builds the window.
        s.VinculoCodigo = static_cast<int>(janela.registro().valor(QStringLiteral("CODIGO")).toLongLong());
        s.VinculoNome = janela.registro().texto(colunaNome);
        s.VinculoModo = modo;
        MostraFornecProd(janela.dmp(), &janela);
    };
    return l;
}
