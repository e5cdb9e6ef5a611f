#pragma once

#include <QStringList>

class TDMP;

// Tables of the exchange that older databases lack, created when missing:
// `pedarq`, the names the central has put into the exchange area, one per
// date, store extension and number, so that no name is ever put twice;
// `pedarqped`, the offers each of those names carries; `pedrec`, the
// confirmations the central holds per offer and associate, with the size
// and hash of the file each was loaded from (none for one made by hand) and
// whether the central has changed it since; `pedpend`, the confirmation
// files the central holds for its operator; `recass`, exchange files
// refused for their signature (told once); `pedenv`, at a store, the
// offers whose confirmation is being sent.
// Also brings older ones of them up: `pedarq` numbered per store, and the
// deadline of each send in `pedftp` (NULL for sends made before), and the
// signed send time of each loaded confirmation in `pedrec`.
void CriaTabelasTroca(TDMP &dmp);
QStringList NomesTabelasTroca();
