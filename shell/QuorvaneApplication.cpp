/*
 * Wraps every event delivery in a catch, so a database or standard exception from any handler
 * becomes an error box over the active window.
 */
#include "shell/QuorvaneApplication.h"

#include "foundation/ExecutaProtegido.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"

#include <exception>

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
    // After an error the event reports as not handled.
    return false;
}

void QuorvaneApplication::mostraErro(const QString &mensagem)
{
    MensagemErro(activeWindow(), TextoErroAplicacao(mensagem, dmp_ ? dmp_->Settings.contatoSuporte : QString()));
}
