/*
 * Replaces a file whole or not at all through a temporary beside it. open() creates a hidden
 * mkostemp file, writeData() loops raw write() calls on its descriptor, and commit() sets the
 * final mode, then fsyncs, closes, renames over the target and syncs the folder. The first error
 * is kept in errno_ and in a Portuguese text; after it, writes return -1 and commit() removes the
 * temporary. The destructor removes any temporary still present, so an object never committed
 * leaves the target untouched. writeFileSafely and copyFileSafely drive one object through open,
 * write and commit.
 */
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// OwnerOnly always gives 0600. Keep copies an existing target's permission bits; with no target it
// uses 0666 less the umask, so umask 022 gives 0644.
mode_t finalMode(const QByteArray &target, SafeFile::Access access)
{
    if (access == SafeFile::Access::OwnerOnly)
        return S_IRUSR | S_IWUSR;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and restored straight away.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename itself must reach the disk too; a folder that cannot be synced
// (some network mounts) still holds the new name.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}   // namespace

QString causeOfWriteError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("disco cheio");
    case EDQUOT:
        return QStringLiteral("cota de disco esgotada");
    case EFBIG:
        return QStringLiteral("arquivo maior que o limite permitido");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de escrita");
    case EROFS:
        return QStringLiteral("disco somente para leitura");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe");
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome");
    case EIO:
        return QStringLiteral("erro de entrada e saída no disco");
    default:
        return QStringLiteral("erro do sistema");
    }
}

SafeFile::SafeFile(QString target, Access access) : target_(std::move(target)), access_(access)
{
    // A link is followed, so the file it names is replaced, not the link.
    const QFileInfo info(target_);
    // A dangling link has no canonical path, so in that case the link's own path stays the target.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target_ = info.canonicalFilePath();
}

SafeFile::~SafeFile() { removeTemporary(); }

bool SafeFile::open(OpenMode mode)
{
    // Only a write-only open of a closed object is accepted; any read mode or a second open
    // returns false.
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly))
        return false;
    errno_ = 0;
    errorText_.clear();
    const QFileInfo info(target_);
    // The temporary sits in the target's folder so the rename stays on one filesystem: /d/a.txt
    // gives /d/.a.txt.XXXXXX, and mkostemp fills in the X's.
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file 0600: no moment in which others may read it.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail(errno);
        return false;
    }
    temporary_ = QFile::decodeName(pattern);
    // Unbuffered passes each write() straight to writeData, so a failure shows at the call that
    // met it.
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 SafeFile::writeData(const char *data, qint64 size)
{
    // After the first failure every write returns -1, so a later success cannot hide a gap in the
    // content.
    if (fd_ < 0 || errno_ != 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n < 0) {
            // An interrupted write is retried, and a short write goes on from where it stopped.
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        done += n;
    }
    return done;
}

bool SafeFile::commit()
{
    // A device its user closed still commits: the descriptor is ours.
    if (fd_ < 0) {
        if (errorText_.isEmpty())
            fail(EBADF);
        return false;
    }
    const QByteArray target = QFile::encodeName(target_);
    // Each step runs only while no error is recorded, so the first failure stops the chain and is
    // the one errorText reports.
    if (errno_ == 0 && ::fchmod(fd_, finalMode(target, access_)) != 0)
        fail(errno);
    if (errno_ == 0 && ::fsync(fd_) != 0)
        fail(errno);
    if (errno_ == 0) {
        const int fd = fd_;
        // fd_ is cleared before close, so removeTemporary does not close the descriptor a second
        // time even when close reports an error.
        fd_ = -1;
        if (::close(fd) != 0)
            fail(errno);
    }
    if (errno_ == 0 && ::rename(QFile::encodeName(temporary_).constData(), target.constData()) != 0)
        fail(errno);
    if (errno_ != 0) {
        discard();
        return false;
    }
    // After the rename the file is the target, so it must no longer be unlinked by removeTemporary
    // or the destructor.
    temporary_.clear();
    syncFolder(QFile::encodeName(QFileInfo(target_).absolutePath()));
    if (isOpen())
        QIODevice::close();
    return true;
}

void SafeFile::discard()
{
    removeTemporary();
    if (isOpen())
        QIODevice::close();
}

void SafeFile::fail(int error)
{
    // Only the first error is kept; later calls leave errno_ and the text unchanged.
    if (errno_ != 0)
        return;
    errno_ = error;
    const QFileInfo info(target_);
    errorText_ = QStringLiteral("Não foi possível gravar o arquivo \"%1\" na pasta \"%2\": %3 (%4).")
                     .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), causeOfWriteError(error), qt_error_string(error));
    setErrorString(errorText_);
}

void SafeFile::removeTemporary()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
}

bool writeFileSafely(const QString &target, const QByteArray &content, QString *error, SafeFile::Access access)
{
    SafeFile f(target, access);
    // If open, the full write or commit fails, the reason is already in errorText, and the
    // destructor removes any temporary.
    if (f.open() && f.write(content) == content.size() && f.commit())
        return true;
    if (error)
        *error = f.errorText();
    return false;
}

bool copyFileSafely(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(source, in.errorString());
        return false;
    }
    SafeFile out(target);
    if (out.open()) {
        // Reads blocks of 64 KiB until the source yields nothing or a write has failed. An empty
        // block means either the end or a read error, which the check below tells apart.
        while (!out.failed()) {
            const QByteArray block = in.read(1 << 16);
            if (block.isEmpty())
                break;
            out.write(block);
        }
        if (in.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(source, in.errorString());
            // Returning here leaves out uncommitted, so its destructor deletes the temporary and
            // the target stays as it was.
            return false;
        }
        if (out.commit())
            return true;
    }
    if (error)
        *error = out.errorText();
    return false;
}

}   // namespace platform
