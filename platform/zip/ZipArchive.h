#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Reading ZIP archives through libzip. Nothing here throws: a failure gives
// false or nothing and leaves the reason in the error text.

// The entry names of an archive; nothing when it cannot be read.
std::optional<QStringList> zipEntryNames(const QString &archive, QString *error);
// The same over an archive's bytes held in memory (here and below): the
// bytes a signature was checked over are the bytes read.
std::optional<QStringList> zipEntryNames(const QByteArray &contents, QString *error);

// One entry's contents, when it is no larger than `limit` bytes.
std::optional<QByteArray> zipReadEntry(const QString &archive, const QString &name, qint64 limit, QString *error);
std::optional<QByteArray> zipReadEntry(const QByteArray &contents, const QString &name, qint64 limit, QString *error);

// True when an entry name stays inside the folder it is extracted into: not
// absolute, no drive letter, no ".." part, no backslash or NUL tricks.
bool zipEntryNameIsSafe(const QString &name);

// Extracts every entry into `folder` under its base name (stored folder
// names are dropped; folder entries are skipped). An archive with any
// unsafe name, or with two entries of one base name, is refused whole
// before anything is written. Each file is written under a temporary name
// and renamed when complete; an existing file is not overwritten. On any
// failure (a corrupt entry, a full disk) the files of this run are removed.
// Gives the base names written.
std::optional<QStringList> zipExtractAll(const QString &archive, const QString &folder, QString *error);
std::optional<QStringList> zipExtractAll(const QByteArray &contents, const QString &folder, QString *error);

// Writes an archive of the given entries (name, contents), for the signing tool and tests.
bool zipCreate(const QString &archive, const QList<std::pair<QString, QByteArray>> &entries, QString *error);

}   // namespace platform
