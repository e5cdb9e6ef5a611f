/*
 * Builds the SQL pieces the record windows need. Names must match a plain ASCII pattern before
 * they are quoted, so a name such as "cad ass" or "x`y" throws instead of reaching a statement.
 * Key conditions use NULL-safe equality with numbered parameters. Values are bound according to
 * their QVariant type.
 */
#include "masterdata/SqlTabela.h"

#include "foundation/UFuncoes1.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlName.h"

#include <QDate>
#include <QRegularExpression>

bool IdentificadorValido(const QString &nome)
{
    // Anchored and ASCII-only, so accented names, dots and schema-qualified names are all refused.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return simples.match(nome).hasMatch();
}

QString Identificador(const QString &nome)
{
    if (!IdentificadorValido(nome))
        throw platform::DbError(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(nome));
    return platform::quoteIdentifier(nome);
}

QString CondicaoChave(const QStringList &colunas, const QString &prefixo)
{
    // A table without key columns holds one row (genpar): that row.
    if (colunas.isEmpty())
        return QStringLiteral("1=1");
    QStringList partes;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        partes << QStringLiteral("%1<=>:%2%3").arg(Identificador(colunas[i]), prefixo).arg(i);
    return partes.join(QStringLiteral(" and "));
}

void LigaValor(platform::Param &param, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull()) {
        param.setNull();
        return;
    }
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        param.setInteger(valor.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        param.setFloat(valor.toDouble());
        break;
    case QMetaType::QDate:
        param.setDate(valor.toDate());
        break;
    // Any other type, such as bool or QDateTime, is bound as its text conversion.
    default:
        param.setText(valor.toString());
        break;
    }
}

void LigaChaveTexto(platform::Param &param, const QString &valor)
{
    // When ValidaValor accepts the text as "N", its trimmed form is bound as an integer (" 12"
    // binds 12). Otherwise the text is bound unchanged.
    if (ValidaValor(valor, QStringLiteral("N")))
        param.setInteger(valor.trimmed().toInt());
    else
        param.setText(valor);
}
