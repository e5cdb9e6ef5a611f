#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// One named parameter of a statement, as a form fills it.
class Param {
public:
    enum class Kind { Unset, Null, Text, Integer, Float, Date };

    explicit Param(QString name = {}) : name_(std::move(name)) {}

    const QString &name() const { return name_; }
    Kind kind() const { return kind_; }

    void setText(const QString &v)
    {
        kind_ = Kind::Text;
        text_ = v;
    }
    void setInteger(long long v)
    {
        kind_ = Kind::Integer;
        int_ = v;
    }
    void setFloat(double v)
    {
        kind_ = Kind::Float;
        float_ = v;
    }
    // An invalid date is bound as NULL (empty date fields are stored as NULL).
    void setDate(const QDate &v)
    {
        kind_ = Kind::Date;
        date_ = v;
    }
    void setNull() { kind_ = Kind::Null; }

    // The SQL literal for this value; `escape` quotes a text the way the
    // connection's character set requires.
    QByteArray literal(const std::function<QByteArray(const QByteArray &)> &escape) const;

private:
    QString name_;
    Kind kind_ = Kind::Unset;
    QString text_;
    long long int_ = 0;
    double float_ = 0;
    QDate date_;
};

// A statement text split around its ":name" parameters. A colon inside a
// quoted literal, a quoted identifier or a comment is text, not a parameter.
struct ParsedSql {
    QStringList pieces;   // pieces.size() == names.size() + 1
    QStringList names;    // in order of appearance, may repeat
};

ParsedSql parseNamedParams(const QString &sql);

}   // namespace platform
