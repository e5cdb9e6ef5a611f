#pragma once

#include "InstallSettings.h"

#include <QString>

// A new installation: its database with every base table, the one genpar
// row, the reserved user "VEXA", its own cadass row, and the configuration
// and settings files in its folder. Nothing is created when a check fails.
struct OpcoesInstalacao {
    QString host;             // "host" or "host:port"
    int associado = 0;        // 0 is the central, 1 to 9999 an associate
    QString dir;              // installation folder; Config/ goes beneath it
    QString senhaBanco;       // database root password, empty for none
    QString senhaAdmin;       // password of the reserved user "VEXA"
    QString dirDados;         // server data folder as this workstation reaches it; empty asks the server
    QString dirTemporario;    // empty: dir/Temp
    QString dirPadrao;        // empty: dir
    InstallSettings settings = InstallSettings::standard();
};

struct ResultadoInstalacao {
    bool ok = false;
    QString erro;
};

ResultadoInstalacao CriaInstalacao(const OpcoesInstalacao &opcoes);
