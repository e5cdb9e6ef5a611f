/*
 * Turns parameter values into SQL literals and splits statement text around its :name markers.
 * parseNamedParams walks the text once. It copies quoted strings, quoted identifiers and comments
 * through whole, so a colon inside them stays text. Any other :name closes the current piece and
 * records the name. Param::literal renders one value and uses the caller's escape function only
 * for text.
 */
#include "platform/db/SqlParams.h"
#include "platform/db/DbError.h"

namespace platform {

QByteArray Param::literal(const std::function<QByteArray(const QByteArray &)> &escape) const
{
    switch (kind_) {
    case Kind::Unset:
        // A parameter that was never given a value is never bound: it throws DbError naming it.
        throw DbError(QStringLiteral("Parâmetro sem valor: %1").arg(name_));
    case Kind::Null:
        return "NULL";
    case Kind::Text:
        return '\'' + escape(text_.toUtf8()) + '\'';
    case Kind::Integer:
        return QByteArray::number(int_);
    case Kind::Float:
        // Seventeen significant digits are enough for the literal to read back as the same double.
        return QByteArray::number(float_, 'g', 17);
    case Kind::Date:
        if (!date_.isValid())
            return "NULL";
        // Dates go as quoted year-month-day text, not in the display format Field::asString uses.
        return '\'' + date_.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '\'';
    }
    return "NULL";
}

namespace {
bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
}   // namespace

ParsedSql parseNamedParams(const QString &sql)
{
    ParsedSql out;
    QString current;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // Quoted literal or identifier: copy through its closing quote.
            // Backslash escapes apply to string literals, doubled quotes to all.
            current += c;
            ++i;
            while (i < n) {
                const QChar d = sql[i];
                current += d;
                ++i;
                // A backslash copies the next character unchecked, so \' does not close a string
                // literal; backquoted identifiers take no backslash escapes.
                if (d == u'\\' && c != u'`' && i < n) {
                    current += sql[i++];
                } else if (d == c) {
                    // A doubled quote is an escaped quote, so 'it''s' stays one literal, while a
                    // single quote ends it.
                    if (i < n && sql[i] == c) {
                        current += sql[i++];
                    } else {
                        break;
                    }
                }
            }
            continue;
        }
        // # and "-- " comments run to the line end, and the newline is left for the main loop.
        // "--" needs whitespace after it, so a--b and a "--" ending the text are not comments.
        if (c == u'#' || (c == u'-' && i + 2 < n && sql[i + 1] == u'-' && sql[i + 2].isSpace())) {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            current += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            current += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        // A colon after a name character is not a marker, so a:b stays text. For example, "WHERE
        // id = :id" gives pieces "WHERE id = " and "", and names "id".
        if (c == u':' && i + 1 < n && isNameStart(sql[i + 1]) && (i == 0 || !isNameChar(sql[i - 1]))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.pieces << current;
            current.clear();
            out.names << sql.mid(i + 1, j - i - 1);
            i = j;
            continue;
        }
        current += c;
        ++i;
    }
    // The trailing piece is always appended, which keeps pieces one longer than names; empty text
    // yields a single empty piece.
    out.pieces << current;
    return out;
}

}   // namespace platform
