/*
 * Runs SQL through a Connection and reads the result like a cursor. prepare parses the text for
 * named parameters, and boundSql binds them into a literal statement. open or execSql runs that
 * statement, and Field views read the held ResultSet at the current row. Columns are looked up by
 * name without regard to case through index_. Each Field points into result_, so it is usable only
 * until the query is closed or opened again.
 */
#include "platform/db/Query.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/Log.h"

#include <QLocale>

namespace platform {

namespace {
const std::optional<QByteArray> &nullCell()
{
    static const std::optional<QByteArray> none;
    return none;
}
}   // namespace

// A row past the end, or a Field without a result, reads as SQL NULL through one shared empty
// optional. isNull, raw and the conversions then give their empty values.
const std::optional<QByteArray> &Field::cell() const
{
    if (!set_ || row_ >= set_->rows.size())
        return nullCell();
    return set_->rows[row_][static_cast<size_t>(column_)];
}

QString Field::name() const { return set_ ? set_->columns.value(column_) : QString(); }

bool Field::isNull() const { return !cell().has_value(); }

QByteArray Field::raw() const { return cell().value_or(QByteArray()); }

QString Field::asString() const
{
    const auto &c = cell();
    if (!c)
        return {};
    // Dates are rewritten day first by formatDate. Floats use the current locale's decimal mark
    // with no grouping and up to 15 significant digits, so "1234.50" shows as 1234,5 under a
    // decimal comma.
    switch (set_->kinds[static_cast<size_t>(column_)]) {
    case ResultSet::ColumnKind::Date:
        return formatDate(asDate());
    case ResultSet::ColumnKind::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(c->toDouble(), 'g', 15);
    }
    default:
        return QString::fromUtf8(*c);
    }
}

long long Field::asInteger() const
{
    const auto &c = cell();
    if (!c)
        return 0;
    bool ok = false;
    const long long v = c->trimmed().toLongLong(&ok);
    if (ok)
        return v;
    return static_cast<long long>(c->toDouble());
}

double Field::asFloat() const
{
    const auto &c = cell();
    return c ? c->toDouble() : 0.0;
}

QDate Field::asDate() const
{
    const auto &c = cell();
    // Only the first ten characters are read, so a DATETIME also yields its date. A zero date such
    // as "0000-00-00" gives an invalid QDate.
    if (!c || c->size() < 10)
        return {};
    return QDate::fromString(QString::fromLatin1(c->left(10)), QStringLiteral("yyyy-MM-dd"));
}

void Query::close()
{
    result_.reset();
    index_.clear();
    row_ = 0;
}

void Query::setSql(const QString &sql)
{
    close();
    sqlLines_.clear();
    if (!sql.isNull())
        sqlLines_ << sql;
    prepare();
}

void Query::addSql(const QString &line)
{
    close();
    sqlLines_ << line;
    prepare();
}

// Names match without regard to case. Each occurrence gets a slot pointing at one Param per
// distinct name, so ":id … :ID" binds one value twice. The old index is read while building, which
// is why params_ and paramIndex_ are replaced only at the end.
void Query::prepare()
{
    parsed_ = parseNamedParams(sql());
    std::vector<Param> kept;
    QHash<QString, int> index;
    slots_.clear();
    slots_.reserve(static_cast<size_t>(parsed_.names.size()));
    for (const QString &name : parsed_.names) {
        const QString key = name.toUpper();
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // A parameter already filled keeps its value while lines are added.
            const int old = paramIndex(name);
            kept.push_back(old >= 0 ? params_[static_cast<size_t>(old)] : Param(name));
            found = index.insert(key, static_cast<int>(kept.size()) - 1);
        }
        slots_.push_back(*found);
    }
    params_ = std::move(kept);
    paramIndex_ = std::move(index);
}

int Query::paramIndex(const QString &name) const { return paramIndex_.value(name.toUpper(), -1); }

Param &Query::param(const QString &name)
{
    const int i = paramIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Parâmetro %1 não existe na instrução.").arg(name), 0, sql());
    return params_[static_cast<size_t>(i)];
}

QStringList Query::paramNames() const
{
    QStringList out;
    for (const Param &p : params_)
        out << p.name();
    return out;
}

// pieces holds the text around the parameters, one entry more than names. Each literal is spliced
// in through its slot, and the connection does the escaping.
QByteArray Query::boundSql() const
{
    const auto escape = [this](const QByteArray &t) { return connection_.escape(t); };
    QByteArray out = parsed_.pieces.value(0).toUtf8();
    for (qsizetype i = 0; i < parsed_.names.size(); ++i) {
        out += params_[static_cast<size_t>(slots_[static_cast<size_t>(i)])].literal(escape);
        out += parsed_.pieces[i + 1].toUtf8();
    }
    return out;
}

namespace {
void registra(const Query &q)
{
    if (lcDb().isDebugEnabled())
        qCDebug(lcDb).noquote() << q.sql().simplified() << "| parâmetros:" << q.paramNames().join(QStringLiteral(", "));
}
}   // namespace

void Query::open()
{
    close();
    registra(*this);
    StatementResult r = connection_.run(boundSql());
    if (!r.rows)
        r.rows = ResultSet{};
    result_ = std::move(r.rows);
    // When column names repeat, the first one wins, so field("id") after a join reads the leftmost
    // id column.
    for (int i = 0; i < result_->columns.size(); ++i) {
        const QString key = result_->columns[i].toUpper();
        if (!index_.contains(key))
            index_.insert(key, i);
    }
    row_ = 0;
}

void Query::execSql()
{
    close();
    registra(*this);
    affected_ = connection_.run(boundSql()).affected;
}

const ResultSet &Query::result() const
{
    if (!result_)
        throw DbError(QStringLiteral("A consulta não está aberta."), 0, sql());
    return *result_;
}

int Query::recordCount() const { return result_ ? static_cast<int>(result_->rows.size()) : 0; }

bool Query::eof() const { return !result_ || row_ >= result_->rows.size(); }

void Query::next()
{
    if (!eof())
        ++row_;
}

// On an empty result, row_ stays at 0, which eof still reports as the end.
void Query::last() { row_ = result_ && !result_->rows.empty() ? result_->rows.size() - 1 : 0; }

// A negative index is clamped to 0. An index past the end is kept and reads as eof.
void Query::moveTo(int index) { row_ = index < 0 ? 0 : static_cast<size_t>(index); }

int Query::fieldCount() const { return result_ ? static_cast<int>(result_->columns.size()) : 0; }

QStringList Query::fieldNames() const { return result_ ? result_->columns : QStringList(); }

int Query::indexOf(const QString &name) const { return index_.value(name.toUpper(), -1); }

Field Query::field(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(name), 0, sql());
    return Field(&result(), row_, i);
}

Field Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Campo de número %1 não encontrado.").arg(index), 0, sql());
    return Field(&result(), row_, index);
}

}   // namespace platform
