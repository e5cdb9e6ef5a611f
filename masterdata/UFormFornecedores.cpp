/*
 * Builds the settings of the generic record window for suppliers (comfor), and of the supplier
 * picker that shares its grid and search. A supplier has names and documents, the shared address
 * fields, four code-table codes each filled by its own picker with a description beside it, a
 * payment term, a financial-return percentage and several S/N lists. EditPrazo and EditPercent are
 * closed in browse state. On entering edit they open according to the payment condition's term
 * flag and to ComboRetFin, and choosing a condition or changing the combo opens or zeroes them
 * again. New suppliers start with zero codes, which the checks reject, so every code must be
 * picked before a save.
 */
#include "masterdata/UFormFornecedores.h"
#include "masterdata/Referencias.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "masterdata/CamposEndereco.h"
#include "masterdata/CadastrosBanco.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/TabelasCodigoBanco.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormDetalhesMemoField.h"
#include "masterdata/UFormFornecProd.h"
#include "masterdata/UFormTabelasCodigo.h"

#include <QComboBox>

namespace {

const QStringList kSimNao = {QStringLiteral("S"), QStringLiteral("N")};
const QString kTabela = QStringLiteral("comfor");

// The search of the supplier window and of the supplier picker.
Pesquisa pesquisaFornecedores()
{
    // Each search item orders comfor by its own column; the list starts on Nome.
    Pesquisa p;
    const auto item = [](const QString &rotulo, const QString &coluna) {
        return ItemPesquisa{rotulo, SqlOrdenado(kTabela, {coluna}), coluna};
    };
    p.itens = {item(QStringLiteral("Código"), QStringLiteral("CODIGO")), item(QStringLiteral("Nome"), QStringLiteral("NOME")),
               item(QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"))};
    p.itemInicial = QStringLiteral("Nome");
    return p;
}

// Only the phones column title differs: "Fones" in the window, "Telefones" in the picker.
ConfigGrade gradeFornecedores(const QString &tituloFones)
{
    ConfigGrade g;
    g.tabela = kTabela;
    g.chave = {QStringLiteral("CODIGO")};
    g.sql = SqlOrdenado(kTabela, {QStringLiteral("NOME")});
    g.pesquisa = pesquisaFornecedores();
    g.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60, {}}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 250, {}},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40, {}},     {QStringLiteral("CPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 140, {}},
        {QStringLiteral("TELEFONES"), tituloFones, 140, {}},          {QStringLiteral("CONTATO1"), QStringLiteral("1º Contato"), 180, {}},
    };
    return g;
}

// Whether the payment condition typed in EditPagto carries a term in days
// (its PRAZO is "S"); a code that is not in auxpgt carries none. False when
// the server refused (its box shown).
bool condicaoTemPrazo(TFormCadastro &janela, bool *temPrazo)
{
    *temPrazo = false;
    const QString codigo = janela.texto(QStringLiteral("EditPagto"));
    // Empty or non-numeric text skips the query and counts as success, with no term.
    if (!ValidaValor(codigo, QStringLiteral("N")))
        return true;
    return ExecutaProtegido(&janela, [&] { *temPrazo = CondicaoComPrazo(janela.dmp(), codigo.trimmed().toLongLong()); });
}

// EditPrazo and EditPercent open only for a condition with a term and a
// financial return.
void habilitaPrazoEPercentual(TFormCadastro &janela)
{
    bool temPrazo = false;
    // The success flag is ignored: after a server failure temPrazo stays false and EditPrazo stays
    // closed.
    condicaoTemPrazo(janela, &temPrazo);
    janela.campo(QStringLiteral("EditPrazo"))->setEnabled(temPrazo);
    // Opens only when the combo's text is exactly "S".
    janela.campo(QStringLiteral("EditPercent"))->setEnabled(janela.texto(QStringLiteral("ComboRetFin")) == u"S");
}

void fechaPrazoEPercentual(TFormCadastro &janela)
{
    janela.campo(QStringLiteral("EditPrazo"))->setEnabled(false);
    janela.campo(QStringLiteral("EditPercent"))->setEnabled(false);
}

// ButCapPagtoClick, after the code was written: a condition without a term
// has term 0; one with a term asks for it.
void depoisDaCondicao(TFormCadastro &janela)
{
    bool temPrazo = false;
    // After a server failure the term field is left as it was.
    if (!condicaoTemPrazo(janela, &temPrazo))
        return;
    QWidget *prazo = janela.campo(QStringLiteral("EditPrazo"));
    prazo->setEnabled(temPrazo);
    // With a term, the user is sent to type it; without one, 0 is written.
    if (temPrazo)
        prazo->setFocus();
    else
        janela.defineTexto(QStringLiteral("EditPrazo"), QStringLiteral("0"));
}

// ComboRetFinChange: without a financial return the percentage is 0.
void ComboRetFinChange(TFormCadastro &janela)
{
    QWidget *percentual = janela.campo(QStringLiteral("EditPercent"));
    const bool retorno = janela.texto(QStringLiteral("ComboRetFin")) == u"S";
    percentual->setEnabled(retorno);
    // Choosing "S" moves the focus to the percentage; any other value writes 0.
    if (retorno)
        percentual->setFocus();
    else
        janela.defineTexto(QStringLiteral("EditPercent"), QStringLiteral("0"));
}

// A code of a code table, picked with "..." and never 0 (a new supplier
// starts with 0 in each).
Validacao codigoEscolhido(const QString &campo, const QString &mensagem, const QString &botao)
{
    Validacao v;
    v.valida = [campo](TFormCadastro &janela) {
        const QString t = janela.texto(campo);
        // "0", the default of a new supplier, is a number but fails the nonzero test, so it forces
        // a choice.
        return ValidaValor(t, QStringLiteral("N")) && t.trimmed().toLongLong() != 0;
    };
    v.mensagem = mensagem;
    v.foco = botao;
    return v;
}

Validacao prazoDaCondicao()
{
    Validacao v;
    v.valida = [](TFormCadastro &janela) {
        bool temPrazo = false;
        if (!condicaoTemPrazo(janela, &temPrazo))
            return false;
        // The term is checked only when the condition has one; a server failure fails this check
        // after its own box.
        if (temPrazo && !ValidaValor(janela.texto(QStringLiteral("EditPrazo")), QStringLiteral("N"))) {
            MensagemAviso(&janela, QStringLiteral("Preencha o campo Prazo com um número válido!"));
            return false;
        }
        return true;
    };
    v.foco = QStringLiteral("EditPrazo");
    return v;
}

Validacao percentualDoRetorno()
{
    Validacao v;
    v.valida = [](TFormCadastro &janela) {
        // Passes outright unless the return is "S"; then the percentage must be a valid decimal
        // ("F").
        return janela.texto(QStringLiteral("ComboRetFin")) != u"S" ||
               ValidaValor(janela.texto(QStringLiteral("EditPercent")), QStringLiteral("F"));
    };
    v.mensagem = QStringLiteral("Preecha o campo Percentual com um número válido!");
    v.foco = QStringLiteral("EditPercent");
    return v;
}

CampoCadastro lista(const QString &nome, const QString &rotulo, const QString &coluna, const QStringList &itens, const QString &sufixo = {})
{
    // List fields are uppercased.
    CampoCadastro c = Campo(nome, rotulo, coluna, TipoCampo::Lista, Letra::Maiuscula);
    c.itens = itens;
    c.sufixo = sufixo;
    return c;
}

// A code of a code table: disabled, filled by its picker, its description beside it.
void codigoDeTabela(std::vector<CampoCadastro> &campos, const QString &nome, const QString &rotulo, const QString &coluna,
                    const QString &botao, ConfigEscolha (*escolha)(TDMP &), const QString &descricao, const QString &tabela, int caracteres,
                    std::function<void(TFormCadastro &)> depois = {})
{
    // Disabled and on its own line; `depois` is handed on as the step that follows the picker.
    CampoCadastro c = CampoComEscolha(nome, rotulo, coluna, TipoCampo::Inteiro, botao, escolha, std::move(depois));
    c.sempreDesabilitado = true;
    c.linhaInteira = true;
    campos.push_back(c);
    // The description field sits right after the code and reads DESCRICAO from `tabela`,
    // `caracteres` wide.
    campos.push_back(CampoDescricao(descricao, nome, SqlDescricao(tabela, QStringLiteral("DESCRICAO")), caracteres));
}

}   // namespace

ConfigCadastro ConfigFornecedores(TDMP &)
{
    using T = TipoCampo;
    const Letra M = Letra::Maiuscula;
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormFornecedores");
    c.titulo = QStringLiteral(">>> Manutenção de Fornecedores");
    c.grade = gradeFornecedores(QStringLiteral("Fones"));

    CampoCadastro prazo = Campo(QStringLiteral("EditPrazo"), QStringLiteral("Prazo"), QStringLiteral("PRAZO"), T::Inteiro);
    prazo.aoLado = true;
    // Placed beside the preceding field, 50 wide.
    prazo.largura = 50;
    CampoCadastro percentual =
        CampoNumero(QStringLiteral("EditPercent"), QStringLiteral("Percent."), QStringLiteral("PERCENT"), QStringLiteral("0.00"));
    percentual.sufixo = QStringLiteral("%");
    auto &f = c.campos;
    f = {
        Campo(QStringLiteral("EditNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), T::Texto, M),
        Campo(QStringLiteral("EditRazao"), QStringLiteral("Razão Soc"), QStringLiteral("RAZAO"), T::Texto, M),
        lista(QStringLiteral("ComboTipo"), QStringLiteral("Tipo"), QStringLiteral("TIPO"), {QStringLiteral("F"), QStringLiteral("J")},
              QStringLiteral("F ou J")),
        Campo(QStringLiteral("EditCPF_CNPJ"), QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"), T::Texto),
        Campo(QStringLiteral("EditInsc_Ident"), QStringLiteral("Insc.Est./Identidade"), QStringLiteral("INSEST"), T::Texto),
    };
    const std::vector<CampoCadastro> endereco = CamposEndereco();
    // The shared address fields follow the document fields.
    f.insert(f.end(), endereco.begin(), endereco.end());
    codigoDeTabela(f, QStringLiteral("EditEntrega"), QStringLiteral("Condições de Entrega"), QStringLiteral("ENTREGA"),
                   QStringLiteral("ButCapEntrega"), ConfigEscolheEntrega, QStringLiteral("LabelEntrega"), QStringLiteral("auxent"), 30);
    f.push_back(lista(QStringLiteral("ComboFrete"), QStringLiteral("Frete"), QStringLiteral("FRETE"),
                      {QStringLiteral("C"), QStringLiteral("F")}, QStringLiteral("C ou F")));
    // depoisDaCondicao runs after a condition is picked, to fill or ask for the term.
    codigoDeTabela(f, QStringLiteral("EditPagto"), QStringLiteral("Condições de Pagamento"), QStringLiteral("PAGTO"),
                   QStringLiteral("ButCapPagto"), ConfigEscolhePagto, QStringLiteral("LabelPagto"), QStringLiteral("auxpgt"), 20,
                   depoisDaCondicao);
    f.push_back(prazo);
    codigoDeTabela(f, QStringLiteral("EditTPagto"), QStringLiteral("Tipo de Pagamento"), QStringLiteral("TPAGTO"),
                   QStringLiteral("ButCapTPagto"), ConfigEscolheTipPagto, QStringLiteral("LabelTPagto"), QStringLiteral("auxtpg"), 20);
    codigoDeTabela(f, QStringLiteral("EditReembolso"), QStringLiteral("Forma de Reembolso"), QStringLiteral("REEMBOLSO"),
                   QStringLiteral("ButCapReembolso"), ConfigEscolheFormaReembolso, QStringLiteral("LabelReembolso"),
                   QStringLiteral("auxree"), 50);
    f.push_back(lista(QStringLiteral("ComboRetFin"), QStringLiteral("Ret.Financ"), QStringLiteral("RETORNO"), kSimNao));
    f.push_back(percentual);
    f.push_back(lista(QStringLiteral("ComboCentralizacao"), QStringLiteral("Centralização"), QStringLiteral("CENTRAL"), kSimNao));
    f.push_back(lista(QStringLiteral("ComboReposicao"), QStringLiteral("Reposição"), QStringLiteral("REPOS"), kSimNao));
    f.push_back(lista(QStringLiteral("ComboTroca"), QStringLiteral("Troca"), QStringLiteral("TROCA"), kSimNao, QStringLiteral("S ou N")));
    // Lays the fields out in two data columns.
    c.colunasDados = 2;
    // Must follow the assignment of f, since it inserts EditCodigo at the front of c.campos.
    ConfiguraComVinculos(c, c.grade.tabela, QStringLiteral("EditNome"), QStringLiteral("CODFOR"),
                         QStringLiteral("Existem Produtos Cadastrados para este Fornecedor!"));
    RecusaExclusaoEmUso(c, QStringLiteral("CODIGO"));
    // The four codes and the term start at 0, the percentage at 0.0, freight at "C" and the four
    // S/N lists at "N".
    c.valoresPadrao = [](RegistroTabela &r) {
        const QString n = QStringLiteral("N");
        for (const char *coluna : {"ENTREGA", "PAGTO", "PRAZO", "TPAGTO", "REEMBOLSO"})
            r.defineValor(QString::fromLatin1(coluna), 0LL);
        r.defineValor(QStringLiteral("PERCENT"), 0.0);
        r.defineValor(QStringLiteral("FRETE"), QStringLiteral("C"));
        for (const char *coluna : {"RETORNO", "CENTRAL", "REPOS", "TROCA"})
            r.defineValor(QString::fromLatin1(coluna), n);
    };
    // prazoDaCondicao appears after EditPagto's own check, and the percentage check after
    // ComboRetFin's.
    c.validacoes = {
        ValidaPreenchido(QStringLiteral("EditNome"), QStringLiteral("Preencha o campo Nome!")),
        ValidaUmDe(QStringLiteral("ComboTipo"), {QStringLiteral("F"), QStringLiteral("J")},
                   QStringLiteral("Preencha o campo Tipo com F ou J!")),
        codigoEscolhido(QStringLiteral("EditEntrega"), QStringLiteral("Escolha uma Condição de Entrega válida!"),
                        QStringLiteral("ButCapEntrega")),
        ValidaUmDe(QStringLiteral("ComboFrete"), {QStringLiteral("C"), QStringLiteral("F")},
                   QStringLiteral("Preencha o campo Frete com C ou F!")),
        codigoEscolhido(QStringLiteral("EditPagto"), QStringLiteral("Escolha uma Condição de Pagamento válida!"),
                        QStringLiteral("ButCapPagto")),
        prazoDaCondicao(),
        codigoEscolhido(QStringLiteral("EditTPagto"), QStringLiteral("Escolha um Tipo de Pagamento válido!"),
                        QStringLiteral("ButCapTPagto")),
        codigoEscolhido(QStringLiteral("EditReembolso"), QStringLiteral("Escolha uma Forma de Reembolso válida!"),
                        QStringLiteral("ButCapReembolso")),
        ValidaUmDe(QStringLiteral("ComboRetFin"), kSimNao, QStringLiteral("Preencha o campo Ret.Financeiro com S ou N!")),
        percentualDoRetorno(),
        ValidaUmDe(QStringLiteral("ComboCentralizacao"), kSimNao, QStringLiteral("Preencha o campo Centralização com S ou N!")),
        ValidaUmDe(QStringLiteral("ComboReposicao"), kSimNao, QStringLiteral("Preencha o campo Reposição com S ou N!")),
        ValidaUmDe(QStringLiteral("ComboTroca"), kSimNao, QStringLiteral("Preencha o campo Troca com S ou N!")),
    };
    c.ligacoes = {
        LigacaoVinculo(QStringLiteral("LabelProdutos"), QStringLiteral("Produtos"), QStringLiteral("Produtos"), QStringLiteral("NOME")),
        LigacaoJanela(QStringLiteral("LabelCondEntrega"), QStringLiteral("Cond. Entrega"), MostraEntrega),
        LigacaoJanela(QStringLiteral("LabelCondPagto"), QStringLiteral("Cond. Pagto."), MostraPagto),
        LigacaoJanela(QStringLiteral("LabelTipPagto"), QStringLiteral("Tipo Pagto."), MostraTipPagto),
        LigacaoJanela(QStringLiteral("Label29"), QStringLiteral("Reembolso"), MostraFormaReembolso),
        LigacaoObservacoes(QStringLiteral("LabelObservacoes"), QStringLiteral("Observações"), {}, false, QStringLiteral("NOME")),
    };
    c.aoCriar = [](TFormCadastro &janela) {
        // Term and percentage start closed; aoIniciarEdicao opens them.
        fechaPrazoEPercentual(janela);
        // Only the user's choice reacts, not the showing of a row.
        auto *retorno = janela.campo<QComboBox>(QStringLiteral("ComboRetFin"));
        // activated fires only on a user's choice. The connection has janela as context, so it
        // ends with the window that the captured reference points to.
        QObject::connect(retorno, &QComboBox::activated, &janela, [&janela] { ComboRetFinChange(janela); });
    };
    // The bool is not used; term and percentage follow the current condition and combo.
    c.aoIniciarEdicao = [](TFormCadastro &janela, bool) { habilitaPrazoEPercentual(janela); };
    c.aoVoltarNavegacao = fechaPrazoEPercentual;
    return c;
}

void MostraFornecedores(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigFornecedores(dmp)); }

ConfigEscolha EscolhaFornecedor(TDMP &)
{
    ConfigEscolha c;
    c.classe = QStringLiteral("TFormEscolheFornecedor");
    c.titulo = QStringLiteral(">>> Escolha o Fornecedor");
    // Same grid and search as the window; the chosen row's CODIGO is handed back.
    c.grade = gradeFornecedores(QStringLiteral("Telefones"));
    c.colunaRetorno = QStringLiteral("CODIGO");
    return c;
}
