#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

typedef void CURL;
struct curl_slist;

namespace platform {

// Time limits of every exchange operation, so that a server that stops
// answering ends the operation with an error instead of freezing the window.
struct NetLimits {
    long connectSeconds = 15;    // TCP connect and login greeting
    long responseSeconds = 30;   // any single reply of the server
    long stallSeconds = 30;      // a transfer moving less than one byte per second this long
};

// One FTP session over libcurl: log in, work in one folder, quit. Every
// operation reuses the same control connection; names are plain file names
// inside the folder. Nothing here throws: an operation gives false (or no
// listing) and leaves the reason in errorText().
class FtpSession {
public:
    // `hostPort` is "host" or "host:port" (21 by default); `folder` is the
    // path from the login folder (the root of the exchange account).
    FtpSession(const QString &hostPort, const QString &user, const QString &password, const QString &folder, NetLimits limits = {});
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Connects, logs in and changes to the folder.
    bool connect();
    bool isConnected() const { return connected_; }

    // The names in the folder (name-only listing). An empty folder, or a
    // server that answers 450/550 to the listing of an empty folder, is an
    // empty list; any other failure is no list at all.
    std::optional<QStringList> list();

    // Fetches a remote file into `localPath`, replacing it. Text files
    // (type A) arrive with line feeds only.
    bool get(const QString &remoteName, const QString &localPath, bool text);

    // Puts a local file under `remoteName`. The data goes to a temporary
    // name that no exchange mask matches and is renamed when complete, so a
    // receiver never sees a half-written file; a failed put removes it.
    bool put(const QString &localPath, const QString &remoteName, bool text);

    bool remove(const QString &remoteName);

    // Ends the session (QUIT). Also done by the destructor.
    void quit();

    // Called during transfers with bytes done and expected (0 when unknown);
    // returning false cancels the transfer, which then fails.
    std::function<bool(qint64 done, qint64 total)> progress;
    void cancel() { cancelled_ = true; }
    bool wasCancelled() const { return cancelled_; }

    QString errorText() const { return error_; }
    // Server reply code of the last operation (0 when none).
    long lastReply() const { return reply_; }

    // Folder texts that would let a name or a path escape into a command.
    static bool isSafeFolder(const QString &folder);

    // Times the control connection was replaced after a stalled transfer.
    int renewals() const { return renewals_; }

private:
    void prepare(const QString &url);
    bool perform(const char *what);
    QString url(const QString &name) const;
    QByteArray inFolder(const QString &name) const;
    void renewIfStalled();
    void freshConnection();

    CURL *curl_ = nullptr;
    QString host_;
    unsigned port_ = 21;
    QByteArray user_;
    QByteArray password_;
    QString folder_;
    NetLimits limits_;
    bool connected_ = false;
    bool cancelled_ = false;
    long reply_ = 0;
    int renewals_ = 0;
    QString error_;
    char errorBuffer_[256] = {};
    ::curl_slist *quote_ = nullptr;
};

// Fetches a page over HTTP(S) without caches; nothing when it cannot be
// fetched (the reason in `error`).
std::optional<QByteArray> httpGet(const QString &url, QString *error, NetLimits limits = {});

}   // namespace platform
