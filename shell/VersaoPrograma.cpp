#include "shell/VersaoPrograma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

QString VersaoArquivo(const QString &caminho)
{
    const QFileInfo info(caminho);
    if (!info.exists())
        return {};
    return info.lastModified().toLocalTime().toString(QStringLiteral("ddMMyy.hhmm"));
}

QString VersaoPrograma()
{
    const QString instalado = QStringLiteral("Quorvane");
    if (QFileInfo::exists(instalado))
        return VersaoArquivo(instalado);
    // Run from elsewhere (a build folder, a test) there is no installed copy
    // beside the configuration; the running executable is the version then.
    return VersaoArquivo(QCoreApplication::applicationFilePath());
}
