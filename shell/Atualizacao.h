#pragma once

#include "troca/BuscaAtualizacao.h"

#include <QStringList>

class QWidget;
class TDMP;

// Whether the program updates itself (InstaladoPorPacote), telling the
// user when not; false when the program must not update itself.
bool PodeAtualizarSozinho(QWidget *janela);

// Closes the session as the way out does and starts the updater from the
// program's folder. False, with a message, when it cannot be started.
bool EncerraParaAtualizar(TDMP &dmp, QWidget *janela);

// Waits up to `esperaMs` while the updater holds its lock in the
// installation folder these arguments name (--dir, VEXA_INSTALL_DIR, ...),
// wherever the program was started from. False when it still holds it.
bool AtualizadorLiberado(const QStringList &argumentos, int esperaMs);

// What a check found, for the update window: nothing new, an archive
// still waiting for its signature, archives refused. Empty when an archive
// was fetched and nothing else is worth telling.
QString ResumoBusca(const ResultadoBusca &r);

// The first line of a failed check's box: the server being out of reach
// is told as such, a refusal or a local fault is not.
QString InicioFalhaBusca(platform::FtpFailure falha);
