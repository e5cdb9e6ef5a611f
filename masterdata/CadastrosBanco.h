#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDMP;

namespace platform {
class Query;
}

// The statements of the record windows' configurations, built from the
// table and column names each window gives as data (checked and quoted),
// and the work query their look-ups run on.

using ParametrosConsulta = QList<QPair<QString, QVariant>>;

// Opens `sql` on the data module's work query ZeosQuery1, so a window's own
// rows are never disturbed: binds the named values (integer, number, date or
// text as held by the QVariant), hands the result to `le` and closes it.
// Throws platform::DbError.
void LeTrabalho(TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros, const std::function<void(platform::Query &)> &le);

// Which columns a grid's statement reads: the table's own but its long texts
// ("{colunas}", see RegistroTabela::setSql), or every one ("*") for a window
// that shows them.
enum class Colunas { Grade, Todas };

// The rows of `tabela` in the ascending order of `ordem` (none: as stored).
QString SqlOrdenado(const QString &tabela, const QStringList &ordem, Colunas colunas = Colunas::Grade);

// The column `coluna` of the row of `tabela` whose `chave` is the one
// parameter: a code's description beside it.
QString SqlDescricao(const QString &tabela, const QString &coluna, const QString &chave = QStringLiteral("CODIGO"));

// Rows of `tabela` whose `chave` is the one parameter: a code typed twice.
QString SqlCodigoExiste(const QString &tabela, const QString &chave);

// One row, the highest `chave` of `tabela` under its own name (NULL when empty).
QString SqlMaiorCodigo(const QString &tabela, const QString &chave);
