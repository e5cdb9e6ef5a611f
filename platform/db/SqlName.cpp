/*
 * Wraps a name in backquotes, doubling each backquote inside it, for QString and QByteArray alike:
 * a`b becomes `a``b`.
 */
#include "platform/db/SqlName.h"

namespace platform {

QString quoteIdentifier(const QString &name)
{
    QString doubled = name;
    doubled.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + doubled + QLatin1Char('`');
}

QByteArray quoteIdentifier(const QByteArray &name)
{
    QByteArray doubled = name;
    doubled.replace('`', "``");
    return '`' + doubled + '`';
}

}   // namespace platform
