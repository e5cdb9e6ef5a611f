/*
 * A panel of the sent offers still open: per offer the stores that answered out of those sent, the
 * time left, and the confirmed value and quantity, plus totals per supplier and a bar chart of
 * when the selected offer's confirmations arrived. Reads run off the window's thread through
 * LePainelConectando, first when the window is shown, then every minute or on demand, with at most
 * one in flight. aplica() keeps the answer in dados_, sets relogio_ from the central's time and
 * rebuilds both grids, keeping the offer that was selected. A one-second timer then counts the
 * time left from that clock without reading again; the buttons open the no-answer list and,
 * through the caller's hooks, reminders and the listing.
 */
#include "confirmation/UFormPainelPedidos.h"

#include "confirmation/UFormPedidosConfCentSemResposta.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QPromise>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <thread>
#include <utility>

namespace {

// Column order of GradePedidos, the same order as the titles given in the constructor.
enum ColunaPedido { CNumero, CFornecedor, CRespostas, CSemResposta, CPrazo, CRestante, CValor, CQuantidade, CTotalColunas };

// Under two hours the time left is told in red: the stores still out are
// the ones to call now.
constexpr qint64 kSegundosUrgente = 2 * 3600;
const QColor kCorUrgente(0xC0, 0x00, 0x00);
const QColor kCorEncerrado(Qt::gray);

// A read-only grid that selects one whole row at a time, with alternating row colours and no row
// numbers.
QTableWidget *grade(QWidget *pai, const QString &nome, const QStringList &titulos)
{
    auto *g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setAlternatingRowColors(true);
    return g;
}

QTableWidgetItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *c = new QTableWidgetItem(texto);
    c->setTextAlignment(alinhamento);
    return c;
}

const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Every title shows whole, the columns named take their width at least, and
// the grid asks the window for the room of all its columns.
void ajustaColunas(QTableWidget *g, std::initializer_list<std::pair<int, int>> minimos)
{
    g->resizeColumnsToContents();
    for (const auto &[coluna, largura] : minimos)
        g->setColumnWidth(coluna, qMax(g->columnWidth(coluna), largura));
    // Minimum width = header length + both frame edges + a vertical scroll bar, so the scroll bar
    // never covers the last column.
    g->setMinimumWidth(g->horizontalHeader()->length() + 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width());
    // A wider window gives the room to the last figures.
    g->horizontalHeader()->setStretchLastSection(true);
}

// Seven digits, zero padded: 1234 gives "0001234".
QString numero(int nroPed) { return QStringLiteral("%1").arg(nroPed, 7, 10, QLatin1Char('0')); }

}   // namespace

TFormPainelPedidos::TFormPainelPedidos(TDMP &dmp, GanchosPainelPedidos ganchos, QWidget *parent)
    : QDialog(parent), dmp_(dmp), ganchos_(std::move(ganchos))
{
    setObjectName(QStringLiteral("TFormPainelPedidos"));
    setWindowTitle(QStringLiteral(">>> Painel dos Pedidos"));
    // Can be maximized but not minimized.
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *layout = new QVBoxLayout(this);
    // criaTopo and criaBotoes add to this layout through layout(), so the order of calls gives top
    // bar, then splitter, then buttons.
    criaTopo();

    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    GradePedidos = grade(divisor, QStringLiteral("GradePedidos"),
                         {QStringLiteral("Nº Pedido"), QStringLiteral("Fornecedor"), QStringLiteral("Respostas"),
                          QStringLiteral("Sem resposta"), QStringLiteral("Prazo"), QStringLiteral("Tempo restante"),
                          QStringLiteral("Valor confirmado"), QStringLiteral("Quantidade")});
    // The bar's text ("12 de 500 (3 à mão)") fits its column.
    ajustaColunas(GradePedidos, {{CFornecedor, 220}, {CRespostas, 150}});
    auto *baixo = new QSplitter(Qt::Horizontal, divisor);
    auto *caixaTotais = new QWidget(baixo);
    auto *lt = new QVBoxLayout(caixaTotais);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(new QLabel(QStringLiteral("Total por fornecedor até agora:"), caixaTotais));
    GradeFornecedores =
        grade(caixaTotais, QStringLiteral("GradeFornecedores"),
              {QStringLiteral("Fornecedor"), QStringLiteral("Pedidos"), QStringLiteral("Valor"), QStringLiteral("Quantidade")});
    ajustaColunas(GradeFornecedores, {{0, 200}, {2, 110}, {3, 90}});
    lt->addWidget(GradeFornecedores, 1);
    GraficoChegadas = new QChartView(baixo);
    GraficoChegadas->setObjectName(QStringLiteral("GraficoChegadas"));
    GraficoChegadas->setRenderHint(QPainter::Antialiasing);
    GraficoChegadas->setMinimumSize(360, 220);
    // The total box and the chart sit side by side with equal stretch; the offers grid above gets
    // three parts of the height to their two.
    baixo->addWidget(caixaTotais);
    baixo->addWidget(GraficoChegadas);
    baixo->setStretchFactor(0, 1);
    baixo->setStretchFactor(1, 1);
    divisor->addWidget(GradePedidos);
    divisor->addWidget(baixo);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    layout->addWidget(divisor, 1);
    criaBotoes();

    // A new current cell redraws the chart and sets the buttons; a double click opens the stores
    // with no answer.
    connect(GradePedidos, &QTableWidget::currentCellChanged, this, &TFormPainelPedidos::mudouPedido);
    connect(GradePedidos, &QTableWidget::cellDoubleClicked, this, &TFormPainelPedidos::ButSemRespostaClick);

    TimerAtualiza = new QTimer(this);
    TimerAtualiza->setObjectName(QStringLiteral("TimerAtualiza"));
    // One minute, the interval the status line promises.
    TimerAtualiza->setInterval(60 * 1000);
    connect(TimerAtualiza, &QTimer::timeout, this, &TFormPainelPedidos::Atualiza);
    TimerRelogio = new QTimer(this);
    TimerRelogio->setObjectName(QStringLiteral("TimerRelogio"));
    TimerRelogio->setInterval(1000);
    connect(TimerRelogio, &QTimer::timeout, this, &TFormPainelPedidos::contaTempo);
    // Before any read: an empty chart titled for no offer, and the offer buttons disabled.
    mudouPedido();
    aparencia::tamanhoComGrade(this, QSize(900, 560));
}

TFormPainelPedidos::~TFormPainelPedidos()
{
    // A read still on its way finishes on its own thread; its answer is dropped.
    if (vigia_)
        vigia_->disconnect(this);
}

void TFormPainelPedidos::criaTopo()
{
    auto *barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("PanelTopo"));
    auto *b = new QHBoxLayout(barra);
    // Stays as this placeholder until the first read sets the clock.
    LabelHora = new QLabel(QStringLiteral("Hora da Central: --/--/---- --:--:--"), barra);
    LabelHora->setObjectName(QStringLiteral("LabelHora"));
    LabelHora->setFont(aparencia::fonteFixaNegrito());
    b->addWidget(LabelHora);
    b->addSpacing(16);
    CheckBoxEncerrados = new QCheckBox(QStringLiteral("Mostrar também os encerrados nos últimos"), barra);
    CheckBoxEncerrados->setObjectName(QStringLiteral("CheckBoxEncerrados"));
    b->addWidget(CheckBoxEncerrados);
    SpinDias = new QSpinBox(barra);
    SpinDias->setObjectName(QStringLiteral("SpinDias"));
    // 1 to 60 days, 3 by default; enabled only while the box is ticked.
    SpinDias->setRange(1, 60);
    SpinDias->setValue(3);
    SpinDias->setSuffix(QStringLiteral(" dia(s)"));
    SpinDias->setEnabled(false);
    b->addWidget(SpinDias);
    b->addStretch();
    ButAtualizar = new QPushButton(QStringLiteral("&Atualizar"), barra);
    ButAtualizar->setObjectName(QStringLiteral("ButAtualizar"));
    ButAtualizar->setToolTip(QStringLiteral("Lê de novo as respostas (o painel se atualiza sozinho a cada minuto)"));
    b->addWidget(ButAtualizar);
    static_cast<QVBoxLayout *>(layout())->addWidget(barra);
    LabelSituacao = new QLabel(this);
    LabelSituacao->setObjectName(QStringLiteral("LabelSituacao"));
    LabelSituacao->setWordWrap(true);
    static_cast<QVBoxLayout *>(layout())->addWidget(LabelSituacao);

    // Ticking or unticking reads again at once with the new span.
    connect(CheckBoxEncerrados, &QCheckBox::toggled, this, [this](bool marcado) {
        SpinDias->setEnabled(marcado);
        Atualiza();
    });
    // The day count only matters while the box is ticked, because Atualiza passes 0 days
    // otherwise.
    connect(SpinDias, &QSpinBox::valueChanged, this, [this] {
        if (CheckBoxEncerrados->isChecked())
            Atualiza();
    });
    connect(ButAtualizar, &QPushButton::clicked, this, &TFormPainelPedidos::Atualiza);
}

void TFormPainelPedidos::criaBotoes()
{
    auto *botoes = new QHBoxLayout;
    // Each button gets its name, text, tip and hand cursor, and goes into the row in the order
    // made.
    const auto botao = [this, botoes](const QString &nome, const QString &texto, const QString &dica) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setCursor(Qt::PointingHandCursor);
        botoes->addWidget(b);
        return b;
    };
    ButSemResposta = botao(QStringLiteral("ButSemResposta"), QStringLiteral("&Sem resposta"),
                           QStringLiteral("Associados que receberam o Pedido e ainda não o confirmaram"));
    ButLembretes = botao(QStringLiteral("ButLembretes"), QStringLiteral("&Lembretes"),
                         QStringLiteral("Lembretes por e-mail aos associados que não responderam"));
    ButListagem = botao(QStringLiteral("ButListagem"), QStringLiteral("Lis&tagem"),
                        QStringLiteral("Listagem de Pedidos de Fornecedores deste Pedido"));
    botoes->addStretch();
    ButFechar = botao(QStringLiteral("ButFechar"), QStringLiteral("&Fechar"), QString());
    // Without a reminders hook the button is hidden, and its handler also returns at once.
    ButLembretes->setVisible(static_cast<bool>(ganchos_.lembretes));
    static_cast<QVBoxLayout *>(layout())->addLayout(botoes);
    connect(ButSemResposta, &QPushButton::clicked, this, &TFormPainelPedidos::ButSemRespostaClick);
    connect(ButLembretes, &QPushButton::clicked, this, &TFormPainelPedidos::ButLembretesClick);
    connect(ButListagem, &QPushButton::clicked, this, &TFormPainelPedidos::ButListagemClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
}

// Timers and the first read start on the first show only; showing the window again later changes
// nothing.
void TFormPainelPedidos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (iniciado_)
        return;
    iniciado_ = true;
    TimerAtualiza->start();
    TimerRelogio->start();
    Atualiza();
}

void TFormPainelPedidos::Atualiza()
{
    // One read at a time; the timer's next tick or the button reads again.
    if (vigia_)
        return;
    // Taken by value into the thread; `dias` 0 asks for open offers only, otherwise also those
    // closed within that many days.
    const AcessoBanco acesso = AcessoDaSessao(dmp_.Sessao);
    const int dias = CheckBoxEncerrados->isChecked() ? SpinDias->value() : 0;
    QPromise<LeituraPainel> promessa;
    QFuture<LeituraPainel> futuro = promessa.future();
    promessa.start();
    // A connection of its own on a thread of its own: a group of 500 stores
    // is counted without freezing the window, and the window's connection
    // stays free for the dialogs opened from it.
    std::thread([promessa = std::move(promessa), acesso, dias]() mutable {
        promessa.addResult(LePainelConectando(acesso, dias));
        promessa.finish();
    }).detach();
    vigia_ = new QFutureWatcher<LeituraPainel>(this);
    // Clears vigia_ first, so a new Atualiza is allowed from here on, and deletes the watcher
    // later since this runs inside its signal.
    connect(vigia_, &QFutureWatcherBase::finished, this, [this] {
        QFutureWatcher<LeituraPainel> *vigia = vigia_;
        vigia_ = nullptr;
        vigia->deleteLater();
        // Only a future that holds a result is applied; otherwise the figures on screen stay.
        if (vigia->future().resultCount() > 0)
            aplica(vigia->future().result());
        // Enabled again on every answer, applied or not.
        ButAtualizar->setEnabled(true);
    });
    LabelSituacao->setText(QStringLiteral("Atualizando..."));
    ButAtualizar->setEnabled(false);
    // The future is set after the connection, so a read that ends at once still reaches the
    // handler.
    vigia_->setFuture(futuro);
}

void TFormPainelPedidos::aplica(const LeituraPainel &leitura)
{
    if (!leitura.erro.isEmpty()) {
        // The figures last read stay on screen under the reason.
        LabelSituacao->setStyleSheet(QStringLiteral("color: #C00000;"));
        LabelSituacao->setText(leitura.erro);
        return;
    }
    LabelSituacao->setStyleSheet(QString());
    dados_ = leitura.dados;
    // The clock takes the central's moment of this read; contaTempo counts on from it.
    relogio_.acerta(dados_.agora);
    // Read before the grids are rebuilt, since rebuilding loses the current row.
    const int atual = pedidoAtual();
    preenchePedidos();
    preencheFornecedores();
    // The same offer again if still listed, else the first one, else none (0), which clears the
    // selection.
    escolhePedido(atual != 0 && pedido(atual) ? atual : (dados_.pedidos.isEmpty() ? 0 : dados_.pedidos.first().nroPed));
    contaTempo();
    LabelSituacao->setText(dados_.pedidos.isEmpty()
                               ? QStringLiteral("Nenhum Pedido enviado está aberto agora.")
                               : QStringLiteral("%1 Pedido(s). Atualizado às %2 (hora da Central); a próxima leitura é em um minuto.")
                                     .arg(dados_.pedidos.size())
                                     .arg(dados_.agora.toString(QStringLiteral("HH:mm:ss"))));
}

void TFormPainelPedidos::preenchePedidos()
{
    // Blocked so that clearing and refilling rows does not run mudouPedido for each change;
    // escolhePedido runs it once afterwards.
    const QSignalBlocker bloqueio(GradePedidos);
    GradePedidos->clearContents();
    GradePedidos->setRowCount(static_cast<int>(dados_.pedidos.size()));
    for (int i = 0; i < dados_.pedidos.size(); ++i) {
        const PedidoPainel &p = dados_.pedidos[i];
        auto *n = celula(numero(p.nroPed), kDireita);
        // The number kept as data, read back by pedidoAtual and escolhePedido without parsing the
        // text.
        n->setData(Qt::UserRole, p.nroPed);
        GradePedidos->setItem(i, CNumero, n);
        GradePedidos->setItem(i, CFornecedor, celula(QStringLiteral("%1 - %2").arg(p.codFor).arg(p.fornecedor.trimmed())));
        auto *barra = new QProgressBar;
        // At least 1 as maximum: a (0, 0) range would show a busy bar. With 0 sent and 3 answers
        // the bar is 0..1 at 1, while the text shows the real numbers.
        barra->setRange(0, qMax(1, p.enviados));
        barra->setValue(qMin(p.respondidos, qMax(1, p.enviados)));
        barra->setFormat(p.manuais > 0 ? QStringLiteral("%1 de %2 (%3 à mão)").arg(p.respondidos).arg(p.enviados).arg(p.manuais)
                                       : QStringLiteral("%1 de %2").arg(p.respondidos).arg(p.enviados));
        barra->setAlignment(Qt::AlignCenter);
        barra->setToolTip(QStringLiteral("Responderam %1 dos %2 associados que receberam o Pedido").arg(p.respondidos).arg(p.enviados));
        GradePedidos->setCellWidget(i, CRespostas, barra);
        // Stores that received the offer and have not answered: e.g. 500 sent, 12 answered gives
        // 488.
        GradePedidos->setItem(i, CSemResposta, celula(QString::number(p.enviados - p.respondidos), kDireita));
        GradePedidos->setItem(i, CPrazo, celula(p.prazo.toString(QStringLiteral("dd/MM/yy HH:mm"))));
        // Left empty here; contaTempo writes it every second.
        GradePedidos->setItem(i, CRestante, celula(QString(), kDireita));
        GradePedidos->setItem(i, CValor, celula(TextoValorPainel(p.valor, 2), kDireita));
        GradePedidos->setItem(i, CQuantidade, celula(TextoValorPainel(p.quantidade, 3), kDireita));
    }
    GradePedidos->resizeColumnToContents(CNumero);
    GradePedidos->resizeColumnToContents(CPrazo);
}

void TFormPainelPedidos::preencheFornecedores()
{
    // Totals over the offers just read, so they follow the closed-offers choice too.
    const QList<TotalFornecedor> totais = TotaisPorFornecedor(dados_.pedidos);
    GradeFornecedores->clearContents();
    GradeFornecedores->setRowCount(static_cast<int>(totais.size()));
    for (int i = 0; i < totais.size(); ++i) {
        const TotalFornecedor &t = totais[i];
        GradeFornecedores->setItem(i, 0, celula(QStringLiteral("%1 - %2").arg(t.codFor).arg(t.nome.trimmed())));
        GradeFornecedores->setItem(i, 1, celula(QString::number(t.pedidos), kDireita));
        GradeFornecedores->setItem(i, 2, celula(TextoValorPainel(t.valor, 2), kDireita));
        GradeFornecedores->setItem(i, 3, celula(TextoValorPainel(t.quantidade, 3), kDireita));
    }
}

void TFormPainelPedidos::contaTempo()
{
    // Nothing to count until the first read has set the clock.
    const std::optional<QDateTime> agora = relogio_.agora();
    if (!agora)
        return;
    LabelHora->setText(QStringLiteral("Hora da Central: ") + agora->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // Row i holds dados_.pedidos[i], filled in the same order; both bounds hold while a read's
    // rows are being replaced.
    for (int i = 0; i < GradePedidos->rowCount() && i < dados_.pedidos.size(); ++i) {
        const qint64 segundos = SegundosRestantes(*agora, dados_.pedidos[i].prazo);
        QTableWidgetItem *c = GradePedidos->item(i, CRestante);
        if (!c)
            continue;
        c->setText(TextoPrazoPainel(segundos));
        // Closed in grey, under two hours red, otherwise the palette's text: 5400 s left is red,
        // -3 grey.
        c->setForeground(segundos < 0 ? kCorEncerrado : segundos < kSegundosUrgente ? kCorUrgente : palette().color(QPalette::Text));
        // Number, supplier and deadline turn grey once closed; the other columns keep their
        // colour.
        for (int coluna : {CNumero, CFornecedor, CPrazo})
            if (QTableWidgetItem *o = GradePedidos->item(i, coluna))
                o->setForeground(segundos < 0 ? kCorEncerrado : palette().color(QPalette::Text));
    }
}

// A new chart each time for the current offer, or an empty titled one when none is selected.
void TFormPainelPedidos::mostraGrafico()
{
    auto *grafico = new QChart;
    grafico->legend()->hide();
    grafico->setBackgroundRoundness(0);
    const PedidoPainel *p = pedido(pedidoAtual());
    // setChart hands the old chart back to us, not deleted.
    const auto mostra = [this, grafico] {
        QChart *antigo = GraficoChegadas->chart();
        GraficoChegadas->setChart(grafico);
        delete antigo;
    };
    // The offer and the bands now on the chart, kept for the rest of the window.
    pedidoGrafico_ = p ? p->nroPed : 0;
    faixas_.clear();
    if (!p) {
        grafico->setTitle(QStringLiteral("Confirmações recebidas"));
        mostra();
        return;
    }
    // From the first send to now, or to the deadline once it has passed.
    const QDateTime agora = relogio_.agora().value_or(dados_.agora);
    // E.g. deadline 14:00 and now 15:30: the chart ends at 14:00; an invalid deadline ends it now.
    const QDateTime fim = p->prazo.isValid() && p->prazo < agora ? p->prazo : agora;
    faixas_ = FaixasChegada(dados_.chegadas, p->nroPed, p->envio, fim, kFaixasGrafico);
    const QList<FaixaChegada> &faixas = faixas_;
    grafico->setTitle(QStringLiteral("Pedido %1: confirmações recebidas").arg(numero(p->nroPed)));
    auto *conjunto = new QBarSet(QStringLiteral("Confirmações"));
    conjunto->setColor(QColor(0x2E, 0x6F, 0xB5));
    QStringList rotulos;
    // Starts at 1 so the axis keeps a range when no confirmation arrived.
    int maximo = 1;
    for (const FaixaChegada &f : faixas) {
        *conjunto << f.quantas;
        maximo = qMax(maximo, f.quantas);
        rotulos << f.fim.toString(QStringLiteral("HH:mm"));
    }
    auto *serie = new QBarSeries;
    serie->append(conjunto);
    grafico->addSeries(serie);
    auto *eixoX = new QBarCategoryAxis;
    eixoX->append(rotulos);
    // The hours under the bars; the days they span in the axis' title.
    if (!faixas.isEmpty())
        eixoX->setTitleText(QStringLiteral("de %1 a %2")
                                .arg(faixas.first().inicio.toString(QStringLiteral("dd/MM HH:mm")),
                                     faixas.last().fim.toString(QStringLiteral("dd/MM HH:mm"))));
    eixoX->setLabelsAngle(-90);
    QFont pequena = eixoX->labelsFont();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.8);
    eixoX->setLabelsFont(pequena);
    grafico->addAxis(eixoX, Qt::AlignBottom);
    serie->attachAxis(eixoX);
    auto *eixoY = new QValueAxis;
    eixoY->setRange(0, maximo);
    eixoY->setLabelFormat(QStringLiteral("%d"));
    // With a top of 3 the ticks are 0, 1, 2, 3; from 5 up there are six ticks.
    eixoY->setTickCount(qMin(maximo, 5) + 1);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoY);
    mostra();
}

// Linear search; the pointer lasts until the next aplica replaces dados_.
const PedidoPainel *TFormPainelPedidos::pedido(int nroPed) const
{
    for (const PedidoPainel &p : dados_.pedidos)
        if (p.nroPed == nroPed)
            return &p;
    return nullptr;
}

// 0 when no row is current or its cell is missing; offer numbers are taken as never 0.
int TFormPainelPedidos::pedidoAtual() const
{
    const QTableWidgetItem *n = GradePedidos->currentRow() >= 0 ? GradePedidos->item(GradePedidos->currentRow(), CNumero) : nullptr;
    return n ? n->data(Qt::UserRole).toInt() : 0;
}

// Signals blocked while the cell is set, so mudouPedido runs exactly once, called by hand; an
// unknown number clears the current cell.
void TFormPainelPedidos::escolhePedido(int nroPed)
{
    for (int i = 0; i < GradePedidos->rowCount(); ++i) {
        const QTableWidgetItem *n = GradePedidos->item(i, CNumero);
        if (n && n->data(Qt::UserRole).toInt() == nroPed) {
            const QSignalBlocker bloqueio(GradePedidos);
            GradePedidos->setCurrentCell(i, CNumero);
            mudouPedido();
            return;
        }
    }
    const QSignalBlocker bloqueio(GradePedidos);
    GradePedidos->setCurrentCell(-1, -1);
    mudouPedido();
}

void TFormPainelPedidos::mudouPedido()
{
    mostraGrafico();
    const bool escolhido = pedidoAtual() != 0;
    ButSemResposta->setEnabled(escolhido);
    ButListagem->setEnabled(escolhido);
}

void TFormPainelPedidos::ButSemRespostaClick()
{
    const PedidoPainel *p = pedido(pedidoAtual());
    if (!p)
        return;
    // Modal, for the offer's number and supplier.
    TFormPedidosConfCentSemResposta dialogo(dmp_, p->nroPed, p->fornecedor, this);
    // The report hook is passed on only when the caller gave one.
    if (ganchos_.mostraRelatorio)
        dialogo.mostraRelatorio = [this](const QString &arquivo) { ganchos_.mostraRelatorio(*this, arquivo); };
    dialogo.exec();
}

void TFormPainelPedidos::ButLembretesClick()
{
    if (!ganchos_.lembretes)
        return;
    const int atual = pedidoAtual();
    // The current offer, or nothing when none is selected; then a new read starts.
    ganchos_.lembretes(*this, atual != 0 ? std::optional<int>(atual) : std::nullopt);
    Atualiza();
}

void TFormPainelPedidos::ButListagemClick()
{
    const PedidoPainel *p = pedido(pedidoAtual());
    if (!p)
        return;
    if (!ganchos_.listagem) {
        MensagemInformacao(this, QStringLiteral("Esta função não está disponível nesta versão do programa."));
        return;
    }
    // The listing opens on this offer, as the console's does.
    SessionState &s = dmp_.Sessao;
    s.PedidoAtual = p->nroPed;
    s.DataPedidoAtual = p->data.toString(QStringLiteral("dd/MM/yy"));
    ganchos_.listagem(*this);
}

// Runs the panel modally and returns when it is closed.
void MostraPainelPedidos(TDMP &dmp, QWidget *parent, const GanchosPainelPedidos &ganchos)
{
    TFormPainelPedidos janela(dmp, ganchos, parent);
    janela.exec();
}
