#include "shell/UFormLogin.h"

#include "foundation/Mensagens.h"
#include "foundation/RealceFoco.h"
#include "foundation/SenhaUsuario.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/AssociadosBanco.h"
#include "shell/SessaoUsuario.h"
#include "shell/UFormAlteraSenha.h"
#include "shell/UFormManutencaoMySQLAnalizar.h"
#include "shell/Usuarios.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QValidator>

namespace {

const int LarguraCliente = 297;
const int AlturaCliente = 146;

// Nicks are kept in capitals: whatever is typed becomes upper case in the
// field itself. Passwords are taken as typed (those of the old rule are
// upper-cased by the check).
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLabel *novoLabel(QWidget *pai, const QString &nome, const QString &texto, int y)
{
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    label->setGeometry(6, y + 3, 112, 16);
    return label;
}

}   // namespace

TFormLogin::TFormLogin(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral(">>> Login no Sistema Vexa"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    auto *maiusculas = new Maiusculas(this);
    realce_ = new RealceFoco(dmp_.Sessao.CorFoco, this);

    Label1 = novoLabel(this, QStringLiteral("Label1"), QStringLiteral("Associado:"), 12);
    EditAssociados = new QLineEdit(this);
    EditAssociados->setObjectName(QStringLiteral("EditAssociados"));
    EditAssociados->setGeometry(120, 12, 169, 22);
    EditAssociados->setValidator(maiusculas);
    EditAssociados->setEnabled(false);

    Label2 = novoLabel(this, QStringLiteral("Label2"), QStringLiteral("Nome de Usuário:"), 42);
    ComboUsuario = new QComboBox(this);
    ComboUsuario->setObjectName(QStringLiteral("ComboUsuario"));
    ComboUsuario->setGeometry(120, 42, 169, 22);
    ComboUsuario->setEditable(true);
    ComboUsuario->setInsertPolicy(QComboBox::NoInsert);
    ComboUsuario->setValidator(maiusculas);
    realce_->instala(ComboUsuario);

    Label3 = novoLabel(this, QStringLiteral("Label3"), QStringLiteral("Informe a Senha:"), 72);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setGeometry(120, 72, 169, 22);
    EditPassword->setEchoMode(QLineEdit::Password);
    realce_->instala(EditPassword);

    // Enter anywhere in the form, the password field included, presses the default button.
    ButOK = new QPushButton(QStringLiteral("OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setGeometry(120, 108, 80, 28);
    ButOK->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("Cancela"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    ButCancelar->setGeometry(209, 108, 80, 28);
    connect(ButOK, &QPushButton::clicked, this, &TFormLogin::ButOKClick);
    connect(ButCancelar, &QPushButton::clicked, this, &TFormLogin::ButCancelarClick);

    setTabOrder(ComboUsuario, EditPassword);
    setTabOrder(EditPassword, ButOK);
    setTabOrder(ButOK, ButCancelar);

    setFixedSize(LarguraCliente, AlturaCliente);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormLogin::FormShow()
{
    finaliza_ = false;
    preparado_ = false;
    try {
        const std::optional<QString> associado = NomeAssociado(dmp_, dmp_.Sessao.Filial.trimmed().toInt());
        if (!associado) {
            Finaliza(QStringLiteral("Código de Associado não Confere!"));
            return;
        }
        EditAssociados->setText(dmp_.Sessao.Filial + QLatin1Char('-') + associado->trimmed());

        EncerraSessaoAnterior();

        const QStringList nicks = ListaUsuarios(dmp_);
        ComboUsuario->clear();
        ComboUsuario->addItems(nicks);
        const int outros = int(nicks.size()) - 1;
        if (outros <= 1) {
            ComboUsuario->setCurrentIndex(outros);
            EditPassword->setFocus();
        } else {
            ComboUsuario->setCurrentIndex(-1);
            ComboUsuario->setFocus();
        }
        preparado_ = true;
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
    }
}

// A switch of user closes the previous session before anything else. Only
// once its row is closed are the session values cleared; should the close
// fail, the previous session stays as it is (LoginOK included).
void TFormLogin::EncerraSessaoAnterior()
{
    RegistraSaida(dmp_);
    auto &s = dmp_.Sessao;
    s.CodUsuario = 0;
    s.CodLogon = 0;
    s.TentativasSenha = 0;
    s.NickUsuario.clear();
    s.LoginOK = false;
}

void TFormLogin::ButOKClick()
{
    if (finaliza_)
        return;
    // Without the associate's check and the previous session closed there is
    // no login; the steps of the start are tried again and the user goes on.
    if (!preparado_) {
        FormShow();
        return;
    }
    TentativaLogin login;
    try {
        login = ConfereLogin(dmp_, ComboUsuario->currentText(), EditPassword->text());
        switch (login.resultado) {
        case TentativaLogin::Resultado::UsuarioInexistente:
            MensagemErro(this, QStringLiteral("Nome de Usuário Inexistente!"));
            ComboUsuario->setCurrentIndex(-1);
            ComboUsuario->setEditText(QString());
            EditPassword->clear();
            ComboUsuario->setFocus();
            return;
        case TentativaLogin::Resultado::SenhaIncorreta:
            if (++dmp_.Sessao.TentativasSenha >= 3) {
                Finaliza(QStringLiteral("Senha Incorreta! Finalizando o Sistema!"));
                return;
            }
            MensagemErro(this, QStringLiteral("Senha Incorreta! Tente novamente.\r"
                                              "Para maiores informações entre em contato com o administrador da Rede!"));
            EditPassword->clear();
            EditPassword->setFocus();
            return;
        case TentativaLogin::Resultado::Ok:
            break;
        }
        if (login.jaOnline)
            MensagemErro(this, QStringLiteral("Este usuário já está online!"));
        AbreSessao(dmp_, login);
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
        return;
    }

    TFormManutencaoMySQLAnalizar analise(dmp_, this);
    analise.exec();
    if (login.trocaSenha)
        PedeNovaSenha(login);
    accept();
}

// A password of the old rule is asked to be replaced at each login until it
// is; the session goes on either way.
void TFormLogin::PedeNovaSenha(const TentativaLogin &login)
{
    MensagemInformacao(this, QStringLiteral("A sua senha foi criada pela regra antiga (somente letras maiúsculas) e precisa ser trocada.\r"
                                            "Escolha uma nova senha de %1 a %2 caracteres, com letras, dígitos e símbolos.")
                                 .arg(kSenhaMinima)
                                 .arg(kSenhaMaxima));
    TFormAlteraSenha dialogo(dmp_, {}, this);
    dialogo.exec();
    const QString hash = dmp_.Sessao.NovaSenhaCifrada;
    if (hash.isEmpty())
        return;
    try {
        GravaSenhaUsuario(dmp_, login.codigo, hash);
    } catch (const platform::DbError &e) {
        MensagemErro(this, QStringLiteral("A nova senha do usuário %1 não foi gravada; a troca será pedida no próximo login.\r%2")
                               .arg(login.nick, e.message()));
    }
}

void TFormLogin::ButCancelarClick() { reject(); }

// The caller ends the program; the session this form may still hold is
// closed first so that its row does not stay marked connected.
void TFormLogin::Finaliza(const QString &mensagem)
{
    finaliza_ = true;
    MensagemErro(this, mensagem);
    try {
        RegistraSaida(dmp_);
        dmp_.Sessao.LoginOK = false;
    } catch (const platform::DbError &) {
        // The next start of this workstation closes it (stale-session closing).
    }
    // Deferred: this may run while the form is still being shown.
    QTimer::singleShot(0, this, &QDialog::reject);
}
