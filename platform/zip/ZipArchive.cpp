/*
 * Wraps libzip for listing, reading, extracting and creating ZIP archives. Each public reader
 * opens the archive from a path or from bytes in memory, then passes the owning handle to a shared
 * worker (entryNames, readEntry, extractAll). The handle discards the archive when it goes out of
 * scope. A failed open gives an empty handle; every worker turns that into nothing, and the open
 * step has already set the error text. Entries are always read whole through readIndex, which
 * enforces the size limit and checks the CRC.
 */
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>
#include <memory>
#include <zip.h>

namespace platform {

namespace {

struct Closer {
    // These handles only read, so discarding instead of closing is enough and writes nothing back.
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, Closer>;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

Archive openArchive(const QString &path, QString *error)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency at open, so a damaged archive
    // fails here instead of during a later read.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t e;
        // zip_open reports only an integer code; it is wrapped in a zip_error_t to get its text.
        zip_error_init_with_code(&e, code);
        setError(error, QStringLiteral("o arquivo %1 não pôde ser lido (%2)")
                            .arg(QFileInfo(path).fileName(), QString::fromUtf8(zip_error_strerror(&e))));
        zip_error_fini(&e);
    }
    return Archive(z);
}

// An archive over bytes already in memory: what was checked is what is read.
Archive openBuffer(const QByteArray &contents, QString *error)
{
    zip_error_t e;
    zip_error_init(&e);
    // The buffer source does not copy the bytes (freep is 0), so `contents` must outlive the
    // archive; the public functions use the archive only within the call that received `contents`.
    zip_source_t *src = zip_source_buffer_create(contents.constData(), static_cast<zip_uint64_t>(contents.size()), 0, &e);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
    if (!z) {
        // If zip_open_from_source fails, the source is still ours and must be freed; once it is
        // opened, the archive owns it.
        if (src)
            zip_source_free(src);
        setError(error, QStringLiteral("o arquivo não pôde ser lido (%1)").arg(QString::fromUtf8(zip_error_strerror(&e))));
    }
    zip_error_fini(&e);
    return Archive(z);
}

QString entryName(zip_t *z, zip_uint64_t i)
{
    // ZIP_FL_ENC_GUESS has libzip give the name as UTF-8 whatever its stored encoding. A null name
    // becomes an empty string, which zipEntryNameIsSafe rejects.
    const char *n = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    return n ? QString::fromUtf8(n) : QString();
}

// Reads one entry whole; nothing on a read or checksum failure.
std::optional<QByteArray> readIndex(zip_t *z, zip_uint64_t i, qint64 limit, QString *error)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        setError(error, QStringLiteral("uma entrada do arquivo não pôde ser lida"));
        return std::nullopt;
    }
    // The second bound caps the size at INT_MAX whatever the limit is; e.g. with a limit of 2^32,
    // a 3 GB entry is still refused.
    if (static_cast<qint64>(st.size) > limit || st.size > static_cast<zip_uint64_t>(std::numeric_limits<int>::max())) {
        setError(error, QStringLiteral("a entrada %1 é grande demais").arg(entryName(z, i)));
        return std::nullopt;
    }
    zip_file_t *f = zip_fopen_index(z, i, 0);
    if (!f) {
        setError(error, QStringLiteral("a entrada %1 não pôde ser aberta").arg(entryName(z, i)));
        return std::nullopt;
    }
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    qint64 done = 0;
    // zip_fread may return fewer bytes than asked for, so the loop repeats until the declared size
    // is filled or a read gives 0 or an error.
    while (done < data.size()) {
        const zip_int64_t n = zip_fread(f, data.data() + done, static_cast<zip_uint64_t>(data.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    // One more read past the end makes libzip check the CRC.
    char extra = 0;
    const zip_int64_t tail = zip_fread(f, &extra, 1);
    zip_fclose(f);
    // A short read, any byte beyond the declared size, or an error from the CRC check all mark the
    // entry as damaged.
    if (done != data.size() || tail != 0) {
        setError(error, QStringLiteral("a entrada %1 está danificada").arg(entryName(z, i)));
        return std::nullopt;
    }
    return data;
}

}   // namespace

bool zipEntryNameIsSafe(const QString &name)
{
    // A leading '/' makes a path absolute. Backslashes and NULs are refused outright, not
    // interpreted.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // Any ':' in the second position is taken as a drive letter: "C:x" is refused, and so is
    // "a:b".
    if (name.size() >= 2 && name[1] == u':')
        return false;
    // Only a whole ".." component is refused: "a/../b" fails, while "a..b" passes.
    for (const QString &part : name.split(u'/'))
        if (part == u"..")
            return false;
    return true;
}

namespace {

std::optional<QStringList> entryNames(const Archive &z)
{
    if (!z)
        return std::nullopt;
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << entryName(z.get(), static_cast<zip_uint64_t>(i));
    return names;
}

std::optional<QByteArray> readEntry(const Archive &z, const QString &name, qint64 limit, QString *error)
{
    if (!z)
        return std::nullopt;
    // The lookup uses no flags, so the name must match the stored UTF-8 name exactly, folder path
    // and case included.
    const zip_int64_t i = zip_name_locate(z.get(), name.toUtf8().constData(), 0);
    if (i < 0) {
        setError(error, QStringLiteral("o arquivo não contém %1").arg(name));
        return std::nullopt;
    }
    return readIndex(z.get(), static_cast<zip_uint64_t>(i), limit, error);
}

std::optional<QStringList> extractAll(const Archive &z, const QString &folder, QString *error)
{
    if (!z)
        return std::nullopt;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    QList<std::pair<zip_uint64_t, QString>> files;
    QSet<QString> seen;
    // This first pass checks every name before anything is written, so one bad entry refuses the
    // whole archive.
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = entryName(z.get(), static_cast<zip_uint64_t>(i));
        if (!zipEntryNameIsSafe(name)) {
            setError(error, QStringLiteral("a entrada \"%1\" sairia da pasta de destino").arg(name));
            return std::nullopt;
        }
        // A trailing '/' marks a folder entry, which has no data to write.
        if (name.endsWith(u'/'))
            continue;
        const QString base = name.section(u'/', -1);
        // Folders are flattened to base names, so "a/x.txt" and "b/x.txt" would collide and are
        // refused. A base name of "." would name the target folder itself.
        if (base == u"." || seen.contains(base)) {
            setError(error, QStringLiteral("a entrada \"%1\" repete um nome").arg(name));
            return std::nullopt;
        }
        seen.insert(base);
        files.append({static_cast<zip_uint64_t>(i), base});
    }
    QStringList written;
    // Removes only the files this run wrote, looked up by base name inside `folder`.
    const auto undo = [&] {
        for (const QString &w : written)
            QFile::remove(QDir(folder).filePath(w));
    };
    for (const auto &[index, base] : files) {
        const QString target = QDir(folder).filePath(base);
        // A file already present is skipped: it is neither overwritten nor added to `written`, so
        // undo never deletes it.
        if (QFileInfo::exists(target))
            continue;
        // Each extracted entry is capped at 1 GiB (2^30 bytes).
        const std::optional<QByteArray> data = readIndex(z.get(), index, qint64(1) << 30, error);
        if (!data) {
            undo();
            return std::nullopt;
        }
        // Writing to "<name>.parcial" and renaming afterwards means a half-written file never
        // appears under its final name.
        const QString temp = target + QStringLiteral(".parcial");
        QFile out(temp);
        const bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(*data) == data->size() && out.flush();
        out.close();
        // out.error() catches a failure reported by close() after the write and flush had
        // succeeded.
        if (!ok || out.error() != QFileDevice::NoError || !QFile::rename(temp, target)) {
            QFile::remove(temp);
            undo();
            setError(error, QStringLiteral("não foi possível gravar %1 (%2)").arg(base, out.errorString()));
            return std::nullopt;
        }
        written << base;
    }
    return written;
}

}   // namespace

std::optional<QStringList> zipEntryNames(const QString &archive, QString *error) { return entryNames(openArchive(archive, error)); }

std::optional<QStringList> zipEntryNames(const QByteArray &contents, QString *error) { return entryNames(openBuffer(contents, error)); }

std::optional<QByteArray> zipReadEntry(const QString &archive, const QString &name, qint64 limit, QString *error)
{
    return readEntry(openArchive(archive, error), name, limit, error);
}

std::optional<QByteArray> zipReadEntry(const QByteArray &contents, const QString &name, qint64 limit, QString *error)
{
    return readEntry(openBuffer(contents, error), name, limit, error);
}

std::optional<QStringList> zipExtractAll(const QString &archive, const QString &folder, QString *error)
{
    return extractAll(openArchive(archive, error), folder, error);
}

std::optional<QStringList> zipExtractAll(const QByteArray &contents, const QString &folder, QString *error)
{
    return extractAll(openBuffer(contents, error), folder, error);
}

bool zipCreate(const QString &archive, const QList<std::pair<QString, QByteArray>> &entries, QString *error)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        setError(error, QStringLiteral("não foi possível criar %1").arg(archive));
        return false;
    }
    // libzip copies nothing until zip_close: the contents must outlive it.
    for (const auto &[name, data] : entries) {
        zip_source_t *src = zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        // ZIP_FL_OVERWRITE lets a later entry with the same name replace an earlier one instead of
        // failing.
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // When zip_file_add fails, the archive has not taken the source, so it is freed here.
            if (src)
                zip_source_free(src);
            setError(error, QString::fromUtf8(zip_strerror(z)));
            zip_discard(z);
            return false;
        }
    }
    // The entries' bytes are actually read and compressed here, which is why the data in `entries`
    // must still be alive at this point.
    if (zip_close(z) != 0) {
        setError(error, QString::fromUtf8(zip_strerror(z)));
        zip_discard(z);
        return false;
    }
    return true;
}

}   // namespace platform
