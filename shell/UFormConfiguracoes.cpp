/*
 * Shows the installation settings in one tab and fills them from Sessao each time the program
 * shows the dialog. After OK, done() runs FormClose. FormClose packs the typed fields, passes them
 * to ConfereConfiguracao, and on a refusal focuses the field it names. Otherwise it hands the
 * checked values to GravaConfiguracaoInstalacao and ends by telling the user a restart is needed.
 * The MySQL password field is disabled and changes only through ButAlteraSenhaClick, which asks
 * for the current password before a new one.
 */
#include "shell/UFormConfiguracoes.h"

#include "foundation/Aparencia.h"
#include "foundation/DialogoSenha.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "shell/Configuracoes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *campo(QWidget *pai, const QString &nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

}   // namespace

TFormConfiguracoes::TFormConfiguracoes(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormConfiguracoes"));
    setWindowTitle(QStringLiteral(">>> Configurações..."));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *geral = new QWidget(PageControl1);
    PageControl1->addTab(geral, QStringLiteral("Configurações Gerais"));
    auto *form = new QFormLayout(geral);
    EditAssoc = campo(geral, QStringLiteral("EditAssoc"));
    EditHost = campo(geral, QStringLiteral("EditHost"));
    EditPassword = campo(geral, QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    // Disabled so the password cannot be typed over; only the button next to it replaces it.
    EditPassword->setEnabled(false);
    ButAlteraSenha = aparencia::botaoEscolha(geral, QStringLiteral("ButAlteraSenha"));
    ButAlteraSenha->setToolTip(QStringLiteral("Clique aqui para Alterar a senha do MySQL"));
    auto *senha = new QHBoxLayout;
    senha->addWidget(EditPassword);
    senha->addWidget(ButAlteraSenha);
    EditDirFixo = campo(geral, QStringLiteral("EditDirFixo"));
    EditDirTemp = campo(geral, QStringLiteral("EditDirTemp"));
    EditDirMySQL = campo(geral, QStringLiteral("EditDirMySQL"));
    form->addRow(QStringLiteral("Nº do Associado:"), EditAssoc);
    form->addRow(QStringLiteral("Hostname / IP:"), EditHost);
    form->addRow(QStringLiteral("Password:"), senha);
    form->addRow(QStringLiteral("Diretório Padrão"), EditDirFixo);
    form->addRow(QStringLiteral("Diretório Temporário"), EditDirTemp);
    form->addRow(QStringLiteral("Diretório de Dados do MySQL:"), EditDirMySQL);
    layout->addWidget(PageControl1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    botoes->addWidget(ButOK);
    botoes->addWidget(ButCancelar);
    layout->addLayout(botoes);
    connect(ButOK, &QPushButton::clicked, this, &TFormConfiguracoes::ButOKClick);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButAlteraSenha, &QToolButton::clicked, this, &TFormConfiguracoes::ButAlteraSenhaClick);

    aparencia::tamanhoInicial(this, QSize(392, 248));
}

void TFormConfiguracoes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring the window, do not reload the fields and so keep what
    // was typed.
    if (!event->spontaneous())
        FormActivate();
}

void TFormConfiguracoes::FormActivate()
{
    // A new show starts with no pending OK, so only an OK press in this showing runs FormClose.
    ok_ = false;
    const SessionState &s = dmp_.Sessao;
    EditAssoc->setText(s.Filial);
    EditHost->setText(s.HostMySQL);
    EditPassword->setText(s.SenhaMySQL);
    EditDirFixo->setText(s.DirPadrao);
    EditDirTemp->setText(s.DirTemporario);
    EditDirMySQL->setText(s.DirDadosMySQL);
    EditAssoc->setFocus();
}

void TFormConfiguracoes::ButOKClick()
{
    ok_ = true;
    accept();
}

void TFormConfiguracoes::done(int resultado)
{
    // Returning without calling QDialog::done keeps the dialog open after a refused or failed
    // write. Cancel skips every check.
    if (resultado == QDialog::Accepted && ok_ && !FormClose())
        return;
    QDialog::done(resultado);
}

bool TFormConfiguracoes::FormClose()
{
    ValoresConfiguracao digitados;
    digitados.Filial = EditAssoc->text();
    digitados.HostMySQL = EditHost->text();
    digitados.SenhaMySQL = EditPassword->text();
    digitados.DirPadrao = EditDirFixo->text();
    digitados.DirTemporario = EditDirTemp->text();
    digitados.DirDadosMySQL = EditDirMySQL->text();
    // What gets written is the values ConfereConfiguracao returns, not the raw text of the fields.
    const ConferenciaConfiguracao c = ConfereConfiguracao(digitados);
    if (!c.mensagem.isEmpty()) {
        MensagemAviso(this, c.mensagem);
        // The associate field is the fallback for the associate field itself and any field not
        // listed below.
        QLineEdit *foco = EditAssoc;
        switch (c.campo) {
        case CampoConfiguracao::Host:
            foco = EditHost;
            break;
        case CampoConfiguracao::DirFixo:
            foco = EditDirFixo;
            break;
        case CampoConfiguracao::DirTemp:
            foco = EditDirTemp;
            break;
        case CampoConfiguracao::DirMySQL:
            foco = EditDirMySQL;
            break;
        default:
            break;
        }
        foco->setFocus();
        // The flag is cleared so that only a new OK press runs the checks again.
        ok_ = false;
        return false;
    }
    QString erro;
    // A write failure shows its error and keeps the dialog open with what was typed.
    if (!GravaConfiguracaoInstalacao(dmp_, c.valores, &erro)) {
        MensagemErro(this, erro);
        ok_ = false;
        return false;
    }
    try {
        // A count of 1 means only this session is connected, so the message speaks to one user.
        MensagemInformacao(this, SessoesConectadas(dmp_) == 1
                                     ? QStringLiteral("Para que as alterações entrem em funcionamento será necessário que "
                                                      "você reinicie o programa.")
                                     : QStringLiteral("Para que as alterações entrem em funcionamento será necessário que os "
                                                      "usuários conectados reiniciem o programa."));
    } catch (const platform::DbError &) {
        // The settings are already written, so a count that cannot be read only changes the
        // wording to the plural one. It does not fail the close.
        MensagemInformacao(this, QStringLiteral("Para que as alterações entrem em funcionamento será necessário que os "
                                                "usuários conectados reiniciem o programa."));
    }
    return true;
}

void TFormConfiguracoes::ButAlteraSenhaClick()
{
    // The current password must be known before it can be replaced; the
    // value reaches the file only with OK.
    const QString atual = PedeSenha(QStringLiteral(">>> Confirmando a Senha"), QStringLiteral("Digite a Senha:"), QString(), 1, true, true,
                                    QStringLiteral("Senha Incorreta!"), EditPassword->text() + u'"');
    // An empty answer to the first prompt ends the click with the field unchanged.
    if (atual.isEmpty())
        return;
    const QString nova = PedeSenha(QStringLiteral(">>> Confirmando a Senha"), QStringLiteral("Digite a Senha:"), QString(), 1, false, true,
                                   QStringLiteral("Senha Incorreta!"), QString());
    // An empty new value leaves the current one in the field.
    if (!nova.isEmpty())
        EditPassword->setText(nova);
}
