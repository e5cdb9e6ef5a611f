/*
 * Turns a prepared message into a mailto address and hands it to the desktop, or shows the
 * recipient in a box when no e-mail program is found. Setting Execute runs compoe, which checks
 * the address, builds the URL with EnderecoMailto and calls the replaceable AbreEndereco hook,
 * which defaults to AbreNoProgramaEmail.
 */
#include "shell/NetMail.h"

#include "foundation/Mensagens.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QWidget>

TNetMail::TNetMail(QObject *parent) : QObject(parent) {}

void TNetMail::setExecute(bool execute)
{
    execute_ = execute;
    // Setting false only stores the flag.
    if (!execute_)
        return;
    compoe();
    // Reset so that Execute reads false once the message is handed over.
    execute_ = false;
}

QUrl TNetMail::EnderecoMailto(const QString &mail, const QString &assunto, const QString &mensagem)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail.trimmed(), QUrl::DecodedMode);
    QUrlQuery query;
    // Encoded here rather than by QUrlQuery, which leaves "+" as it is and
    // some e-mail programs read that as a blank.
    auto valor = [](const QString &texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); };
    query.addQueryItem(QStringLiteral("subject"), valor(assunto));
    query.addQueryItem(QStringLiteral("Body"), valor(mensagem));
    url.setQuery(query);
    return url;
}

void TNetMail::compoe()
{
    QWidget *janela = qobject_cast<QWidget *>(parent());
    const QString mail = mail_.trimmed();
    if (mail.isEmpty()) {
        MensagemInformacao(janela, QStringLiteral("Informe o e-mail do destinatário!"));
        return;
    }
    // The only format check is an "@", so "a@" passes.
    if (!mail.contains(u'@')) {
        MensagemInformacao(janela, QStringLiteral("E-mail inválido!"));
        return;
    }
    if (!AbreEndereco(EnderecoMailto(mail, assunto_, mensagem_)))
        MensagemInformacao(janela, QStringLiteral("Nenhum programa de e-mail foi encontrado nesta estação.\r"
                                                  "Escreva para: ") +
                                       mail);
}

bool TNetMail::AbreNoProgramaEmail(const QUrl &endereco)
{
    // Desktops following the freedesktop rules name the program for
    // "mailto:" links; where none is named, opening would do nothing visible.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess consulta;
        consulta.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
        // Only a query that finishes within 3 seconds, exits 0 and prints nothing counts as "no
        // program". A timeout, an error or a missing xdg-mime falls through to openUrl.
        if (consulta.waitForFinished(3000) && consulta.exitCode() == 0 && consulta.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(endereco);
}
