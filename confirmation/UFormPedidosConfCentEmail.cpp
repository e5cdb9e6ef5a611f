/*
 * Shows, read-only, the e-mails sent for the session's current offer and associate. On the first
 * show FormActivate fetches the history once into emails_, fills the four-column grid and selects
 * the first row. Moving the grid's current cell makes mostraLinha copy that row's six texts into
 * the line edits and memos, and an invalid row blanks them. The fetch runs inside
 * ExecutaProtegido; the grid is then filled from whatever emails_ holds.
 */
#include "confirmation/UFormPedidosConfCentEmail.h"

#include "confirmation/ConfCentBanco.h"
#include "foundation/Aparencia.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "platform/DateText.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a named line edit that cannot be edited, because the dialog only displays the history.
QLineEdit *campo(QWidget *pai, const QString &nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}

// Memo for the attachment and the message. It does not wrap, uses a fixed-pitch font and always
// shows both scroll bars, so long lines stay aligned and can be scrolled.
QPlainTextEdit *memo(QWidget *pai, const QString &nome)
{
    auto *m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    m->setFont(f);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

}   // namespace

TFormPedidosConfCentEmail::TFormPedidosConfCentEmail(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentEmail"));
    setWindowTitle(QStringLiteral(">>> Histórico dos E-mails Enviados..."));
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *layout = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    EditData = campo(this, QStringLiteral("EditData"));
    EditHora = campo(this, QStringLiteral("EditHora"));
    EditPara = campo(this, QStringLiteral("EditPara"));
    EditAssunto = campo(this, QStringLiteral("EditAssunto"));
    MemoAnexo = memo(this, QStringLiteral("MemoAnexo"));
    MemoMensagem = memo(this, QStringLiteral("MemoMensagem"));
    campos->addRow(QStringLiteral("Data"), EditData);
    campos->addRow(QStringLiteral("Hora"), EditHora);
    campos->addRow(QStringLiteral("Para"), EditPara);
    campos->addRow(QStringLiteral("Assunto"), EditAssunto);
    campos->addRow(QStringLiteral("Anexo"), MemoAnexo);
    campos->addRow(QStringLiteral("Menssag."), MemoMensagem);
    layout->addLayout(campos, 2);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Para"), QStringLiteral("Assunto")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);
    // The first argument of currentCellChanged is the new row, and the lambda ignores the others.
    // Each move of the cursor refreshes the detail fields.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha) { mostraLinha(linha); });
    resize(767, 552);
}

void TFormPedidosConfCentEmail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // carregado_ stops the history from being fetched and appended to emails_ again each time the
    // dialog is shown.
    if (!carregado_)
        FormActivate();
}

void TFormPedidosConfCentEmail::FormActivate()
{
    // This is set before the fetch, so a failed fetch is not tried again on a later show.
    carregado_ = true;
    ExecutaProtegido(this, [this] {
        // Uses the session's PedidoAtual and AssociadoAtual as they are at the first show. Dates
        // are turned into text here so the grid and the fields show the same form.
        for (const EmailConfirmacao &e : HistoricoEmails(dmp_, dmp_.Sessao.PedidoAtual, dmp_.Sessao.AssociadoAtual))
            emails_.append({platform::formatDate(e.data), e.hora, e.para, e.assunto, e.anexo, e.mensagem});
    });
    DBGrid1->setRowCount(static_cast<int>(emails_.size()));
    for (int i = 0; i < emails_.size(); ++i) {
        const Email &e = emails_[i];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(e.data));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(e.hora));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(e.para));
        DBGrid1->setItem(i, 3, new QTableWidgetItem(e.assunto));
    }
    // Selecting row 0 fires currentCellChanged, which fills the detail fields. With no e-mails
    // nothing is selected and the fields stay empty.
    if (!emails_.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
    DBGrid1->setFocus();
}

void TFormPedidosConfCentEmail::mostraLinha(int linha)
{
    // Row -1 arrives when there is no current cell. A default Email then blanks every field.
    const bool valida = linha >= 0 && linha < emails_.size();
    const Email e = valida ? emails_[linha] : Email{};
    EditData->setText(e.data);
    EditHora->setText(e.hora);
    EditPara->setText(e.para);
    EditAssunto->setText(e.assunto);
    MemoAnexo->setPlainText(e.anexo);
    MemoMensagem->setPlainText(e.mensagem);
}
