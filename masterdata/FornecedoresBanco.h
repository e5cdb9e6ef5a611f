#pragma once

#include <QString>
#include <optional>

class TDMP;

// The suppliers (comfor).

// The name of the supplier `codigo`, when there is one.
std::optional<QString> NomeFornecedor(TDMP &dmp, long long codigo);
