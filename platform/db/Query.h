#pragma once

#include "platform/db/Connection.h"
#include "platform/db/SqlParams.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

// A read-only view of one column of the current row.
class Field {
public:
    Field(const ResultSet *set, size_t row, int column) : set_(set), row_(row), column_(column) {}

    QString name() const;
    bool isNull() const;
    // Display text: dates as "dd/mm/yy", floats with the process decimal
    // separator, everything else as the server sent it; NULL is empty.
    QString asString() const;
    QByteArray raw() const;
    long long asInteger() const;
    double asFloat() const;
    QDate asDate() const;   // invalid for NULL and zero dates
    bool asBoolean() const { return asInteger() != 0; }

private:
    const std::optional<QByteArray> &cell() const;
    const ResultSet *set_;
    size_t row_;
    int column_;
};

// A work query on the shared connection: close, set the statement and its
// named parameters, then open (rows) or execute. Values are bound as escaped
// literals on the client side, so LOAD DATA and SHOW take parameters too.
class Query {
public:
    explicit Query(Connection &connection) : connection_(connection) {}

    void close();
    bool isActive() const { return result_.has_value(); }

    void setSql(const QString &sql);
    void clearSql() { setSql(QString()); }
    void addSql(const QString &line);
    QString sql() const { return sqlLines_.join(u'\n'); }

    Param &param(const QString &name);
    QStringList paramNames() const;

    void open();
    void execSql();
    // Rows changed by the last execSql.
    unsigned long long rowsAffected() const { return affected_; }

    // The statement text as sent, parameters bound.
    QByteArray boundSql() const;

    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const;
    bool bof() const { return row_ == 0; }
    void first() { row_ = 0; }
    void next();
    void prior()
    {
        if (row_ > 0)
            --row_;
    }
    void last();
    int recNo() const { return static_cast<int>(row_) + 1; }
    void moveTo(int index);

    int fieldCount() const;
    QStringList fieldNames() const;
    int indexOf(const QString &name) const;   // -1 when absent
    Field field(const QString &name) const;
    Field field(int index) const;
    // Shorthand for the first column of the current row.
    Field value() const { return field(0); }

    const ResultSet &result() const;

private:
    void prepare();
    int paramIndex(const QString &name) const;   // -1 when absent
    ParsedSql parsed_;
    QHash<QString, int> paramIndex_;   // upper-case name -> params_ index
    std::vector<int> slots_;           // parsed_.names[i] -> params_ index
    Connection &connection_;
    QStringList sqlLines_;
    std::vector<Param> params_;
    std::optional<ResultSet> result_;
    QHash<QString, int> index_;
    size_t row_ = 0;
    unsigned long long affected_ = 0;
};

}   // namespace platform
