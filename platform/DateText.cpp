/*
 * Converts between QDate or QTime and day-first text. Parsing returns an invalid value instead of
 * failing, and formatting writes a two-digit year.
 */
#include "platform/DateText.h"

#include <QStringList>

namespace platform {

QDate parseDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3)
        return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    int year = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].size() > 2)
        return {};
    const qsizetype yearDigits = parts[2].size();
    // Worked: "7/3/49" gives year 49, which is below 50, so 2049. "7/3/50" gives 1950. A
    // three-digit year such as "123" is refused.
    if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    else if (yearDigits != 4)
        return {};
    return QDate(year, month, day);   // invalid when the day does not exist
}

QString formatDate(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString(); }

QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time;
}

}   // namespace platform
