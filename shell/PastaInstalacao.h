#pragma once

#include <QString>
#include <QStringList>

// The installation folder the program works in: "--dir DIR" on the command
// line, else VEXA_INSTALL_DIR, else the current folder when it holds an
// installation (Config/), else "Quorvane" in the user's home, where a
// program installed from the package keeps its installation.
QString PastaInstalacao(const QStringList &argumentos, const QString &pastaAtual, const QString &variavel, const QString &pastaPessoal);

// The same for this process.
QString PastaInstalacaoDoProcesso(const QStringList &argumentos);
// The same; the program then works from that folder.
QString EntraPastaInstalacao(const QStringList &argumentos);
