/*
 * Chooses the installation folder from the command line, an environment value, the current folder
 * or a folder under home, and can switch the process into it. The first function takes all four
 * inputs as parameters, and the other two feed it the process's real values.
 */
#include "shell/PastaInstalacao.h"

#include <QDir>
#include <QFileInfo>

QString PastaInstalacao(const QStringList &argumentos, const QString &pastaAtual, const QString &variavel, const QString &pastaPessoal)
{
    const qsizetype i = argumentos.indexOf(QStringLiteral("--dir"));
    // A final "--dir" with nothing after it is skipped, and the next rule decides.
    if (i >= 0 && i + 1 < argumentos.size())
        return argumentos.at(i + 1);
    if (!variavel.isEmpty())
        return variavel;
    if (QFileInfo(QDir(pastaAtual).filePath(QStringLiteral("Config"))).isDir())
        return pastaAtual;
    const QString pessoal = QDir(pastaPessoal).filePath(QStringLiteral("Quorvane"));
    return QFileInfo(QDir(pessoal).filePath(QStringLiteral("Config"))).isDir() ? pessoal : pastaAtual;
}

QString PastaInstalacaoDoProcesso(const QStringList &argumentos)
{
    return PastaInstalacao(argumentos, QDir::currentPath(), qEnvironmentVariable("VEXA_INSTALL_DIR"), QDir::homePath());
}

QString EntraPastaInstalacao(const QStringList &argumentos)
{
    const QString pasta = PastaInstalacaoDoProcesso(argumentos);
    // Everything after this reads the installation relative to its folder.
    QDir::setCurrent(pasta);
    return QDir::currentPath();
}
