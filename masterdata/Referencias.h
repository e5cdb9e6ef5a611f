#pragma once

#include <QString>
#include <QVariant>

class TDMP;
struct ConfigCadastro;

// A code that another record still uses cannot be deleted: the offer list
// would lose the offer (its joins), and the distribution would export an
// offer without lines. These name who uses it.

// The refusal naming what still uses `codigo` of `tabela` (a supplier, a
// product or a code table), or an empty text when nothing does. With
// `bloqueia` the rows read stay locked until the unit of work ends, so no
// station can start using the code before the deletion commits.
QString UsoDoCodigo(TDMP &dmp, const QString &tabela, const QVariant &codigo, bool bloqueia);

// Makes the window refuse deleting a row still in use: asked before the
// deletion's question (after the checks it already had) and again inside the
// deletion's unit of work. `colunaCodigo` holds the row's code.
void RecusaExclusaoEmUso(ConfigCadastro &c, const QString &colunaCodigo);
