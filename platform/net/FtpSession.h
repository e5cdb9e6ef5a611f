#pragma once

#include "platform/net/CurlSetup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QCryptographicHash;
class QIODevice;
typedef void CURL;
typedef void CURLSH;
typedef void CURLM;
struct curl_slist;

namespace platform {

// Time limits of every exchange operation, so that a server that stops
// answering ends the operation with an error instead of freezing the window.
struct NetLimits {
    long connectSeconds = 15;    // TCP connect and login greeting
    long responseSeconds = 30;   // any single reply of the server
    long stallSeconds = 30;      // a transfer moving less than one byte per second this long
};

// How a session protects the login and the files on the way: explicit TLS
// (AUTH TLS) on the control and every data connection, the server's
// certificate and name checked against the system's CAs or against `caFile`;
// plain FTP only when `plain` says so.
struct FtpSecurity {
    bool plain = false;
    QString caFile;
};

// What kind of failure ended an operation: who is to see to it.
enum class FtpFailure {
    None,
    Connection,     // connect, login, a time limit, a transfer cut short
    Refused,        // the server answered a command with 4xx/5xx
    NotPlainFile,   // no plain file under that name (a folder, or removed meanwhile)
    Local,          // the local file (or the CA file) could not be read, created or written
    TooLarge,       // the file is larger than the fetch allows
    Untrusted,      // the server's certificate is not trusted or not for its name
    NoTls,          // the server does not offer TLS and plain FTP is not allowed
};

// One FTP session over libcurl: log in, work in one folder, quit. Every
// operation reuses the same control connection; names are plain file names
// inside the folder. Files travel in binary mode, byte for byte. Nothing
// here throws: an operation gives false (or no listing) and leaves the
// reason in errorText() and its kind in failure().
class FtpSession {
public:
    // `hostPort` is "host" or "host:port" (21 by default); `folder` is the
    // path from the server's root ("/" + folder). A server whose account
    // sees the folder only under its login folder is taken that way, and
    // folderFromLogin() tells so.
    FtpSession(const QString &hostPort, const QString &user, const QString &password, const QString &folder, const FtpSecurity &security,
               NetLimits limits = {});
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Connects, logs in and changes to the folder.
    bool connect();
    // The folder was found under the login folder, not from the root.
    bool folderFromLogin() const { return fromLogin_; }
    bool isConnected() const { return connected_; }
    // "conexão segura (TLS)" or "texto simples": the mode failures name.
    QString modeText() const;

    // The names in the folder (name-only listing). An empty folder, or a
    // server that answers 450/550 to the listing of an empty folder, is an
    // empty list; any other failure is no list at all.
    std::optional<QStringList> list();

    // Fetches a remote file into `localPath`, replacing it; a file larger
    // than `maxBytes` is refused (TooLarge). A failed fetch leaves no local file.
    // `digest`, when given, takes every byte as it arrives, so that the file
    // need not be read again to be hashed.
    bool get(const QString &remoteName, const QString &localPath, qint64 maxBytes, QCryptographicHash *digest = nullptr);

    // The size the server gives for a remote file (SIZE); nothing when it
    // gives none (failure() tells whether the session failed as well).
    std::optional<qint64> size(const QString &remoteName);

    // Puts a local file under `remoteName`. The data goes to a temporary
    // name that no exchange mask matches and is renamed when complete, so a
    // receiver never sees a half-written file; a failed put removes it. A
    // file already under that name is replaced, also on servers that refuse
    // to rename onto an existing name.
    bool put(const QString &localPath, const QString &remoteName);
    // The same for a small content made in memory (a signature): no local file.
    bool putData(const QByteArray &content, const QString &remoteName);

    bool remove(const QString &remoteName);

    // Ends the session (QUIT). Also done by the destructor.
    void quit();

    // Called during transfers with bytes done and expected (0 when unknown);
    // returning false cancels the transfer, which then fails.
    std::function<bool(qint64 done, qint64 total)> progress;
    void cancel() { cancelled_ = true; }
    bool wasCancelled() const { return cancelled_; }

    QString errorText() const { return error_; }
    FtpFailure failure() const { return failure_; }
    // Server reply code of the last operation (0 when none).
    long lastReply() const { return reply_; }

    // Folder texts that would let a name or a path escape into a command.
    static bool isSafeFolder(const QString &folder);

    // Times the control connection was replaced after a stalled transfer.
    int renewals() const { return renewals_; }

    // The name a put writes first: "TMP" + yyyyMMddHHmmss (UTC) + "-" + pid
    // + "-" + name, so that one left behind can be told old by its name.
    static QString temporaryName(const QString &name, const QDateTime &moment, qint64 pid);
    // The moment (UTC) such a name was made; nothing for any other name.
    static std::optional<QDateTime> temporaryMoment(const QString &name);

private:
    void prepare(const QString &url);
    bool perform(const QString &what);
    bool fail(FtpFailure kind, const QString &text);
    bool failSetup(const QString &what);
    QString url(const QString &name) const;
    bool renameOver(const QString &temporary, const QString &remoteName);
    bool putFrom(QIODevice &source, qint64 size, const QString &remoteName);
    QByteArray inFolder(const QString &name) const;
    void renewIfStalled();
    QString tlsCause(int code) const;
    int run();
    void dropConnection();

    CURL *curl_ = nullptr;
    CURLM *multi_ = nullptr;
    // TLS sessions outlive the handle, so a fresh connection resumes one
    // rather than negotiating anew.
    CURLSH *share_ = nullptr;
    FtpSecurity security_;
    QByteArray caFile_;
    QString host_;
    unsigned port_ = 21;
    QByteArray user_;
    QByteArray password_;
    QString folder_;
    NetLimits limits_;
    bool connected_ = false;
    bool fromLogin_ = false;
    FtpFailure failure_ = FtpFailure::None;
    bool cancelled_ = false;
    long reply_ = 0;
    int lastCode_ = 0;   // libcurl's code of the last operation
    int renewals_ = 0;
    QString error_;
    char errorBuffer_[256] = {};
    // The libcurl calls of the operation being prepared and run.
    CurlSetup setup_;
    ::curl_slist *quote_ = nullptr;
};

// Fetches a page over HTTP(S) without caches; nothing when it cannot be
// fetched (the reason in `error`).
std::optional<QByteArray> httpGet(const QString &url, QString *error, NetLimits limits = {});

}   // namespace platform
