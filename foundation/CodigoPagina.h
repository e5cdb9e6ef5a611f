#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The system's 8-bit code page (Windows-1252): report files are written and
// read in it, so every Portuguese letter takes one byte and widths counted in
// characters are widths in bytes. A character the page lacks becomes "?".
QByteArray ParaCodigoPagina(QStringView texto);
QString DoCodigoPagina(const QByteArray &bytes);
