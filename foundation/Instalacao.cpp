#include "Instalacao.h"

ResultadoInstalacao CriaInstalacao(const OpcoesInstalacao &)
{
    return {false, QStringLiteral("not built yet")};
}
