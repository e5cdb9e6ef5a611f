#pragma once

#include <QLoggingCategory>

namespace platform {

// Database statements, for a trace a user can send: off by default, turned
// on with QT_LOGGING_RULES="vexa.db.debug=true". It carries statement texts
// as written, with parameter names but never their values, so no password or
// other secret reaches it.
Q_DECLARE_LOGGING_CATEGORY(lcDb)

}   // namespace platform
