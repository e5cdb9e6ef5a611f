#pragma once

#include <QString>

namespace platform {

// A table or column name as an SQL identifier: backquoted, backquotes inside
// doubled, so no name can end the identifier early.
inline QString quoteIdentifier(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + doubled + QLatin1Char('`');
}

} // namespace platform
