#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;
class TDMP;

namespace platform {
class Query;
}

using ParametrosConsulta = QList<QPair<QString, QVariant>>;

// A look-up of a window on the data module's work query ZeosQuery1, so the
// window's own rows are never disturbed: binds the named values (integer,
// number, date or text as held by the QVariant), opens the statement and
// hands the result to `le`. A refusal of the server shows its box over
// `janela` and gives false.
bool ConsultaTrabalho(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros,
                      const std::function<void(platform::Query &)> &le);

// Whether the statement finds any row; nothing when the server refused (its
// box already shown).
std::optional<bool> ExisteLinha(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros);

// The column `coluna` of the first row the statement finds, in `valor`;
// nothing when it finds none. False when the server refused (its box shown).
bool PrimeiroValor(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros, const QString &coluna,
                   std::optional<QString> *valor);
