/*
 * Routes the keys of a confirmation window's item grid: Enter opens the quantity dialog for the
 * current row, a digit opens a line edit over the row's QUANTIDADE cell, and other keys fall
 * through to the grid. While ocupado_ is above zero, another modal window is up, or held keys
 * still wait, keys are cloned into fila_ and later replayed to the grid in typing order. While the
 * dialog is open the object filters the whole application, passing the window's keys to the dialog
 * and swallowing the window's clicks and wheel. The caller supplies item, which picks the row, and
 * grava, which saves; both are checked before use.
 */
#include "confirmation/DigitacaoQuantidades.h"

#include "confirmation/PedidosConfBanco.h"
#include "confirmation/UFormPedidosConfQuant.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/PainelPesquisa.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>

namespace {

const QString kColunaQuantidade = QStringLiteral("QUANTIDADE");

bool ehDigito(const QKeyEvent *tecla)
{
    // Only a single digit with no Control, Alt or Meta held counts, so shortcuts such as Ctrl+1
    // stay with the grid.
    return tecla->text().size() == 1 && tecla->text().at(0).isDigit() &&
           !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool ehEnter(const QKeyEvent *tecla) { return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter; }

}   // namespace

DigitacaoQuantidades::DigitacaoQuantidades(TDMP &dmp, QDialog &janela, PainelPesquisa &itens) : dmp_(dmp), janela_(janela), itens_(itens)
{
    itens_.DBGrid1->installEventFilter(this);
    // Another row (a click, a reload) ends a quantity typed in place unsaved.
    connect(&itens_, &PainelPesquisa::linhaMudou, this, [this] {
        // While busy the edit is kept, so held keys replayed afterwards still reach it.
        if (editor_ && ocupado_ == 0)
            fechaEdicao();
    });
}

DigitacaoQuantidades::~DigitacaoQuantidades() { soltaFiltroGeral(); }

TFormPedidosConfQuant *DigitacaoQuantidades::dialogo() const { return dialogo_; }

QLineEdit *DigitacaoQuantidades::edicao() const { return editor_; }

void DigitacaoQuantidades::abreDialogo()
{
    // Only one dialog or edit at a time, never while busy, and only once item is set; item(true)
    // tells the user why a row is refused.
    if (dialogo_ || editor_ || ocupado_ > 0 || !item)
        return;
    const std::optional<ItemDigitado> e = item(true);
    if (!e)
        return;
    item_ = *e;
    // fimDialogo reads these same Sessao fields back after acceptance and hands them to grava.
    dmp_.Sessao.QuantidadeItem = e->quantidade;
    dmp_.Sessao.TrocaItem = e->troca;
    // The window hands the dialog the keys meant for it and keeps the mouse
    // off itself meanwhile.
    auto *d = new TFormPedidosConfQuant(dmp_, &janela_);
    // Deleted on close; dialogo_ is a QPointer, so it turns null once the dialog is gone.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->Produto = e->produtoTexto;
    d->aviso = [this](const QString &mensagem) { avisa(mensagem); };
    connect(d, &QDialog::finished, this, &DigitacaoQuantidades::fimDialogo);
    dialogo_ = d;
    // Filtering qApp lets eventFilter see keys and mouse events of every widget, not only the
    // grid; soltaFiltroGeral ends it.
    qApp->installEventFilter(this);
    filtroGeral_ = true;
    d->show();
    d->activateWindow();
}

bool DigitacaoQuantidades::trazDialogo()
{
    if (!dialogo_)
        return false;
    dialogo_->raise();
    dialogo_->activateWindow();
    return true;
}

void DigitacaoQuantidades::soltaFiltroGeral()
{
    if (!filtroGeral_)
        return;
    qApp->removeEventFilter(this);
    filtroGeral_ = false;
}

void DigitacaoQuantidades::fimDialogo(int resultado)
{
    soltaFiltroGeral();
    // Cleared, with the filter ended, before grava runs, so keys no longer go to the closing
    // dialog.
    dialogo_.clear();
    janela_.activateWindow();
    itens_.DBGrid1->setFocus();
    if (resultado == QDialog::Accepted && grava)
        grava(item_, dmp_.Sessao.QuantidadeItem, dmp_.Sessao.TrocaItem);
}

void DigitacaoQuantidades::iniciaEdicao(QKeyEvent *primeira)
{
    if (!item)
        return;
    const std::optional<ItemDigitado> e = item(true);
    if (!e)
        return;
    item_ = *e;
    QTableView *grade = itens_.DBGrid1;
    const auto &colunas = itens_.modelo().colunas();
    // Finds the QUANTIDADE column by name; the edit is laid over that cell of the current row.
    const auto coluna = std::find_if(colunas.cbegin(), colunas.cend(), [](const ColunaGrade &c) { return c.coluna == kColunaQuantidade; });
    const QModelIndex celula = grade->model()->index(itens_.registro().linhaAtual(), static_cast<int>(coluna - colunas.cbegin()));
    grade->scrollTo(celula);
    auto *edit = new QLineEdit(grade->viewport());
    edit->setObjectName(QStringLiteral("EditQuantidadeGrade"));
    edit->setGeometry(grade->visualRect(celula));
    // The digit that started the edit becomes its first character, so it is not lost.
    edit->setText(primeira->text());
    // The edit's own presses come back to eventFilter: Enter saves, Escape cancels.
    edit->installEventFilter(this);
    edit->show();
    edit->setFocus();
    editor_ = edit;
}

void DigitacaoQuantidades::gravaEdicao()
{
    const Digitado d =
        ConfereDigitado(editor_->text(), QStringLiteral("Quantidade"), QStringLiteral("Digite uma Quantidade válida!"), item_.produtoTexto);
    if (!d.recusa.isEmpty()) {
        avisa(d.recusa);
        if (editor_) {
            editor_->setFocus();
            editor_->selectAll();
        }
        return;
    }
    // The row is copied, then the edit closed; grava gets the typed quantity with the row's
    // existing exchange.
    const ItemDigitado e = item_;
    fechaEdicao();
    if (!grava || !grava(e, d.valor, e.troca))
        return;
    RegistroTabela &r = itens_.registro();
    // After a save that went in the cursor moves down, except on the last row, so quantities can
    // be typed down the column.
    if (r.linhaAtual() + 1 < r.contagem())
        r.proximo();
}

void DigitacaoQuantidades::fechaEdicao()
{
    if (!editor_)
        return;
    QLineEdit *edit = editor_;
    // deleteLater, since this runs from inside the edit's own key event through eventFilter.
    editor_.clear();
    edit->removeEventFilter(this);
    edit->hide();
    edit->deleteLater();
    itens_.DBGrid1->setFocus();
}

bool DigitacaoQuantidades::teclaNaJanela(QObject *objeto) const
{
    if (!objeto->isWidgetType())
        return false;
    const auto *w = static_cast<QWidget *>(objeto);
    // True for any widget inside the window; the dialog is its own window and so does not count.
    return w->window() == &janela_;
}

bool DigitacaoQuantidades::outraJanelaModal() const
{
    QWidget *modal = QApplication::activeModalWidget();
    // A modal box other than the window itself, such as avisa's warning, holds keys back.
    return modal && modal != &janela_;
}

void DigitacaoQuantidades::guardaTecla(QKeyEvent *tecla)
{
    // A clone is kept, as the event itself belongs to whoever sent it.
    fila_.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(tecla->clone())));
}

void DigitacaoQuantidades::terminaOcupado()
{
    // Only the end that brings ocupado_ back to zero, with keys held, schedules the replay.
    if (--ocupado_ > 0 || fila_.empty())
        return;
    // Later, from the event loop: keys already waiting there join the queue
    // behind the held ones, so the order stays the typing order.
    QMetaObject::invokeMethod(this, &DigitacaoQuantidades::reproduzFila, Qt::QueuedConnection);
}

void DigitacaoQuantidades::reproduzFila()
{
    // A replayed key may start a nested event loop that runs another queued replay; this flag
    // keeps that one from replaying out of order.
    if (reproduzindo_)
        return;
    reproduzindo_ = true;
    // Stops as soon as a replayed key makes the object busy or raises a modal box; the rest wait
    // for the next terminaOcupado.
    while (!fila_.empty() && ocupado_ == 0 && !outraJanelaModal()) {
        const std::unique_ptr<QKeyEvent> tecla = std::move(fila_.front());
        fila_.pop_front();
        // Sent to the grid, so eventFilter routes each one again as if just typed; reproduzindo_
        // keeps it from being queued again.
        QCoreApplication::sendEvent(itens_.DBGrid1, tecla.get());
    }
    reproduzindo_ = false;
}

void DigitacaoQuantidades::avisa(const QString &mensagem)
{
    // Busy around the box, so keys typed while it shows are held and replayed afterwards.
    comecaOcupado();
    MensagemAviso(dialogo_ ? static_cast<QWidget *>(dialogo_) : &janela_, mensagem);
    terminaOcupado();
}

bool DigitacaoQuantidades::roteiaTecla(QKeyEvent *tecla)
{
    // While keys are queued and no replay runs, new keys join behind them, keeping the typing
    // order.
    if (ocupado_ > 0 || outraJanelaModal() || (!fila_.empty() && !reproduzindo_)) {
        guardaTecla(tecla);
        return true;
    }
    // With the dialog open, presses and releases alike go to its focused widget, or to its
    // quantity field.
    if (dialogo_) {
        QWidget *alvo = dialogo_->focusWidget() ? dialogo_->focusWidget() : dialogo_->EditQuantidade;
        std::unique_ptr<QEvent> copia(tecla->clone());
        QCoreApplication::sendEvent(alvo, copia.get());
        return true;
    }
    // Releases fall through; only presses send to the edit, open the dialog or start an edit.
    if (tecla->type() != QEvent::KeyPress)
        return false;
    if (editor_) {
        std::unique_ptr<QEvent> copia(tecla->clone());
        QCoreApplication::sendEvent(editor_, copia.get());
        return true;
    }
    if (ehEnter(tecla)) {
        abreDialogo();
        return true;
    }
    // Rows are never deleted from the grid.
    if (tecla->key() == Qt::Key_Delete && tecla->modifiers() & Qt::ControlModifier)
        return true;
    if (ehDigito(tecla)) {
        iniciaEdicao(tecla);
        return true;
    }
    return false;
}

bool DigitacaoQuantidades::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    const bool tecla = tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease;
    // Keys on the grid's edit are handled here first; routing would otherwise send them back to
    // the edit itself.
    if (tecla && editor_ && objeto == editor_) {
        if (tipo != QEvent::KeyPress)
            return false;
        const auto *t = static_cast<QKeyEvent *>(evento);
        if (ehEnter(t)) {
            gravaEdicao();
            return true;
        }
        if (t->key() == Qt::Key_Escape) {
            fechaEdicao();
            return true;
        }
        // The row stays under the quantity being typed.
        return t->key() == Qt::Key_Up || t->key() == Qt::Key_Down || t->key() == Qt::Key_PageUp || t->key() == Qt::Key_PageDown;
    }
    // The grid's keys always come here, and, with the dialog open, those of any widget of the
    // window.
    if (tecla && (objeto == itens_.DBGrid1 || (filtroGeral_ && teclaNaJanela(objeto))))
        return roteiaTecla(static_cast<QKeyEvent *>(evento));
    // With the dialog open the window takes no clicks or wheel, so its row cannot change under the
    // dialog.
    if (filtroGeral_ && teclaNaJanela(objeto)) {
        switch (tipo) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
