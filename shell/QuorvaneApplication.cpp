#include "shell/QuorvaneApplication.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"

#include <exception>

QString TextoErroAplicacao(const QString &mensagem, const QString &contatoSuporte)
{
    return mensagem + QStringLiteral("\r\rEntre em contato com a Vexa Solution!\r") + contatoSuporte;
}

bool ExecutaComAviso(QWidget *janela, const QString &contatoSuporte, const std::function<void()> &acao)
{
    QString erro;
    try {
        acao();
        return true;
    } catch (const platform::DbError &e) {
        erro = e.message();
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    MensagemErro(janela, TextoErroAplicacao(erro, contatoSuporte));
    return false;
}

QuorvaneApplication::QuorvaneApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QuorvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const platform::DbError &e) {
        mostraErro(e.message());
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
    return false;
}

void QuorvaneApplication::mostraErro(const QString &mensagem)
{
    MensagemErro(activeWindow(), TextoErroAplicacao(mensagem, dmp_ ? dmp_->Settings.contatoSuporte : QString()));
}
