#pragma once

#include <QStringList>

class TDMP;

// Brings an installation database of any older version to the current
// schema. Each step checks whether its change is already there, so on an
// up-to-date database only the exchange host and folder of `genpar` are
// brought back to the installation settings. Tests run on ZeosQuery1,
// changes on ZeosQuery2. A failing statement throws platform::DbError and
// the remaining steps are skipped.
void AtualizaEstrutura(TDMP &dmp);

// The tables this upgrade creates when they are missing.
QStringList TabelasCriadasPelaAtualizacao();

// What the upgrade could not do and the "VEXA" user must hear of once
// (offers that break a unique key): the texts not shown yet, marked shown.
QStringList AvisosEstruturaPendentes(TDMP &dmp);
