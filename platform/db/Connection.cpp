/*
 * Drives one MySQL client handle: it opens the handle with fixed session settings, sends
 * statements, and turns results into ResultSet rows of raw text. Every statement goes through
 * send. send first calls ensureOpen, which finds a connection dropped while idle and reopens it.
 * After a drop during a statement, send sends that statement again only when it is read-only and
 * outside a unit of work. dropped_, transactionBroken_ and the depth kept by Transaction together
 * decide whether a failure reconnects or throws.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Log.h"

#include <cctype>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <cstdio>
#include <poll.h>

namespace platform {

Q_LOGGING_CATEGORY(lcDb, "vexa.db", QtWarningMsg)
// The client side of LOAD DATA LOCAL: it serves the server only the file the
// program armed, so a server (or a statement) cannot make it read another.
struct LocalInfile {
    // The client library calls this with the file name the server asked for. A nonzero return
    // makes the library call error and abort the transfer. An empty localFile_ means no loadLocal
    // call is running, so every request is refused.
    static int init(void **handle, const char *name, void *user)
    {
        auto *connection = static_cast<Connection *>(user);
        *handle = nullptr;
        if (connection->localFile_.isEmpty() || connection->localFile_ != QByteArray(name))
            return 1;
        FILE *f = std::fopen(name, "rb");
        if (!f)
            return 1;
        *handle = f;
        return 0;
    }
    static int read(void *handle, char *buffer, unsigned int length)
    {
        if (!handle)
            return -1;
        // Returns the bytes read, 0 at end of file, or -1 on a read error, which are the values
        // the library expects from a read handler.
        const size_t n = std::fread(buffer, 1, length, static_cast<FILE *>(handle));
        return std::ferror(static_cast<FILE *>(handle)) ? -1 : static_cast<int>(n);
    }
    static void end(void *handle)
    {
        if (handle)
            std::fclose(static_cast<FILE *>(handle));
    }
    static int error(void *, char *message, unsigned int length)
    {
        std::snprintf(message, length, "%s", "O arquivo pedido pelo servidor não é o arquivo a carregar.");
        return 2000;
    }
};

// Examples: "db:3307" gives ("db", 3307). "db:x" and "db:0" keep the whole text with defaultPort.
// "::1" has several colons and stays whole.
std::pair<QString, unsigned> splitHostPort(const QString &hostAndPort, unsigned defaultPort)
{
    const QString trimmed = hostAndPort.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(u':');
    // A bare IPv6 address has several colons and no port.
    if (colon > 0 && trimmed.indexOf(u':') == colon) {
        bool ok = false;
        const unsigned port = trimmed.mid(colon + 1).toUInt(&ok);
        if (ok && port > 0 && port < 65536)
            return {trimmed.left(colon), port};
    }
    return {trimmed, defaultPort};
}

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::setHostName(const QString &hostAndPort)
{
    auto [host, port] = splitHostPort(hostAndPort, 3306);
    host_ = host;
    port_ = port;
}

void Connection::connect()
{
    close();
    open();
    dropped_ = false;
}

void Connection::disconnect()
{
    close();
    dropped_ = false;
}

void Connection::close()
{
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

void Connection::open()
{
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        throw DbError(QStringLiteral("Sem memória para abrir a conexão com o banco de dados."));
    const unsigned timeout = 10;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const unsigned localInfile = 1;
    mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // this is passed as the handler's user data, which is how LocalInfile::init reaches
    // localFile_.
    mysql_set_local_infile_handler(m, LocalInfile::init, LocalInfile::read, LocalInfile::end, LocalInfile::error, this);
    const QByteArray host = host_.toUtf8();
    const QByteArray user = user_.toUtf8();
    const QByteArray db = database_.toUtf8();
    const QByteArray pass = password_ ? password_->toUtf8() : QByteArray();
    if (!mysql_real_connect(m, host.constData(), user.constData(), password_ ? pass.constData() : nullptr,
                            db.isEmpty() ? nullptr : db.constData(), port_, nullptr, 0)) {
        const unsigned code = mysql_errno(m);
        const QString text = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        // A missing database gets its own message naming the database and the host. Every other
        // failure carries the client's text and code.
        if (code == ER_BAD_DB_ERROR)
            throw DbError(QStringLiteral("O banco de dados %1 não existe no servidor %2.").arg(database_, host_), code);
        throw DbError(
            QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1 (porta %2):\r%3").arg(host_).arg(port_).arg(text),
            code);
    }
    // 4.0-era statements (zero dates, lenient conversions) must behave as written.
    static const char setup[] = "SET sql_mode=''";
    if (mysql_real_query(m, setup, sizeof setup - 1) != 0) {
        const QString text = QString::fromUtf8(mysql_error(m));
        const unsigned code = mysql_errno(m);
        mysql_close(m);
        throw DbError(text, code, QString::fromLatin1(setup));
    }
    // mysql_ is set only after the session setup succeeds, so isConnected never reports a
    // half-prepared handle.
    mysql_ = m;
}

// Always throws the handle's current error, so callers must still hold a live mysql_. Inside a
// unit of work a deadlock also marks the unit broken, so the next ensureOpen refuses further
// statements.
void Connection::fail(const QByteArray &sql)
{
    qCDebug(lcDb) << "statement failed, server error" << mysql_errno(mysql_);
    // A deadlock victim's whole unit of work is gone on the server.
    if (transactionDepth_ > 0 && mysql_errno(mysql_) == ER_LOCK_DEADLOCK)
        transactionBroken_ = true;
    throw DbError(QString::fromUtf8(mysql_error(mysql_)), mysql_errno(mysql_), QString::fromUtf8(sql));
}

bool isReadOnlyStatement(const QByteArray &sql)
{
    // Skip leading blanks, comments and an opening parenthesis.
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '('))
            ++i;
        if (sql.mid(i, 2) == "/*") {
            const qsizetype end = sql.indexOf("*/", i + 2);
            if (end < 0)
                return false;
            i = end + 2;
        } else if (sql.mid(i, 2) == "--" || sql.mid(i, 1) == "#") {
            const qsizetype end = sql.indexOf('\n', i);
            if (end < 0)
                return false;
            i = end + 1;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && std::isalpha(static_cast<unsigned char>(sql[j])))
        ++j;
    const QByteArray verb = sql.mid(i, j - i).toUpper();
    if (verb == "SHOW" || verb == "DESCRIBE" || verb == "DESC" || verb == "EXPLAIN")
        return true;
    if (verb != "SELECT")
        return false;
    // INTO writes a file or variables; FOR UPDATE / LOCK IN SHARE MODE and
    // GET_LOCK hold something that a new session would not hold.
    const QByteArray upper = sql.toUpper();
    // This is a plain substring search over the whole statement, so these words also count when
    // they appear inside a string literal or a column name.
    for (const char *word : {"INTO", "FOR UPDATE", "SHARE MODE", "GET_LOCK", "RELEASE_LOCK", "@"})
        if (upper.contains(word))
            return false;
    return true;
}

bool Connection::foundDead() const
{
    // Between statements the server sends nothing; a readable socket means it
    // closed the connection (idle timeout, KILL, restart) or sent its last
    // error. Either way nothing of ours reached it yet.
    const my_socket fd = mysql_get_socket(mysql_);
    if (fd < 0)
        return true;
    pollfd p{fd, POLLIN, 0};
    // A zero timeout makes poll return at once. 0 means nothing is waiting. Readable data, hangup,
    // error or a poll failure (-1) all count as dead.
    return ::poll(&p, 1, 0) != 0;
}

void Connection::reopen()
{
    qCDebug(lcDb) << "reconnecting after the server dropped the connection";
    close();
    open();
    dropped_ = false;
    ++reconnects_;
}

// Checks run in this order. A broken unit of work refuses everything, and a handle closed by
// disconnect rather than dropped is refused too. A live handle passes. A dead or dropped handle
// breaks the unit and throws when inside a unit of work, and is reopened otherwise.
void Connection::ensureOpen(const QByteArray &sql)
{
    if (transactionDepth_ > 0 && transactionBroken_)
        throw DbError(QStringLiteral("A operação em andamento já foi desfeita; nada dela foi gravado."), 0, QString::fromUtf8(sql));
    if (!mysql_ && !dropped_)
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."), 0, QString::fromUtf8(sql));
    if (mysql_ && !foundDead())
        return;
    if (transactionDepth_ > 0) {
        // dropped_ is set so that, once transactionDepth_ is back to zero, the next statement
        // reconnects instead of reporting that there is no connection.
        transactionBroken_ = true;
        close();
        dropped_ = true;
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida durante a operação, que foi "
                                     "desfeita por inteiro."),
                      CR_SERVER_LOST, QString::fromUtf8(sql));
    }
    reopen();
}

bool Connection::send(const QByteArray &sql)
{
    ensureOpen(sql);
    if (mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) == 0)
        return true;
    const unsigned code = mysql_errno(mysql_);
    // Only these three codes mean the connection itself was lost. Any other error is an ordinary
    // statement failure, and run or stream turns it into DbError through fail.
    if (code != CR_SERVER_GONE_ERROR && code != CR_SERVER_LOST && code != ER_CONNECTION_KILLED)
        return false;
    // The connection dropped while the statement was on its way or running.
    const QString text = QString::fromUtf8(mysql_error(mysql_));
    close();
    dropped_ = true;
    if (transactionDepth_ > 0) {
        transactionBroken_ = true;
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida durante a operação, que foi "
                                     "desfeita por inteiro:\r%1")
                          .arg(text),
                      code, QString::fromUtf8(sql));
    }
    // Here too the handle stays closed with dropped_ set, so the next statement reconnects through
    // ensureOpen.
    if (!isReadOnlyStatement(sql))
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida enquanto o comando era executado; "
                                     "ele pode ter sido concluído ou não. Confira os dados antes de repetir a "
                                     "operação:\r%1")
                          .arg(text),
                      code, QString::fromUtf8(sql))
            .setMayHaveRun();
    // A read-only statement is sent exactly once more. If it fails again, false goes back to run
    // or stream, which throw through fail on the new handle.
    reopen();
    return mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) == 0;
}

namespace {

// Maps the library's field types onto the few kinds that Field uses. Field::asString handles Date
// and Float specially, and any unlisted type falls to Other.
ResultSet::ColumnKind kindOf(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return ResultSet::ColumnKind::Integer;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return ResultSet::ColumnKind::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ResultSet::ColumnKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ResultSet::ColumnKind::DateTime;
    case MYSQL_TYPE_TIME:
        return ResultSet::ColumnKind::Time;
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
        return ResultSet::ColumnKind::Text;
    default:
        return ResultSet::ColumnKind::Other;
    }
}

void describe(MYSQL_RES *res, ResultSet &out)
{
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD *fields = mysql_fetch_fields(res);
    for (unsigned i = 0; i < n; ++i) {
        out.columns << QString::fromUtf8(fields[i].name);
        out.kinds.push_back(kindOf(fields[i].type));
    }
}

// Each cell is copied with its length from mysql_fetch_lengths instead of stopping at a zero byte,
// so binary values survive. A null pointer becomes SQL NULL.
std::vector<std::optional<QByteArray>> rowOf(MYSQL_RES *res, MYSQL_ROW row)
{
    const unsigned n = mysql_num_fields(res);
    const unsigned long *lengths = mysql_fetch_lengths(res);
    std::vector<std::optional<QByteArray>> cells;
    cells.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        if (row[i])
            cells.emplace_back(QByteArray(row[i], static_cast<qsizetype>(lengths[i])));
        else
            cells.emplace_back(std::nullopt);
    }
    return cells;
}

}   // namespace

// mysql_store_result pulls the whole result to the client. A null result with a zero field count
// is a statement without rows, which yields affected and warnings. A null result where fields were
// expected means reading failed.
StatementResult Connection::run(const QByteArray &sql)
{
    if (!send(sql))
        fail(sql);
    StatementResult out;
    MYSQL_RES *res = mysql_store_result(mysql_);
    if (!res) {
        if (mysql_field_count(mysql_) != 0)
            fail(sql);
        out.affected = mysql_affected_rows(mysql_);
        out.warnings = mysql_warning_count(mysql_);
        return out;
    }
    ResultSet set;
    describe(res, set);
    set.rows.reserve(static_cast<size_t>(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res))
        set.rows.push_back(rowOf(res, row));
    mysql_free_result(res);
    out.rows = std::move(set);
    return out;
}

void Connection::stream(const QByteArray &sql, const std::function<bool(const std::vector<std::optional<QByteArray>> &)> &row)
{
    if (!send(sql))
        fail(sql);
    // mysql_use_result reads rows off the wire as they are fetched, so the connection stays busy
    // with this result until every row is consumed.
    MYSQL_RES *res = mysql_use_result(mysql_);
    if (!res) {
        if (mysql_field_count(mysql_) != 0)
            fail(sql);
        return;
    }
    bool more = true;
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
        // After an early stop the rest must still be read off the wire.
        if (more)
            more = row(rowOf(res, r));
    }
    // The error is read before freeing the result. A null fetch ends both a complete result and an
    // interrupted one, and only mysql_errno tells them apart.
    const bool broken = mysql_errno(mysql_) != 0;
    mysql_free_result(res);
    if (broken)
        fail(sql);
}

StatementResult Connection::loadLocal(const QByteArray &sql, const QString &path)
{
    localFile_ = path.toLocal8Bit();
    // Disarm clears localFile_ whether run returns or throws, so no later statement can make the
    // handler read the file.
    struct Disarm {
        QByteArray &file;
        ~Disarm() { file.clear(); }
    } disarm{localFile_};
    return run(sql);
}

QByteArray Connection::escape(const QByteArray &text)
{
    // Escaping needs a live handle for its character set; after a drop the
    // statement being bound has not been sent yet.
    if (!mysql_)
        ensureOpen({});
    // The output buffer is twice the input plus a terminator, the bound mysql_real_escape_string
    // requires. It is then cut to the length the call returns.
    QByteArray out(text.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long len = mysql_real_escape_string(mysql_, out.data(), text.constData(), static_cast<unsigned long>(text.size()));
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

}   // namespace platform
