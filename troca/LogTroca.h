#pragma once

#include <QLoggingCategory>

// The exchange runs' steps and failures, for a trace a user can send: off
// by default, turned on with QT_LOGGING_RULES="vexa.troca.debug=true".
// File names, counts and codes only; never a row's values, a password or
// a key.
Q_DECLARE_LOGGING_CATEGORY(lcTroca)
