#pragma once

#include "platform/db/SqlParams.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Pieces of SQL that the record windows build from their configuration:
// table and column names are checked and quoted, values always bound.

// True for a plain SQL name: a letter or "_" followed by letters, digits, "_".
bool IdentificadorValido(const QString &nome);
// The name in backquotes; throws platform::DbError for anything else than a
// plain name, so no text can change what a statement does.
QString Identificador(const QString &nome);

// "`K1`<=>:k0 and `K2`<=>:k1" for the key columns (NULL-safe), parameters
// named `prefixo` + i.
// No key columns: "1=1", the only row of a one-row table.
QString CondicaoChave(const QStringList &colunas, const QString &prefixo);

// Binds a value as the record set keeps it: an invalid QVariant is NULL,
// then integer, floating point, date (an invalid date is NULL) or text.
void LigaValor(platform::Param &param, const QVariant &valor);

// Binds a key typed or handed over as text: as an integer when it is a whole
// number, otherwise as text.
void LigaChaveTexto(platform::Param &param, const QString &valor);
