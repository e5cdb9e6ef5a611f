/*
 * Defines the FTP and SMTP logging categories, which show only warnings and above by default.
 */
#include "platform/net/Log.h"

namespace platform {

Q_LOGGING_CATEGORY(lcFtp, "vexa.ftp", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSmtp, "vexa.smtp", QtWarningMsg)

}   // namespace platform
