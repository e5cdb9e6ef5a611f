/*
 * The offer list window is a TFormCadastro set up by ConfigPedidos to show pedcab rows. Editing is
 * moved out to the header and items windows. The window adds filters for period and sent state,
 * and a footer for sending and for the send history. Each filter change rebuilds the list through
 * the search panel, which calls montaSql to assemble the statement from the period, state and
 * order. Sending and confirmations run through the hooks in GanchosPedidos. The chosen offer
 * reaches the other windows through the session's PedidoAtual and ModoPedido.
 * TFormPedidosAssociados lists the associates an offer went to.
 */
#include "distribution/UFormPedidos.h"

#include "distribution/PedidosBanco.h"
#include "distribution/UFormPedidosCab.h"
#include "distribution/UFormPedidosItens.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/ModeloRegistro.h"
#include "masterdata/PainelDados.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kMarrom(128, 0, 0);

int numeroDaLinha(TFormCadastro &janela)
{
    // An empty list gives 0 instead of reading a row that is not there.
    return janela.registro().vazio() ? 0 : janela.registro().valor(QStringLiteral("NROPED")).toInt();
}

bool enviado(TFormCadastro &janela)
{
    // Only the text S counts as sent. An empty list reads as not sent.
    return !janela.registro().vazio() && janela.registro().valor(QStringLiteral("ENVIADO")).toString() == u"S";
}

void focaPesquisa(TFormCadastro &janela) { janela.PanelGrid->EditPesquisa->setFocus(); }

// Reads the list again, staying on the offer `numero` when it is listed.
void releLista(TFormCadastro &janela, int numero)
{
    // The list relocates only when the refresh succeeded and a number was given. With 0, the list
    // is only refreshed.
    if (ExecutaProtegido(&janela, [&] { janela.registro().refresca(); }) && numero != 0)
        janela.registro().localizaChave({numero});
}

void mostraCabecalho(TFormCadastro &janela, const QString &modo, int numero)
{
    SessionState &s = janela.dmp().Sessao;
    // The header window takes its mode and offer from the session, so both are set before it
    // opens.
    s.ModoPedido = modo;
    s.PedidoAtual = numero;
    MostraPedidosCab(janela.dmp(), &janela);
}

ConfigCadastro ConfigPedidos(const GanchosPedidos &ganchos)
{
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormPedidos");
    c.titulo = QStringLiteral(">>> Pedidos");
    c.grade.tabela = QStringLiteral("pedcab");
    c.grade.chave = {QStringLiteral("NROPED")};
    // The statement comes from the period, the state and the order chosen
    // (TFormPedidos::montaSql); the items only name the orders.
    for (const OrdemPedidos &o : OrdensPedidos())
        c.grade.pesquisa.itens.push_back({o.rotulo, {}, o.coluna});
    // Data matches the order preselected in the constructor and the fallback used by montaSql.
    c.grade.pesquisa.itemInicial = QStringLiteral("Data");
    c.grade.linhasVisiveis = 15;
    c.grade.colunas = {
        {QStringLiteral("NROPED"), QStringLiteral("Nº Pedido"), 70, {}},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 70, {}},
        {QStringLiteral("CODFOR"), QStringLiteral("Fornecedor"), 70, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 260, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Pagto"), 150, {}},
        {QStringLiteral("RETORNO"), QStringLiteral("Ret.Financ."), 70, {}},
        {QStringLiteral("PERCENT"), QStringLiteral("Percent."), 60, QStringLiteral("0.00")},
    };
    c.duploCliqueEdita = true;
    c.exclusao = Exclusao::Dialogo;

    // Headers are kept in their own window.
    c.acaoNovo = [](TFormCadastro &janela) {
        mostraCabecalho(janela, QStringLiteral("Insert"), 0);
        // Still 0 when the new header was not saved.
        const int novo = janela.dmp().Sessao.PedidoAtual;
        if (novo != 0)
            releLista(janela, novo);
        focaPesquisa(janela);
    };
    c.acaoEditar = [](TFormCadastro &janela) {
        // Read before the dialog opens, so the list can return to this offer after its refresh.
        const int numero = numeroDaLinha(janela);
        mostraCabecalho(janela, QStringLiteral("Edit"), numero);
        releLista(janela, numero);
        focaPesquisa(janela);
    };
    c.antesExcluir = [](TFormCadastro &janela) {
        // This check uses ENVIADO as the list last read it. acaoExcluir checks again through
        // ExcluiPedido's result.
        if (!enviado(janela))
            return true;
        MensagemAviso(&janela, QStringLiteral("Não é Possível Excluir um Pedido já Enviado!"));
        focaPesquisa(janela);
        return false;
    };
    c.acaoExcluir = [](TFormCadastro &janela) {
        // Distributed from another station since the list was read.
        if (!ExcluiPedido(janela.dmp(), numeroDaLinha(janela)))
            MensagemAviso(&janela, QStringLiteral("Não é Possível Excluir um Pedido já Enviado!"));
    };

    // Opens the items window for the selected row's offer, passed through PedidoAtual.
    Ligacao itens{QStringLiteral("ButProdutos"),
                  {},
                  QStringLiteral("Itens do Pedido..."),
                  true,
                  true,
                  [](TFormCadastro &janela) {
                      janela.dmp().Sessao.PedidoAtual = numeroDaLinha(janela);
                      MostraPedidosItens(janela.dmp(), &janela);
                      focaPesquisa(janela);
                  },
                  QStyle::SP_FileDialogDetailedView};
    Ligacao confirmacoes{QStringLiteral("ButConfPedido"),
                         {},
                         QStringLiteral("Confirmação de Pedido"),
                         true,
                         false,
                         [confirmacoes = ganchos.confirmacoes](TFormCadastro &janela) {
                             // Without a confirmations hook, the button only returns focus to the
                             // search box. The cast holds because ConfigPedidos is local to this
                             // file and is only used to build a TFormPedidos.
                             if (confirmacoes)
                                 confirmacoes(static_cast<TFormPedidos &>(janela));
                             focaPesquisa(janela);
                         },
                         QStyle::SP_DialogApplyButton};
    c.ligacoes = {itens, confirmacoes};
    return c;
}

// Bold maroon text with no underline, for the footer hints, the send link included.
QLabel *rotuloMarrom(QLabel *l)
{
    QFont f = l->font();
    f.setBold(true);
    f.setUnderline(false);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kMarrom);
    l->setPalette(p);
    return l;
}

}   // namespace

// The base is built before ganchos_, so ConfigPedidos reads the hooks before they are moved from.
TFormPedidos::TFormPedidos(TDMP &dmp, GanchosPedidos ganchos, QWidget *parent)
    : TFormCadastro(dmp, ConfigPedidos(ganchos), parent), ganchos_(std::move(ganchos))
{
    // A list only: records change in the header and items windows.
    PanelSecund->hide();
    PanelDados->hide();
    // criaFiltros inserts its panel above PanelGrid and criaLegenda appends below it. Both rely on
    // PanelJanela's layout being a QVBoxLayout.
    criaFiltros();
    criaLegenda();

    QComboBox *pesquisa = PanelGrid->ComboBoxPesquisa;
    {
        // Blocks the change signal so that selecting Data here does not rebuild the list before
        // montaSql is installed just below.
        const QSignalBlocker bloqueio(pesquisa);
        pesquisa->setEditable(false);
        pesquisa->setCurrentIndex(pesquisa->findText(QStringLiteral("Data")));
    }
    PanelGrid->montaSql = [this](RegistroTabela &r, const ItemPesquisa *item) { montaSql(r, item); };
    // Sent rows show blue and unsent rows black. Any other value gives an invalid QColor.
    PanelGrid->modelo().corTexto = [this](int linha) -> QColor {
        const RegistroTabela &r = registro();
        const QString estado = r.textoEm(linha, r.indiceColuna(QStringLiteral("ENVIADO")));
        if (estado == u"S")
            return Qt::blue;
        if (estado == u"N")
            return Qt::black;
        return {};
    };

    // Each pair is the name the grid panel gives a navigation button and the name it takes here.
    // Every click on them returns focus to the search box.
    const QString navegacao[][2] = {{QStringLiteral("ButPrimeiro"), QStringLiteral("SpeedButton1")},
                                    {QStringLiteral("ButVoltar"), QStringLiteral("SpeedButton2")},
                                    {QStringLiteral("ButAvancar"), QStringLiteral("SpeedButton3")},
                                    {QStringLiteral("ButUltimo"), QStringLiteral("SpeedButton4")}};
    for (const auto &nomes : navegacao) {
        auto *b = PanelGrid->findChild<QToolButton *>(nomes[0]);
        b->setObjectName(nomes[1]);
        connect(b, &QToolButton::clicked, this, [this] { focaPesquisa(*this); });
    }
    // Both widgets pass their key presses through eventFilter, so Ctrl+F2 works from either.
    PanelGrid->DBGrid1->installEventFilter(this);
    PanelGrid->EditPesquisa->installEventFilter(this);
    aparencia::tamanhoComGrade(this);
}

void TFormPedidos::criaFiltros()
{
    auto *painel = new QFrame(PanelJanela);
    painel->setObjectName(QStringLiteral("PanelFiltros"));
    auto *linha = new QHBoxLayout(painel);
    linha->addWidget(new QLabel(QStringLiteral("Período:"), painel));
    ComboBoxPeriodo = new QComboBox(painel);
    ComboBoxPeriodo->setObjectName(QStringLiteral("ComboBoxPeriodo"));
    // Each period carries its value: the statement follows the item, not its text.
    for (const ItemPeriodo &p : ItensPeriodo())
        ComboBoxPeriodo->addItem(p.texto, QVariant::fromValue(p.periodo));
    ComboBoxPeriodo->setCurrentIndex(0);   // "Hoje"
    linha->addWidget(ComboBoxPeriodo);
    linha->addSpacing(24);
    linha->addWidget(new QLabel(QStringLiteral("Modo de Exibição:"), painel));
    RadioTodos = new QRadioButton(QStringLiteral("Todos os Registros"), painel);
    RadioEnviados = new QRadioButton(QStringLiteral("Enviados"), painel);
    RadioNEnviados = new QRadioButton(QStringLiteral("Não Enviados"), painel);
    RadioTodos->setObjectName(QStringLiteral("RadioTodos"));
    RadioEnviados->setObjectName(QStringLiteral("RadioEnviados"));
    RadioNEnviados->setObjectName(QStringLiteral("RadioNEnviados"));
    RadioTodos->setChecked(true);
    for (QRadioButton *r : {RadioTodos, RadioEnviados, RadioNEnviados})
        linha->addWidget(r);
    linha->addStretch();
    auto *layout = static_cast<QVBoxLayout *>(PanelJanela->layout());
    // Placed directly above the grid.
    layout->insertWidget(layout->indexOf(PanelGrid), painel);

    // Any period change rebuilds the list. The radio buttons use clicked, so only user clicks
    // rebuild, not setChecked.
    connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, this, &TFormPedidos::ComboBoxPeriodoChange);
    connect(RadioTodos, &QRadioButton::clicked, this, &TFormPedidos::RadioTodosClick);
    connect(RadioEnviados, &QRadioButton::clicked, this, &TFormPedidos::RadioEnviadosClick);
    connect(RadioNEnviados, &QRadioButton::clicked, this, &TFormPedidos::RadioNEnviadosClick);
}

void TFormPedidos::criaLegenda()
{
    auto *rodape = new QHBoxLayout;
    Label1 = rotuloMarrom(new QLabel(QStringLiteral("Dê um Clique Duplo para Editar..."), PanelJanela));
    Label1->setObjectName(QStringLiteral("Label1"));
    rodape->addWidget(Label1);
    // Starts without text. RadioEnviadosClick and RadioNEnviadosClick set it as they show it.
    auto *enviar = new RotuloLink(QString(), PanelJanela);
    LabelEnviar = rotuloMarrom(enviar);
    LabelEnviar->setObjectName(QStringLiteral("LabelEnviar"));
    LabelEnviar->hide();
    connect(enviar, &RotuloLink::clicked, this, &TFormPedidos::LabelEnviarClick);
    rodape->addSpacing(24);
    rodape->addWidget(LabelEnviar);
    rodape->addStretch();

    auto *legenda = new QFrame(PanelJanela);
    legenda->setObjectName(QStringLiteral("PanelLegenda"));
    legenda->setFrameShape(QFrame::StyledPanel);
    auto *linha = new QHBoxLayout(legenda);
    linha->addWidget(new QLabel(QStringLiteral(">>>Legenda:"), legenda));
    aparencia::itemLegenda(legenda, linha, Qt::black, QStringLiteral("Não Enviados"));
    aparencia::itemLegenda(legenda, linha, Qt::blue, QStringLiteral("Enviados"));
    ButVerAssociados = new QToolButton(legenda);
    ButVerAssociados->setObjectName(QStringLiteral("ButVerAssociados"));
    ButVerAssociados->setText(QStringLiteral("..."));
    ButVerAssociados->setToolTip(QStringLiteral("Histórico dos Pedidos Enviados"));
    ButVerAssociados->setCursor(Qt::PointingHandCursor);
    linha->addWidget(ButVerAssociados);
    // The history opens only for a sent offer; see ButVerAssociadosClick.
    connect(ButVerAssociados, &QToolButton::clicked, this, &TFormPedidos::ButVerAssociadosClick);
    rodape->addWidget(legenda);
    static_cast<QVBoxLayout *>(PanelJanela->layout())->addLayout(rodape);
}

int TFormPedidos::pedidoAtual() { return numeroDaLinha(*this); }

EstadoPedidos TFormPedidos::estado() const
{
    if (RadioEnviados->isChecked())
        return EstadoPedidos::Enviados;
    if (RadioNEnviados->isChecked())
        return EstadoPedidos::NaoEnviados;
    return EstadoPedidos::Todos;
}

void TFormPedidos::montaSql(RegistroTabela &registro, const ItemPesquisa *item)
{
    // With no search item, or one not in OrdensPedidos, the Data order is used. Data is always in
    // that table.
    const OrdemPedidos *ordem = item ? OrdemDoRotulo(item->rotulo) : nullptr;
    const ConsultaPedidos c = MontaConsultaPedidos(ComboBoxPeriodo->currentData().value<PeriodoPedidos>(), estado(),
                                                   ordem ? *ordem : *OrdemDoRotulo(QStringLiteral("Data")), Hoje());
    registro.setSql(c.sql);
    if (c.data)
        registro.param(QStringLiteral("Data")).setDate(*c.data);
}

void TFormPedidos::reconstroi()
{
    // Replays the current search item's change so the panel rebuilds the statement through
    // montaSql with the new filters.
    ExecutaProtegido(this, [this] { PanelGrid->ComboBoxPesquisaChange(PanelGrid->ComboBoxPesquisa->currentText()); });
    focaPesquisa(*this);
}

void TFormPedidos::ComboBoxPeriodoChange() { reconstroi(); }

void TFormPedidos::RadioTodosClick()
{
    reconstroi();
    // Hiding LabelEnviar turns Ctrl+F2 off, since eventFilter sends only while the label is shown.
    LabelEnviar->hide();
}

void TFormPedidos::RadioEnviadosClick()
{
    reconstroi();
    reenvio_ = true;
    LabelEnviar->setText(QStringLiteral("<CTRL> + F2 -> Reenviar..."));
    LabelEnviar->show();
}

void TFormPedidos::RadioNEnviadosClick()
{
    reconstroi();
    reenvio_ = false;
    LabelEnviar->setText(QStringLiteral("<CTRL> + F2 -> Enviar..."));
    LabelEnviar->show();
}

void TFormPedidos::LabelEnviarClick()
{
    if (ganchos_.enviar) {
        ganchos_.enviar(*this);
        // After the hook the list is read again, so offers just sent change colour or drop out of
        // the Não Enviados list.
        ExecutaProtegido(this, [this] { registro().refresca(); });
    }
    focaPesquisa(*this);
}

bool TFormPedidos::eventFilter(QObject *objeto, QEvent *evento)
{
    // DBGrid1KeyDown, for the grid and the search box: Ctrl+F2 sends while
    // a state is chosen.
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // Exactly Ctrl, with no other modifier.
        if (tecla->key() == Qt::Key_F2 && tecla->modifiers() == Qt::ControlModifier) {
            if (!LabelEnviar->isHidden())
                LabelEnviarClick();
            // Ctrl+F2 is consumed even while the label is hidden, so neither the grid nor the
            // search box ever receives it.
            return true;
        }
    }
    return TFormCadastro::eventFilter(objeto, evento);
}

void TFormPedidos::ButVerAssociadosClick()
{
    // Nothing happens unless the selected row is a sent offer.
    if (!enviado(*this))
        return;
    dmp().Sessao.PedidoAtual = pedidoAtual();
    // A modal dialog on the stack. It and its query are destroyed when exec returns.
    TFormPedidosAssociados historico(dmp(), this);
    historico.exec();
}

TFormPedidosAssociados::TFormPedidosAssociados(TDMP &dmp, QWidget *parent)
    : QDialog(parent), dmp_(dmp),
      ZQuery1(std::make_unique<RegistroTabela>(dmp.ZeosConnection, QStringLiteral("cadass"), QStringList{QStringLiteral("CODIGO")}))
{
    setObjectName(QStringLiteral("TFormPedidosAssociados"));
    setWindowTitle(QStringLiteral(">>> Histórico dos Pedidos Enviados..."));
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());

    const std::vector<ColunaGrade> colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 50, {}},
        {QStringLiteral("NOME_DISPLAY"), QStringLiteral("Nome"), 198, {}},
        {QStringLiteral("ABREV_DISPLAY"), QStringLiteral("Abrev"), 91, {}},
    };
    modelo_ = std::make_unique<ModeloRegistro>(*ZQuery1, colunas);
    // ZQuery1CalcFields: a send to all associates is logged with CODASS 0,
    // the central's own row of cadass.
    modelo_->textoCalculado = [this](int linha, const QString &coluna) {
        const RegistroTabela &r = *ZQuery1;
        const bool todos = r.valorEm(linha, r.indiceColuna(QStringLiteral("CODIGO"))).toLongLong() == 0;
        // Any column other than NOME_DISPLAY gets the abbreviation text.
        if (coluna == u"NOME_DISPLAY")
            return todos ? QStringLiteral("*** TODOS OS ASSOCIADOS ***") : r.textoEm(linha, r.indiceColuna(QStringLiteral("NOME")));
        return todos ? QStringLiteral("TODOS") : r.textoEm(linha, r.indiceColuna(QStringLiteral("ABREV")));
    };
    // Each reload of the query resets the model's rows.
    connect(ZQuery1.get(), &RegistroTabela::recarregado, modelo_.get(), &ModeloRegistro::recarrega);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(modelo_.get());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    aparencia::pintaBase(DBGrid1, aparencia::corGrade());
    int largura = 0;
    for (size_t i = 0; i < colunas.size(); ++i) {
        DBGrid1->setColumnWidth(static_cast<int>(i), colunas[i].largura);
        largura += colunas[i].largura;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    // Width is the column widths plus the grid frame on both sides plus 40, and height is 260.
    // Columns of 50, 198 and 91 give 339, so a frame of 1 gives 381.
    aparencia::tamanhoInicial(this, QSize(largura + 2 * DBGrid1->frameWidth() + 40, 260));
}

TFormPedidosAssociados::~TFormPedidosAssociados() = default;

void TFormPedidosAssociados::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormActivate runs on every show. Its ativo check makes only the first show open the query.
    FormActivate();
}

void TFormPedidosAssociados::FormActivate()
{
    // Already open: showing the dialog again keeps the rows it first read.
    if (ZQuery1->ativo())
        return;
    aparencia::centraliza(this);
    ZQuery1->setSql(SqlAssociadosDoPedido());
    // The offer comes from the session, which ButVerAssociadosClick sets before building the
    // dialog.
    ZQuery1->param(QStringLiteral("NroPed")).setInteger(dmp_.Sessao.PedidoAtual);
    ExecutaProtegido(this, [this] { ZQuery1->abre(); });
}

void MostraPedidos(TDMP &dmp, QWidget *parent, const GanchosPedidos &ganchos)
{
    TFormPedidos janela(dmp, ganchos, parent);
    // Modal; returns only when the list window closes.
    janela.exec();
}
