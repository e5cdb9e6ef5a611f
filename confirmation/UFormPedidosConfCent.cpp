/*
 * The central office's confirmation window. The upper grid lists confirmations, one row per order
 * and associate, filtered by the period combo, the associate combo and the search order. The lower
 * grid lists the selected row's products, where quantities are corrected through
 * DigitacaoQuantidades. CarregaPedidos reopens the header, returns to the previously selected key,
 * prepares both searches and then reads the products. A header row change outside a reload reads
 * the products and recounts the associates without an answer. Most buttons run a modal dialog and
 * then re-read through ButAtualizarClick. Several copy the selected order and associate into
 * dmp_.Sessao first, for the dialog to read.
 */
#include "confirmation/UFormPedidosConfCent.h"

#include "confirmation/ColunasPedidosConf.h"
#include "confirmation/ConfCentBanco.h"
#include "confirmation/PaineisConfirmacao.h"
#include "confirmation/UFormArquivosPendentes.h"
#include "confirmation/UFormPedidosConfCentEmail.h"
#include "confirmation/UFormPedidosConfCentManut.h"
#include "confirmation/UFormPedidosConfCentNovo.h"
#include "confirmation/UFormPedidosConfCentNovoItem.h"
#include "confirmation/UFormPedidosConfCentReceber.h"
#include "confirmation/UFormPedidosConfCentLembretes.h"
#include "confirmation/UFormPedidosConfCentSemResposta.h"
#include "distribution/ValoresPedido.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/UFormCadFTP.h"
#include "masterdata/UFormExclusao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// First item of the associate combo, added without data: montaSql then finds currentData invalid
// and leaves the associate out of the query, so every associate is listed.
const QString kTodos = QStringLiteral("Todos os Associados");

// Header grid: table pedconf keyed by NROPED and CODASS, so a row is one associate's confirmation
// of one order; CarregaPedidos relocates rows by this two-part key, and the search starts on the
// date order.
ConfigGrade gradeCabecalho()
{
    ConfigGrade g;
    g.tabela = QStringLiteral("pedconf");
    g.chave = {QStringLiteral("NROPED"), QStringLiteral("CODASS")};
    // The statement comes from the period, the associate and the order.
    g.pesquisa.itens = ItensPesquisa(OrdensCabecalho());
    g.pesquisa.itemInicial = RotuloDe(OrdensCabecalho(), OrdemConf::Data);
    g.pesquisa.rotuloDigite = QStringLiteral("Digite aqui:");
    g.colunas = {
        {QStringLiteral("ABREV"), QStringLiteral("Abrev."), 60, {}},
        {QStringLiteral("NROPED"), QStringLiteral("Nº Pedido"), 0, {}},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 70, {}},
        {QStringLiteral("CODFOR"), QStringLiteral("Fornecedor"), 0, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 260, {}},
        {QStringLiteral("DESC_PAGTO"), QStringLiteral("Cond. Pagamento"), 150, {}},
        {QStringLiteral("PRAZO"), QStringLiteral("Prazo"), 0, {}},
        {QStringLiteral("DESC_TPAGTO"), QStringLiteral("Tipo Pagamento"), 150, {}},
        {QStringLiteral("DESC_REEMBOLSO"), QStringLiteral("Reembolso"), 200, {}},
        {QStringLiteral("RETORNO"), QStringLiteral("Retorno"), 0, {}},
        {QStringLiteral("PERCENT"), QStringLiteral("Percent."), 0, QStringLiteral("0.00")},
        {QStringLiteral("DTENVIO"), QStringLiteral("Dt. Envio"), 0, {}},
        {QStringLiteral("HRENVIO"), QStringLiteral("Hora Envio"), 0, {}},
        {QStringLiteral("DTVALID"), QStringLiteral("Dt. Validade"), 0, {}},
        {QStringLiteral("HRVALID"), QStringLiteral("Hora Validade"), 0, {}},
    };
    return g;
}

// Products grid: the key adds CODPRO between order and associate, matching the three-value
// localizaChave in corrige; the search starts on the description order.
ConfigGrade gradeItens()
{
    ConfigGrade g;
    g.tabela = QStringLiteral("pedconf");
    g.chave = {QStringLiteral("NROPED"), QStringLiteral("CODPRO"), QStringLiteral("CODASS")};
    g.pesquisa.itens = ItensPesquisa(OrdensItens());
    g.pesquisa.itemInicial = RotuloDe(OrdensItens(), OrdemItens::Descricao);
    g.pesquisa.rotuloDigite = QStringLiteral("Digite aqui:");
    g.colunas = ColunasItensConf();
    return g;
}

// Text-only tool button with a pointing cursor, owned by pai, named so it can be found by its
// object name.
QToolButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The search row's widgets under the names this window gives them.
void renomeia(PainelPesquisa *painel, const QString &sufixo)
{
    // Gives a search panel's combo, edit and panel the suffixed names, e.g. "Cab" makes
    // ComboBoxPesquisaCab, and turns the combo to a fixed list.
    QComboBox *combo = painel->ComboBoxPesquisa;
    {
        // Blocks any signal the combo emits while it becomes non-editable, so the switch reaches
        // no connection.
        const QSignalBlocker bloqueio(combo);
        combo->setEditable(false);
    }
    combo->setObjectName(QStringLiteral("ComboBoxPesquisa") + sufixo);
    painel->EditPesquisa->setObjectName(QStringLiteral("EditPesquisa") + sufixo);
    painel->setObjectName(QStringLiteral("PanelGrid") + sufixo);
}

}   // namespace

TFormPedidosConfCent::TFormPedidosConfCent(TDMP &dmp, GanchosPedidosConfCent ganchos, QWidget *parent)
    : QDialog(parent), dmp_(dmp), ganchos_(std::move(ganchos))
{
    setObjectName(QStringLiteral("TFormPedidosConfCent"));
    setWindowTitle(QStringLiteral(">>> Confirmação dos Pedidos"));
    // The window can be maximised but not minimised.
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *layout = new QVBoxLayout(this);
    // criaTopo adds its bar through layout(), so the vertical layout must already exist; the bar
    // thus lands above the splitter.
    criaTopo();
    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    auto *cima = new QWidget(divisor);
    auto *baixo = new QWidget(divisor);
    criaCabecalho(cima);
    criaItens(baixo);
    divisor->addWidget(cima);
    divisor->addWidget(baixo);
    // The splitter is only divided after both halves are added, so that both panes exist.
    DivideCabecalhoItens(*divisor);
    layout->addWidget(divisor, 1);
    aparencia::tamanhoComGrade(this, QSize(772, 526));
}

void TFormPedidosConfCent::criaTopo()
{
    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("PanelTopo"));
    auto *b = new QHBoxLayout(barra);
    b->addWidget(new QLabel(QStringLiteral("Período:"), barra));
    ComboBoxPeriodo = new QComboBox(barra);
    ComboBoxPeriodo->setObjectName(QStringLiteral("ComboBoxPeriodo"));
    // The period choices come from OpcoesPeriodo; montaSql falls back to PeriodoConf::Hoje when
    // none is chosen.
    PreencheOpcoes(*ComboBoxPeriodo, OpcoesPeriodo());
    b->addWidget(ComboBoxPeriodo);
    b->addSpacing(16);
    b->addWidget(new QLabel(QStringLiteral("Associados:"), barra));
    ComboBoxAssociado = new QComboBox(barra);
    ComboBoxAssociado->setObjectName(QStringLiteral("ComboBoxAssociado"));
    ComboBoxAssociado->setFont(aparencia::fonteFixaNegrito());
    ComboBoxAssociado->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    b->addWidget(ComboBoxAssociado);
    b->addStretch();
    // Up here: the header's button bar has no room left on a 1024-wide screen.
    ButLembretes = botao(barra, QStringLiteral("ButLembretes"), QStringLiteral("Lembretes"),
                         QStringLiteral("Lembretes de prazo enviados por e-mail a quem não respondeu, e quem telefonar"));
    b->addWidget(ButLembretes);
    ButEncerrados = botao(barra, QStringLiteral("ButEncerrados"), QStringLiteral("Encerrados"),
                          QStringLiteral("Pedidos com o prazo encerrado: revisar e enviar aos fornecedores"));
    // Hidden when no handler was given, so the click lambda below, which calls ganchos_.encerrados
    // unchecked, cannot be reached then.
    if (!ganchos_.encerrados)
        ButEncerrados->hide();
    b->addWidget(ButEncerrados);
    static_cast<QVBoxLayout *>(layout())->addWidget(barra);
    // Both filters reload the header on change; FormActivate blocks these signals while it fills
    // and presets the combos.
    connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, this, &TFormPedidosConfCent::CarregaPedidos);
    connect(ComboBoxAssociado, &QComboBox::currentIndexChanged, this, &TFormPedidosConfCent::CarregaPedidos);
    // Reminders open for the selected order when there is one, otherwise with no order;
    // pedidoAtual returns 0 when nothing is selected.
    connect(ButLembretes, &QToolButton::clicked, this, [this] {
        const int pedido = pedidoAtual();
        AbreLembretes(this, dmp_, pedido != 0 ? std::optional<int>(pedido) : std::nullopt);
    });
}

void TFormPedidosConfCent::criaCabecalho(QWidget *pai)
{
    auto *layout = new QVBoxLayout(pai);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Pedidos / Fornecedores:"), pai));
    PanelCab = new PainelPesquisa(dmp_.ZeosConnection, gradeCabecalho(), false, pai);
    renomeia(PanelCab, QStringLiteral("Cab"));
    PanelCab->DBGrid1->setProperty("rolaNaHorizontal", true);
    // Rebuilds the header statement on each open: period (Hoje if none chosen), optional
    // associate, order from the search item (Nome if none) and today's date; the Data parameter is
    // bound only when the built query has a date.
    PanelCab->montaSql = [this](RegistroTabela &r, const ItemPesquisa *item) {
        // "Todos os Associados" carries no associate.
        std::optional<int> codass;
        if (const QVariant v = ComboBoxAssociado->currentData(); v.isValid())
            codass = v.toInt();
        const ConsultaConf c = MontaConsultaConfCent(OpcaoEscolhida(*ComboBoxPeriodo, PeriodoConf::Hoje), codass,
                                                     OrdemDoItem(OrdensCabecalho(), item, OrdemConf::Nome), Hoje());
        r.setSql(c.sql);
        if (c.data)
            r.param(QStringLiteral("Data")).setDate(*c.data);
    };
    // E-mailed to the supplier in blue, the others in black.
    PanelCab->modelo().corTexto = [this](int linha) -> QColor {
        const RegistroTabela &r = PanelCab->registro();
        return r.valorEm(linha, r.indiceColuna(QStringLiteral("EMAIL"))).toString() == u"S" ? QColor(Qt::blue) : QColor(Qt::black);
    };
    layout->addWidget(PanelCab, 1);
    connect(PanelCab->ComboBoxPesquisa, &QComboBox::currentIndexChanged, this, [this] { CarregaPedidos(); });
    // During CarregaPedidos the cursor moves as the table reopens and relocates; carregando_ skips
    // those moves, since the reload reads the products once at its end.
    connect(PanelCab, &PainelPesquisa::linhaMudou, this, [this] {
        // A reload reads the products once, at its end.
        if (carregando_)
            return;
        // Products are read only on an open header; the "Sem resposta" count runs even on a closed
        // one, where it hides the label.
        if (PanelCab->registro().ativo())
            ExecutaProtegido(this, [this] { CarregaProdutos(); });
        contaSemResposta();
    });

    auto *botoes = new QHBoxLayout;
    ButReceber =
        botao(pai, QStringLiteral("ButReceber"), QStringLiteral("Receber"), QStringLiteral("Receber Novos Pedidos para Confirmação..."));
    ButManutencao = botao(pai, QStringLiteral("ButManutencao"), QStringLiteral("Manutenção"), QStringLiteral("Listagens..."));
    ButCadastroFTP = botao(pai, QStringLiteral("ButCadastroFTP"), QStringLiteral("Parâmetros"), QStringLiteral("Grava as alterações"));
    ButNovo = botao(pai, QStringLiteral("ButNovo"), QStringLiteral("Novo"), QStringLiteral("Inclui novo registro"));
    ButApagar = botao(pai, QStringLiteral("ButApagar"), QStringLiteral("Apagar"), QStringLiteral("Apaga o registro"));
    ButAtualizar = botao(pai, QStringLiteral("ButAtualizar"), QStringLiteral("Atualizar"), QStringLiteral("Atualiza os Registros..."));
    ButListagem = botao(pai, QStringLiteral("ButListagem"), QStringLiteral("Listagem"), QStringLiteral("Listagens..."));
    for (QToolButton *b : {ButReceber, ButManutencao, ButCadastroFTP})
        botoes->addWidget(b);
    ButPendentes = botao(pai, QStringLiteral("ButPendentes"), QStringLiteral("Pendentes"),
                         QStringLiteral("Arquivos pendentes: confirmações retidas para você aceitar ou descartar"));
    botoes->addWidget(ButPendentes);
    // Gaps kept small: the bar with every item shown fits a 1024-wide screen.
    botoes->addSpacing(8);
    for (QToolButton *b : {ButNovo, ButApagar, ButAtualizar, ButListagem})
        botoes->addWidget(b);
    botoes->addSpacing(8);
    auto *semResposta = new RotuloLink(QStringLiteral("Sem resposta: 0000"), pai);
    LabelSemResposta = semResposta;
    LabelSemResposta->setObjectName(QStringLiteral("LabelSemResposta"));
    LabelSemResposta->setToolTip(QStringLiteral("Associados que receberam o Pedido e ainda não o confirmaram"));
    // The minimum width is measured on the four-digit placeholder, so counts up to four digits do
    // not widen the bar when the label shows.
    LabelSemResposta->setMinimumWidth(LabelSemResposta->sizeHint().width());
    // Its room is kept while it is hidden: the window is sized once, and the
    // count showing later must not squeeze the legend's texts.
    QSizePolicy politica = LabelSemResposta->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    LabelSemResposta->setSizePolicy(politica);
    // Hidden until contaSemResposta finds a selected order.
    LabelSemResposta->hide();
    botoes->addWidget(LabelSemResposta);
    botoes->addStretch();
    auto *legenda = new QFrame(pai);
    legenda->setObjectName(QStringLiteral("PanelLegenda"));
    auto *l = new QHBoxLayout(legenda);
    aparencia::itemLegenda(legenda, l, Qt::black, QStringLiteral("Não Enviados"));
    aparencia::itemLegenda(legenda, l, Qt::blue, QStringLiteral("Enviados"));
    ButVerEmails =
        botao(legenda, QStringLiteral("ButVerEmails"), QStringLiteral("E-mails"), QStringLiteral("Histórico dos E-mails Enviados"));
    l->addWidget(ButVerEmails);
    botoes->addWidget(legenda);
    layout->addLayout(botoes);

    connect(ButReceber, &QToolButton::clicked, this, &TFormPedidosConfCent::ButReceberClick);
    connect(ButManutencao, &QToolButton::clicked, this, &TFormPedidosConfCent::ButManutencaoClick);
    connect(ButCadastroFTP, &QToolButton::clicked, this, [this] { MostraCadFTP(dmp_, this); });
    connect(ButNovo, &QToolButton::clicked, this, &TFormPedidosConfCent::ButNovoClick);
    connect(ButApagar, &QToolButton::clicked, this, &TFormPedidosConfCent::ButApagarClick);
    connect(ButAtualizar, &QToolButton::clicked, this, &TFormPedidosConfCent::ButAtualizarClick);
    connect(ButListagem, &QToolButton::clicked, this, &TFormPedidosConfCent::ButListagemClick);
    connect(ButVerEmails, &QToolButton::clicked, this, &TFormPedidosConfCent::ButVerEmailsClick);
    // After the handler for closed orders, the list is re-read, since that handler may have
    // changed confirmations.
    connect(ButEncerrados, &QToolButton::clicked, this, [this] {
        ganchos_.encerrados(*this);
        ButAtualizarClick();
    });
    // Re-reads only when the pending-files dialog reports a change, sparing a reload after a plain
    // close.
    connect(ButPendentes, &QToolButton::clicked, this, [this] {
        TFormArquivosPendentes dialogo(dmp_, this);
        dialogo.exec();
        if (dialogo.alterou())
            ButAtualizarClick();
    });
    connect(semResposta, &RotuloLink::clicked, this, &TFormPedidosConfCent::LabelSemRespostaClick);
}

void TFormPedidosConfCent::criaItens(QWidget *pai)
{
    auto *layout = new QVBoxLayout(pai);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Produtos dos Pedidos"), pai));
    PanelIte = new PainelPesquisa(dmp_.ZeosConnection, gradeItens(), false, pai);
    renomeia(PanelIte, QStringLiteral("Ite"));
    PanelIte->DBGrid1->setObjectName(QStringLiteral("DBGrid2"));
    // The products query is bound to the header's selected order and associate; with no header row
    // both are 0.
    PanelIte->montaSql = [this](RegistroTabela &r, const ItemPesquisa *item) {
        r.setSql(MontaConsultaItensCent(OrdemDoItem(OrdensItens(), item, OrdemItens::Descricao)));
        r.param(QStringLiteral("NroPed")).setInteger(pedidoAtual());
        r.param(QStringLiteral("CodAss")).setInteger(associadoAtual());
    };
    layout->addWidget(PanelIte, 1);
    // Quantity typing is handed to DigitacaoQuantidades: it asks itemAtual for the row, ignoring
    // the flag, and saves through corrige.
    digitacao_ = std::make_unique<DigitacaoQuantidades>(dmp_, *this, *PanelIte);
    digitacao_->item = [this](bool) { return itemAtual(); };
    digitacao_->grava = [this](const ItemDigitado &item, double quantidade, double troca) { return corrige(item, quantidade, troca); };
    connect(PanelIte, &PainelPesquisa::duploClique, this, &TFormPedidosConfCent::DBGrid2DblClick);
    auto *botoes = new QHBoxLayout;
    ButNovo2 = botao(pai, QStringLiteral("ButNovo2"), QStringLiteral("Novo"), QStringLiteral("Inclui novo registro"));
    ButApagar2 = botao(pai, QStringLiteral("ButApagar2"), QStringLiteral("Apagar"), QStringLiteral("Apaga o registro"));
    botoes->addWidget(ButNovo2);
    botoes->addWidget(ButApagar2);
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(ButNovo2, &QToolButton::clicked, this, &TFormPedidosConfCent::ButNovo2Click);
    connect(ButApagar2, &QToolButton::clicked, this, &TFormPedidosConfCent::ButApagar2Click);
}

TFormPedidosConfCent::~TFormPedidosConfCent() = default;

// Null when no quantity dialog is open, as DigitacaoQuantidades reports.
TFormPedidosConfQuant *TFormPedidosConfCent::dialogoQuantidade() const { return digitacao_->dialogo(); }

QLineEdit *TFormPedidosConfCent::edicaoNaGrade() const { return digitacao_->edicao(); }

// 0 when the header is closed or empty; NROPED is read as a 64-bit number and narrowed to int.
int TFormPedidosConfCent::pedidoAtual() const
{
    const RegistroTabela &r = PanelCab->registro();
    return r.ativo() && !r.vazio() ? static_cast<int>(r.valor(QStringLiteral("NROPED")).toLongLong()) : 0;
}

// Same rule as pedidoAtual, for the CODASS column.
int TFormPedidosConfCent::associadoAtual() const
{
    const RegistroTabela &r = PanelCab->registro();
    return r.ativo() && !r.vazio() ? static_cast<int>(r.valor(QStringLiteral("CODASS")).toLongLong()) : 0;
}

// A confirmation needs both a nonzero order and a nonzero associate.
bool TFormPedidosConfCent::temConfirmacao() const { return pedidoAtual() != 0 && associadoAtual() != 0; }

void TFormPedidosConfCent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show sets things up; later shows, such as after a restore, do nothing more.
    if (iniciado_)
        return;
    iniciado_ = true;
    // After the window is on screen, so that the receive dialog comes up over it.
    QMetaObject::invokeMethod(this, &TFormPedidosConfCent::FormActivate, Qt::QueuedConnection);
}

void TFormPedidosConfCent::FormActivate()
{
    aparencia::centraliza(this);
    {
        // All four combos are blocked while they are filled and preset, so none of these changes
        // starts a reload; the loads come after the block ends.
        const QSignalBlocker b1(ComboBoxPeriodo), b2(ComboBoxAssociado), b3(PanelCab->ComboBoxPesquisa), b4(PanelIte->ComboBoxPesquisa);
        ComboBoxAssociado->clear();
        ComboBoxAssociado->addItem(kTodos);
        ExecutaProtegido(this, [this] {
            for (const AssociadoConf &a : AssociadosPorAbreviatura(dmp_)) {
                const int codigo = a.codigo.toInt();
                // Each entry reads like "0000042 " for code 42 (seven digits, zero-padded), then
                // the abbreviation and the name through FormataTexto with widths 6 and 30; the
                // code is stored as item data for montaSql.
                ComboBoxAssociado->addItem(QStringLiteral("%1 ").arg(codigo, 7, 10, QLatin1Char('0')) + FormataTexto(a.abrev, 0, 6) +
                                               QStringLiteral(" - ") + FormataTexto(a.nome, 0, 30),
                                           codigo);
            }
        });
        EscolheOpcao(*ComboBoxPeriodo, PeriodoConf::Ultimos7);
        ComboBoxAssociado->setCurrentIndex(0);
        PanelCab->ComboBoxPesquisa->setCurrentText(RotuloDe(OrdensCabecalho(), OrdemConf::Data));
        PanelIte->ComboBoxPesquisa->setCurrentText(RotuloDe(OrdensItens(), OrdemItens::Descricao));
    }
    // The receive dialog ends with ButAtualizarClick, which already loads the list; a further load
    // follows only while the window is still visible.
    ButReceberClick();
    if (isVisible())
        CarregaPedidos();
}

void TFormPedidosConfCent::CarregaPedidos()
{
    // Back on the confirmation that was selected, when it is still listed.
    const int pedido = pedidoAtual();
    const int associado = associadoAtual();
    carregando_ = true;
    const bool ok = ExecutaProtegido(this, [&] {
        PanelCab->abre();
        if (pedido != 0)
            PanelCab->registro().localizaChave({pedido, associado});
    });
    // Reset before the failure check, so a failed open does not leave the row-change handler
    // muted.
    carregando_ = false;
    // On a failed open the searches and products are left as they were.
    if (!ok)
        return;
    PreparaPesquisas(*PanelCab, *PanelIte);
    ExecutaProtegido(this, [this] { CarregaProdutos(); });
    contaSemResposta();
}

void TFormPedidosConfCent::CarregaProdutos() { CarregaItens(*PanelCab, *PanelIte); }

// Counts the associates that received the selected order and have not answered; n stays 0 when the
// read fails, and the label is hidden with no order.
void TFormPedidosConfCent::contaSemResposta()
{
    const int pedido = pedidoAtual();
    int n = 0;
    if (pedido != 0)
        ExecutaProtegido(this, [&] { n = static_cast<int>(AssociadosSemResposta(dmp_, pedido).size()); });
    LabelSemResposta->setText(QStringLiteral("Sem resposta: %1").arg(n));
    LabelSemResposta->setVisible(pedido != 0);
}

// ExcluiItemConfirmacao and CorrigeQuantidade report whether the confirmation had already been
// e-mailed; only then is the user told it was marked unsent again.
void TFormPedidosConfCent::avisaEmail(bool enviado)
{
    if (enviado)
        MensagemInformacao(this, QStringLiteral("Esta Confirmação já havia sido enviada por e-mail ao fornecedor.\r"
                                                "Ela foi marcada como não enviada, para que o fornecedor seja avisado de novo."));
}

// Runs the receive dialog and then always re-reads, whatever the dialog did.
void TFormPedidosConfCent::ButReceberClick()
{
    TFormPedidosConfCentReceber dialogo(dmp_, this);
    dialogo.exec();
    ButAtualizarClick();
}

// Also run on every close by reject.
void TFormPedidosConfCent::ButManutencaoClick()
{
    TFormPedidosConfCentManut dialogo(dmp_, this);
    dialogo.exec();
}

void TFormPedidosConfCent::ButNovoClick()
{
    TFormPedidosConfCentNovo dialogo(dmp_, this);
    dialogo.exec();
    ButAtualizarClick();
}

void TFormPedidosConfCent::ButApagarClick()
{
    // Keys are taken before the confirmation box, which cannot move the cursor but makes the order
    // of steps plain.
    const int pedido = pedidoAtual();
    const int associado = associadoAtual();
    if (!temConfirmacao() || !ConfirmaExclusao(this))
        return;
    bool enviado = false;
    if (!ExecutaProtegido(this, [&] { enviado = ExcluiConfirmacao(dmp_, pedido, associado); }))
        return;
    // The delete reports whether the supplier already had this confirmation by e-mail, and the
    // user is told to warn them.
    if (enviado)
        MensagemInformacao(this, QStringLiteral("Esta Confirmação já havia sido enviada por e-mail ao fornecedor: avise-o da exclusão."));
    CarregaPedidos();
}

void TFormPedidosConfCent::ButAtualizarClick()
{
    CarregaPedidos();
    // Focus goes back to the header's search edit only when it is enabled.
    if (PanelCab->EditPesquisa->isEnabled())
        PanelCab->EditPesquisa->setFocus();
}

void TFormPedidosConfCent::ButListagemClick()
{
    SessionState &s = dmp_.Sessao;
    // Session fields are cleared first, so the listing never sees an order left from an earlier
    // call when nothing is selected.
    s.PedidoAtual = 0;
    s.DataPedidoAtual.clear();
    if (pedidoAtual() != 0) {
        s.PedidoAtual = pedidoAtual();
        s.DataPedidoAtual = PanelCab->registro().texto(QStringLiteral("DATA"));
    }
    // The session is still filled when no listing handler exists; only the message is shown, with
    // no reload.
    if (!ganchos_.listagem) {
        MensagemInformacao(this, QStringLiteral("Esta função não está disponível nesta versão do programa."));
        return;
    }
    ganchos_.listagem(*this);
    ButAtualizarClick();
}

void TFormPedidosConfCent::ButNovo2Click()
{
    if (!temConfirmacao())
        return;
    // The new-item dialog takes its order and associate from the session.
    dmp_.Sessao.PedidoAtual = pedidoAtual();
    dmp_.Sessao.AssociadoAtual = associadoAtual();
    TFormPedidosConfCentNovoItem dialogo(dmp_, this);
    dialogo.exec();
    ButAtualizarClick();
}

void TFormPedidosConfCent::ButApagar2Click()
{
    RegistroTabela &r = PanelIte->registro();
    // Needs a selected confirmation and a product row; the keys then come from the product row's
    // own columns.
    if (!temConfirmacao() || !r.ativo() || r.vazio())
        return;
    const int pedido = static_cast<int>(r.valor(QStringLiteral("NROPED")).toLongLong());
    const int produto = static_cast<int>(r.valor(QStringLiteral("CODPRO")).toLongLong());
    const int associado = static_cast<int>(r.valor(QStringLiteral("CODASS")).toLongLong());
    if (!ConfirmaExclusao(this))
        return;
    bool enviado = false;
    if (!ExecutaProtegido(this, [&] { enviado = ExcluiItemConfirmacao(dmp_, pedido, produto, associado); }))
        return;
    avisaEmail(enviado);
    CarregaPedidos();
}

void TFormPedidosConfCent::ButVerEmailsClick()
{
    // A correction clears the e-mailed mark; the e-mails sent stay recorded.
    int emails = 0;
    // The e-mail history opens only with a confirmation selected, a successful count and at least
    // one e-mail recorded.
    if (!temConfirmacao() || !ExecutaProtegido(this, [&] { emails = EmailsConfirmacao(dmp_, pedidoAtual(), associadoAtual()); }) ||
        emails == 0)
        return;
    dmp_.Sessao.PedidoAtual = pedidoAtual();
    dmp_.Sessao.AssociadoAtual = associadoAtual();
    TFormPedidosConfCentEmail dialogo(dmp_, this);
    dialogo.exec();
}

void TFormPedidosConfCent::LabelSemRespostaClick()
{
    const int pedido = pedidoAtual();
    if (pedido == 0)
        return;
    // The dialog gets the order and the header's NOME column; the report handler is passed on only
    // when the caller gave one.
    TFormPedidosConfCentSemResposta dialogo(dmp_, pedido, PanelCab->registro().texto(QStringLiteral("NOME")), this);
    if (ganchos_.mostraRelatorio)
        dialogo.mostraRelatorio = [this](const QString &arquivo) { ganchos_.mostraRelatorio(*this, arquivo); };
    dialogo.exec();
}

// The product row being typed on, or nothing when the products grid is closed or empty; its
// current quantity and exchange let corrige tell whether anything changed.
std::optional<ItemDigitado> TFormPedidosConfCent::itemAtual() const
{
    const RegistroTabela &r = PanelIte->registro();
    if (!r.ativo() || r.vazio())
        return std::nullopt;
    ItemDigitado e;
    e.pedido = static_cast<int>(r.valor(QStringLiteral("NROPED")).toLongLong());
    e.produto = static_cast<int>(r.valor(QStringLiteral("CODPRO")).toLongLong());
    e.associado = static_cast<int>(r.valor(QStringLiteral("CODASS")).toLongLong());
    e.produtoTexto = IdentificaProduto(e.produto, r.texto(QStringLiteral("DESCRICAO")));
    e.quantidade = r.valor(QStringLiteral("QUANTIDADE")).toDouble();
    e.troca = r.valor(QStringLiteral("TROCA")).toDouble();
    return e;
}

void TFormPedidosConfCent::DBGrid2DblClick() { digitacao_->abreDialogo(); }

bool TFormPedidosConfCent::corrige(const ItemDigitado &item, double quantidade, double troca)
{
    // OK on the same values is no correction.
    if (quantidade == item.quantidade && troca == item.troca)
        return true;
    bool enviado = false;
    // comecaOcupado is paired with terminaOcupado, which runs after success and failure alike.
    digitacao_->comecaOcupado();
    const bool ok =
        ExecutaProtegido(this, [&] { enviado = CorrigeQuantidade(dmp_, item.pedido, item.produto, item.associado, quantidade, troca); });
    if (ok) {
        avisaEmail(enviado);
        // The header's colour changes: read the list again, back on the same
        // row, the keys still going to the products.
        if (enviado) {
            // Clearing the e-mailed mark changes the header row's colour, so the header is
            // re-read; focus then goes back to the products grid for the keys.
            CarregaPedidos();
            PanelIte->DBGrid1->setFocus();
        }
        ExecutaProtegido(this, [&] {
            // The products are refreshed and the cursor is put back on the corrected row by its
            // three-part key.
            PanelIte->registro().refresca();
            PanelIte->registro().localizaChave({item.pedido, item.produto, item.associado});
        });
    }
    digitacao_->terminaOcupado();
    // false tells DigitacaoQuantidades that the save failed.
    return ok;
}

void TFormPedidosConfCent::reject()
{
    // When trazDialogo reports true, the close stops here.
    if (digitacao_->trazDialogo())
        return;
    // A quantity still being typed on the grid is closed before the window goes.
    digitacao_->fechaEdicao();
    // Every close offers the clean-up of old distribution files.
    ButManutencaoClick();
    QDialog::reject();
}

void MostraPedidosConfCent(TDMP &dmp, QWidget *parent, const GanchosPedidosConfCent &ganchos)
{
    // Modal: returns only after the window is closed, with the handlers copied into it.
    TFormPedidosConfCent janela(dmp, ganchos, parent);
    janela.exec();
}
