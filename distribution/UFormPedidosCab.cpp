/*
 * Builds the header window of one offer as a configured TFormCadastro. ConfigPedidosCab describes
 * the single pedcab row read by NROPED, its fields with their pickers, the checks, and the hooks
 * around a save; TFormPedidosCab adds the mode chosen on the first showing. The session's
 * ModoPedido decides whether a new offer starts or the offer PedidoAtual is read, and after a new
 * header is saved its number is left in PedidoAtual. The term and return rules close EditPrazo and
 * EditPercent at 0 when the condition or the return combo does not call for them. They run again
 * after the supplier or condition picker, on entering edit, and on each combo choice.
 */
#include "distribution/UFormPedidosCab.h"

#include "distribution/CopiaCampos.h"
#include "distribution/PedidosCabBanco.h"
#include "distribution/PedidosBanco.h"
#include "distribution/UFormPedidosItens.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormFornecedores.h"
#include "masterdata/UFormTabelasCodigo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QFrame>

namespace {

const QString kEditPrazo = QStringLiteral("EditPrazo");
const QString kEditPercent = QStringLiteral("EditPercent");
const QString kComboRetFin = QStringLiteral("ComboRetFin");
const QString kButCapFornecedor = QStringLiteral("ButCapFornecedor");

// Only the exact text "Insert" counts as insertion; any other ModoPedido opens the existing offer
// PedidoAtual.
bool insercao(const TDMP &dmp) { return dmp.Sessao.ModoPedido == u"Insert"; }

void foca(TFormCadastro &janela, const QString &nome) { janela.campo(nome)->setFocus(); }

// PRAZO_SN: whether the payment condition in EditPagto asks for a term in
// days. A condition that is not in auxpgt asks for none.
bool condicaoComPrazo(TFormCadastro &janela)
{
    const QString codigo = janela.texto(QStringLiteral("EditPagto"));
    // A code that ValidaValor rejects as "N" is answered false at once, with no query.
    if (!ValidaValor(codigo, QStringLiteral("N")))
        return false;
    bool prazo = false;
    // If the lookup does not complete, prazo keeps its false start, so a failed query closes the
    // term field just as a condition without a term does.
    ExecutaProtegido(&janela, [&] { prazo = CondicaoPedePrazo(janela.dmp(), codigo.trimmed().toLongLong()); });
    return prazo;
}

// Term rule: without a term in days EditPrazo is closed at 0. Gives whether
// the condition asks for a term.
bool regraPrazo(TFormCadastro &janela)
{
    const bool prazo = condicaoComPrazo(janela);
    janela.campo(kEditPrazo)->setEnabled(prazo);
    // Writing 0, not only disabling the field, keeps a term left from an earlier condition out of
    // the saved row.
    if (!prazo)
        janela.defineTexto(kEditPrazo, QStringLiteral("0"));
    return prazo;
}

// Return rule: without a financial return EditPercent is closed at 0.
bool regraRetorno(TFormCadastro &janela)
{
    // Only the exact "S" opens the percentage; "N" or any other text closes it at 0.
    const bool retorno = janela.texto(kComboRetFin) == u"S";
    janela.campo(kEditPercent)->setEnabled(retorno);
    if (!retorno)
        janela.defineTexto(kEditPercent, QStringLiteral("0"));
    return retorno;
}

// ButCapFornecedorClick, once a supplier was chosen: its default terms
// become the offer's.
void depoisDoFornecedor(TFormCadastro &janela)
{
    // Each pair names a field of this window and the column of SqlTermosDoFornecedor that fills
    // it, looked up by the chosen supplier in EditFornecedor.
    CopiaCampos(janela, SqlTermosDoFornecedor(), QStringLiteral("EditFornecedor"),
                {{QStringLiteral("EditPagto"), QStringLiteral("PAGTO")},
                 {kEditPrazo, QStringLiteral("PRAZO")},
                 {QStringLiteral("EditTPagto"), QStringLiteral("TPAGTO")},
                 {QStringLiteral("EditReembolso"), QStringLiteral("REEMBOLSO")},
                 {kComboRetFin, QStringLiteral("RETORNO")},
                 {kEditPercent, QStringLiteral("PERCENT")}});
    // The copied PAGTO and RETORNO can differ from what was there, so both rules run again to open
    // or close EditPrazo and EditPercent and zero them.
    regraPrazo(janela);
    regraRetorno(janela);
    foca(janela, QStringLiteral("ButCapPagto"));
}

// ButCapPagtoClick, once a condition was chosen.
void depoisDaCondicao(TFormCadastro &janela) { foca(janela, regraPrazo(janela) ? kEditPrazo : kComboRetFin); }

// A code filled by its picker, never typed, with its description beside it.
void codigoEscolhido(std::vector<CampoCadastro> &campos, const QString &nome, const QString &rotulo, const QString &coluna,
                     const QString &botao, std::function<ConfigEscolha(TDMP &)> escolha, std::function<void(TFormCadastro &)> depois,
                     const QString &descricao, const QString &sqlDescricao, int caracteres)
{
    CampoCadastro c = CampoComEscolha(nome, rotulo, coluna, TipoCampo::Inteiro, botao, std::move(escolha), std::move(depois));
    // The code field is closed to typing, so only its picker and the depois hook set it; the
    // description beside it is read through sqlDescricao.
    c.sempreDesabilitado = true;
    campos.push_back(c);
    campos.push_back(CampoDescricao(descricao, nome, sqlDescricao, caracteres));
}

std::vector<CampoCadastro> campos()
{
    using T = TipoCampo;
    CampoCadastro numero = Campo(QStringLiteral("EditNroPed"), QStringLiteral("Nº Pedido"), QStringLiteral("NROPED"), T::Inteiro);
    // NROPED is generated at save from SqlMaiorNumeroPedido, and DATA comes from valoresPadrao, so
    // neither is ever typed.
    numero.sempreDesabilitado = true;
    CampoCadastro data = Campo(QStringLiteral("EditData"), QStringLiteral("Data"), QStringLiteral("DATA"), T::Data);
    data.sempreDesabilitado = true;
    CampoCadastro prazo = Campo(kEditPrazo, QStringLiteral("Prazo"), QStringLiteral("PRAZO"), T::Inteiro);
    CampoCadastro retorno =
        Campo(kComboRetFin, QStringLiteral("Retorno Financeiro (S/N)"), QStringLiteral("RETORNO"), T::Lista, Letra::Maiuscula);
    // The combo holds only S and N, the same pair ValidaUmDe checks at save.
    retorno.itens = {QStringLiteral("S"), QStringLiteral("N")};
    CampoCadastro percentual = CampoNumero(kEditPercent, QStringLiteral("Percent."), QStringLiteral("PERCENT"), QStringLiteral("0.00"));
    percentual.sufixo = QStringLiteral("%");

    std::vector<CampoCadastro> f = {numero, data};
    codigoEscolhido(f, QStringLiteral("EditFornecedor"), QStringLiteral("Fornecedor"), QStringLiteral("CODFOR"), kButCapFornecedor,
                    EscolhaFornecedor, depoisDoFornecedor, QStringLiteral("LabelNomeFornecedor"), SqlNomeFornecedor(), 40);
    codigoEscolhido(f, QStringLiteral("EditPagto"), QStringLiteral("Cond Pagto"), QStringLiteral("PAGTO"), QStringLiteral("ButCapPagto"),
                    ConfigEscolhePagto, depoisDaCondicao, QStringLiteral("LabelDescricaoPagto"), SqlDescricaoPagto(), 20);
    f.push_back(prazo);
    codigoEscolhido(f, QStringLiteral("EditTPagto"), QStringLiteral("Tipo Pagto"), QStringLiteral("TPAGTO"),
                    QStringLiteral("ButCapTipPagto"), ConfigEscolheTipPagto, {}, QStringLiteral("LabelDescricaoTPagto"),
                    SqlDescricaoTipoPagto(), 20);
    codigoEscolhido(f, QStringLiteral("EditReembolso"), QStringLiteral("Reembolso"), QStringLiteral("REEMBOLSO"),
                    QStringLiteral("ButCapReembolso"), ConfigEscolheFormaReembolso, {}, QStringLiteral("LabelDescricaoReembolso"),
                    SqlDescricaoReembolso(), 50);
    f.push_back(retorno);
    f.push_back(percentual);
    f.push_back(Campo(QStringLiteral("DBMemoObs"), QStringLiteral("Obs.:"), QStringLiteral("OBS"), T::Memo));
    return f;
}

std::vector<Validacao> validacoes()
{
    const QString n = QStringLiteral("N");
    Validacao fornecedor =
        ValidaValorCampo(QStringLiteral("EditFornecedor"), n, QStringLiteral("Escolha um Fornecedor Válido!"), kButCapFornecedor);
    fornecedor.soNovo = true;   // the supplier of an offer never changes

    Validacao prazo;
    // The term must be a number only while the condition asks for one; otherwise the check passes
    // whatever the field holds. The condition is looked up again at save time.
    prazo.valida = [](TFormCadastro &janela) {
        return !condicaoComPrazo(janela) || ValidaValor(janela.texto(kEditPrazo), QStringLiteral("N"));
    };
    prazo.mensagem = QStringLiteral("Informe um número válido para Prazo!");
    prazo.foco = kEditPrazo;

    Validacao percentual;
    percentual.valida = [](TFormCadastro &janela) {
        // The percentage must pass the "F" check only while the return is S.
        return janela.texto(kComboRetFin) != u"S" || ValidaValor(janela.texto(kEditPercent), QStringLiteral("F"));
    };
    percentual.mensagem = QStringLiteral("Informe um número válido para Percent.!");
    percentual.foco = kEditPercent;

    return {
        fornecedor,
        ValidaValorCampo(QStringLiteral("EditPagto"), n, QStringLiteral("Escolha uma Condição de Pagamento Válida!"),
                         QStringLiteral("ButCapPagto")),
        prazo,
        ValidaValorCampo(QStringLiteral("EditTPagto"), n, QStringLiteral("Escolha um Tipo de Pagamento Válido!"),
                         QStringLiteral("ButCapTipPagto")),
        ValidaValorCampo(QStringLiteral("EditReembolso"), n, QStringLiteral("Escolha um Reembolso Válido!"),
                         QStringLiteral("ButCapReembolso")),
        ValidaUmDe(kComboRetFin, {QStringLiteral("S"), QStringLiteral("N")}, QStringLiteral("Escolha S ou N para Retorno Financeiro!")),
        percentual,
    };
}

// After a new header is saved: its number is handed on, the supplier's
// linked products may become its items, and the items window follows.
void depoisDeGravar(TFormCadastro &janela, bool novo)
{
    // An edit ends here; only a freshly inserted header gets the number handoff, the offer of
    // linked products and the items window.
    if (!novo)
        return;
    TDMP &dmp = janela.dmp();
    const int numero = janela.registro().valor(QStringLiteral("NROPED")).toInt();
    dmp.Sessao.PedidoAtual = numero;
    const int fornecedor = janela.registro().valor(QStringLiteral("CODFOR")).toInt();
    int produtos = 0;
    // Three steps in order: the count must succeed, find at least one product, and get a yes. A
    // failed count or a failed insert of items still leads on to the items window.
    if (ExecutaProtegido(&janela, [&] { produtos = ContaProdutosDoFornecedor(dmp, fornecedor); }) && produtos > 0 &&
        PerguntaSimNao(&janela, QStringLiteral("Deseja Incluir todos os Produtos deste Fornecedor?")))
        ExecutaProtegido(&janela, [&] { IncluiItensDoFornecedor(dmp, numero, fornecedor); });
    MostraPedidosItens(dmp, &janela);
}

ConfigCadastro ConfigPedidosCab(TDMP &dmp)
{
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormPedidosCab");
    c.titulo = QStringLiteral(">>> Cabeçalho do Pedido");
    c.grade.tabela = QStringLiteral("pedcab");
    c.grade.chave = {QStringLiteral("NROPED")};
    // A new offer needs none of the others: no number is 0.
    c.grade.sql = SqlCabecalhoPedido();
    // The parameter is fixed when the config is built, so the window keeps reading the offer
    // chosen then; antesGravar moves it to the new number after an insert.
    c.grade.parametros = {{QStringLiteral("nNroPed"), insercao(dmp) ? 0 : dmp.Sessao.PedidoAtual}};
    c.semGrade = true;
    c.focoPesquisaAoAbrir = false;
    c.campos = campos();

    c.chaveNova = ChaveNova::Gerada;
    c.campoChave = QStringLiteral("EditNroPed");
    c.sqlMaiorChave = SqlMaiorNumeroPedido();
    // The number is generated only after the validations pass, so a refused header takes none.
    c.chaveAposValidacoes = true;
    c.focoNovo = kButCapFornecedor;
    c.focoEdicao = QStringLiteral("ButCapPagto");
    // A new header starts unsent, dated today by this workstation's clock, with term 0, return N
    // and percentage 0, the same values the closed rules would force.
    c.valoresPadrao = [](RegistroTabela &r) {
        r.defineValor(QStringLiteral("DATA"), QDate::currentDate());
        r.defineValor(QStringLiteral("PRAZO"), 0LL);
        r.defineValor(QStringLiteral("RETORNO"), QStringLiteral("N"));
        r.defineValor(QStringLiteral("PERCENT"), 0.0);
        r.defineValor(QStringLiteral("ENVIADO"), QStringLiteral("N"));
    };
    c.validacoes = validacoes();
    // The supplier button opens only for a new header, matching the supplier check that applies
    // only to new ones; the rules run so the fields start open or closed from the values loaded.
    c.aoIniciarEdicao = [](TFormCadastro &janela, bool novo) {
        auto *fornecedor = janela.campo<QAbstractButton>(kButCapFornecedor);
        fornecedor->setEnabled(novo);
        regraPrazo(janela);
        regraRetorno(janela);
        if (novo) {
            // The supplier picker comes at once over the empty header.
            fornecedor->setFocus();
            fornecedor->click();
        }
    };
    c.antesGravar = [](TFormCadastro &janela, bool novo) {
        // Observations of blanks alone are stored empty.
        const QString memo = QStringLiteral("DBMemoObs");
        janela.defineTexto(memo, janela.texto(memo).trimmed());
        // The header read again after the save is the new one.
        if (novo)
            janela.registro().param(QStringLiteral("nNroPed")).setInteger(janela.texto(QStringLiteral("EditNroPed")).toInt());
    };
    c.aoGravar = depoisDeGravar;
    // A header being inserted is never refused. For an existing one the sent state is asked again
    // at save time rather than taken from the row shown, and a sent offer is refused with
    // kPedidoJaEnviado.
    c.recusaNaGravacao = [](TFormCadastro &janela) {
        if (janela.registro().estado() == RegistroTabela::Estado::Inserindo)
            return QString();
        const int numero = janela.registro().valor(QStringLiteral("NROPED")).toInt();
        return PedidoEnviado(janela.dmp(), numero, true) ? kPedidoJaEnviado : QString();
    };
    // One header per showing: a save or a cancel ends it.
    c.aoVoltarNavegacao = [](TFormCadastro &janela) { janela.accept(); };
    return c;
}

}   // namespace

TFormPedidosCab::TFormPedidosCab(TDMP &dmp, QWidget *parent) : TFormCadastro(dmp, ConfigPedidosCab(dmp), parent)
{
    PanelPrincipal->hide();
    // activated is emitted only on a user's choice, not when code changes the combo, so loading a
    // record does not move focus.
    connect(campo<QComboBox>(kComboRetFin), &QComboBox::activated, this, &TFormPedidosCab::ComboRetFinChange);
    aparencia::tamanhoInicial(this);
}

void TFormPedidosCab::showEvent(QShowEvent *event)
{
    TFormCadastro::showEvent(event);
    // The mode is set once, on the first showing that finds the record open; later show events
    // change nothing.
    if (iniciado_ || !registro().ativo())
        return;
    iniciado_ = true;
    if (insercao(dmp())) {
        // Cleared so PedidoAtual names no older offer until the save leaves the new number there.
        dmp().Sessao.PedidoAtual = 0;
        DefineModo(QStringLiteral("I"));
        return;
    }
    // A distributed offer is frozen: everything shown, nothing open.
    if (!registro().vazio() && registro().valor(QStringLiteral("ENVIADO")).toString() == u"S") {
        PanelJanela->setEnabled(false);
        return;
    }
    // Only an unsent existing offer goes straight into edit mode.
    DefineModo(QStringLiteral("E"));
}

void TFormPedidosCab::ComboRetFinChange()
{
    // Focus moves to the percentage only when the choice S opened it.
    if (regraRetorno(*this))
        campo(kEditPercent)->setFocus();
}

void MostraPedidosCab(TDMP &dmp, QWidget *parent)
{
    // The window lives on the stack, so it and its record end when exec returns.
    TFormPedidosCab janela(dmp, parent);
    janela.exec();
}
