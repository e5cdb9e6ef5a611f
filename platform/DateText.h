#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace platform {

// Dates shown and typed as text are day first with a two-digit year
// ("dd/mm/yy"); "yy" below 50 is 20yy, otherwise 19yy. Four-digit years are
// accepted when parsing. An empty or impossible text gives an invalid date.
QDate parseDate(const QString &text);
QString formatDate(const QDate &date);   // empty for an invalid date

// "hh:mm:ss" or "hh:mm"; invalid when it is not a time of day.
QTime parseTime(const QString &text);

}   // namespace platform
