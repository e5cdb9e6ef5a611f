#pragma once

#include <QList>

class TDMP;

// The offers a store has typed quantities in and not yet sent to the
// central, still open: leaving the program now leaves them behind.
QList<int> PedidosComQuantidadesNaoEnviados(TDMP &dmp);
