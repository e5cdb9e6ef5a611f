/*
 * Runs an action under a guard that turns a database error or a standard exception into text and
 * shows it in an error box. The second overload adds the support request from TextoErroAplicacao
 * after that text. Both share one catching helper and answer whether the action ran through.
 */
#include "foundation/ExecutaProtegido.h"

#include "foundation/Mensagens.h"
#include "platform/db/DbError.h"

#include <exception>
#include <optional>

QString TextoErroAplicacao(const QString &mensagem, const QString &contatoSuporte)
{
    // Each "\r" is a line break in the box, so the message is followed by an empty line, the
    // request, and then the contact on its own line.
    return mensagem + QStringLiteral("\r\rEntre em contato com a Vexa Solution!\r") + contatoSuporte;
}

namespace {

// The failure's text, or nothing when the action went through.
std::optional<QString> Executa(const std::function<void()> &acao)
{
    try {
        acao();
        return std::nullopt;
    } catch (const platform::DbError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

}   // namespace

bool ExecutaProtegido(QWidget *janela, const std::function<void()> &acao)
{
    const std::optional<QString> erro = Executa(acao);
    if (erro)
        MensagemErro(janela, *erro);
    return !erro;
}

bool ExecutaProtegido(QWidget *janela, const QString &contatoSuporte, const std::function<void()> &acao)
{
    const std::optional<QString> erro = Executa(acao);
    if (erro)
        MensagemErro(janela, TextoErroAplicacao(*erro, contatoSuporte));
    return !erro;
}
