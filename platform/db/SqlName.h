#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A database, table or column name as a statement writes it: in backquotes,
// with a backquote inside it doubled, so no name can change what the
// statement does.
QString quoteIdentifier(const QString &name);
QByteArray quoteIdentifier(const QByteArray &name);

}   // namespace platform
