#pragma once

#include "foundation/InstallSettings.h"

#include <QString>

// The installation configuration file: seven enciphered lines.
struct ValoresConfiguracao {
    QString Filial;
    QString SenhaMySQL;
    QString HostMySQL;
    QString DirTemporario;
    QString DirPadrao;
    QString DirDadosMySQL;
    QString LegendaConfirmacao;
};

// Which program reads the file: the main program needs all seven lines'
// worth of values, the updater only the first three.
enum class LeitorConfiguracao { Principal, Atualizador };

struct LeituraConfiguracao {
    bool ok = false;
    QString erro;   // the box text when not ok
    ValoresConfiguracao valores;
};

inline const QString &MensagemArquivoViolado()
{
    static const QString text = QStringLiteral("Erro de violação de arquivos!\rEntre em contato com o administrador do Sistema!");
    return text;
}

QString CaminhoArquivoConfiguracao(const QString &installDir);

// Reads and deciphers the file; for the main program it also creates the
// temporary and default directories (one level each).
LeituraConfiguracao LeConfiguracao(const QString &path, LeitorConfiguracao leitor, const CipherKeys &chaves);

// Replaces the file as a whole with lines 1 to 6, and line 7 when a caption
// is given; otherwise an existing line 7 is kept, since the settings dialog
// has no field to write it back. The file is readable by its owner only.
bool GravaConfiguracao(const QString &path, const ValoresConfiguracao &valores, const CipherKeys &chaves, QString *erro);
