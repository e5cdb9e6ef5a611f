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

    // Runs one statement. When the server has dropped an idle connection the
    // statement is sent once more on a fresh connection; any other failure,
    // or a second one, throws DbError.
    StatementResult run(const QByteArray &sql);

    // Streams a SELECT row by row without holding the whole result; the
    // callback returns false to stop early.
    void stream(const QByteArray &sql,
                const std::function<bool(const std::vector<std::optional<QByteArray>> &)> &row);

    QByteArray escape(const QByteArray &text) const;

    // How many times the connection was re-established after a drop.
    int reconnectCount() const { return reconnects_; }

private:
    void open();
    void close();
    [[noreturn]] void fail(const QByteArray &sql) const;
    bool sendWithRetry(const QByteArray &sql);

    MYSQL *mysql_ = nullptr;
    QString host_;
    unsigned port_ = 3306;
    QString database_;
    QString user_ = QStringLiteral("root");
    std::optional<QString> password_;
    int reconnects_ = 0;
};

// Splits "host:port"; a bare host gets `defaultPort`.
std::pair<QString, unsigned> splitHostPort(const QString &hostAndPort, unsigned defaultPort);

} // namespace platform
