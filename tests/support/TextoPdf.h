#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The text a PDF reader shows of a PDF file, page by page (form feeds
// between); empty when pdftotext cannot read it.
inline QString TextoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The same of a PDF's bytes (a mail's attachment).
inline QString TextoPdfDeBytes(const QByteArray &pdf)
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("anexo.pdf")));
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    return TextoPdf(f.fileName());
}
