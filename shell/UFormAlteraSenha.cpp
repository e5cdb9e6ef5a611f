/*
 * Builds the password-change dialog and checks it when it closes. When a stored current password
 * is given, the constructor adds a row for it and moves the new-password rows and the buttons down
 * 30 pixels. Showing the dialog clears Sessao.NovaSenhaCifrada and the confirmation flag. OK sets
 * the flag and accepts, and done() then runs FormClose. FormClose checks the current password,
 * then the new pair, then the hash, and stops at the first failure with the dialog still on
 * screen. Only a full pass leaves the hash in the session, and a rejection clears it.
 */
#include "shell/UFormAlteraSenha.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/SenhaUsuario.h"
#include "foundation/UDMPrincipal.h"
#include "shell/Usuarios.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Puts the label to the left and the password field at column 140 on row y, with the label 3
// pixels lower so the texts line up. The buddy link lets the label's mnemonic focus the field, and
// rotuloCriado hands back the label to callers that need to hide it.
QLineEdit *campoSenha(QWidget *pai, const QString &nome, const QString &rotulo, int y, QLabel **rotuloCriado = nullptr)
{
    auto *label = new QLabel(rotulo, pai);
    label->setGeometry(8, y + 3, 130, 16);
    auto *edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setGeometry(140, y, 117, 22);
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    if (rotuloCriado)
        *rotuloCriado = label;
    return edit;
}

}   // namespace

TFormAlteraSenha::TFormAlteraSenha(TDMP &dmp, const QString &senhaAtualArmazenada, QWidget *parent, bool senhaAtualRegraAntiga)
    : QDialog(parent), dmp_(dmp), senhaAtual_(senhaAtualArmazenada), regraAntiga_(senhaAtualRegraAntiga)
{
    setObjectName(QStringLiteral("FormAlteraSenha"));
    setWindowTitle(QStringLiteral(">>> Alteração de Senha"));
    // With a stored password, the rows fall at 40 and 70, the buttons at 110 and the height is
    // 150. Without one, they fall at 10 and 40, the buttons at 80 and the height is 120.
    const int extra = senhaAtual_.isEmpty() ? 0 : 30;

    EditAtual = campoSenha(this, QStringLiteral("EditAtual"), QStringLiteral("Digite a Senha Atual:"), 10, &LabelAtual);
    // The current-password field always exists but is shown only with a stored password, so
    // FormClose can read it without a null check.
    EditAtual->setVisible(extra > 0);
    LabelAtual->setVisible(extra > 0);
    EditSenha = campoSenha(this, QStringLiteral("EditSenha"), QStringLiteral("Digite a Nova Senha:"), 10 + extra);
    EditConfirma = campoSenha(this, QStringLiteral("EditConfirma"), QStringLiteral("Confirme a Senha:"), 40 + extra);
    const QString regra =
        QStringLiteral("De %1 a %2 caracteres: letras, dígitos e símbolos, como digitados.").arg(kSenhaMinima).arg(kSenhaMaxima);
    EditSenha->setToolTip(regra);
    EditConfirma->setToolTip(regra);

    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setGeometry(96, 80 + extra, 78, 28);
    ButOK->setDefault(true);
    BuCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BuCancelar->setObjectName(QStringLiteral("BuCancelar"));
    BuCancelar->setGeometry(180, 80 + extra, 78, 28);
    connect(ButOK, &QPushButton::clicked, this, &TFormAlteraSenha::ButOKClick);
    connect(BuCancelar, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(265, 120 + extra);
    aparencia::centraliza(this);
}

void TFormAlteraSenha::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Skipping them keeps a restore from clearing the flag and the pending hash.
    if (!event->spontaneous())
        FormActivate();
}

void TFormAlteraSenha::FormActivate()
{
    dmp_.Sessao.NovaSenhaCifrada.clear();
    confirmado_ = false;
    (senhaAtual_.isEmpty() ? EditSenha : EditAtual)->setFocus();
}

void TFormAlteraSenha::ButOKClick()
{
    // The flag marks an accept that came from OK, and only then does done() run the checks.
    confirmado_ = true;
    accept();
}

void TFormAlteraSenha::done(int resultado)
{
    // Returning without calling QDialog::done keeps the dialog open after a failed check.
    if (resultado == QDialog::Accepted && confirmado_ && !FormClose())
        return;
    // Escape, Cancel or closing the window leaves no hash behind.
    if (resultado != QDialog::Accepted)
        dmp_.Sessao.NovaSenhaCifrada.clear();
    QDialog::done(resultado);
}

void TFormAlteraSenha::recusa(QLineEdit *campo, const QString &mensagem)
{
    MensagemAviso(this, mensagem);
    campo->setFocus();
    // The flag is cleared so that only a new OK press runs the checks again.
    confirmado_ = false;
}

bool TFormAlteraSenha::FormClose()
{
    // Not trimmed: a blank is refused by the rules rather than dropped
    // unseen, so the password stored is the one typed at the login.
    // Whoever sits at a logged-in station must not change its user's
    // password without knowing it.
    if (!senhaAtual_.isEmpty() && !ConfereSenhaUsuario(EditAtual->text(), senhaAtual_, regraAntiga_, dmp_.Settings.chaves)) {
        recusa(EditAtual, QStringLiteral("A Senha Atual não confere!"));
        return false;
    }
    CampoSenha campo = CampoSenha::Nenhum;
    const QString erro = ConfereNovaSenha(EditSenha->text(), EditConfirma->text(), &campo);
    if (!erro.isEmpty()) {
        // ConfereNovaSenha names the failing field through campo. Focus goes to the confirmation
        // field only when campo names it, and to the new-password field otherwise.
        recusa(campo == CampoSenha::Confirma ? EditConfirma : EditSenha, erro);
        return false;
    }
    const QString hash = HashSenha(EditSenha->text());
    // An empty hash counts as a failure, so an empty value is never stored as the new password.
    if (hash.isEmpty()) {
        recusa(EditSenha, QStringLiteral("Não foi possível cifrar a senha. Tente novamente."));
        return false;
    }
    dmp_.Sessao.NovaSenhaCifrada = hash;
    return true;
}
