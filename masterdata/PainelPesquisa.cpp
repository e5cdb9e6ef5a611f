/*
 * Builds the search panel of the record windows and pickers: an optional search-item combo, a
 * search box, a read-only grid over a `RegistroTabela`, and optional navigation buttons. The
 * record set is the single source of the current row: its `recarregado` and `movido` signals
 * reposition the grid, and a user move in the grid is passed back to it with `vaiPara`. The
 * `sincronizando_` flag keeps these two directions from feeding each other. Typing in the box
 * locates a row in the current item's column, and changing the combo item reopens the record set
 * with that item's statement or with `montaSql`.
 */
#include "masterdata/PainelPesquisa.h"

#include "foundation/Aparencia.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/SqlTabela.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a label with an object name, so that every label of the panel can be found by name.
QLabel *rotulo(QWidget *parent, const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(nome);
    return l;
}

}   // namespace

// The members are built in their declaration order (config_, registro_, modelo_), so the model
// receives a record set that already exists; reordering those members in the header would break
// this.
PainelPesquisa::PainelPesquisa(platform::Connection &conexao, const ConfigGrade &config, bool navegacao, QWidget *parent)
    : QFrame(parent), config_(config), registro_(conexao, config.tabela, config.chave), modelo_(registro_, config.colunas, this)
{
    setObjectName(QStringLiteral("PanelGrid"));
    aparencia::pintaFundo(this, aparencia::corPainelGrade());
    auto *layout = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    layout->addLayout(linha);

    EditPesquisa = new QLineEdit(this);
    EditPesquisa->setObjectName(QStringLiteral("EditPesquisa"));
    const Pesquisa &p = config_.pesquisa;
    // With two or more search items the user picks one in the combo; with one item, or none, the
    // panel shows only the configured label.
    if (p.itens.size() > 1) {
        LabelLocalizarPor = rotulo(this, QStringLiteral("LabelLocalizarPor"), QStringLiteral("Localizar Por:"));
        ComboBoxPesquisa = new QComboBox(this);
        ComboBoxPesquisa->setObjectName(QStringLiteral("ComboBoxPesquisa"));
        // The combo is editable, so its text can name no item; itemAtual then gives none and the
        // searches do nothing.
        ComboBoxPesquisa->setEditable(true);
        for (const ItemPesquisa &item : p.itens)
            ComboBoxPesquisa->addItem(item.rotulo);
        ComboBoxPesquisa->setCurrentText(p.itemInicial);
        LabelDigite = rotulo(this, QStringLiteral("LabelDigite"), p.rotuloDigite);
        // The data searched is upper case in these windows.
        aparencia::aplicaLetra(EditPesquisa, Letra::Maiuscula);
        linha->addWidget(LabelLocalizarPor);
        linha->addWidget(ComboBoxPesquisa);
        linha->addWidget(LabelDigite);
    } else {
        LabelPesquisa = rotulo(this, p.nomeRotulo, p.rotulo);
        linha->addWidget(LabelPesquisa);
    }
    linha->addWidget(EditPesquisa, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&modelo_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    aparencia::pintaBase(DBGrid1, aparencia::corGrade());
    // Every title whole: a column is never narrower than its title.
    const QFontMetrics titulos = DBGrid1->horizontalHeader()->fontMetrics();
    int total = 0;
    for (size_t i = 0; i < config_.colunas.size(); ++i) {
        const ColunaGrade &c = config_.colunas[i];
        // The title's width plus 16 pixels of margin sets the floor: a column configured at 60
        // whose title is 80 wide gets 96.
        const int largura = std::max(c.largura, titulos.horizontalAdvance(c.titulo) + 16);
        DBGrid1->setColumnWidth(static_cast<int>(i), largura);
        total += largura;
    }
    // Wide enough to show every column beside the vertical scroll bar, up to
    // what a 1024-pixel screen holds.
    const int barra = DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGrid1);
    // For example, columns totalling 700, a 1-pixel frame and a 17-pixel scroll bar give 700 + 2 +
    // 17 + 4 = 723; any sum above 980 is held at 980.
    DBGrid1->setMinimumWidth(std::min(total + 2 * DBGrid1->frameWidth() + barra + 4, 980));
    // With a configured row count the grid is tall enough for that many 20-pixel rows: 10 rows, a
    // 22-pixel header, a 1-pixel frame and a 17-pixel bar give 200 + 22 + 2 + 17 = 241.
    if (config_.linhasVisiveis > 0)
        DBGrid1->setMinimumHeight(config_.linhasVisiveis * DBGrid1->verticalHeader()->defaultSectionSize() +
                                  DBGrid1->horizontalHeader()->sizeHint().height() + 2 * DBGrid1->frameWidth() + barra);
    layout->addWidget(DBGrid1, 1);

    if (navegacao) {
        PanelNavegar = aparencia::barraBotoes(this, QStringLiteral("PanelNavegar"));
        ButPrimeiro = aparencia::botaoRapido(PanelNavegar, QStringLiteral("ButPrimeiro"), QStringLiteral("Volta para o Primeiro Registro"),
                                             aparencia::iconeSeta(true, true));
        ButVoltar = aparencia::botaoRapido(PanelNavegar, QStringLiteral("ButVoltar"), QStringLiteral("Volta um Registro"),
                                           aparencia::iconeSeta(true, false));
        ButAvancar = aparencia::botaoRapido(PanelNavegar, QStringLiteral("ButAvancar"), QStringLiteral("Avança um Registro"),
                                            aparencia::iconeSeta(false, false));
        ButUltimo = aparencia::botaoRapido(PanelNavegar, QStringLiteral("ButUltimo"), QStringLiteral("Vai para o Último Registro"),
                                           aparencia::iconeSeta(false, true));
        // The buttons move the record set only; the grid follows through the `movido` connection
        // below.
        connect(ButPrimeiro, &QToolButton::clicked, this, [this] { registro_.primeiro(); });
        connect(ButVoltar, &QToolButton::clicked, this, [this] { registro_.anterior(); });
        connect(ButAvancar, &QToolButton::clicked, this, [this] { registro_.proximo(); });
        connect(ButUltimo, &QToolButton::clicked, this, [this] { registro_.ultimo(); });
        auto *rodape = new QHBoxLayout;
        rodape->addWidget(PanelNavegar);
        rodape->addStretch();
        layout->addLayout(rodape);
    }

    connect(&registro_, &RegistroTabela::recarregado, this, [this] {
        // The model is reloaded before the grid is repositioned, so the index for the current row
        // exists in the new rows.
        modelo_.recarrega();
        mostraLinhaAtual();
        emit linhaMudou();
    });
    connect(&registro_, &RegistroTabela::movido, this, [this] {
        mostraLinhaAtual();
        emit linhaMudou();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
        // While mostraLinhaAtual moves the grid to match the record set, this change is ignored;
        // otherwise the grid's move would be sent back to the record set.
        if (!sincronizando_ && atual.isValid())
            registro_.vaiPara(atual.row());
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit duploClique();
    });
    connect(EditPesquisa, &QLineEdit::textChanged, this, &PainelPesquisa::EditPesquisaChange);
    // Enter on a row chooses it as a double-click does, for a user who never
    // leaves the keyboard; in the search box too, unless the search item
    // itself searches on Enter (the product picker's barcodes).
    DBGrid1->installEventFilter(this);
    connect(EditPesquisa, &QLineEdit::returnPressed, this, [this] {
        const ItemPesquisa *item = itemAtual();
        // Enter in the box counts as choosing the row only when the item locates in a column and a
        // row is current; an item's `aoEnter` then also runs, so both can happen for one Enter.
        if (item && !item->coluna.isEmpty() && registro_.linhaAtual() >= 0)
            emit enterNaLinha();
        if (item && item->aoEnter)
            item->aoEnter(*this, EditPesquisa->text());
    });
    if (ComboBoxPesquisa)
        connect(ComboBoxPesquisa, &QComboBox::currentTextChanged, this, &PainelPesquisa::ComboBoxPesquisaChange);
}

bool PainelPesquisa::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Enter with no current row falls through to the default handling; with a row it is
        // consumed so the grid does not also act on it.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && registro_.linhaAtual() >= 0) {
            emit enterNaLinha();
            return true;
        }
    }
    return QFrame::eventFilter(objeto, evento);
}

// Binds each configured parameter by its name to the current statement; it has to run after
// setSql, which sets the statement the names belong to.
void PainelPesquisa::ligaParametros()
{
    for (const auto &[nome, valor] : config_.parametros)
        LigaValor(registro_.param(nome), valor);
}

void PainelPesquisa::abre()
{
    // A `montaSql` set by the window replaces both the configured statement and the parameter
    // binding.
    if (montaSql) {
        montaSql(registro_, itemAtual());
    } else {
        registro_.setSql(config_.sql);
        ligaParametros();
    }
    registro_.abre();
}

const ItemPesquisa *PainelPesquisa::itemAtual() const
{
    const auto &itens = config_.pesquisa.itens;
    // Without a combo the panel uses the first item, or none when the configuration lists no
    // items.
    if (!ComboBoxPesquisa)
        return itens.empty() ? nullptr : &itens.front();
    for (const ItemPesquisa &item : itens) {
        // Items are matched by their exact label text.
        if (item.rotulo == ComboBoxPesquisa->currentText())
            return &item;
    }
    return nullptr;
}

void PainelPesquisa::EditPesquisaChange(const QString &texto)
{
    // With `ignoraVazio`, clearing the box or typing only spaces leaves the current row where it
    // is.
    if (config_.pesquisa.ignoraVazio && texto.trimmed().isEmpty())
        return;
    // Locating needs an open record set; before abre has run, typing does nothing.
    if (const ItemPesquisa *item = itemAtual(); item && registro_.ativo())
        registro_.localiza(item->coluna, texto);
}

void PainelPesquisa::ComboBoxPesquisaChange(const QString &)
{
    const ItemPesquisa *item = itemAtual();
    if (!item)
        return;
    // Reopens with the newly chosen item's statement; a failure is reported by ExecutaProtegido,
    // and the box then keeps its text and focus.
    const bool aberta = ExecutaProtegido(this, [&] {
        if (montaSql) {
            montaSql(registro_, item);
        } else {
            registro_.setSql(item->sql);
            ligaParametros();
        }
        registro_.abre();
    });
    if (!aberta)
        return;
    // Text typed for the previous item is cleared, since it was meant for another column.
    EditPesquisa->clear();
    EditPesquisa->setFocus();
}

void PainelPesquisa::mostraLinhaAtual()
{
    sincronizando_ = true;
    const int linha = registro_.linhaAtual();
    if (linha < 0) {
        DBGrid1->setCurrentIndex(QModelIndex());
    } else {
        // Keeps the grid's current column on the new row; with no current index column() gives -1,
        // which is raised to column 0.
        const int coluna = std::max(0, DBGrid1->currentIndex().column());
        const QModelIndex i = modelo_.index(linha, coluna);
        DBGrid1->setCurrentIndex(i);
        DBGrid1->scrollTo(i);
    }
    sincronizando_ = false;
}
