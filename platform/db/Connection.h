#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct st_mysql MYSQL;

namespace platform {

// A loaded result: column names and types, and every row as raw server text
// (a missing optional is SQL NULL).
struct ResultSet {
    enum class ColumnKind { Text, Integer, Float, Date, DateTime, Time, Other };
    QStringList columns;
    std::vector<ColumnKind> kinds;
    std::vector<std::vector<std::optional<QByteArray>>> rows;
};

// What one statement gave back: rows for SELECT-like statements, otherwise
// the count of rows it changed.
struct StatementResult {
    std::optional<ResultSet> rows;
    unsigned long long affected = 0;
    unsigned warnings = 0;
};

// The one connection of a program to its installation database. Host may be
// written "host:port"; without a port 3306 is used. The password is sent only
// when set, so an installation without one logs in without one.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setHostName(const QString &hostAndPort);
    QString hostName() const { return host_; }
    unsigned port() const { return port_; }
    void setDatabase(const QString &name) { database_ = name; }
    QString database() const { return database_; }
    void setUser(const QString &user) { user_ = user; }
    void setPassword(const QString &password) { password_ = password; }
    void clearPassword() { password_.reset(); }
    bool hasPassword() const { return password_.has_value(); }

    void connect();
    void disconnect();
    bool isConnected() const { return mysql_ != nullptr; }

    // Runs one statement. A statement that may have reached the server is
    // never sent twice: a connection found dead before sending (the server
    // dropped it while idle, or restarted) is opened again first, and only a
    // read-only statement is sent once more after a drop during its run. A
    // write interrupted so throws DbError with `mayHaveRun()`; the next
    // statement reconnects. Inside a unit of work nothing reconnects: the
    // unit has failed as a whole.
    StatementResult run(const QByteArray &sql);

    // Streams a SELECT row by row without holding the whole result; the
    // callback returns false to stop early.
    void stream(const QByteArray &sql, const std::function<bool(const std::vector<std::optional<QByteArray>> &)> &row);

    QByteArray escape(const QByteArray &text);

    // Runs a LOAD DATA LOCAL INFILE statement. The client hands the server
    // only the file `path` names, whatever file name the server asks for:
    // any other request is refused, as is every request outside this call.
    StatementResult loadLocal(const QByteArray &sql, const QString &path);

    // How many times the connection was re-established after a drop. Session
    // state (temporary tables, named locks, variables) does not survive one.
    int reconnectCount() const { return reconnects_; }

    // Depth of the units of work open on this connection (see Transaction).
    int transactionDepth() const { return transactionDepth_; }

private:
    friend class Transaction;
    void open();
    void close();
    [[noreturn]] void fail(const QByteArray &sql);
    bool send(const QByteArray &sql);
    bool foundDead() const;
    void ensureOpen(const QByteArray &sql);
    void reopen();

    MYSQL *mysql_ = nullptr;
    QString host_;
    unsigned port_ = 3306;
    QString database_;
    QString user_ = QStringLiteral("root");
    std::optional<QString> password_;
    int reconnects_ = 0;
    int transactionDepth_ = 0;
    bool transactionBroken_ = false;
    bool dropped_ = false;   // lost by the server, not closed by us
    QByteArray localFile_;   // the one file LOAD DATA LOCAL may read now
    friend struct LocalInfile;
};

// True when the statement only reads (SELECT without INTO or a lock, SHOW,
// DESCRIBE, EXPLAIN): sending it twice changes nothing.
bool isReadOnlyStatement(const QByteArray &sql);

// Splits "host:port"; a bare host gets `defaultPort`.
std::pair<QString, unsigned> splitHostPort(const QString &hostAndPort, unsigned defaultPort);

}   // namespace platform
