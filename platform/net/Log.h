#pragma once

#include <QLoggingCategory>

namespace platform {

// FTP and SMTP steps and failures, for a trace a user can send: off by
// default, turned on with QT_LOGGING_RULES="vexa.ftp.debug=true" (or
// "vexa.smtp.debug=true"). Step, file name, size, libcurl's code and text,
// the server's reply code; never a password, a key, an address or a body.
Q_DECLARE_LOGGING_CATEGORY(lcFtp)
Q_DECLARE_LOGGING_CATEGORY(lcSmtp)

}   // namespace platform
