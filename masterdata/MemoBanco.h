#pragma once

#include <QString>
#include <optional>

class TDMP;

// One long text column of one row (the observations of a record), found by
// one key column; a key typed as a whole number is compared as a number.
struct CampoMemo {
    QString tabela;
    QString colunaChave;
    QString valorChave;
    QString coluna;
};

// The stored text; nothing when the row is not there. Throws platform::DbError.
std::optional<QString> LeMemo(TDMP &dmp, const CampoMemo &memo);

// Stores `texto`; false when the row is no longer there (another station
// deleted it). Throws platform::DbError.
bool GravaMemo(TDMP &dmp, const CampoMemo &memo, const QString &texto);
