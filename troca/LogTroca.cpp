/*
 * Defines the exchange runs' logging category, with warnings and above enabled by default.
 */
#include "troca/LogTroca.h"

Q_LOGGING_CATEGORY(lcTroca, "vexa.troca", QtWarningMsg)
