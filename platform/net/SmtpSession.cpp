/*
 * Turns a MailMessage into a MIME text and sends it over SMTP with libcurl. buildMimeMessage
 * checks the addresses, subject and attachment names first, then writes the headers, a base64 text
 * part and one base64 part per attachment between boundary lines. send checks the host, builds the
 * message, sets the session's one easy handle through a CurlSetup, performs once, reads the reply
 * code and resets the handle. Each send clears and then refills error_ and reply_, so they always
 * describe the last call.
 */
#include "platform/net/SmtpSession.h"

#include "platform/net/CurlSetup.h"
#include "platform/net/Log.h"

#include <QLocale>
#include <QRegularExpression>
#include <curl/curl.h>

namespace platform {

namespace {

// Header values must not contain a line break, which would start a new header line.
bool hasLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// RFC 2047 for a header text that is not plain ASCII.
QByteArray encodedWord(const QString &text)
{
    // Any character outside 0x20–0x7e, control characters included, forces encoding. For example,
    // "Relatório" is encoded because ó is 0xF3.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toLatin1();
    // Encoded words stay under 76 characters: chunks of 45 bytes, never
    // splitting a character.
    QByteArray out;
    QString chunk;
    // Every encoded word after the first is preceded by CRLF and a space, which folds the header
    // onto a continuation line.
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    // 45 UTF-8 bytes give 60 base64 characters; adding the 12 of "=?UTF-8?B?" and "?=" makes 72,
    // under 76.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString next(text.at(i));
        // A surrogate pair is taken as one unit, so its 4 UTF-8 bytes never land in two different
        // words.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            next += text.at(++i);
        // The chunk is flushed before the character that would push it past 45 bytes. A character
        // is at most 4 bytes, so no chunk goes over the limit.
        if ((chunk + next).toUtf8().size() > 45)
            flush();
        chunk += next;
    }
    flush();
    return out;
}

// RFC 2231 file name parameter.
QByteArray fileNameParameter(const QString &name)
{
    // A quote or backslash would break the quoted string, so either one sends the name to the
    // encoded form.
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\';
    if (ascii)
        return "filename=\"" + name.toLatin1() + "\"";
    // UTF-8 is percent-encoded here. For example, "ação.pdf" becomes
    // filename*=UTF-8''a%C3%A7%C3%A3o.pdf.
    return "filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

QByteArray base64Lines(const QByteArray &data)
{
    // The output is lines of 76 base64 characters, each ending in CRLF. For example, 100 bytes
    // give 136 characters, split into lines of 76 and 60, for 140 bytes in all (exactly what is
    // reserved). Empty data gives an empty result.
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// Holds the whole message and how far libcurl has read into it.
struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// Acts as libcurl's read callback. It copies at most size*count bytes per call and returns 0 once
// pos reaches the end, which ends the upload.
size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(u->data.size() - u->pos);
    const size_t n = std::min(room, left);
    memcpy(buffer, u->data.constData() + u->pos, n);
    u->pos += static_cast<qsizetype>(n);
    return n;
}

}   // namespace

// Builds an RFC 5322 date with a numeric zone. An offset of -10800 s is -180 min, which gives
// "-0300". QLocale::c() keeps the day and month names in English.
QByteArray mailDate(const QDateTime &date)
{
    // The sign as a character: a char16_t given to QString::arg() is taken
    // for a number.
    const int offset = date.offsetFromUtc() / 60;
    const QByteArray zone = (offset < 0 ? QByteArrayLiteral("-") : QByteArrayLiteral("+")) +
                            QByteArray::number(qAbs(offset) / 60).rightJustified(2, '0') +
                            QByteArray::number(qAbs(offset) % 60).rightJustified(2, '0');
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone;
}

bool isPlainMailAddress(const QString &address)
{
    // Requires exactly one @ and a dot after it. It rejects whitespace, angle brackets, quotes,
    // brackets, commas and the other separators, so an address wrapped in <...> cannot close it
    // early or split a header.
    static const QRegularExpression re(QStringLiteral("^[^\\s<>(),;:\"\\[\\]@]+@[^\\s<>(),;:\"\\[\\]@]+\\.[^\\s<>(),;:\"\\[\\]@]+$"));
    return re.match(address).hasMatch();
}

// Every check runs before anything is written. A failure stores the reason in `error`, when given,
// and returns nothing.
std::optional<QByteArray> buildMimeMessage(const MailMessage &m, const QDateTime &date, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!isPlainMailAddress(m.from))
        return fail(QStringLiteral("Endereço do remetente inválido: \"%1\".").arg(m.from));
    if (m.to.isEmpty())
        return fail(QStringLiteral("Nenhum destinatário."));
    for (const QString &to : m.to)
        if (!isPlainMailAddress(to))
            return fail(QStringLiteral("Endereço de destinatário inválido: \"%1\".").arg(to));
    if (hasLineBreak(m.subject))
        return fail(QStringLiteral("O assunto não pode ter quebras de linha."));
    for (const MailAttachment &a : m.attachments)
        if (hasLineBreak(a.fileName) || a.contentType.contains('\r') || a.contentType.contains('\n'))
            return fail(QStringLiteral("Nome de anexo inválido."));

    // The boundary is made from the time in milliseconds and the body length plus the attachment
    // count, both in hex. For example, a body of 10 characters with 2 attachments ends in "_c".
    const QByteArray boundary = "=_quorvane_" + QByteArray::number(date.toMSecsSinceEpoch(), 16) + "_" +
                                QByteArray::number(static_cast<qulonglong>(m.body.size() + m.attachments.size()), 16);
    QByteArray out;
    out += "Date: " + mailDate(date) + "\r\n";
    out += "From: <" + m.from.toLatin1() + ">\r\n";
    QByteArray to;
    for (const QString &a : m.to)
        to += (to.isEmpty() ? "<" : ",\r\n <") + a.toLatin1() + ">";
    out += "To: " + to + "\r\n";
    out += "Subject: " + encodedWord(m.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    QString body = m.body;
    // The order matters: CRLF becomes LF first, then lone CR becomes LF, then every LF becomes
    // CRLF. So "a\r\nb\rc\n" ends as "a\r\nb\r\nc\r\n" and never gains a doubled CR.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\r\n"));
    out += base64Lines(body.toUtf8());
    for (const MailAttachment &a : m.attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + a.contentType + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + fileNameParameter(a.fileName) + "\r\n\r\n";
        out += base64Lines(a.data);
    }
    // The closing delimiter has the trailing "--" and ends the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

// curl_easy_init may give null; send() reports that instead of using the handle.
SmtpSession::SmtpSession(SmtpSettings settings) : settings_(std::move(settings)) { curl_ = curl_easy_init(); }

SmtpSession::~SmtpSession()
{
    if (curl_)
        curl_easy_cleanup(curl_);
    // The password lives no longer than the session.
    settings_.password.fill(u'\0');
}

bool SmtpSession::send(const MailMessage &message)
{
    error_.clear();
    reply_ = 0;
    if (!curl_) {
        error_ = QStringLiteral("Não foi possível iniciar o envio de e-mail.");
        return false;
    }
    // The host goes straight into the URL, so a '/' or '@' would change the path or the user part.
    if (settings_.host.isEmpty() || settings_.host.contains(u'/') || settings_.host.contains(u'@')) {
        error_ = QStringLiteral("Servidor de e-mail inválido: \"%1\".").arg(settings_.host);
        return false;
    }
    const auto mime = buildMimeMessage(message, QDateTime::currentDateTime(), &error_);
    if (!mime)
        return false;

    CURL *c = curl_;
    // Clears the options of any earlier send before setting new ones.
    curl_easy_reset(c);
    const bool smtps = !settings_.plainText && settings_.port == 465;
    const QByteArray url = (smtps ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) + settings_.host.toUtf8() + ':' +
                           QByteArray::number(settings_.port);
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    const QByteArray from = "<" + message.from.toLatin1() + ">";
    // libcurl keeps pointers to rcpt and upload, so both must live until perform returns.
    curl_slist *rcpt = nullptr;
    for (const QString &to : message.to)
        rcpt = curl_slist_append(rcpt, ("<" + to.toLatin1() + ">").constData());
    Upload upload{*mime, 0};
    errorBuffer_[0] = 0;
    CurlSetup setup;
#define SET(option, value) VEXA_CURL_SETOPT(setup, c, option, value)

    SET(CURLOPT_URL, url.constData());
    SET(CURLOPT_USE_SSL, static_cast<long>(settings_.plainText ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    SET(CURLOPT_SSL_VERIFYPEER, 1L);
    SET(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!user.isEmpty()) {
        SET(CURLOPT_USERNAME, user.constData());
        SET(CURLOPT_PASSWORD, password.constData());
        // Limits authentication to the LOGIN mechanism.
        SET(CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    SET(CURLOPT_MAIL_FROM, from.constData());
    SET(CURLOPT_MAIL_RCPT, rcpt);
    SET(CURLOPT_READFUNCTION, readUpload);
    SET(CURLOPT_READDATA, &upload);
    SET(CURLOPT_UPLOAD, 1L);
    SET(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime->size()));
    SET(CURLOPT_CONNECTTIMEOUT, settings_.limits.connectSeconds);
    SET(CURLOPT_SERVER_RESPONSE_TIMEOUT, settings_.limits.responseSeconds);
    // A transfer slower than 1 byte/s for stallSeconds is aborted as a timeout.
    SET(CURLOPT_LOW_SPEED_LIMIT, 1L);
    SET(CURLOPT_LOW_SPEED_TIME, settings_.limits.stallSeconds);
    // Keeps libcurl from using signals for its timeouts.
    SET(CURLOPT_NOSIGNAL, 1L);
    SET(CURLOPT_ERRORBUFFER, errorBuffer_);

#undef SET
    qCDebug(lcSmtp) << "sending to" << message.to.size() << "recipients," << message.attachments.size() << "attachments," << mime->size()
                    << "bytes, port" << settings_.port;
    // If any option was refused, nothing is sent and rc is CURLE_FAILED_INIT.
    const CURLcode rc = setup.ok() ? curl_easy_perform(c) : CURLE_FAILED_INIT;
    // Only the code is missing then: a message the server took stays sent.
    if (setup.ok() && curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply_) != CURLE_OK) {
        qCWarning(lcSmtp) << "reply code unknown: libcurl refused CURLINFO_RESPONSE_CODE";
        reply_ = 0;
    }
    // The list is freed only after perform, which reads it.
    curl_slist_free_all(rcpt);
    // Nothing of the session (the password above all) outlives the call.
    curl_easy_reset(c);
    if (!setup.ok()) {
        qCWarning(lcSmtp) << "not sent: libcurl refused" << setup.call << "code" << setup.code << "| reply" << reply_;
        error_ = QStringLiteral("Não foi possível preparar o envio de e-mail: %1.").arg(setup.text());
        return false;
    }
    if (rc == CURLE_OK) {
        qCDebug(lcSmtp) << "sent | reply" << reply_;
        return true;
    }
    qCWarning(lcSmtp).noquote() << "not sent | curl" << static_cast<int>(rc)
                                << QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc)) << "| reply" << reply_;
    // The user reads the cause in Portuguese; the library's own words follow
    // for support.
    const QString palavras = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc));
    // Gives a reason the user can act on: wrong credentials, no contact with the server, or
    // anything else.
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        error_ = QStringLiteral("O servidor de e-mail recusou o usuário ou a senha (%1).").arg(palavras);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        error_ = QStringLiteral("Não foi possível falar com o servidor de e-mail %1 (%2).").arg(settings_.host, palavras);
        break;
    default:
        // A reply of 400 or more means the server answered with a 4xx/5xx refusal.
        error_ = reply_ >= 400 ? QStringLiteral("O servidor de e-mail recusou a mensagem (%1).").arg(palavras)
                               : QStringLiteral("O e-mail não foi enviado (%1).").arg(palavras);
        break;
    }
    return false;
}

}   // namespace platform
