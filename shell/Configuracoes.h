#pragma once

#include "foundation/ArquivoConfiguracao.h"

#include <QString>

class TDMP;

// What the settings dialog checks and writes, without the window.

// Which field a refusal concerns.
enum class CampoConfiguracao { Nenhum, Assoc, Host, DirFixo, DirTemp, DirMySQL };

struct ConferenciaConfiguracao {
    CampoConfiguracao campo = CampoConfiguracao::Nenhum;
    QString mensagem;              // empty when the values pass
    ValoresConfiguracao valores;   // trimmed, the number as "0000"
};

// Does the server at `host` hold the installation database of `associado`?
// Asks the server typed in the dialog, with the password typed there. False
// with the reason in `erro` when the server cannot be reached.
bool ExisteBancoAssociado(const QString &host, const QString &senha, int associado, bool *existe, QString *erro);

// The checks of the dialog in their order; the database is looked for on
// the server the values name.
ConferenciaConfiguracao ConfereConfiguracao(const ValoresConfiguracao &digitados);

// Writes the file (lines 1 to 6, an existing line 7 kept) as one whole: a
// failure leaves the old file as it was.
bool GravaConfiguracaoInstalacao(TDMP &dmp, const ValoresConfiguracao &valores, QString *erro);

// How many sessions the connection log marks connected.
int SessoesConectadas(TDMP &dmp);
