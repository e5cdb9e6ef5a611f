/*
 * The store's confirmation window for the central's offers: a grid of offers on top and the
 * products of the chosen offer below, where quantities and exchanges are typed through
 * DigitacaoQuantidades and saved with grava. The first show queues FormActivate, which sets the
 * default period, display and orders with signals blocked, starts the timers, receives, settles
 * interrupted sends and then loads the offers. Every load first tries to close overdue offers,
 * using the server time from the horaServidor hook, which also sets Relogio. A one-second timer
 * compares Relogio with prazos_ to close offers, raise notices and show the current offer's
 * deadline. dmp_.Sessao.PedidoAtual carries the chosen offer to hooks and dialogs.
 */
#include "confirmation/UFormPedidosConf.h"

#include "confirmation/ColunasPedidosConf.h"
#include "confirmation/EnvioConfirmacao.h"
#include "confirmation/PaineisConfirmacao.h"
#include "confirmation/PedidosConfBanco.h"
#include "confirmation/UFormPedidosConfObs.h"
#include "confirmation/UFormPedidosConfShowRest.h"
#include "distribution/ValoresPedido.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "troca/CorrecaoCentral.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadFTP.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Text of the blinking observation link; TimerObs alternates it with 17 spaces while PanelOBS is
// visible.
const QString kObservacoes = QStringLiteral(">> Observações <<");
const QColor kMarrom(128, 0, 0);
// Width of the scrolling text and of the sunken strip it scrolls in. The text starts at x = 489 -
// 6 = 483 and wraps once x drops below -(1320 - 4) = -1316.
const int kLarguraLetreiro = 1320;
const int kLarguraFaixa = 489;

// The deadline of the header row under the cursor.
std::optional<QDateTime> prazoDaLinha(const RegistroTabela &r)
{
    // No deadline for a closed or empty record, or when either the date or the time fails to read.
    if (!r.ativo() || r.vazio())
        return std::nullopt;
    // HRVALID may come back as a time or as text; text is cut to its first 8 characters before
    // parsing, so "14:30:00.000" reads as 14:30:00.
    const QDate data = r.valor(QStringLiteral("DTVALID")).toDate();
    const QVariant h = r.valor(QStringLiteral("HRVALID"));
    QTime hora = h.toTime();
    if (!hora.isValid())
        hora = QTime::fromString(h.toString().left(8), QStringLiteral("HH:mm:ss"));
    if (!data.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(data, hora);
}

// Two-digit year, to the second, as every deadline text on this window shows it.
QString textoMomento(const QDateTime &m) { return m.toString(QStringLiteral("dd/MM/yy HH:mm:ss")); }

// Header grid of pedconf, one row per NROPED. Its SQL is not fixed here but built on each open by
// the montaSql set in criaCabecalho.
ConfigGrade gradeCabecalho()
{
    ConfigGrade g;
    g.tabela = QStringLiteral("pedconf");
    g.chave = {QStringLiteral("NROPED")};
    // The statement comes from the period, the display and the order.
    g.pesquisa.itens = ItensPesquisa(OrdensCabecalho());
    // The search starts on the name order, matching what FormActivate selects with signals
    // blocked.
    g.pesquisa.itemInicial = RotuloDe(OrdensCabecalho(), OrdemConf::Nome);
    g.pesquisa.rotuloDigite = QStringLiteral("Digite aqui:");
    g.colunas = ColunasCabecalhoConf(QStringLiteral("Forma de Reembolso"));
    return g;
}

// Name of a column that no query returns; its text comes only from textoCalculado in criaItens.
const QString kColunaNotaCentral = QStringLiteral("NOTACENTRAL");

// Item grid keyed by offer and product together, so a row can be found again after a save with
// both numbers.
ConfigGrade gradeItens()
{
    ConfigGrade g;
    g.tabela = QStringLiteral("pedconf");
    g.chave = {QStringLiteral("NROPED"), QStringLiteral("CODPRO")};
    g.pesquisa.itens = ItensPesquisa(OrdensItens());
    g.pesquisa.itemInicial = RotuloDe(OrdensItens(), OrdemItens::Descricao);
    g.pesquisa.rotuloDigite = QStringLiteral("Digite aqui:");
    g.colunas = ColunasItensConf();
    // Appended after the shared item columns, so the correction column is always the last and
    // widest one.
    g.colunas.push_back({kColunaNotaCentral, QStringLiteral("Correção da Central"), 320, {}});
    return g;
}

QComboBox *lista(QWidget *pai, const QString &nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    return c;
}

// Text-only tool button with a hand cursor; the tooltip may differ from the text, as on
// "Parâmetros".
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
    // Editing is turned off under a signal blocker, so the change fires none of the combo's
    // signals.
    QComboBox *combo = painel->ComboBoxPesquisa;
    {
        const QSignalBlocker bloqueio(combo);
        combo->setEditable(false);
    }
    // The suffix ("Cab" or "Ite") keeps the two search rows' object names apart, since both panels
    // are built from the same class.
    combo->setObjectName(QStringLiteral("ComboBoxPesquisa") + sufixo);
    painel->EditPesquisa->setObjectName(QStringLiteral("EditPesquisa") + sufixo);
    painel->setObjectName(QStringLiteral("PanelGrid") + sufixo);
}

}   // namespace

// The hooks are moved in and kept for the window's life; any one left unset makes its button say
// the function is not available.
TFormPedidosConf::TFormPedidosConf(TDMP &dmp, GanchosPedidosConf ganchos, QWidget *parent)
    : QDialog(parent), dmp_(dmp), ganchos_(std::move(ganchos))
{
    setObjectName(QStringLiteral("TFormPedidosConf"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *layout = new QVBoxLayout(this);
    // Must come after the window's QVBoxLayout exists: criaTopo casts layout() to that type to add
    // the top strip and the button bar.
    criaTopo();

    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    auto *cima = new QWidget(divisor);
    auto *baixo = new QWidget(divisor);
    criaCabecalho(cima);
    criaItens(baixo);
    divisor->addWidget(cima);
    divisor->addWidget(baixo);
    DivideCabecalhoItens(*divisor);
    layout->addWidget(divisor, 1);

    LabelAssociado = new QLabel(QStringLiteral("Associado:"), this);
    LabelAssociado->setObjectName(QStringLiteral("LabelAssociado"));
    LabelAssociado->setFont(aparencia::fonteFixaNegrito());
    layout->addWidget(LabelAssociado);
    auto *faixaPrazo = new QHBoxLayout;
    LabelPrazo = new QLabel(this);
    LabelPrazo->setObjectName(QStringLiteral("LabelPrazo"));
    LabelPrazo->setFont(aparencia::fonteFixaNegrito());
    LabelAvisoPrazo = new QLabel(this);
    LabelAvisoPrazo->setObjectName(QStringLiteral("LabelAvisoPrazo"));
    LabelAvisoPrazo->setWordWrap(true);
    // The warning label is dark red and bold, and stays hidden until anuncia first gives it a
    // text.
    QPalette pa = LabelAvisoPrazo->palette();
    pa.setColor(QPalette::WindowText, kMarrom);
    LabelAvisoPrazo->setPalette(pa);
    QFont fa = LabelAvisoPrazo->font();
    fa.setBold(true);
    LabelAvisoPrazo->setFont(fa);
    LabelAvisoPrazo->hide();
    faixaPrazo->addWidget(LabelPrazo);
    faixaPrazo->addWidget(LabelAvisoPrazo, 1);
    layout->addLayout(faixaPrazo);

    // Ticker: every 150 ms the text moves 8 px left. From 483 down past -1316 takes 225 steps,
    // about 34 s, before it jumps back to the right edge.
    TimerLetreiro = new QTimer(this);
    TimerLetreiro->setInterval(150);
    connect(TimerLetreiro, &QTimer::timeout, this, [this] {
        int x = LabelLetreiro->x() - 8;
        if (x < -(kLarguraLetreiro - 4))
            x = kLarguraFaixa - 6;
        LabelLetreiro->move(x, LabelLetreiro->y());
    });
    TimerObs = new QTimer(this);
    TimerObs->setInterval(500);
    // The blink is only toggled while PanelOBS is shown, so a hidden panel keeps its last text.
    connect(TimerObs, &QTimer::timeout, this, [this] {
        if (PanelOBS->isVisible()) {
            obsAceso_ = !obsAceso_;
            LabelOBS->setText(obsAceso_ ? kObservacoes : QString(17, u' '));
        }
    });
    // Once a second AtualizaPrazo closes overdue offers, raises notices and rewrites the deadline
    // label.
    TimerPrazo = new QTimer(this);
    TimerPrazo->setInterval(1000);
    connect(TimerPrazo, &QTimer::timeout, this, &TFormPedidosConf::AtualizaPrazo);
    aparencia::tamanhoComGrade(this, QSize(782, 533));
}

void TFormPedidosConf::criaTopo()
{
    auto *topo = new QFrame(this);
    topo->setObjectName(QStringLiteral("PanelTopo"));
    auto *linha = new QHBoxLayout(topo);
    auto *link = new RotuloLink(QStringLiteral("www.vexasolution.com.br"), topo);
    link->setObjectName(QStringLiteral("LabelLink"));
    // The top link opens its address in the system browser.
    connect(link, &RotuloLink::clicked, this, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("http://www.vexasolution.com.br"))); });
    linha->addWidget(link);
    auto *faixa = new QFrame(topo);
    faixa->setObjectName(QStringLiteral("PanelLetreiro"));
    faixa->setFrameShape(QFrame::Panel);
    faixa->setFrameShadow(QFrame::Sunken);
    faixa->setFixedSize(kLarguraFaixa, 24);
    LabelLetreiro = new QLabel(faixa);
    LabelLetreiro->setObjectName(QStringLiteral("LabelLetreiro"));
    LabelLetreiro->setText(QStringLiteral("Confirme os seus pedidos antes do prazo de validade de cada um.   "
                                          "Dúvidas? Fale com a central de compras."));
    LabelLetreiro->setFont(aparencia::fonteFixaNegrito());
    QPalette p = LabelLetreiro->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 0));
    LabelLetreiro->setPalette(p);
    LabelLetreiro->setGeometry(kLarguraFaixa - 6, 2, kLarguraLetreiro, 20);
    linha->addStretch();
    linha->addWidget(faixa);
    // Same cast as in the constructor: the strip goes above the splitter because criaTopo runs
    // before the splitter is added.
    static_cast<QVBoxLayout *>(layout())->addWidget(topo);

    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("PanelBotoes"));
    auto *b = new QHBoxLayout(barra);
    ButUsuarios = botao(barra, QStringLiteral("ButUsuarios"), QStringLiteral("Usuários"), QStringLiteral("Usuários"));
    ButManutencao = botao(barra, QStringLiteral("ButManutencao"), QStringLiteral("Manutenção"), QStringLiteral("Manutenção das Tabelas"));
    b->addWidget(ButUsuarios);
    b->addWidget(ButManutencao);
    b->addSpacing(16);
    b->addWidget(new QLabel(QStringLiteral("Período:"), barra));
    ComboBoxPeriodo = lista(barra, QStringLiteral("ComboBoxPeriodo"));
    PreencheOpcoes(*ComboBoxPeriodo, OpcoesPeriodo());
    b->addWidget(ComboBoxPeriodo);
    b->addWidget(new QLabel(QStringLiteral("Modo de Exibição:"), barra));
    ComboBoxExibicao = lista(barra, QStringLiteral("ComboBoxExibicao"));
    PreencheOpcoes(*ComboBoxExibicao, OpcoesExibicao());
    b->addWidget(ComboBoxExibicao);
    b->addStretch();
    static_cast<QVBoxLayout *>(layout())->addWidget(barra);

    // Users and maintenance are entirely hook-driven; without the hook the user gets the "not
    // available" message.
    connect(ButUsuarios, &QToolButton::clicked, this, [this] {
        if (ganchos_.usuarios)
            ganchos_.usuarios(*this);
        else
            naoDisponivel();
    });
    connect(ButManutencao, &QToolButton::clicked, this, [this] {
        if (ganchos_.manutencao)
            ganchos_.manutencao(*this);
        else
            naoDisponivel();
    });
    // Changing period or display reloads through CarregaPedidos, so the overdue check runs first.
    // FormActivate and LabelPedidosRestantesClick block these signals while setting several
    // values, so only one load follows.
    connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, this, &TFormPedidosConf::CarregaPedidos);
    connect(ComboBoxExibicao, &QComboBox::currentIndexChanged, this, &TFormPedidosConf::CarregaPedidos);
}

void TFormPedidosConf::criaCabecalho(QWidget *pai)
{
    auto *layout = new QVBoxLayout(pai);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titulo = new QHBoxLayout;
    titulo->addWidget(new QLabel(QStringLiteral("Pedidos:"), pai));
    titulo->addStretch();
    // Placeholder text until ContaPendentes writes the real count or hides the link.
    auto *restantes = new RotuloLink(QStringLiteral("Há 0000 Pedidos a serem Enviados."), pai);
    LabelPedidosRestantes = restantes;
    LabelPedidosRestantes->setObjectName(QStringLiteral("LabelPedidosRestantes"));
    connect(restantes, &RotuloLink::clicked, this, &TFormPedidosConf::LabelPedidosRestantesClick);
    titulo->addWidget(LabelPedidosRestantes);
    layout->addLayout(titulo);

    PanelCab = new PainelPesquisa(dmp_.ZeosConnection, gradeCabecalho(), false, pai);
    renomeia(PanelCab, QStringLiteral("Cab"));
    // Fourteen header columns: more than the window is wide, by design.
    PanelCab->DBGrid1->setProperty("rolaNaHorizontal", true);
    // The query is rebuilt from the current period, display, search order, the store number
    // (session Filial trimmed, as an integer) and today. The Data parameter is bound only when the
    // built query carries a date.
    PanelCab->montaSql = [this](RegistroTabela &r, const ItemPesquisa *item) {
        const ConsultaConf c = MontaConsultaConf(
            OpcaoEscolhida(*ComboBoxPeriodo, PeriodoConf::Hoje), OpcaoEscolhida(*ComboBoxExibicao, ExibicaoConf::NaoEnviados),
            OrdemDoItem(OrdensCabecalho(), item, OrdemConf::Nome), dmp_.Sessao.Filial.trimmed().toInt(), Hoje());
        r.setSql(c.sql);
        if (c.data)
            r.param(QStringLiteral("Data")).setDate(*c.data);
    };
    // The offers of a store carry their state: sent in blue, waiting in red.
    PanelCab->modelo().corTexto = [this](int linha) -> QColor {
        const RegistroTabela &r = PanelCab->registro();
        // Closed by its deadline, unsent: shown to be looked at, never changed.
        if (r.valorEm(linha, r.indiceColuna(QStringLiteral("SITUACAO"))).toLongLong() != 0)
            return QColor(Qt::darkGray);
        return r.valorEm(linha, r.indiceColuna(QStringLiteral("CODASS"))).toLongLong() != 0 ? QColor(Qt::blue) : QColor(Qt::red);
    };
    layout->addWidget(PanelCab, 1);
    // The lambda drops the new index: any change of search order reloads the offers the same way.
    connect(PanelCab->ComboBoxPesquisa, &QComboBox::currentIndexChanged, this, [this] { CarregaPedidos(); });
    // Products load only from an open record; observation and deadline label are refreshed on
    // every row change, also when the product load fails.
    connect(PanelCab, &PainelPesquisa::linhaMudou, this, [this] {
        if (PanelCab->registro().ativo())
            ExecutaProtegido(this, [this] { CarregaProdutos(); });
        mostraObservacao();
        AtualizaPrazo();
    });

    auto *botoes = new QHBoxLayout;
    ButEnviar = botao(pai, QStringLiteral("ButEnviar"), QStringLiteral("Enviar"), QStringLiteral("Enviar Pedidos para Central..."));
    ButReceber =
        botao(pai, QStringLiteral("ButReceber"), QStringLiteral("Receber"), QStringLiteral("Receber Novos Pedidos para Confirmação..."));
    ButCadastroFTP = botao(pai, QStringLiteral("ButCadastroFTP"), QStringLiteral("Parâmetros"), QStringLiteral("Grava as alterações"));
    ButAtualizar = botao(pai, QStringLiteral("ButAtualizar"), QStringLiteral("Atualizar"), QStringLiteral("Atualiza os Registros..."));
    ButListagem = botao(pai, QStringLiteral("ButListagem"), QStringLiteral("Listagem"), QStringLiteral("Listagens..."));
    for (QToolButton *b : {ButEnviar, ButReceber, ButCadastroFTP, ButAtualizar, ButListagem})
        botoes->addWidget(b);
    botoes->addSpacing(16);
    // Observation panel: hidden until mostraObservacao finds an observation for the current offer.
    PanelOBS = new QFrame(pai);
    PanelOBS->setObjectName(QStringLiteral("PanelOBS"));
    auto *obs = new QHBoxLayout(PanelOBS);
    auto *rotuloObs = new RotuloLink(kObservacoes, PanelOBS);
    LabelOBS = rotuloObs;
    LabelOBS->setObjectName(QStringLiteral("LabelOBS"));
    QFont f = LabelOBS->font();
    f.setUnderline(false);
    LabelOBS->setFont(f);
    QPalette p = LabelOBS->palette();
    p.setColor(QPalette::WindowText, kMarrom);
    LabelOBS->setPalette(p);
    // The minimum width is taken while the label shows the full text, so blinking to spaces does
    // not shrink it and shift the buttons beside it.
    LabelOBS->setMinimumWidth(LabelOBS->sizeHint().width());
    obs->addWidget(LabelOBS);
    PanelOBS->hide();
    botoes->addWidget(PanelOBS);
    botoes->addStretch();
    auto *enviados = new QFrame(pai);
    enviados->setObjectName(QStringLiteral("PanelEnviados"));
    auto *l = new QHBoxLayout(enviados);
    aparencia::itemLegenda(enviados, l, Qt::blue, QStringLiteral("Enviados"));
    aparencia::itemLegenda(enviados, l, Qt::red, QStringLiteral("N Enviados"));
    botoes->addWidget(enviados);
    layout->addLayout(botoes);

    connect(rotuloObs, &RotuloLink::clicked, this, &TFormPedidosConf::LabelOBSClick);
    connect(ButEnviar, &QToolButton::clicked, this, &TFormPedidosConf::ButEnviarClick);
    connect(ButReceber, &QToolButton::clicked, this, &TFormPedidosConf::ButReceberClick);
    connect(ButAtualizar, &QToolButton::clicked, this, &TFormPedidosConf::ButAtualizarClick);
    connect(ButListagem, &QToolButton::clicked, this, &TFormPedidosConf::ButListagemClick);
    // "Parâmetros" opens the FTP registration directly, with no hook.
    connect(ButCadastroFTP, &QToolButton::clicked, this, [this] { MostraCadFTP(dmp_, this); });
}

void TFormPedidosConf::criaItens(QWidget *pai)
{
    auto *layout = new QVBoxLayout(pai);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Produtos:"), pai));
    // Same search panel class as the header; its grid gets the DBGrid2 name.
    PanelIte = new PainelPesquisa(dmp_.ZeosConnection, gradeItens(), false, pai);
    renomeia(PanelIte, QStringLiteral("Ite"));
    PanelIte->DBGrid1->setObjectName(QStringLiteral("DBGrid2"));
    // The central's corrections take a wide column of their own, last: on a
    // narrow screen it is reached by scrolling, the products stay in sight.
    PanelIte->DBGrid1->setProperty("rolaNaHorizontal", true);
    // The filter follows the checked radio, falling back to all rows. NroPed is bound to
    // pedidoAtual(), so with no offer chosen the query asks for offer 0.
    PanelIte->montaSql = [this](RegistroTabela &r, const ItemPesquisa *item) {
        const FiltroItens filtro = RadioConfirmados->isChecked()    ? FiltroItens::Confirmados
                                   : RadioNConfirmados->isChecked() ? FiltroItens::NaoConfirmados
                                                                    : FiltroItens::Todos;
        r.setSql(MontaConsultaItens(filtro, OrdemDoItem(OrdensItens(), item, OrdemItens::Descricao)));
        r.param(QStringLiteral("NroPed")).setInteger(pedidoAtual());
    };
    // Confirmed products, and every product of a sent offer, in blue.
    PanelIte->modelo().corTexto = [this](int linha) -> QColor {
        const RegistroTabela &r = PanelIte->registro();
        const double quantidade = r.valorEm(linha, r.indiceColuna(QStringLiteral("QUANTIDADE"))).toDouble();
        const bool enviado = r.valorEm(linha, r.indiceColuna(QStringLiteral("CODASS"))).toLongLong() != 0;
        if (qRound64(quantidade) > 0 || (qRound64(quantidade) == 0 && enviado))
            return Qt::blue;
        if (qRound64(quantidade) == 0)
            return Qt::black;
        return {};
    };
    // The central's correction, on the rows it changed, with both numbers as the grid shows them.
    PanelIte->modelo().textoCalculado = [this](int linha, const QString &coluna) -> QString {
        const RegistroTabela &r = PanelIte->registro();
        const int anterior = r.indiceColuna(QStringLiteral("QTDANTCENT"));
        if (coluna != kColunaNotaCentral || anterior < 0 || r.valorEm(linha, anterior).isNull())
            return {};
        return TextoCorrecaoCentral(r.textoEm(linha, anterior), r.textoEm(linha, r.indiceColuna(QStringLiteral("QUANTIDADE"))));
    };
    layout->addWidget(PanelIte, 1);
    // Created after PanelIte because it works on that panel. It reads the current row through
    // entradaAtual and saves through grava, so both deadline checks pass through this window.
    digitacao_ = std::make_unique<DigitacaoQuantidades>(dmp_, *this, *PanelIte);
    digitacao_->item = [this](bool avisaRecusa) { return entradaAtual(avisaRecusa); };
    digitacao_->grava = [this](const ItemDigitado &e, double quantidade, double troca) { return grava(e, quantidade, troca); };
    connect(PanelIte, &PainelPesquisa::duploClique, this, &TFormPedidosConf::DBGrid2DblClick);

    auto *rodape = new QHBoxLayout;
    RadioTodos = new QRadioButton(QStringLiteral("Todos os Registros"), pai);
    RadioConfirmados = new QRadioButton(QStringLiteral("Confirmados"), pai);
    RadioNConfirmados = new QRadioButton(QStringLiteral("Não Confirmados"), pai);
    RadioTodos->setObjectName(QStringLiteral("RadioTodos"));
    RadioConfirmados->setObjectName(QStringLiteral("RadioConfirmados"));
    RadioNConfirmados->setObjectName(QStringLiteral("RadioNConfirmados"));
    RadioTodos->setChecked(true);
    for (QRadioButton *r : {RadioTodos, RadioConfirmados, RadioNConfirmados}) {
        rodape->addWidget(r);
        // Each radio reloads the products with its filter, clears the search text and, when the
        // search field is enabled, puts the cursor there.
        connect(r, &QRadioButton::clicked, this, [this] {
            ExecutaProtegido(this, [this] { CarregaProdutos(); });
            PanelIte->EditPesquisa->clear();
            if (PanelIte->EditPesquisa->isEnabled())
                PanelIte->EditPesquisa->setFocus();
        });
    }
    rodape->addStretch();
    auto *confirmados = new QFrame(pai);
    confirmados->setObjectName(QStringLiteral("PanelConfirmados"));
    auto *l = new QHBoxLayout(confirmados);
    aparencia::itemLegenda(confirmados, l, Qt::blue, QStringLiteral("Confirmados"));
    aparencia::itemLegenda(confirmados, l, Qt::black, QStringLiteral("Não Confirmados"));
    rodape->addWidget(confirmados);
    layout->addLayout(rodape);
}

TFormPedidosConf::~TFormPedidosConf() = default;

// Both pointers come from digitacao_; elsewhere they are tested for null to tell whether a
// quantity is being typed in a dialog or in the grid.
TFormPedidosConfQuant *TFormPedidosConf::dialogoQuantidade() const { return digitacao_->dialogo(); }

QLineEdit *TFormPedidosConf::edicaoNaGrade() const { return digitacao_->edicao(); }

int TFormPedidosConf::pedidoAtual() const
{
    const RegistroTabela &r = PanelCab->registro();
    // 0 means no offer: the header is closed or has no rows.
    return r.ativo() && !r.vazio() ? static_cast<int>(r.valor(QStringLiteral("NROPED")).toLongLong()) : 0;
}

void TFormPedidosConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window may be shown again after being hidden; the startup runs only on the first show.
    if (iniciado_)
        return;
    iniciado_ = true;
    // After the window is on screen, so that the receive dialog comes up over it.
    QMetaObject::invokeMethod(this, &TFormPedidosConf::FormActivate, Qt::QueuedConnection);
}

// Runs once, queued after the first show.
void TFormPedidosConf::FormActivate()
{
    aparencia::centraliza(this);
    ExecutaProtegido(this, [this] {
        const std::optional<AssociadoConf> a = LeAssociadoConf(dmp_, dmp_.Sessao.Filial.trimmed().toInt());
        // Without an associate record the session's Filial is used as the code, untrimmed.
        const QString codigo = a ? a->codigo : dmp_.Sessao.Filial;
        // "0000007-" + name cut or filled to 40 + " " + short name to 6.
        LabelAssociado->setText(QStringLiteral("Associado: ") + codigo.rightJustified(7, u'0') + u'-' +
                                FormataTexto(a ? a->nome : QString(), 0, 40) + u' ' + FormataTexto(a ? a->abrev : QString(), 0, 6));
    });
    setWindowTitle(QStringLiteral(">>> Confirmação dos Pedidos     - ") + dmp_.Sessao.LegendaConfirmacao);
    {
        // With all four combos blocked, setting the defaults triggers no load; the single load
        // happens at the end of this method.
        const QSignalBlocker b1(ComboBoxPeriodo), b2(ComboBoxExibicao), b3(PanelCab->ComboBoxPesquisa), b4(PanelIte->ComboBoxPesquisa);
        EscolheOpcao(*ComboBoxPeriodo, PeriodoConf::Ultimos7);
        EscolheOpcao(*ComboBoxExibicao, ExibicaoConf::NaoEnviados);
        PanelCab->ComboBoxPesquisa->setCurrentText(RotuloDe(OrdensCabecalho(), OrdemConf::Nome));
        PanelIte->ComboBoxPesquisa->setCurrentText(RotuloDe(OrdensItens(), OrdemItens::Descricao));
    }
    TimerLetreiro->start();
    TimerObs->start();
    TimerPrazo->start();
    // Receiving may refresh the window on its own; it may also close it, which the visibility test
    // below catches.
    ButReceberClick();
    // Nothing more is loaded when the receive step left the window closed.
    if (!isVisible())
        return;
    // A send that stopped half-way, here or on another station, is settled
    // before the offers are shown; the exchange area is asked only then.
    ExecutaProtegido(this, [this] { AcertaEnviosInterrompidos(dmp_); });
    ContaPendentes();
    CarregaPedidos();
}

// Shows the number of offers waiting to be sent, padded to four digits (12 shows as "0012"). The
// link is hidden at zero; a failed count leaves it as it was.
void TFormPedidosConf::ContaPendentes()
{
    int n = 0;
    if (!ExecutaProtegido(this, [&] { n = ::ContaPendentes(dmp_); }))
        return;
    LabelPedidosRestantes->setText(QStringLiteral("Há %1 Pedidos a serem Enviados.").arg(n, 4, 10, QLatin1Char('0')));
    LabelPedidosRestantes->setVisible(n > 0);
}

// Asks the time page for the server's time and closes offers whose deadline passed by it; only a
// superseded watcher is discarded here.
void TFormPedidosConf::EncerraVencidos()
{
    // Without the time page nothing closes: the clock of a workstation is
    // not what decides a deadline.
    if (!ganchos_.horaServidor)
        return;
    // The answer of an earlier read is stale once the user moved on.
    if (vigiaHora_) {
        // Disconnected first, so the old watcher's finished signal can no longer reach this
        // window.
        vigiaHora_->disconnect(this);
        vigiaHora_->deleteLater();
        vigiaHora_ = nullptr;
    }
    const QFuture<RespostaHora> resposta = ganchos_.horaServidor();
    // An answer already there is applied without reloading, because CarregaPedidos opens the
    // offers right after this returns.
    if (resposta.isFinished()) {
        aplicaHora(resposta, false);
        return;
    }
    // The page may take seconds: the grid is shown at once and offers that
    // turn out to be due are closed when it answers.
    auto *vigia = new QFutureWatcher<RespostaHora>(this);
    vigiaHora_ = vigia;
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
        // A later call replaced this watcher; its answer is dropped.
        if (vigia != vigiaHora_)
            return;
        vigiaHora_ = nullptr;
        vigia->deleteLater();
        // A dialog over the window may be using the shared queries; the
        // window reads the page again when it comes back.
        QWidget *modal = QApplication::activeModalWidget();
        // The result is dropped while another modal window is active or a save is running; the
        // next load asks the page again.
        if ((modal && modal != this) || digitacao_->ocupado())
            return;
        // Under a quantity being typed the rows stay put; the offers are closed.
        aplicaHora(vigia->future(), !digitacao_->dialogo() && !digitacao_->edicao());
    });
    vigia->setFuture(resposta);
}

// Canceled, empty or hourless answers change nothing: the clock keeps its last setting and no
// offer closes.
void TFormPedidosConf::aplicaHora(const QFuture<RespostaHora> &resposta, bool recarrega)
{
    if (resposta.isCanceled() || resposta.resultCount() == 0)
        return;
    const RespostaHora r = resposta.result();
    if (!r.hora)
        return;
    // The clock is set before closing, so AtualizaPrazo and vencido count from the server time
    // from then on.
    Relogio.acerta(QDateTime(r.hora->data, r.hora->hora));
    encerra(QDateTime(r.hora->data, r.hora->hora), recarrega);
}

// Closes every offer overdue at momento and reloads the list of open deadlines in the same
// protected step; on failure nothing is announced or reloaded.
void TFormPedidosConf::encerra(const QDateTime &momento, bool recarrega)
{
    Encerramento e;
    if (!ExecutaProtegido(this, [&] {
            e = EncerraVencidosAvisando(dmp_, momento.date(), momento.time());
            prazos_ = PrazosAbertos(dmp_);
        }))
        return;
    // One notice per closed offer that had typed quantities, with the singular or plural wording
    // chosen by their count.
    for (const PedidoVencido &v : e.comQuantidades)
        anuncia(QStringLiteral("O Pedido %1 (%2) passou do prazo sem ser enviado, com %3; ele continua em \"Vencidos\".")
                    .arg(v.nroPed)
                    .arg(v.nome.trimmed(),
                         Quantidade(v.quantidades, QStringLiteral("quantidade digitada"), QStringLiteral("quantidades digitadas"))));
    // The grid is reloaded only when asked and when at least one row was closed.
    if (recarrega && e.linhas > 0)
        recarregaMantendo();
}

// Reopening moves to the first offer, so the current number is kept and found again; 0 means there
// was none to find.
void TFormPedidosConf::recarregaMantendo()
{
    const int atual = pedidoAtual();
    abrePedidos();
    if (atual != 0)
        localizaPedido(QString::number(atual));
    ContaPendentes();
}

// Every notice is kept in avisos_; the label shows only the latest one.
void TFormPedidosConf::anuncia(const QString &texto)
{
    avisos_ << texto;
    LabelAvisoPrazo->setText(texto);
    LabelAvisoPrazo->show();
}

// Closing and notices need a clock reading and a free database; the label part below runs in every
// case.
void TFormPedidosConf::AtualizaPrazo()
{
    const std::optional<QDateTime> agora = Relogio.agora();
    // The database is left alone while a box is up or a save is running.
    QWidget *modal = QApplication::activeModalWidget();
    // Busy when a modal window other than this one is active, or while digitacao_ reports a save
    // in progress.
    const bool livre = !(modal && modal != this) && !digitacao_->ocupado();
    if (agora && livre) {
        const bool venceu =
            std::any_of(prazos_.cbegin(), prazos_.cend(), [&](const PrazoAberto &p) { return SegundosRestantes(*agora, p.prazo) < 0; });
        // One passed deadline is enough to run the whole closing. The grid is reloaded only when
        // no quantity is being typed, so rows do not move under the user.
        if (venceu)
            encerra(*agora, !digitacao_->dialogo() && !digitacao_->edicao());
        for (const PrazoAberto &p : std::as_const(prazos_)) {
            // confere gets the seconds left for each open offer and returns a minute count only
            // when a notice is due for it.
            if (const std::optional<int> minutos = marcas_.confere(p.nroPed, SegundosRestantes(*agora, p.prazo)))
                anuncia(QStringLiteral("Atenção: faltam %1 minutos para o prazo do Pedido %2 (%3).")
                            .arg(*minutos)
                            .arg(p.nroPed)
                            .arg(p.nome.trimmed()));
        }
    }
    const RegistroTabela &r = PanelCab->registro();
    const std::optional<QDateTime> prazo = prazoDaLinha(r);
    // Sent offers and rows without a deadline show no deadline text.
    if (!prazo || r.valor(QStringLiteral("CODASS")).toLongLong() != 0) {
        LabelPrazo->clear();
        return;
    }
    const int pedido = pedidoAtual();
    // Closed in the record, or deadline already passed by the clock: the closed text. Without a
    // clock reading only the deadline itself is shown; otherwise the time left is shown, with 90
    // seconds left counting as open and -1 as passed.
    if (r.valor(QStringLiteral("SITUACAO")).toLongLong() != 0 || (agora && SegundosRestantes(*agora, *prazo) < 0))
        LabelPrazo->setText(QStringLiteral("Pedido %1: prazo encerrado em %2.").arg(pedido).arg(textoMomento(*prazo)));
    else if (!agora)
        LabelPrazo->setText(QStringLiteral("Pedido %1: prazo até %2.").arg(pedido).arg(textoMomento(*prazo)));
    else
        LabelPrazo->setText(QStringLiteral("Pedido %1: faltam %2 para o prazo (%3).")
                                .arg(pedido)
                                .arg(TextoRestante(SegundosRestantes(*agora, *prazo)), textoMomento(*prazo)));
}

// Overdue offers are closed before the grid opens, so the reload already shows them closed. A
// failed closing step skips the reload entirely.
void TFormPedidosConf::CarregaPedidos()
{
    if (!ExecutaProtegido(this, [this] { EncerraVencidos(); }))
        return;
    abrePedidos();
}

// Opens the header grid and then runs PreparaPesquisas on both panels; a failed open skips
// PreparaPesquisas.
void TFormPedidosConf::abrePedidos()
{
    // The open itself moves to the first offer, which loads its products
    // and observation: loading them here again doubled every reopen.
    if (!ExecutaProtegido(this, [this] { PanelCab->abre(); }))
        return;
    PreparaPesquisas(*PanelCab, *PanelIte);
}

// Loads the item grid of the header's current row, with the query montaSql builds in criaItens.
void TFormPedidosConf::CarregaProdutos() { CarregaItens(*PanelCab, *PanelIte); }

// Hidden when there is no offer or the observation check fails.
void TFormPedidosConf::mostraObservacao()
{
    const int pedido = pedidoAtual();
    bool tem = false;
    if (pedido != 0)
        ExecutaProtegido(this, [&] { tem = TemObservacao(dmp_, pedido); });
    PanelOBS->setVisible(tem);
}

void TFormPedidosConf::naoDisponivel()
{
    MensagemInformacao(this, QStringLiteral("Esta função não está disponível nesta versão do programa."));
}

// Rows without an offer or already sent are ignored without a message; a closed offer gets the
// closed warning.
void TFormPedidosConf::ButEnviarClick()
{
    const RegistroTabela &r = PanelCab->registro();
    if (!r.ativo() || r.vazio() || r.valor(QStringLiteral("CODASS")).toLongLong() != 0)
        return;
    if (r.valor(QStringLiteral("SITUACAO")).toLongLong() != 0) {
        MensagemAviso(this, kMensagemVencido);
        return;
    }
    const int pedido = pedidoAtual();
    bool algum = false;
    // At least one product of the offer must have a quantity or exchange typed before the send
    // hook is called.
    if (!ExecutaProtegido(this, [&] { algum = TemQuantidadeDigitada(dmp_, pedido); }))
        return;
    if (!algum) {
        MensagemAviso(this, QStringLiteral("Preencha a Quantidade e/ou Troca de algum Produto!"));
        return;
    }
    if (!ganchos_.enviar) {
        naoDisponivel();
        return;
    }
    // The send hook finds the offer through the session, and the window is refreshed after it
    // returns, whatever the send did.
    dmp_.Sessao.PedidoAtual = pedido;
    ganchos_.enviar(*this);
    ButAtualizarClick();
}

// Without the hook nothing happens and no message is shown; FormActivate calls this on every first
// show.
void TFormPedidosConf::ButReceberClick()
{
    if (!ganchos_.receber)
        return;   // nothing to receive from until the exchange is there
    ganchos_.receber(*this);
    // Any status other than the update marker refreshes the window; the update marker runs the
    // update hook instead, with no refresh.
    if (dmp_.Sessao.StatusConexao != u"VexaUpdate") {
        ButAtualizarClick();
        return;
    }
    if (ganchos_.atualizacao)
        ganchos_.atualizacao(*this);
}

// Recounts the pending sends, reloads the offers and returns the cursor to the header's search
// field.
void TFormPedidosConf::ButAtualizarClick()
{
    ContaPendentes();
    CarregaPedidos();
    if (PanelCab->EditPesquisa->isEnabled())
        PanelCab->EditPesquisa->setFocus();
}

// Needs a current offer; the hook reads it from the session.
void TFormPedidosConf::ButListagemClick()
{
    if (pedidoAtual() == 0)
        return;
    if (!ganchos_.listagem) {
        naoDisponivel();
        return;
    }
    dmp_.Sessao.PedidoAtual = pedidoAtual();
    ganchos_.listagem(*this);
}

// The number is read as text and converted to the integer NROPED key; true only when the row was
// found in the open grid.
bool TFormPedidosConf::localizaPedido(const QString &numero) { return PanelCab->registro().localizaChave({numero.toLongLong()}); }

// Counting first also decides: with nothing pending the link is hidden and no list opens.
void TFormPedidosConf::LabelPedidosRestantesClick()
{
    ContaPendentes();
    if (LabelPedidosRestantes->isHidden())
        return;
    TFormPedidosConfShowRest lista(dmp_, this);
    lista.exec();
    // The list dialog returns the chosen offer through the session; empty means nothing was
    // chosen.
    const QString escolhido = dmp_.Sessao.CodigoEscolhido;
    if (escolhido.isEmpty())
        return;
    if (localizaPedido(escolhido))
        return;
    // Hidden by the period or the display: show everything and try again.
    HabilitaPesquisas(*PanelCab, *PanelIte, true);
    {
        const QSignalBlocker b1(ComboBoxPeriodo), b2(ComboBoxExibicao);
        EscolheOpcao(*ComboBoxPeriodo, PeriodoConf::Todo);
        EscolheOpcao(*ComboBoxExibicao, ExibicaoConf::Todos);
    }
    CarregaPedidos();
    localizaPedido(escolhido);
}

// Opens the observation of the current offer; the dialog reads the offer from the session.
void TFormPedidosConf::LabelOBSClick()
{
    if (pedidoAtual() == 0)
        return;
    dmp_.Sessao.PedidoAtual = pedidoAtual();
    TFormPedidosConfObs obs(dmp_, this);
    obs.exec();
}

// Decides only for the header's current offer; any other number returns false. Without a deadline
// or a clock reading, an offer not closed in the record counts as open.
bool TFormPedidosConf::vencido(int pedido)
{
    if (pedido != pedidoAtual())
        return false;
    const RegistroTabela &r = PanelCab->registro();
    if (r.valor(QStringLiteral("SITUACAO")).toLongLong() != 0)
        return true;
    const std::optional<QDateTime> prazo = prazoDaLinha(r);
    const std::optional<QDateTime> agora = Relogio.agora();
    return prazo && agora && SegundosRestantes(*agora, *prazo) < 0;
}

// Rows of a sent offer, or with no row at all, give no entry to type on.
std::optional<ItemDigitado> TFormPedidosConf::entradaAtual(bool avisaRecusa)
{
    RegistroTabela &r = PanelIte->registro();
    if (!r.ativo() || r.vazio() || r.valor(QStringLiteral("CODASS")).toLongLong() != 0)
        return std::nullopt;
    ItemDigitado e;
    e.pedido = static_cast<int>(r.valor(QStringLiteral("NROPED")).toLongLong());
    e.produto = static_cast<int>(r.valor(QStringLiteral("CODPRO")).toLongLong());
    e.produtoTexto = IdentificaProduto(e.produto, r.texto(QStringLiteral("DESCRICAO")));
    e.quantidade = r.valor(QStringLiteral("QUANTIDADE")).toDouble();
    e.troca = r.valor(QStringLiteral("TROCA")).toDouble();
    // An overdue offer gives no entry: a warning when asked, then closing at the clock's time with
    // a reload.
    if (!vencido(e.pedido))
        return e;
    if (avisaRecusa)
        digitacao_->avisa(kMensagemVencido);
    if (const std::optional<QDateTime> agora = Relogio.agora())
        encerra(*agora, true);
    return std::nullopt;
}

void TFormPedidosConf::DBGrid2DblClick() { digitacao_->abreDialogo(); }

// The deadline is checked again here because it may pass while the quantity dialog is open.
bool TFormPedidosConf::grava(const ItemDigitado &entrada, double quantidade, double troca)
{
    if (vencido(entrada.pedido)) {
        digitacao_->avisa(kMensagemVencido);
        if (const std::optional<QDateTime> agora = Relogio.agora())
            encerra(*agora, true);
        return false;
    }
    RegistroTabela &r = PanelIte->registro();
    bool gravado = false;
    // While marked busy, AtualizaPrazo and the time-page watcher leave the database alone.
    digitacao_->comecaOcupado();
    const bool ok = ExecutaProtegido(this, [&] {
        gravado = GravaQuantidade(dmp_, entrada.pedido, entrada.produto, std::nullopt, quantidade, troca);
        // After refreshing, the cursor is put back on the same offer and product.
        r.refresca();
        r.localizaChave({entrada.pedido, entrada.produto});
    });
    // A save that ran but changed nothing means the offer was already sent or closed; the user is
    // told and the whole window refreshed.
    if (ok && !gravado)
        digitacao_->avisa(QStringLiteral("Este Pedido já foi enviado ou encerrado: a quantidade não foi alterada."));
    // The busy flag is cleared before that refresh, so the reload does not see a save in progress.
    digitacao_->terminaOcupado();
    if (ok && !gravado)
        ButAtualizarClick();
    return ok && gravado;
}

// Closing first brings an open quantity dialog forward and stays, then ends any edit in the grid;
// the podeSair hook can still keep the window open.
void TFormPedidosConf::reject()
{
    if (digitacao_->trazDialogo())
        return;
    digitacao_->fechaEdicao();
    if (ganchos_.podeSair && !ganchos_.podeSair(*this))
        return;
    // Timers stop only when the window really closes.
    TimerLetreiro->stop();
    TimerObs->stop();
    TimerPrazo->stop();
    QDialog::reject();
}

// Runs the window modally; the hooks are copied in because the constructor takes its own copy.
void MostraPedidosConf(TDMP &dmp, QWidget *parent, const GanchosPedidosConf &ganchos)
{
    TFormPedidosConf janela(dmp, ganchos, parent);
    janela.exec();
}
