#pragma once

#include "troca/BuscaAtualizacao.h"

class QWidget;
class TDMP;

// Whether the program updates itself (InstaladoPorPacote), telling the
// user when not; false when the program must not update itself.
bool PodeAtualizarSozinho(QWidget *janela);

// Closes the session as the way out does and starts the updater from the
// program's folder. False, with a message, when it cannot be started.
bool EncerraParaAtualizar(TDMP &dmp, QWidget *janela);
