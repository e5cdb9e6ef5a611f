#pragma once

#include <QString>
#include <utility>
#include <vector>

class TFormCadastro;

// Fills entry fields of a record window from the row that `sql` finds for
// the code in the field `campoCodigo` (its one parameter is `Codigo`): a
// picked supplier's terms, a picked product's prices. Nothing changes when
// no row is found; a refusal of the server shows its box.
void CopiaCampos(TFormCadastro &janela, const QString &sql, const QString &campoCodigo,
                 const std::vector<std::pair<QString, QString>> &camposEColunas);
