#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace platform {

// A file replaced whole or not at all. The content goes to a temporary file
// in the target's folder; commit() checks that every byte reached the disk
// (write, fsync, close) before the rename. Any failure removes the temporary
// and leaves the old file as it was. QSaveFile alone is not enough: after a
// flush that failed on a full disk its commit() may still rename the cut
// file over the old one.
class SafeFile : public QIODevice {
public:
    enum class Access {
        Keep,        // an existing file's mode, else the usual one (umask)
        OwnerOnly,   // 0600 from the first byte: the file holds secrets
    };

    explicit SafeFile(QString target, Access access = Access::Keep);
    ~SafeFile() override;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Write-only; creates the temporary.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // Makes the written content the target's; false keeps the old file.
    bool commit();
    // Drops what was written; the old file stays.
    void discard();

    QString target() const { return target_; }
    bool failed() const { return errno_ != 0; }
    // Portuguese, naming the file, its folder and the cause, the system's
    // own text after it.
    QString errorText() const { return errorText_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(int error);
    void removeTemporary();

    QString target_;
    Access access_;
    QString temporary_;
    int fd_ = -1;
    int errno_ = 0;
    QString errorText_;
};

// The whole `content` into `target` through a SafeFile; false with the
// reason in `error`.
bool writeFileSafely(const QString &target, const QByteArray &content, QString *error, SafeFile::Access access = SafeFile::Access::Keep);

// A copy of `source` made the same way; a source that cannot be read is
// named in `error` too.
bool copyFileSafely(const QString &source, const QString &target, QString *error);

// "disco cheio", "sem permissão de escrita", ... for an errno value.
QString causeOfWriteError(int error);

}   // namespace platform
