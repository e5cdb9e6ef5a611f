#include "db/Connection.h"
#include "db/DbError.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

namespace platform {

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
}

void Connection::disconnect() { close(); }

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
    const QByteArray host = host_.toUtf8();
    const QByteArray user = user_.toUtf8();
    const QByteArray db = database_.toUtf8();
    const QByteArray pass = password_ ? password_->toUtf8() : QByteArray();
    if (!mysql_real_connect(m, host.constData(), user.constData(), password_ ? pass.constData() : nullptr,
                            db.isEmpty() ? nullptr : db.constData(), port_, nullptr, 0)) {
        const unsigned code = mysql_errno(m);
        const QString text = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        if (code == ER_BAD_DB_ERROR)
            throw DbError(QStringLiteral("O banco de dados %1 não existe no servidor %2.").arg(database_, host_), code);
        throw DbError(QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1 (porta %2):\r%3")
                          .arg(host_)
                          .arg(port_)
                          .arg(text),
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
    mysql_ = m;
}

void Connection::fail(const QByteArray &sql) const
{
    throw DbError(QString::fromUtf8(mysql_error(mysql_)), mysql_errno(mysql_), QString::fromUtf8(sql));
}

bool Connection::sendWithRetry(const QByteArray &sql)
{
    if (!mysql_)
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."), 0, QString::fromUtf8(sql));
    if (mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) == 0)
        return true;
    const unsigned code = mysql_errno(mysql_);
    if (code != CR_SERVER_GONE_ERROR && code != CR_SERVER_LOST && code != ER_CONNECTION_KILLED)
        return false;
    // The server closed a connection left idle (wait_timeout) or restarted:
    // reconnect once and send the statement again.
    close();
    open();
    ++reconnects_;
    return mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) == 0;
}

namespace {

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

} // namespace

StatementResult Connection::run(const QByteArray &sql)
{
    if (!sendWithRetry(sql))
        fail(sql);
    StatementResult out;
    MYSQL_RES *res = mysql_store_result(mysql_);
    if (!res) {
        if (mysql_field_count(mysql_) != 0)
            fail(sql);
        out.affected = mysql_affected_rows(mysql_);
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

void Connection::stream(const QByteArray &sql,
                        const std::function<bool(const std::vector<std::optional<QByteArray>> &)> &row)
{
    if (!sendWithRetry(sql))
        fail(sql);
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
    const bool broken = mysql_errno(mysql_) != 0;
    mysql_free_result(res);
    if (broken)
        fail(sql);
}

QByteArray Connection::escape(const QByteArray &text) const
{
    if (!mysql_)
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."));
    QByteArray out(text.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long len =
        mysql_real_escape_string(mysql_, out.data(), text.constData(), static_cast<unsigned long>(text.size()));
    out.truncate(static_cast<qsizetype>(len));
    return out;
}

} // namespace platform
