#pragma once

#include <QString>

// The version the main window shows: the modification moment of a file as
// day, month, two-digit year, a point, hour and minute ("070917.1553").
// Empty when the file does not exist.
QString VersaoArquivo(const QString &caminho);

// The version of the installed program: the file "Quorvane" in the working
// directory, as the updater installs it there.
QString VersaoPrograma();
