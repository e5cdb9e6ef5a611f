#pragma once

#include <QString>
#include <optional>

class TDMP;

// The member stores (cadass).

// The name of the associate `codigo`, as stored; nothing when there is no
// such associate.
std::optional<QString> NomeAssociado(TDMP &dmp, int codigo);
