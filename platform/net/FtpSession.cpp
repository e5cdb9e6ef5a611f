#include "platform/net/FtpSession.h"

#include "platform/db/Connection.h"
#include "platform/net/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <curl/curl.h>

namespace platform {

// The session's options are checked: a refusal fails the operation.
#define SET(option, value) VEXA_CURL_SETOPT(setup_, curl_, option, value)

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
    QCryptographicHash *digest = nullptr;
    qint64 limit = -1;   // bytes a fetch may bring; -1 no limit
    qint64 count = 0;
    bool tooLarge = false;
    bool failed = false;
    int localErrno = 0;

    void write(const char *data, size_t size)
    {
        count += static_cast<qint64>(size);
        // A server may not announce the size, or announce less than it sends.
        if (limit >= 0 && count > limit) {
            tooLarge = true;
            failed = true;
            return;
        }
        if (digest)
            digest->addData(QByteArrayView(data, static_cast<qsizetype>(size)));
        if (memory) {
            memory->append(data, static_cast<qsizetype>(size));
            return;
        }
        errno = 0;
        if (file->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            failed = true;
            localErrno = errno;
        }
    }
};

size_t writeSink(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    sink->write(data, size * count);
    return sink->failed ? 0 : size * count;
}

size_t readSource(char *buffer, size_t size, size_t count, void *user)
{
    auto *source = static_cast<QIODevice *>(user);
    const qint64 n = source->read(buffer, static_cast<qint64>(size * count));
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

FtpSession::FtpSession(const QString &hostPort, const QString &user, const QString &password, const QString &folder,
                       const FtpSecurity &security, NetLimits limits)
    : security_(security), caFile_(QFile::encodeName(security.caFile)), user_(user.toUtf8()), password_(password.toUtf8()), limits_(limits)
{
    initCurl();
    if (!security_.plain) {
        share_ = curl_share_init();
        // Only a saving: without it every connection negotiates anew.
        if (share_ && curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
            qCWarning(lcFtp) << "TLS sessions not shared: libcurl refused CURLSHOPT_SHARE";
            curl_share_cleanup(share_);
            share_ = nullptr;
        }
    }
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
    if (share_)
        curl_share_cleanup(share_);
    password_.fill('\0');
}

QString FtpSession::modeText() const { return security_.plain ? QStringLiteral("texto simples") : QStringLiteral("conexão segura (TLS)"); }

bool FtpSession::isSafeFolder(const QString &folder)
{
    for (const QChar c : folder)
        if (c == u'\r' || c == u'\n' || c == QChar(0) || c == u'\\')
            return false;
    return !folder.split(u'/').contains(QStringLiteral(".."));
}

QString FtpSession::url(const QString &name) const
{
    // "%2F" starts the path at the server's root; without it libcurl takes
    // it from the login folder.
    const QString folder = folder_.isEmpty() ? QString() : QString::fromLatin1(QUrl::toPercentEncoding(folder_, "/")) + u'/';
    QString path = fromLogin_ ? u'/' + folder : QStringLiteral("/%2F") + (folder.isEmpty() ? QStringLiteral("/") : folder);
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
    setup_.clear();
    if (quote_) {
        curl_slist_free_all(quote_);
        quote_ = nullptr;
    }
    errorBuffer_[0] = '\0';
    if (!curl_)
        curl_ = curl_easy_init();
    if (!curl_) {
        setup_.take(CURLE_OUT_OF_MEMORY, "curl_easy_init");
        return;
    }
    // A reset keeps the open connection: the session goes on.
    curl_easy_reset(curl_);
    SET(CURLOPT_URL, address.toUtf8().constData());
    SET(CURLOPT_USERNAME, user_.constData());
    SET(CURLOPT_PASSWORD, password_.constData());
    SET(CURLOPT_NOSIGNAL, 1L);
    SET(CURLOPT_ERRORBUFFER, errorBuffer_);
    SET(CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    SET(CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.responseSeconds);
    SET(CURLOPT_LOW_SPEED_LIMIT, 1L);
    SET(CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    SET(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    SET(CURLOPT_NOPROGRESS, 0L);
    SET(CURLOPT_XFERINFOFUNCTION, transferInfo);
    SET(CURLOPT_XFERINFODATA, this);
    if (!security_.plain) {
        SET(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        SET(CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        SET(CURLOPT_SSL_VERIFYPEER, 1L);
        SET(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile_.isEmpty())
            SET(CURLOPT_CAINFO, caFile_.constData());
        if (share_)
            SET(CURLOPT_SHARE, share_);
        // libcurl 7.88 closes an upload's TLS 1.3 data connection with the
        // server's session ticket unread; the reset that follows costs the
        // server the file's tail (426). TLS 1.2 ends it cleanly.
        SET(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
    }
}

QString FtpSession::tlsCause(int code) const
{
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor não oferece conexão segura (TLS)");
    case CURLE_PEER_FAILED_VERIFICATION:
        return security_.caFile.isEmpty()
                   ? QStringLiteral("o certificado do servidor %1 não é de confiança: não foi emitido por uma autoridade "
                                    "reconhecida por este computador ou não é deste servidor")
                         .arg(host_)
                   : QStringLiteral("o certificado do servidor %1 não é de confiança: não foi emitido pela autoridade do "
                                    "arquivo %2 ou não é deste servidor")
                         .arg(host_, QDir::toNativeSeparators(security_.caFile));
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("o arquivo de autoridades certificadoras %1 não pôde ser lido")
            .arg(QDir::toNativeSeparators(security_.caFile));
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("a negociação da conexão segura (TLS) com o servidor falhou");
    default:
        return {};
    }
}

bool FtpSession::fail(FtpFailure kind, const QString &text)
{
    failure_ = kind;
    error_ = text;
    return false;
}

bool FtpSession::failSetup(const QString &what)
{
    qCWarning(lcFtp).noquote() << what << "| libcurl refused" << setup_.call << "code" << setup_.code;
    // This computer's libcurl, not the line nor the server.
    return fail(FtpFailure::Local, QStringLiteral("%1: não foi possível preparar a operação: %2").arg(what, setup_.text()));
}

int FtpSession::run()
{
    if (!multi_)
        multi_ = curl_multi_init();
    if (!multi_) {
        setup_.take(CURLM_OUT_OF_MEMORY, "curl_multi_init", true);
        return CURLE_OUT_OF_MEMORY;
    }
    if (const CURLMcode added = curl_multi_add_handle(multi_, curl_); added != CURLM_OK) {
        setup_.take(added, "curl_multi_add_handle", true);
        return CURLE_FAILED_INIT;
    }
    int running = 1;
    CURLMcode mc = CURLM_OK;
    const char *step = "curl_multi_perform";
    while (running && mc == CURLM_OK) {
        step = "curl_multi_perform";
        mc = curl_multi_perform(multi_, &running);
        // libcurl 7.88 can leave a reply it already holds (read with the end
        // of a transfer, or on the control connection while it sets up a TLS
        // data connection) until a timer wakes it: 200 ms to a second per
        // transfer, and why every transfer once logged in afresh. Looking
        // again every few milliseconds takes the reply as it comes, and the
        // session keeps its one login (one TLS handshake on the control
        // connection).
        if (running && mc == CURLM_OK) {
            step = "curl_multi_poll";
            mc = curl_multi_poll(multi_, nullptr, 0, 2, nullptr);
        }
    }
    // A refusal of the multi interface is this computer's, not the line's.
    setup_.take(mc, step, true);
    CURLcode rc = mc == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg *m = curl_multi_info_read(multi_, &left))
        if (m->msg == CURLMSG_DONE && m->easy_handle == curl_)
            rc = m->data.result;
    // Left in, the handle could not be added again for the next operation.
    if (const CURLMcode removed = curl_multi_remove_handle(multi_, curl_); removed != CURLM_OK) {
        setup_.take(removed, "curl_multi_remove_handle", true);
        dropConnection();
    }
    return rc;
}

void FtpSession::dropConnection()
{
    // The connection lives in the multi handle's cache: cleaning it up closes
    // the connection (QUIT when it is still open).
    if (curl_) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
    if (multi_) {
        if (const CURLMcode mc = curl_multi_cleanup(multi_); mc != CURLM_OK)
            qCWarning(lcFtp) << "connection cache not freed: libcurl refused curl_multi_cleanup, code" << mc;
        multi_ = nullptr;
    }
}

bool FtpSession::perform(const QString &what)
{
    reply_ = 0;
    if (!setup_.ok()) {
        lastCode_ = setup_.multi ? CURLE_FAILED_INIT : setup_.code;
        return failSetup(what);
    }
    qCDebug(lcFtp).noquote() << what << "|" << modeText();
    const CURLcode rc = static_cast<CURLcode>(run());
    lastCode_ = rc;
    // Only the code is missing then: what the server did stays done, and a
    // failure keeps its own cause.
    if (curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply_) != CURLE_OK) {
        reply_ = 0;
        qCWarning(lcFtp).noquote() << what << "| reply code unknown: libcurl refused CURLINFO_RESPONSE_CODE";
    }
    if (!setup_.ok())
        return failSetup(what);
    if (rc == CURLE_OK) {
        qCDebug(lcFtp).noquote() << what << "| ok, resposta" << reply_;
        error_.clear();
        failure_ = FtpFailure::None;
        return true;
    }
    const QString detail = errorBuffer_[0] ? QString::fromUtf8(errorBuffer_) : QString::fromUtf8(curl_easy_strerror(rc));
    FtpFailure kind = FtpFailure::Connection;
    QString cause = QStringLiteral("a conexão com o servidor falhou ou foi interrompida");
    if (rc == CURLE_REMOTE_FILE_NOT_FOUND || (rc == CURLE_FTP_COULDNT_RETR_FILE && reply_ == 550)) {
        kind = FtpFailure::NotPlainFile;
        cause = QStringLiteral("não há um arquivo comum com este nome no servidor (é uma pasta ou foi removido)");
    } else if (rc == CURLE_FILESIZE_EXCEEDED) {
        kind = FtpFailure::TooLarge;
        cause = QStringLiteral("o arquivo é maior que o permitido");
    } else if (rc == CURLE_USE_SSL_FAILED) {
        kind = FtpFailure::NoTls;
        cause = tlsCause(rc);
    } else if (rc == CURLE_PEER_FAILED_VERIFICATION) {
        kind = FtpFailure::Untrusted;
        cause = tlsCause(rc);
    } else if (rc == CURLE_SSL_CACERT_BADFILE) {
        kind = FtpFailure::Local;
        cause = tlsCause(rc);
    } else if (rc == CURLE_SSL_CONNECT_ERROR) {
        cause = tlsCause(rc);
    } else if (rc == CURLE_LOGIN_DENIED) {
        cause = QStringLiteral("o servidor recusou o usuário ou a senha");
    } else if (reply_ >= 400 && rc != CURLE_OPERATION_TIMEDOUT && rc != CURLE_ABORTED_BY_CALLBACK) {
        kind = FtpFailure::Refused;
        cause = QStringLiteral("o servidor recusou a operação (resposta %1)").arg(reply_);
    }
    if (rc == CURLE_ABORTED_BY_CALLBACK && cancelled_)
        cause = QStringLiteral("interrompido");
    // Whether the line was protected is worth knowing whenever it failed.
    const bool onTheLine = kind == FtpFailure::Connection || kind == FtpFailure::Untrusted || kind == FtpFailure::NoTls;
    const QString where = onTheLine ? QStringLiteral("%1, em %2").arg(what, modeText()) : what;
    qCWarning(lcFtp).noquote() << what << "| curl" << static_cast<int>(rc) << detail << "| resposta" << reply_;
    return fail(kind, QStringLiteral("%1: %2 (%3)").arg(where, cause, detail));
}

bool FtpSession::connect()
{
    cancelled_ = false;
    if (!isSafeFolder(folder_))
        return fail(FtpFailure::Refused, QStringLiteral("Pasta inválida: %1").arg(folder_));
    const QString what = QStringLiteral("Conexão com o servidor %1, pasta /%2").arg(host_, folder_);
    fromLogin_ = false;
    prepare(url({}));
    SET(CURLOPT_NOBODY, 1L);
    connected_ = perform(what);
    if (!connected_ && failure_ == FtpFailure::Refused && !folder_.isEmpty()) {
        // Set up with the folder under the login folder: go on that way.
        const QString first = error_;
        const long reply = reply_;
        fromLogin_ = true;
        prepare(url({}));
        SET(CURLOPT_NOBODY, 1L);
        connected_ = perform(what);
        if (!connected_) {
            fromLogin_ = false;
            error_ = first;
            reply_ = reply;
            failure_ = FtpFailure::Refused;
        }
    }
    return connected_;
}

std::optional<QStringList> FtpSession::list()
{
    QByteArray data;
    Sink sink;
    sink.memory = &data;
    prepare(url({}));
    SET(CURLOPT_DIRLISTONLY, 1L);
    SET(CURLOPT_WRITEFUNCTION, writeSink);
    SET(CURLOPT_WRITEDATA, &sink);
    if (!perform(QStringLiteral("Listagem da pasta /%1").arg(folder_))) {
        // Some servers refuse to list an empty folder.
        if (reply_ == 450 || reply_ == 550) {
            error_.clear();
            failure_ = FtpFailure::None;
            return QStringList();
        }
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

bool FtpSession::get(const QString &remoteName, const QString &localPath, qint64 maxBytes, QCryptographicHash *digest)
{
    if (!safeName(remoteName))
        return fail(FtpFailure::Refused, QStringLiteral("Nome inválido: %1").arg(remoteName));
    const QString what = QStringLiteral("Recepção de %1").arg(remoteName);
    const QString folder = QDir::toNativeSeparators(QFileInfo(localPath).absolutePath());
    const auto localFault = [&](int error, const QString &reason) {
        if (error == ENOSPC)
            return fail(FtpFailure::Local, QStringLiteral("%1: a pasta %2 está cheia (sem espaço em disco)").arg(what, folder));
        return fail(FtpFailure::Local, QStringLiteral("%1: não foi possível gravar %2 (%3)").arg(what, localPath, reason));
    };
    QFile file(localPath);
    errno = 0;
    // Unbuffered: a full disk shows at the write that meets it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return localFault(errno, file.errorString());
    if (digest)
        digest->reset();
    Sink sink;
    sink.file = &file;
    sink.digest = digest;
    sink.limit = maxBytes;
    prepare(url(remoteName));
    // Binary: every byte arrives as it left. libcurl asks the SIZE first.
    SET(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    SET(CURLOPT_WRITEFUNCTION, writeSink);
    SET(CURLOPT_WRITEDATA, &sink);
    bool ok = perform(what);
    const auto tooLarge = [&] {
        curl_off_t announced = -1;
        // Not known: the count of bytes received speaks alone.
        if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK)
            announced = -1;
        const qint64 size = std::max<qint64>(announced, sink.count);
        const QString more = announced < 0 ? QStringLiteral("mais de ") : QString();
        return fail(FtpFailure::TooLarge,
                    QStringLiteral("%1: o arquivo tem %2%3 bytes, e o limite é de %4 bytes").arg(what, more).arg(size).arg(maxBytes));
    };
    if (sink.tooLarge || failure_ == FtpFailure::TooLarge) {
        ok = tooLarge();
    } else if (sink.failed) {
        ok = localFault(sink.localErrno, file.errorString());
    } else if (ok) {
        errno = 0;
        if (!file.flush())
            ok = localFault(errno, file.errorString());
    }
    file.close();
    if (!ok) {
        if (QFile::exists(localPath) && !QFile::remove(localPath))
            qCWarning(lcFtp) << "partial file not removed:" << QFileInfo(localPath).fileName();
    } else {
        qCDebug(lcFtp) << "received" << remoteName << sink.count << "bytes";
        renewIfStalled();
    }
    return ok;
}

std::optional<qint64> FtpSession::size(const QString &remoteName)
{
    if (!safeName(remoteName)) {
        fail(FtpFailure::Refused, QStringLiteral("Nome inválido: %1").arg(remoteName));
        return std::nullopt;
    }
    prepare(url(remoteName));
    // No transfer: libcurl asks the SIZE (in binary mode) and goes no further.
    SET(CURLOPT_NOBODY, 1L);
    if (!perform(QStringLiteral("Tamanho de %1").arg(remoteName)))
        return std::nullopt;
    curl_off_t announced = -1;
    VEXA_CURL_GETINFO(setup_, curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (!setup_.ok()) {
        failSetup(QStringLiteral("Tamanho de %1").arg(remoteName));
        return std::nullopt;
    }
    qCDebug(lcFtp) << "size of" << remoteName << announced;
    if (announced < 0)
        return std::nullopt;
    return static_cast<qint64>(announced);
}

QString FtpSession::temporaryName(const QString &name, const QDateTime &moment, qint64 pid)
{
    return QStringLiteral("TMP%1-%2-%3").arg(moment.toUTC().toString(QStringLiteral("yyyyMMddHHmmss"))).arg(pid).arg(name);
}

std::optional<QDateTime> FtpSession::temporaryMoment(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^TMP([0-9]{14})-[0-9]+-."));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    if (!moment.isValid())
        return std::nullopt;
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

bool FtpSession::renameOver(const QString &temporary, const QString &remoteName)
{
    // A server that will not rename onto an existing name: the old file goes
    // first. When there was none to remove, the refusal had another cause.
    prepare(url({}));
    quote_ = curl_slist_append(quote_, ("DELE " + inFolder(remoteName)).constData());
    quote_ = curl_slist_append(quote_, ("RNFR " + inFolder(temporary)).constData());
    quote_ = curl_slist_append(quote_, ("RNTO " + inFolder(remoteName)).constData());
    SET(CURLOPT_POSTQUOTE, quote_);
    SET(CURLOPT_NOBODY, 1L);
    return perform(QStringLiteral("Envio de %1").arg(remoteName));
}

bool FtpSession::put(const QString &localPath, const QString &remoteName)
{
    if (!safeName(remoteName))
        return fail(FtpFailure::Refused, QStringLiteral("Nome inválido: %1").arg(remoteName));
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(FtpFailure::Local,
                    QStringLiteral("Envio de %1: não foi possível ler %2 (%3)").arg(remoteName, localPath, file.errorString()));
    return putFrom(file, file.size(), remoteName);
}

bool FtpSession::putData(const QByteArray &content, const QString &remoteName)
{
    if (!safeName(remoteName))
        return fail(FtpFailure::Refused, QStringLiteral("Nome inválido: %1").arg(remoteName));
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    return putFrom(buffer, content.size(), remoteName);
}

bool FtpSession::putFrom(QIODevice &source, qint64 size, const QString &remoteName)
{
    const QString what = QStringLiteral("Envio de %1").arg(remoteName);
    // No exchange mask matches this name, so no receiver takes the file
    // before it is whole and renamed.
    const QString temporary = temporaryName(remoteName, QDateTime::currentDateTimeUtc(), QCoreApplication::applicationPid());
    prepare(url(temporary));
    quote_ = curl_slist_append(quote_, ("RNFR " + inFolder(temporary)).constData());
    quote_ = curl_slist_append(quote_, ("RNTO " + inFolder(remoteName)).constData());
    SET(CURLOPT_POSTQUOTE, quote_);
    SET(CURLOPT_UPLOAD, 1L);
    SET(CURLOPT_READFUNCTION, readSource);
    SET(CURLOPT_READDATA, &source);
    SET(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    bool ok = perform(what);
    if (!ok && lastCode_ == CURLE_QUOTE_ERROR) {
        // The data arrived and the rename was refused: the name is taken.
        curl_off_t sent = -1;
        // Unknown: the put is taken as failed, the temporary removed below.
        if (curl_easy_getinfo(curl_, CURLINFO_SIZE_UPLOAD_T, &sent) != CURLE_OK) {
            qCWarning(lcFtp) << "bytes sent of" << remoteName << "unknown: libcurl refused CURLINFO_SIZE_UPLOAD_T";
            sent = -1;
        }
        const QString why = error_;
        const long reply = reply_;
        if (sent == size && !renameOver(temporary, remoteName)) {
            error_ = why;
            reply_ = reply;
            failure_ = FtpFailure::Refused;
        } else if (sent == size) {
            ok = true;
        }
    }
    if (ok) {
        qCDebug(lcFtp) << "sent" << remoteName << size << "bytes";
        renewIfStalled();
        return true;
    }
    // Best effort: the session may be gone with the failure.
    const QString why = error_;
    const long reply = reply_;
    const FtpFailure kind = failure_;
    const bool wasCancelled = cancelled_;
    cancelled_ = false;
    prepare(url({}));
    quote_ = curl_slist_append(quote_, ("*DELE " + inFolder(temporary)).constData());
    SET(CURLOPT_POSTQUOTE, quote_);
    SET(CURLOPT_NOBODY, 1L);
    SET(CURLOPT_CONNECTTIMEOUT, 5L);
    SET(CURLOPT_SERVER_RESPONSE_TIMEOUT, 5L);
    perform(QStringLiteral("Remoção de %1").arg(temporary));
    error_ = why;
    reply_ = reply;
    failure_ = kind;
    cancelled_ = wasCancelled;
    return false;
}

bool FtpSession::remove(const QString &remoteName)
{
    if (!safeName(remoteName))
        return fail(FtpFailure::Refused, QStringLiteral("Nome inválido: %1").arg(remoteName));
    prepare(url({}));
    quote_ = curl_slist_append(quote_, ("DELE " + inFolder(remoteName)).constData());
    SET(CURLOPT_POSTQUOTE, quote_);
    SET(CURLOPT_NOBODY, 1L);
    return perform(QStringLiteral("Remoção de %1").arg(remoteName));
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
        qCDebug(lcFtp) << "control connection renewed after a wait of" << total / 1000 << "ms";
        dropConnection();
        ++renewals_;
    }
}

void FtpSession::quit()
{
    dropConnection();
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
    CurlSetup setup;
#define SET_HTTP(option, value) VEXA_CURL_SETOPT(setup, curl, option, value)
    struct curl_slist *headers = nullptr;
    // The page gives the time of the moment: no cache may answer for it.
    headers = curl_slist_append(headers, "Accept: text/html, */*");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    SET_HTTP(CURLOPT_URL, url.toUtf8().constData());
    SET_HTTP(CURLOPT_HTTPHEADER, headers);
    SET_HTTP(CURLOPT_NOSIGNAL, 1L);
    SET_HTTP(CURLOPT_ERRORBUFFER, errorBuffer);
    SET_HTTP(CURLOPT_FAILONERROR, 1L);
    SET_HTTP(CURLOPT_FOLLOWLOCATION, 1L);
    SET_HTTP(CURLOPT_MAXREDIRS, 5L);
    SET_HTTP(CURLOPT_PROTOCOLS_STR, "http,https");
    SET_HTTP(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SET_HTTP(CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    SET_HTTP(CURLOPT_TIMEOUT, limits.responseSeconds);
    SET_HTTP(CURLOPT_WRITEFUNCTION, writeSink);
    SET_HTTP(CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = setup.ok() ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
#undef SET_HTTP
    if (!setup.ok()) {
        qCWarning(lcFtp) << "page not fetched: libcurl refused" << setup.call << "code" << setup.code;
        if (error)
            *error = QStringLiteral("não foi possível preparar a leitura da página: %1").arg(setup.text());
        return std::nullopt;
    }
    if (rc != CURLE_OK) {
        if (error)
            *error = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        qCWarning(lcFtp).noquote() << "page not fetched | curl" << static_cast<int>(rc)
                                   << (errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc)));
        return std::nullopt;
    }
    return body;
}

}   // namespace platform
