/*
 * Runs a check or a repair over the database tables and lists the server's answer for each table
 * in a grid. A run opens with inicia, which sets rodando_, clears the grid and disables the three
 * buttons. It then walks the tables with percorre, one grid row per table, processing events after
 * each so the row is painted. It closes with termina, which enables the buttons again. A check
 * keeps the damaged tables in danificadas_ and shows "Reparar Danificados" only when that list is
 * not empty; a successful repair empties the list and hides the button. While rodando_ is set,
 * both closing and Escape are refused.
 */
#include "shell/UFormManutencaoMySQL.h"

#include "foundation/UDMPrincipal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral(">>> Manutenção nos Bancos de Dados");

// Grid column indices: column 1 takes the "->" mark of a damaged table, column 2 the table name
// and column 3 the server's answer; this file writes no cell in ColFixa.
enum Coluna { ColFixa = 0, ColMarca = 1, ColTabela = 2, ColStatus = 3 };

// The buttons are not auto-default, so Enter does not press whichever of them merely holds the
// focus and start a run by accident.
QPushButton *Botao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setMinimumWidth(140);
    return b;
}

QLabel *Legenda(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

// Items are enabled and selectable but carry no ItemIsEditable flag, which matches the grid's
// NoEditTriggers.
void PoeCelula(QTableWidget *grade, int linha, int coluna, const QString &texto)
{
    auto *item = new QTableWidgetItem(texto);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grade->setItem(linha, coluna, item);
}

}   // namespace

TFormManutencaoMySQL::TFormManutencaoMySQL(TDMP &dmp, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      dmp_(dmp)
{
    setObjectName(QStringLiteral("FormManutencaoMySQL"));
    setWindowTitle(kCaption);
    setFixedSize(742, 345);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabSheet1"));
    // The only page needs no key of its own, and its Alt+D would make the
    // Alt+D of "Reparar Danificados" ambiguous: Qt then only moves the focus.
    // The tab bar keeps its key id to itself; ids are handed out in sequence,
    // so it lies between two probes taken around the insertion.
    QTabBar *abas = PageControl1->tabBar();
    // Grabs Alt+D on the tab bar only to learn the next id Qt would hand out, then releases it at
    // once so the probe itself leaves no shortcut behind.
    const auto sonda = [abas] {
        const int id = abas->grabShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
        abas->releaseShortcut(id);
        return id;
    };
    const int antes = sonda();
    PageControl1->addTab(pagina, QStringLiteral("Reparar &Dados"));
    const int depois = sonda();
    // Disables every id strictly between the two probes. For example, probes of 7 and 9 disable
    // only id 8, the tab's own "&D" key; qMin and qMax cover either order of the probes.
    for (int id = qMin(antes, depois) + 1; id < qMax(antes, depois); ++id)
        abas->setShortcutEnabled(id, false);

    GroupBox1 = new QGroupBox(QStringLiteral(" Base 1 "), pagina);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    StringGridBase1 = new QTableWidget(GroupBox1);
    StringGridBase1->setObjectName(QStringLiteral("StringGridBase1"));
    StringGridBase1->setColumnCount(4);
    StringGridBase1->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Tabela"), QStringLiteral("Status")});
    const int larguras[] = {5, 26, 95, 396};
    for (int c = 0; c < 4; ++c)
        StringGridBase1->setColumnWidth(c, larguras[c]);
    StringGridBase1->horizontalHeader()->setMinimumSectionSize(5);
    StringGridBase1->horizontalHeader()->setStretchLastSection(true);
    StringGridBase1->verticalHeader()->hide();
    StringGridBase1->verticalHeader()->setDefaultSectionSize(18);
    StringGridBase1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridBase1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridBase1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A fixed-pitch font keeps table names and server messages lined up from row to row.
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    StringGridBase1->setFont(fonte);
    StringGridBase1->setStyleSheet(QStringLiteral("QTableWidget { background-color: #DFDFDF; }"));
    auto *grupo = new QVBoxLayout(GroupBox1);
    grupo->setContentsMargins(4, 4, 4, 4);
    grupo->addWidget(StringGridBase1);
    // The grid starts with one empty row and grows as percorre reaches each table.
    limpaGrade();

    ButAnalisar = Botao(pagina, QStringLiteral("ButAnalisar"), QStringLiteral("&Analizar"),
                        QStringLiteral("Analizar todas as Tabelas em Busca de Erros"));
    ButRepararDanificados = Botao(pagina, QStringLiteral("ButRepararDanificados"), QStringLiteral("Reparar &Danificados"),
                                  QStringLiteral("Reparar as Tabelas Danificadas"));
    ButRepararTodos =
        Botao(pagina, QStringLiteral("ButRepararTodos"), QStringLiteral("&Reparar Todos"), QStringLiteral("Reparar Todas as Tabelas"));
    LabelRepararDanificados = Legenda(pagina, QStringLiteral("LabelRepararDanificados"), QStringLiteral("( Alt + D )"));

    auto *botoes = new QVBoxLayout;
    botoes->addWidget(ButAnalisar);
    botoes->addWidget(Legenda(pagina, QStringLiteral("LabelAnalisar"), QStringLiteral("( Alt + A )")));
    botoes->addSpacing(12);
    botoes->addWidget(ButRepararDanificados);
    botoes->addWidget(LabelRepararDanificados);
    botoes->addSpacing(12);
    botoes->addWidget(ButRepararTodos);
    botoes->addWidget(Legenda(pagina, QStringLiteral("LabelRepararTodos"), QStringLiteral("( Alt + R )")));
    botoes->addStretch();

    auto *conteudo = new QHBoxLayout(pagina);
    conteudo->setContentsMargins(6, 6, 6, 6);
    conteudo->addWidget(GroupBox1, 1);
    conteudo->addLayout(botoes);
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->addWidget(PageControl1);

    // The damaged-tables button and its legend stay hidden until a check finds damage.
    mostraDanificados(false);
    connect(ButAnalisar, &QPushButton::clicked, this, &TFormManutencaoMySQL::ButAnalisarClick);
    connect(ButRepararDanificados, &QPushButton::clicked, this, &TFormManutencaoMySQL::ButRepararDanificadosClick);
    connect(ButRepararTodos, &QPushButton::clicked, this, &TFormManutencaoMySQL::ButRepararTodosClick);
}

void TFormManutencaoMySQL::limpaGrade()
{
    StringGridBase1->clearContents();
    // Shrinks the grid back to one row after the contents are cleared, so rows from a longer
    // earlier run do not linger.
    StringGridBase1->setRowCount(1);
}

void TFormManutencaoMySQL::mostraDanificados(bool visivel)
{
    ButRepararDanificados->setVisible(visivel);
    LabelRepararDanificados->setVisible(visivel);
}

void TFormManutencaoMySQL::inicia(const QString &grupo)
{
    // Must be set before the walk begins: the processEvents call in percorre would otherwise let a
    // close or an Escape through while the server is working.
    rodando_ = true;
    setWindowTitle(QStringLiteral(">>> Aguarde..."));
    GroupBox1->setTitle(grupo);
    limpaGrade();
    // A click while the window paints between tables would start a second run on the same queries.
    for (QPushButton *b : {ButAnalisar, ButRepararDanificados, ButRepararTodos})
        b->setEnabled(false);
}

void TFormManutencaoMySQL::termina()
{
    for (QPushButton *b : {ButAnalisar, ButRepararDanificados, ButRepararTodos})
        b->setEnabled(true);
    setWindowTitle(kCaption);
    rodando_ = false;
}

QStringList TFormManutencaoMySQL::percorre(const QStringList &tabelas, platform::Query &q, OperacaoTabela op)
{
    QStringList danificadas;
    for (qsizetype i = 0; i < tabelas.size(); ++i) {
        const int linha = static_cast<int>(i);
        // Rows are added one at a time, so the grid never holds more rows than the tables reached
        // so far.
        if (linha >= StringGridBase1->rowCount())
            StringGridBase1->setRowCount(linha + 1);
        PoeCelula(StringGridBase1, linha, ColTabela, tabelas[i]);
        const RespostaTabela resposta = ExecutaOperacao(q, op, tabelas[i]);
        PoeCelula(StringGridBase1, linha, ColStatus, resposta.mensagem);
        if (resposta.danificada) {
            PoeCelula(StringGridBase1, linha, ColMarca, QStringLiteral("->"));
            danificadas << tabelas[i];
        }
        // Scrolls the current row into view so the user follows the walk as it goes.
        StringGridBase1->scrollToItem(StringGridBase1->item(linha, ColTabela));
        // Lets the new row paint and the window respond between tables; this is why inicia
        // disables the buttons and rodando_ blocks closing.
        QCoreApplication::processEvents();
    }
    return danificadas;
}

bool TFormManutencaoMySQL::percorreTodas(OperacaoTabela op, QStringList &danificadas)
{
    QString erro;
    try {
        // The names are read through ZeosQuery1 and each table's operation runs through
        // ZeosQuery2, so the listing and the per-table commands use separate queries. A DbError
        // from either one stops the walk, and the assignment to danificadas is then skipped.
        danificadas = percorre(ListaTabelas(dmp_.ZeosQuery1), dmp_.ZeosQuery2, op);
    } catch (const platform::DbError &e) {
        erro = e.message();
    }
    // Runs on success and on failure alike, before any message box, so the buttons come back and
    // the dialog can be closed again.
    termina();
    if (erro.isEmpty())
        return true;
    QMessageBox::critical(this, kCaption, erro);
    return false;
}

void TFormManutencaoMySQL::ButAnalisarClick()
{
    // The old list is dropped first, so a failed check leaves the damaged-tables button hidden
    // rather than pointing at a stale list.
    mostraDanificados(false);
    danificadas_.clear();
    inicia(QStringLiteral(" Base 1 - Analizar"));
    QStringList danificadas;
    if (!percorreTodas(OperacaoTabela::Verificar, danificadas))
        return;
    danificadas_ = danificadas;
    mostraDanificados(!danificadas_.isEmpty());
}

void TFormManutencaoMySQL::ButRepararDanificadosClick()
{
    inicia(QStringLiteral(" Base 1 - Reparar Danificados"));
    // Repairs only the tables named by the last check, through ZeosQuery1; afterwards the list is
    // cleared and the button hidden, whatever each table's answer was.
    percorre(danificadas_, dmp_.ZeosQuery1, OperacaoTabela::Reparar);
    termina();
    danificadas_.clear();
    mostraDanificados(false);
}

void TFormManutencaoMySQL::ButRepararTodosClick()
{
    inicia(QStringLiteral(" Base 1 - Reparar Todos"));
    QStringList ignoradas;
    // The damaged tables reported by the repair walk are not kept. The check's list is cleared
    // only after success, so if the table list cannot be read, the list and the button stay as
    // they were.
    if (!percorreTodas(OperacaoTabela::Reparar, ignoradas))
        return;
    danificadas_.clear();
    mostraDanificados(false);
}

void TFormManutencaoMySQL::closeEvent(QCloseEvent *event)
{
    // Blocks the title-bar close while a run is in progress.
    if (rodando_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFormManutencaoMySQL::reject()
{
    // Escape reaches reject rather than closeEvent, so it needs the same guard.
    if (!rodando_)
        QDialog::reject();
}
