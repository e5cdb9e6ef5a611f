#pragma once

#include "platform/net/FtpSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// Where and how mail leaves: TLS always (SMTPS on port 465, otherwise
// STARTTLS with the server's certificate checked), unless `plainText` is set
// explicitly (a local test sink). The password is only handed to libcurl.
struct SmtpSettings {
    QString host;
    unsigned port = 587;
    QString user;
    QString password;
    bool plainText = false;
    NetLimits limits;
};

struct MailAttachment {
    QString fileName;
    QByteArray contentType;   // "text/plain; charset=windows-1252", "application/pdf"...
    QByteArray data;
};

struct MailMessage {
    QString from;
    QStringList to;
    QString subject;
    QString body;   // plain text, sent as UTF-8
    std::vector<MailAttachment> attachments;
};

// An RFC 5322 date: "Wed, 16 Dec 2026 22:00:00 -0300".
QByteArray mailDate(const QDateTime &date);

// A plain address "name@domain": no blanks, brackets, commas or line breaks.
bool isPlainMailAddress(const QString &address);

// The message as RFC 5322 text with MIME parts (body, then each attachment
// in base64). Nothing when a header field would carry a line break or an
// address is not plain; the reason in `error`.
std::optional<QByteArray> buildMimeMessage(const MailMessage &message, const QDateTime &date, QString *error);

// One SMTP session over libcurl with AUTH LOGIN; each send() is one message
// (one MAIL FROM, its recipients, DATA). Nothing here throws.
class SmtpSession {
public:
    explicit SmtpSession(SmtpSettings settings);
    ~SmtpSession();
    SmtpSession(const SmtpSession &) = delete;
    SmtpSession &operator=(const SmtpSession &) = delete;

    // True when the server accepted the message for every recipient.
    bool send(const MailMessage &message);
    QString errorText() const { return error_; }
    // The server's last reply code (0 when none).
    long lastReply() const { return reply_; }

private:
    SmtpSettings settings_;
    CURL *curl_ = nullptr;
    QString error_;
    long reply_ = 0;
    char errorBuffer_[256] = {};
};

}   // namespace platform
