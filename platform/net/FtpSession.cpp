#include "net/FtpSession.h"

#include "db/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace platform {

namespace {

// libcurl is set up once per process, before any handle exists.
void initCurl()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

bool safeName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}

struct Sink {
    QByteArray *memory = nullptr;
    QFile *file = nullptr;
    bool text = false;
    bool pendingCr = false;
    bool failed = false;

    void write(const char *data, size_t size)
    {
        if (memory) {
            memory->append(data, static_cast<qsizetype>(size));
            return;
        }
        if (!text) {
            failed |= file->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size);
            return;
        }
        // Type A sends CR LF; the files are kept with line feeds only. A CR
        // at the end of one block may pair with a LF at the start of the next.
        QByteArray out;
        out.reserve(static_cast<qsizetype>(size) + 1);
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (pendingCr) {
                pendingCr = false;
                if (c != '\n')
                    out += '\r';
            }
            if (c == '\r')
                pendingCr = true;
            else
                out += c;
        }
        failed |= file->write(out) != out.size();
    }
    void finish()
    {
        if (pendingCr && file)
            failed |= file->write("\r", 1) != 1;
        pendingCr = false;
    }
};

size_t writeSink(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    sink->write(data, size * count);
    return sink->failed ? 0 : size * count;
}

size_t readFile(char *buffer, size_t size, size_t count, void *user)
{
    auto *file = static_cast<QFile *>(user);
    const qint64 n = file->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

int transferInfo(void *user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto *session = static_cast<FtpSession *>(user);
    if (session->wasCancelled())
        return 1;
    if (session->progress) {
        const bool up = ulTotal > 0 || ulNow > 0;
        if (!session->progress(up ? ulNow : dlNow, up ? ulTotal : dlTotal)) {
            session->cancel();
            return 1;
        }
    }
    return 0;
}

}   // namespace

FtpSession::FtpSession(const QString &hostPort, const QString &user, const QString &password, const QString &folder, NetLimits limits)
    : user_(user.toUtf8()), password_(password.toUtf8()), limits_(limits)
{
    initCurl();
    auto [host, port] = splitHostPort(hostPort, 21);
    host_ = host;
    port_ = port;
    folder_ = folder;
    while (folder_.startsWith(u'/'))
        folder_.remove(0, 1);
    while (folder_.endsWith(u'/'))
        folder_.chop(1);
}

FtpSession::~FtpSession()
{
    quit();
    password_.fill('\0');
}

bool FtpSession::isSafeFolder(const QString &folder)
{
    for (const QChar c : folder)
        if (c == u'\r' || c == u'\n' || c == QChar(0) || c == u'\\')
            return false;
    return !folder.split(u'/').contains(QStringLiteral(".."));
}

QString FtpSession::url(const QString &name) const
{
    // From the login folder: the exchange area's root for an anonymous or
    // confined account, whatever the server shows as its full path.
    QString path = QStringLiteral("/");
    if (!folder_.isEmpty())
        path += QString::fromLatin1(QUrl::toPercentEncoding(folder_, "/")) + u'/';
    path += QString::fromLatin1(QUrl::toPercentEncoding(name));
    return QStringLiteral("ftp://%1:%2%3").arg(host_).arg(port_).arg(path);
}

QByteArray FtpSession::inFolder(const QString &name) const
{
    // Sent after libcurl has changed to the folder (post-transfer commands).
    return name.toUtf8();
}

void FtpSession::prepare(const QString &address)
{
    if (!curl_)
        curl_ = curl_easy_init();
    // A reset keeps the open connection: the session goes on.
    curl_easy_reset(curl_);
    if (quote_) {
        curl_slist_free_all(quote_);
        quote_ = nullptr;
    }
    errorBuffer_[0] = '\0';
    curl_easy_setopt(curl_, CURLOPT_URL, address.toUtf8().constData());
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.constData());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.responseSeconds);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, transferInfo);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
}

bool FtpSession::perform(const char *what)
{
    const CURLcode rc = curl_easy_perform(curl_);
    reply_ = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply_);
    if (rc == CURLE_OK) {
        error_.clear();
        return true;
    }
    const QString detail = errorBuffer_[0] ? QString::fromUtf8(errorBuffer_) : QString::fromUtf8(curl_easy_strerror(rc));
    error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), detail);
    return false;
}

bool FtpSession::connect()
{
    cancelled_ = false;
    if (!isSafeFolder(folder_)) {
        error_ = QStringLiteral("pasta inválida: %1").arg(folder_);
        return false;
    }
    prepare(url({}));
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    connected_ = perform("conexão");
    return connected_;
}

std::optional<QStringList> FtpSession::list()
{
    QByteArray data;
    Sink sink;
    sink.memory = &data;
    prepare(url({}));
    freshConnection();
    curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, writeSink);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    if (!perform("listagem")) {
        // Some servers refuse to list an empty folder.
        if (reply_ == 450 || reply_ == 550)
            return QStringList();
        return std::nullopt;
    }
    renewIfStalled();
    QStringList names;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names << QString::fromUtf8(line);
    }
    return names;
}

bool FtpSession::get(const QString &remoteName, const QString &localPath, bool text)
{
    if (!safeName(remoteName)) {
        error_ = QStringLiteral("nome inválido: %1").arg(remoteName);
        return false;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("%1: %2").arg(localPath, file.errorString());
        return false;
    }
    Sink sink;
    sink.file = &file;
    sink.text = text;
    prepare(url(remoteName));
    curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    freshConnection();
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, writeSink);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &sink);
    bool ok = perform("recepção");
    sink.finish();
    if (ok && (sink.failed || !file.flush())) {
        error_ = QStringLiteral("%1: %2").arg(localPath, file.errorString());
        ok = false;
    }
    file.close();
    if (!ok)
        QFile::remove(localPath);
    else
        renewIfStalled();
    return ok;
}

bool FtpSession::put(const QString &localPath, const QString &remoteName, bool text)
{
    if (!safeName(remoteName)) {
        error_ = QStringLiteral("nome inválido: %1").arg(remoteName);
        return false;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("%1: %2").arg(localPath, file.errorString());
        return false;
    }
    // No exchange mask matches this name, so no receiver takes the file
    // before it is whole and renamed.
    const QString temporary = QStringLiteral("TMP%1-%2").arg(QCoreApplication::applicationPid()).arg(remoteName);
    prepare(url(temporary));
    quote_ = curl_slist_append(quote_, ("RNFR " + inFolder(temporary)).constData());
    quote_ = curl_slist_append(quote_, ("RNTO " + inFolder(remoteName)).constData());
    curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, quote_);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(curl_, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    if (perform("envio")) {
        renewIfStalled();
        return true;
    }
    // Best effort: the session may be gone with the failure.
    const QString why = error_;
    const long reply = reply_;
    const bool wasCancelled = cancelled_;
    cancelled_ = false;
    prepare(url({}));
    quote_ = curl_slist_append(quote_, ("*DELE " + inFolder(temporary)).constData());
    curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, quote_);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, 5L);
    perform("remoção do arquivo temporário");
    error_ = why;
    reply_ = reply;
    cancelled_ = wasCancelled;
    return false;
}

bool FtpSession::remove(const QString &remoteName)
{
    if (!safeName(remoteName)) {
        error_ = QStringLiteral("nome inválido: %1").arg(remoteName);
        return false;
    }
    prepare(url({}));
    quote_ = curl_slist_append(quote_, ("DELE " + inFolder(remoteName)).constData());
    curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, quote_);
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    return perform("remoção");
}

void FtpSession::freshConnection()
{
    // Fetches and listings, on a reused control connection, stalled about a
    // second on a third of the files (vsftpd and pyftpdlib alike, whether
    // the wait came before or after the data); a login of their own costs a
    // few milliseconds here and never stalls.
    curl_easy_setopt(curl_, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl_, CURLOPT_FORBID_REUSE, 1L);
}

void FtpSession::renewIfStalled()
{
    // libcurl 7.x, reusing a control connection, can read the server's reply
    // to the next command together with the 226 of a transfer and then wait
    // out its one-second poll before looking at what it already holds; once
    // that happens it tends to repeat on every following command of the
    // connection. A transfer that waited that long ends the connection: the
    // next operation logs in afresh (a few milliseconds here).
    // The wait shows before the data flows or after it, while the closing
    // reply is awaited: the whole operation is what counts.
    curl_off_t total = 0;
    if (curl_easy_getinfo(curl_, CURLINFO_TOTAL_TIME_T, &total) == CURLE_OK && total > 500000) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
        ++renewals_;
    }
}

void FtpSession::quit()
{
    if (curl_) {
        // Cleaning the handle up sends QUIT on the open connection.
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
    if (quote_) {
        curl_slist_free_all(quote_);
        quote_ = nullptr;
    }
    connected_ = false;
}

std::optional<QByteArray> httpGet(const QString &url, QString *error, NetLimits limits)
{
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        if (error)
            *error = QStringLiteral("sem memória");
        return std::nullopt;
    }
    QByteArray body;
    Sink sink;
    sink.memory = &body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    struct curl_slist *headers = nullptr;
    // The page gives the time of the moment: no cache may answer for it.
    headers = curl_slist_append(headers, "Accept: text/html, */*");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.responseSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        if (error)
            *error = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        return std::nullopt;
    }
    return body;
}

}   // namespace platform
