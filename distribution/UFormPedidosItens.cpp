/*
 * Edits the items of the offer PedidoAtual, stored in table pedite under the key NROPED plus
 * CODPRO, through the generic TFormCadastro. ConfigPedidosItens supplies the fields, the checks,
 * the default values and the edit hooks that drive it. A read-only header above the grid shows the
 * offer's data, read on first show. The same read also gives the supplier used to filter the
 * product picker and the offer's sent flag. Saving and deleting are refused for a sent offer, and
 * permiteAlterar reads the flag again before any change. The leaflet combo decides whether the two
 * date fields are open, both when it changes and when editing starts.
 */
#include "distribution/UFormPedidosItens.h"

#include "distribution/CopiaCampos.h"
#include "distribution/PedidosBanco.h"
#include "distribution/PedidosItensBanco.h"
#include "distribution/ValoresPedido.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/RealceFoco.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormProdutos.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Object names used by the field list, the checks and the hooks alike; they must match the names
// given in campos().
const QString kButCapProduto = QStringLiteral("ButCapProduto");
const QString kComboEncarte = QStringLiteral("ComboEncarte");
const QString kEditDtInicial = QStringLiteral("EditDtInicial");
const QString kEditDtFinal = QStringLiteral("EditDtFinal");

// The leaflet dates are open only for an item in the leaflet; any other
// item has none. Gives whether it is in the leaflet.
bool regraEncarte(TFormCadastro &janela)
{
    // Only the exact text "S" opens the dates. Any other value disables both date fields and
    // empties them.
    const bool encarte = janela.texto(kComboEncarte) == u"S";
    for (const QString &data : {kEditDtInicial, kEditDtFinal}) {
        janela.campo(data)->setEnabled(encarte);
        if (!encarte)
            janela.defineTexto(data, QString());
    }
    return encarte;
}

// ButCapProdutoClick, once a product was chosen: the item starts from the
// product's barcode, description, cost and sale price.
void depoisDoProduto(TFormCadastro &janela)
{
    // CopiaCampos fetches the product chosen in EditProduto through SqlDadosDoProduto and copies
    // each listed column into its field. Focus then moves to the leaflet combo.
    CopiaCampos(janela, SqlDadosDoProduto(), QStringLiteral("EditProduto"),
                {{QStringLiteral("LabelBarras1"), QStringLiteral("BARRAS1")},
                 {QStringLiteral("LabelDescricao"), QStringLiteral("DESCRICAO")},
                 {QStringLiteral("EditCusto"), QStringLiteral("CUSTO")},
                 {QStringLiteral("EditSugVenda"), QStringLiteral("VENDA")}});
    janela.campo(kComboEncarte)->setFocus();
}

// The product's barcode and description as copied into the item: shown, never typed.
CampoCadastro dadoDoProduto(const QString &nome, const QString &coluna, int largura)
{
    CampoCadastro c = Campo(nome, {}, coluna, TipoCampo::Texto);
    // The field is never enabled, so the user cannot type into it.
    c.sempreDesabilitado = true;
    c.aoLado = true;
    c.largura = largura;
    return c;
}

std::vector<CampoCadastro> campos()
{
    using T = TipoCampo;
    // EditProduto is never enabled, so the product can only come from the picker behind
    // ButCapProduto, which runs depoisDoProduto after a choice.
    CampoCadastro produto = CampoComEscolha(QStringLiteral("EditProduto"), QStringLiteral("Produto"), QStringLiteral("CODPRO"), T::Inteiro,
                                            kButCapProduto, EscolhaProduto, depoisDoProduto);
    produto.sempreDesabilitado = true;
    CampoCadastro encarte = Campo(kComboEncarte, QStringLiteral("Encarte"), QStringLiteral("ENCARTE"), T::Lista, Letra::Maiuscula);
    encarte.itens = {QStringLiteral("S"), QStringLiteral("N")};
    CampoCadastro dtFinal = Campo(kEditDtFinal, QStringLiteral("Dt. Final"), QStringLiteral("DTFINAL"), T::Data);
    dtFinal.aoLado = true;
    return {
        produto,
        dadoDoProduto(QStringLiteral("LabelBarras1"), QStringLiteral("BARRAS1"), 130),
        dadoDoProduto(QStringLiteral("LabelDescricao"), QStringLiteral("DESCRICAO"), 300),
        CampoNumero(QStringLiteral("EditCusto"), QStringLiteral("Custo"), QStringLiteral("CUSTO"), QStringLiteral("0.00")),
        CampoNumero(QStringLiteral("EditSugVenda"), QStringLiteral("Sug. Venda"), QStringLiteral("VENDA"), QStringLiteral("0.00")),
        encarte,
        Campo(kEditDtInicial, QStringLiteral("Dt. Inicial"), QStringLiteral("DTINICIAL"), T::Data),
        dtFinal,
    };
}

// A check of ValoresPedido over a field's text; shows its own message.
Validacao confere(const QString &foco, std::function<QString(TFormCadastro &)> mensagem)
{
    // The message function returns an empty text for a pass. A non-empty text is shown here as a
    // warning and fails the check. v.mensagem is left unset, so the text shown is the one the
    // function returned.
    Validacao v;
    v.valida = [mensagem = std::move(mensagem)](TFormCadastro &janela) {
        const QString texto = mensagem(janela);
        if (!texto.isEmpty())
            MensagemAviso(&janela, texto);
        return texto.isEmpty();
    };
    v.foco = foco;
    return v;
}

// A price that reaches the listing, the exchange file and the supplier's
// e-mail is never negative.
Validacao precoNaoNegativo(const QString &campo, const QString &rotulo)
{
    // The field is parsed with the default QLocale, so the decimal separator follows the system
    // locale. Text that does not parse becomes 0.0 here.
    return confere(
        campo, [campo, rotulo](TFormCadastro &janela) { return ConferePreco(rotulo, QLocale().toDouble(janela.texto(campo).trimmed())); });
}

std::vector<Validacao> validacoes()
{
    Validacao produto =
        ValidaValorCampo(QStringLiteral("EditProduto"), QStringLiteral("N"), QStringLiteral("Escolha um Produto!"), kButCapProduto);
    // soNovo limits this check to new items, in line with the rule that an item's product never
    // changes.
    produto.soNovo = true;

    // Each product once per offer. A look-up the server refuses has shown
    // its own box.
    Validacao unico;
    unico.valida = [](TFormCadastro &janela) {
        bool existe = false;
        // A failed look-up fails the check without showing a second message.
        if (!ExecutaProtegido(&janela, [&] {
                // The product code comes from the field's trimmed text; text that is not numeric
                // gives 0.
                existe = ProdutoNoPedido(janela.dmp(), janela.dmp().Sessao.PedidoAtual,
                                         janela.texto(QStringLiteral("EditProduto")).trimmed().toLongLong());
            }))
            return false;
        if (existe)
            MensagemAviso(&janela, QStringLiteral("Produto já cadastrado para este Pedido!"));
        return !existe;
    };
    unico.foco = kButCapProduto;
    unico.soNovo = true;

    Validacao datas;
    datas.valida = [](TFormCadastro &janela) {
        // For a leaflet item ("S"), both dates must pass ValidaValor "D". Any other item passes,
        // since regraEncarte has already emptied its date fields.
        return janela.texto(kComboEncarte) != u"S" || (ValidaValor(janela.texto(kEditDtInicial), QStringLiteral("D")) &&
                                                       ValidaValor(janela.texto(kEditDtFinal), QStringLiteral("D")));
    };
    datas.mensagem = QStringLiteral("Preencha os campos Dt. Inicial e Final com datas Válidas!");
    datas.foco = kEditDtInicial;

    return {
        produto,
        unico,
        ValidaValorCampo(QStringLiteral("EditCusto"), QStringLiteral("F"), QStringLiteral("Preencha o campo Custo com um valor Válido!")),
        precoNaoNegativo(QStringLiteral("EditCusto"), QStringLiteral("Custo")),
        ValidaValorCampo(QStringLiteral("EditSugVenda"), QStringLiteral("F"),
                         QStringLiteral("Preencha o campo Sug. Venda com um valor Válido!")),
        precoNaoNegativo(QStringLiteral("EditSugVenda"), QStringLiteral("Sug. Venda")),
        ValidaUmDe(kComboEncarte, {QStringLiteral("S"), QStringLiteral("N")}, QStringLiteral("Escolha S ou N para Encarte!")),
        datas,
        confere(kEditDtFinal,
                [](TFormCadastro &janela) {
                    // The range check runs only for a leaflet item, and comes after the check that
                    // both texts are dates. ConfereDatasEncarte returns the message for a bad
                    // pair, or an empty text when the pair is accepted.
                    return janela.texto(kComboEncarte) != u"S"
                               ? QString()
                               : ConfereDatasEncarte(janela.texto(kEditDtInicial), janela.texto(kEditDtFinal));
                }),
    };
}

ConfigCadastro ConfigPedidosItens(TDMP &dmp)
{
    // PedidoAtual is read once, here, and captured by value into the SQL parameters and every
    // hook. The window therefore stays on the offer it opened for, even if the session's current
    // offer changes later.
    const int pedido = dmp.Sessao.PedidoAtual;
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormPedidosItens");
    c.titulo = QStringLiteral(">>> Itens do Pedido");
    c.grade.tabela = QStringLiteral("pedite");
    c.grade.chave = {QStringLiteral("NROPED"), QStringLiteral("CODPRO")};
    c.grade.sql = SqlItensPedido(QStringLiteral("DESCRICAO"));
    // The nNroPed parameter limits the grid, and each search order, to this offer's items.
    c.grade.parametros = {{QStringLiteral("nNroPed"), pedido}};
    c.grade.pesquisa.itens = {
        {QStringLiteral("Sequência"), SqlItensPedido(QStringLiteral("SEQUENCIA")), QStringLiteral("SEQUENCIA")},
        {QStringLiteral("Código Interno"), SqlItensPedido(QStringLiteral("CODPRO")), QStringLiteral("CODPRO")},
        {QStringLiteral("Cód. Barras"), SqlItensPedido(QStringLiteral("BARRAS1")), QStringLiteral("BARRAS1")},
        {QStringLiteral("Descrição"), SqlItensPedido(QStringLiteral("DESCRICAO")), QStringLiteral("DESCRICAO")},
    };
    c.grade.pesquisa.itemInicial = QStringLiteral("Descrição");
    c.grade.linhasVisiveis = 12;
    c.grade.colunas = {
        {QStringLiteral("SEQUENCIA"), QStringLiteral("Seq."), 40, {}},
        {QStringLiteral("CODPRO"), QStringLiteral("Produto"), 60, {}},
        {QStringLiteral("BARRAS1"), QStringLiteral("Cód. Barras"), 110, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250, {}},
        {QStringLiteral("CUSTO"), QStringLiteral("Custo"), 70, QStringLiteral("0.00")},
        {QStringLiteral("VENDA"), QStringLiteral("Sug. Venda"), 70, QStringLiteral("0.00")},
        {QStringLiteral("ENCARTE"), QStringLiteral("Encarte"), 50, {}},
        {QStringLiteral("DTINICIAL"), QStringLiteral("Dt. Inicial"), 70, {}},
        {QStringLiteral("DTFINAL"), QStringLiteral("Dt. Final"), 70, {}},
    };
    c.campos = campos();
    // No key is generated: NROPED comes from the default values and CODPRO from the chosen
    // product.
    c.chaveNova = ChaveNova::Nenhuma;
    c.focoNovo = kButCapProduto;
    c.focoEdicao = QStringLiteral("EditCusto");
    c.duploCliqueEdita = true;
    c.exclusao = Exclusao::Dialogo;
    // Saving calls PedidoEnviado with true as its third argument, while permiteAlterar passes
    // false. The same check is reused for deletion, and a sent offer is refused with
    // kPedidoJaEnviado.
    c.recusaNaGravacao = [pedido](TFormCadastro &janela) {
        return PedidoEnviado(janela.dmp(), pedido, true) ? kPedidoJaEnviado : QString();
    };
    c.recusaNaExclusao = c.recusaNaGravacao;
    // A new item starts with both prices at zero and outside the leaflet, so its date fields start
    // closed.
    c.valoresPadrao = [pedido](RegistroTabela &r) {
        r.defineValor(QStringLiteral("NROPED"), pedido);
        r.defineValor(QStringLiteral("CUSTO"), 0.0);
        r.defineValor(QStringLiteral("VENDA"), 0.0);
        r.defineValor(QStringLiteral("ENCARTE"), QStringLiteral("N"));
    };
    c.validacoes = validacoes();
    // On every edit the picker button is open only for a new item, and the date fields follow the
    // combo. A new item takes the offer's next sequence number, which stays 1 if that query fails,
    // and then the picker is clicked at once.
    c.aoIniciarEdicao = [pedido](TFormCadastro &janela, bool novo) {
        auto *produto = janela.campo<QAbstractButton>(kButCapProduto);
        produto->setEnabled(novo);
        regraEncarte(janela);
        if (!novo)
            return;   // the product of an item never changes
        int sequencia = 1;
        ExecutaProtegido(&janela, [&] { sequencia = ProximaSequencia(janela.dmp(), pedido); });
        janela.registro().defineValor(QStringLiteral("SEQUENCIA"), sequencia);
        // The product picker comes at once over the new item.
        produto->setFocus();
        produto->click();
    };
    // Leaving edit mode disables the picker and both date fields again, the same state the
    // constructor sets.
    c.aoVoltarNavegacao = [](TFormCadastro &janela) {
        for (const QString &nome : {kButCapProduto, kEditDtInicial, kEditDtFinal})
            janela.campo(nome)->setEnabled(false);
    };
    return c;
}

// One read-only header box with its label, painted in the window colour. An empty rotulo adds no
// label.
QLineEdit *campoCabecalho(QWidget *painel, QHBoxLayout *linha, const QString &rotulo, const QString &nome, int largura)
{
    if (!rotulo.isEmpty())
        linha->addWidget(new QLabel(rotulo, painel));
    auto *e = new QLineEdit(painel);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFixedWidth(largura);
    aparencia::pintaBase(e, aparencia::corJanela());
    linha->addWidget(e);
    return e;
}

}   // namespace

// pedido_ is taken from PedidoAtual at construction, which is the same value ConfigPedidosItens
// captured.
TFormPedidosItens::TFormPedidosItens(TDMP &dmp, QWidget *parent)
    : TFormCadastro(dmp, ConfigPedidosItens(dmp), parent), pedido_(dmp.Sessao.PedidoAtual)
{
    criaCabecalho();
    // The product's barcode and description read as data labels.
    for (const char *nome : {"LabelBarras1", "LabelDescricao"}) {
        auto *e = campo<QLineEdit>(QString::fromLatin1(nome));
        e->setFont(aparencia::fonteFixaNegrito());
        e->setFrame(false);
    }
    auto *encarte = campo<QComboBox>(kComboEncarte);
    connect(encarte, &QComboBox::activated, this, &TFormPedidosItens::ComboEncarteChange);
    // Highlights the leaflet combo and the search combo with the session's focus colour.
    auto *realce = new RealceFoco(dmp.Sessao.CorFoco, this);
    realce->instala(encarte);
    realce->instala(PanelGrid->ComboBoxPesquisa);
    // These start disabled; aoIniciarEdicao opens them once editing starts.
    campo(kButCapProduto)->setEnabled(false);
    campo(kEditDtInicial)->setEnabled(false);
    campo(kEditDtFinal)->setEnabled(false);
    aparencia::tamanhoComGrade(this);
}

// Places the header above everything else by inserting it at index 0 of PanelJanela's layout,
// which the unchecked static_cast requires to be a QVBoxLayout. The whole panel is disabled, so
// none of its boxes takes focus.
void TFormPedidosItens::criaCabecalho()
{
    PanelCabecalho = new QFrame(PanelJanela);
    PanelCabecalho->setObjectName(QStringLiteral("PanelCabecalho"));
    PanelCabecalho->setFrameShape(QFrame::StyledPanel);
    auto *colunas = new QVBoxLayout(PanelCabecalho);
    auto *linha1 = new QHBoxLayout;
    auto *linha2 = new QHBoxLayout;
    colunas->addLayout(linha1);
    colunas->addLayout(linha2);
    QWidget *p = PanelCabecalho;
    EditCabPedido = campoCabecalho(p, linha1, QStringLiteral("Nº Pedido"), QStringLiteral("EditCabPedido"), 70);
    EditCabData = campoCabecalho(p, linha1, QStringLiteral("Data"), QStringLiteral("EditCabData"), 70);
    EditCabCodFornecedor = campoCabecalho(p, linha1, QStringLiteral("Fornecedor"), QStringLiteral("EditCabCodFornecedor"), 60);
    EditCabNomeFornecedor = campoCabecalho(p, linha1, QStringLiteral("-"), QStringLiteral("EditCabNomeFornecedor"), 280);
    linha1->addStretch();
    EditCabCodPagto = campoCabecalho(p, linha2, QStringLiteral("Pagamento"), QStringLiteral("EditCabCodPagto"), 50);
    EditCabDescPagto = campoCabecalho(p, linha2, QStringLiteral("-"), QStringLiteral("EditCabDescPagto"), 160);
    EditCabPrazo = campoCabecalho(p, linha2, QStringLiteral("Prazo"), QStringLiteral("EditCabPrazo"), 40);
    EditCabTipPagto = campoCabecalho(p, linha2, QStringLiteral("Tip. Pagto"), QStringLiteral("EditCabTipPagto"), 40);
    EditCabRetFin = campoCabecalho(p, linha2, QStringLiteral("Ret.Financ."), QStringLiteral("EditCabRetFin"), 25);
    EditCabPercent = campoCabecalho(p, linha2, QStringLiteral("Percent."), QStringLiteral("EditCabPercent"), 60);
    linha2->addStretch();
    PanelCabecalho->setEnabled(false);
    static_cast<QVBoxLayout *>(PanelJanela->layout())->insertWidget(0, PanelCabecalho);
}

void TFormPedidosItens::leCabecalho()
{
    // When the offer is not found (nullopt), every box is filled from a default CabecalhoItens,
    // and fornecedor_ and enviado_ take its default values.
    const std::optional<CabecalhoItens> c = LeCabecalhoItens(dmp().ZeosConnection, pedido_);
    const auto mostra = [](QLineEdit *e, const QString &texto) {
        e->setText(texto);
        // A long name shows its beginning.
        e->setCursorPosition(0);
    };
    const CabecalhoItens vazio;
    const CabecalhoItens &v = c ? *c : vazio;
    mostra(EditCabPedido, v.nroPed);
    mostra(EditCabData, v.data);
    mostra(EditCabCodFornecedor, v.codFor);
    mostra(EditCabNomeFornecedor, v.nome);
    mostra(EditCabCodPagto, v.pagto);
    mostra(EditCabDescPagto, v.descricaoPagto);
    mostra(EditCabPrazo, v.prazo);
    mostra(EditCabTipPagto, v.tPagto);
    mostra(EditCabRetFin, v.retorno);
    mostra(EditCabPercent, v.percent);
    fornecedor_ = v.fornecedor;
    enviado_ = v.enviado;
}

void TFormPedidosItens::showEvent(QShowEvent *event)
{
    // The header is read only while the record is not yet active, and before
    // TFormCadastro::showEvent runs.
    if (!registro().ativo())
        ExecutaProtegido(this, [this] { leCabecalho(); });
    TFormCadastro::showEvent(event);
}

bool TFormPedidosItens::permiteAlterar()
{
    // Sent is read afresh: another station may have distributed the offer
    // since this window opened, and the stores would then hold another one.
    ExecutaProtegido(this, [this] { enviado_ = PedidoEnviado(dmp(), pedido_, false); });
    if (enviado_) {
        MensagemInformacao(this, kPedidoJaEnviado);
        return false;
    }
    return TFormCadastro::permiteAlterar();
}

ConfigEscolha TFormPedidosItens::escolha(const CampoCadastro &campo)
{
    // The product picker offers only the products linked to the offer's supplier.
    if (campo.nome == u"EditProduto")
        dmp().Sessao.FiltroFornecedor = fornecedor_;
    return TFormCadastro::escolha(campo);
}

void TFormPedidosItens::ComboEncarteChange()
{
    // Focus moves to Dt. Inicial only when the combo switches to "S".
    if (regraEncarte(*this))
        campo(kEditDtInicial)->setFocus();
}

void MostraPedidosItens(TDMP &dmp, QWidget *parent)
{
    // The window is modal and lives on the stack; this returns once it closes.
    TFormPedidosItens janela(dmp, parent);
    janela.exec();
}
