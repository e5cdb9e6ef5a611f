#pragma once

#include <QStringList>

class TDMP;

// Tables of the exchange that older databases lack, created when missing:
// `pedarq`, the names the central has put into the exchange area, one per
// date and number, so that no name is ever put twice.
void CriaTabelasTroca(TDMP &dmp);
QStringList NomesTabelasTroca();
