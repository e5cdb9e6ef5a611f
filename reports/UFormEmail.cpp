/*
 * A dialog that sends the supplier listing by e-mail, one row per supplier, built once from the
 * sections with EnviosDaListagem. Grid row i always stands for envios_[i]. FormActivate loads the
 * mail parameters and fills the grid the first time the dialog is shown. Pressing OK goes through
 * done, which checks the subject and message and then calls envia. envia sends through one SMTP
 * session every supplier whose mail is not yet recorded and updates the status column as it goes.
 * If any send fails, the dialog stays open. Cancel asks before dropping mails that were sent but
 * could not be recorded.
 */
#include "reports/UFormEmail.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "reports/Valores.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral(">>> E-mail");

}   // namespace

// envios_ is filled once here. The grid gets one row per entry, in the same order.
TFormEmail::TFormEmail(TDMP &dmp, const FiltroListagemFornecedores &filtro, const std::vector<SecaoFornecedor> &secoes, QWidget *parent)
    : QDialog(parent), dmp_(dmp), filtro_(filtro), envios_(EnviosDaListagem(secoes))
{
    setObjectName(QStringLiteral("TFormEmail"));
    setWindowTitle(kCaption);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *grade = new QGridLayout(this);
    EditDe = new QLineEdit(this);
    EditDe->setObjectName(QStringLiteral("EditDe"));
    // The sender comes from the mail parameters and cannot be edited.
    EditDe->setEnabled(false);
    GradePara = new QTableWidget(0, 3, this);
    GradePara->setObjectName(QStringLiteral("GradePara"));
    GradePara->setHorizontalHeaderLabels({QStringLiteral("Fornecedor"), QStringLiteral("E-mail"), QStringLiteral("Situação")});
    GradePara->horizontalHeader()->setStretchLastSection(true);
    GradePara->verticalHeader()->hide();
    EditAssunto = new QLineEdit(this);
    EditAssunto->setObjectName(QStringLiteral("EditAssunto"));
    EditAssunto->setMaxLength(100);
    EditAnexo = new QLineEdit(this);
    EditAnexo->setObjectName(QStringLiteral("EditAnexo"));
    EditAnexo->setReadOnly(true);
    ButAnexo = new QToolButton(this);
    ButAnexo->setObjectName(QStringLiteral("ButAnexo"));
    ButAnexo->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    MemoMenssagem = new QPlainTextEdit(this);
    MemoMenssagem->setObjectName(QStringLiteral("MemoMenssagem"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    MemoMenssagem->setFont(courier);
    MemoMenssagem->setLineWrapMode(QPlainTextEdit::NoWrap);
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));

    grade->addWidget(new QLabel(QStringLiteral("De:"), this), 0, 0);
    grade->addWidget(EditDe, 0, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Para:"), this), 1, 0, Qt::AlignTop);
    grade->addWidget(GradePara, 1, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Assunto:"), this), 2, 0);
    grade->addWidget(EditAssunto, 2, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Anexo:"), this), 3, 0);
    grade->addWidget(EditAnexo, 3, 1);
    grade->addWidget(ButAnexo, 3, 2);
    grade->addWidget(new QLabel(QStringLiteral("Menssagem:"), this), 4, 0, Qt::AlignTop);
    grade->addWidget(MemoMenssagem, 4, 1, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButOK);
    botoes->addWidget(ButCancelar);
    grade->addLayout(botoes, 5, 0, 1, 3);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

void TFormEmail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent can run every time the dialog is shown. FormActivate guards itself with ativado_
    // so the fields are filled only once.
    FormActivate();
}

void TFormEmail::FormActivate()
{
    if (ativado_)
        return;
    ativado_ = true;
    aparencia::centraliza(this);
    try {
        parametros_ = LeParametrosEmail(dmp_);
    } catch (const platform::DbError &e) {
        // After a database error, parametros_ keeps the value it had, and the fields are filled
        // from it.
        MensagemErro(this, e.message());
    }
    EditDe->setText(parametros_.remetente);
    EditAssunto->setText(parametros_.assunto);
    EditAnexo->setText(QStringLiteral("Listagem de cada fornecedor (texto, PDF e CSV)"));
    MemoMenssagem->setPlainText(parametros_.mensagem);
    GradePara->setRowCount(static_cast<int>(envios_.size()));
    for (int i = 0; i < GradePara->rowCount(); ++i) {
        const EnvioFornecedor &e = envios_[static_cast<size_t>(i)];
        auto *nome = new QTableWidgetItem(FormataCodigo(e.CodFor) + QStringLiteral(" - ") + e.Nome);
        nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
        GradePara->setItem(i, 0, nome);
        // The address cell stays editable, so a wrong address can be corrected before pressing OK
        // again.
        GradePara->setItem(i, 1, new QTableWidgetItem(e.Para));
        auto *situacao = new QTableWidgetItem;
        situacao->setFlags(situacao->flags() & ~Qt::ItemIsEditable);
        GradePara->setItem(i, 2, situacao);
    }
    GradePara->resizeColumnsToContents();
    mostraSituacao();
    GradePara->setFocus();
}

void TFormEmail::mostraSituacao()
{
    for (int i = 0; i < GradePara->rowCount(); ++i) {
        const EnvioFornecedor &e = envios_[static_cast<size_t>(i)];
        // "Enviado" appears only for a mail sent without error. Otherwise the cell shows the
        // error, which is empty for a mail not yet sent. A sent row's address is locked.
        GradePara->item(i, 2)->setText(e.Enviado && e.Erro.isEmpty() ? QStringLiteral("Enviado") : e.Erro);
        if (e.Enviado)
            GradePara->item(i, 1)->setFlags(GradePara->item(i, 1)->flags() & ~Qt::ItemIsEditable);
    }
}

bool TFormEmail::envia()
{
    // The subject and message are read from the fields on every send, so edits between attempts
    // are used.
    parametros_.assunto = EditAssunto->text();
    parametros_.mensagem = MemoMenssagem->toPlainText();
    platform::SmtpSession sessao(parametros_.smtp);
    // Mails sent before (another dialog, a program that ended) and not
    // recorded yet are recorded first; none is sent again.
    QStringList emUso;
    for (const EnvioFornecedor &e : envios_)
        if (e.Mensagem && !e.Mensagem->Guardada.isEmpty())
            emUso << e.Mensagem->Guardada;
    guardados_.clear();
    // Any entry RegistraEmailsGuardados leaves in guardados_ makes the send count as incomplete,
    // and the entry is listed in the warning.
    RegistraEmailsGuardados(dmp_, emUso, &guardados_);
    bool todos = guardados_.isEmpty();
    for (int i = 0; i < GradePara->rowCount(); ++i) {
        EnvioFornecedor &e = envios_[static_cast<size_t>(i)];
        // Rows already recorded are skipped, so pressing OK again does not send their mail a
        // second time.
        if (e.registrado())
            continue;
        // A mail the server took is only recorded now, to the address it went to.
        if (!e.Enviado)
            e.Para = GradePara->item(i, 1)->text().trimmed().toLower();
        try {
            if (!EnviaListagemFornecedor(dmp_, filtro_, parametros_, sessao, e))
                todos = false;
        } catch (const platform::DbError &erro) {
            e.Erro = erro.message();
            todos = false;
        }
        mostraSituacao();
        // Painting and other non-input events are processed, so the status column updates during a
        // long send without letting a click start another one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return todos;
}

// Both buttons and closing the window all pass through here. Any result other than Accepted takes
// the cancel path.
void TFormEmail::done(int resultado)
{
    if (resultado != QDialog::Accepted) {
        QStringList pendentes;
        for (const EnvioFornecedor &e : envios_)
            if (e.Enviado && !e.registrado() && e.Mensagem && e.Mensagem->Guardada.isEmpty())
                pendentes << FormataCodigo(e.CodFor) + QStringLiteral(" - ") + e.Nome;
        // Those that could not be kept on disk: only this dialog still knows
        // what they carried.
        if (!pendentes.isEmpty() &&
            !PerguntaSimNao(this, QStringLiteral("O e-mail destes fornecedores foi enviado, mas ainda não foi registrado:\r") +
                                      pendentes.join(u'\r') +
                                      QStringLiteral("\rFechar assim mesmo? O envio não ficará registrado (clique OK para registrá-lo).")))
            return;
        QDialog::done(resultado);
        return;
    }
    const QString falta = PerguntaEmailIncompleto(EditAssunto->text(), MemoMenssagem->toPlainText());
    if (!falta.isEmpty() && !PerguntaSimNao(this, falta)) {
        (EditAssunto->text().trimmed().isEmpty() ? static_cast<QWidget *>(EditAssunto) : MemoMenssagem)->setFocus();
        return;
    }
    setWindowTitle(QStringLiteral(">>> Aguarde Enviando..."));
    // The title shows that sending is in progress until envia returns.
    const bool todos = envia();
    setWindowTitle(kCaption);
    if (todos) {
        MensagemInformacao(this, QStringLiteral("E-mail enviado com Sucesso!"));
        QDialog::done(resultado);
        return;
    }
    QStringList falhas = guardados_;
    for (const EnvioFornecedor &e : envios_)
        if (!e.Erro.isEmpty())
            falhas << FormataCodigo(e.CodFor) + QStringLiteral(" - ") + e.Nome + QStringLiteral(": ") + e.Erro;
    // The dialog stays: OK again sends only what was not accepted.
    MensagemAviso(this, QStringLiteral("Erro ao enviar E-mail! Tente Novamente.\r") + falhas.join(u'\r'));
}

QString PerguntaEmailIncompleto(const QString &assunto, const QString &mensagem)
{
    // A subject or message holding only blanks counts as missing. The return value is empty only
    // when both have text.
    const bool semAssunto = assunto.trimmed().isEmpty();
    const bool semMensagem = mensagem.trimmed().isEmpty();
    if (semAssunto && semMensagem)
        return QStringLiteral("O e-mail está sem assunto e sem mensagem. Enviar assim mesmo?");
    if (semAssunto)
        return QStringLiteral("O e-mail está sem assunto. Enviar assim mesmo?");
    if (semMensagem)
        return QStringLiteral("O e-mail está sem mensagem. Enviar assim mesmo?");
    return {};
}

void MostraEmailFornecedores(TDMP &dmp, const FiltroListagemFornecedores &filtro, const std::vector<SecaoFornecedor> &secoes,
                             QWidget *parent)
{
    TFormEmail dialogo(dmp, filtro, secoes, parent);
    // The dialog is modal, and its result is not used.
    dialogo.exec();
}
