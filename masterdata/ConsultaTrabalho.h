#pragma once

#include "masterdata/CadastrosBanco.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TDMP;

namespace platform {
class Query;
}

// LeTrabalho for a window: a refusal of the server shows its box over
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
