#pragma once

#include <QStringList>

class TDMP;

// Tables of the exchange that older databases lack, created when missing:
// `pedarq`, the names the central has put into the exchange area, one per
// date and number, so that no name is ever put twice; `pedrec`, the
// confirmations the central holds per offer and associate, with the size
// and hash of the file each was loaded from (none for one made by hand) and
// whether the central has changed it since; `pedenv`, at a store, the
// offers whose confirmation is being sent.
void CriaTabelasTroca(TDMP &dmp);
QStringList NomesTabelasTroca();
