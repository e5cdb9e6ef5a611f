#pragma once

#include "reports/Impressao.h"

#include <QString>

// How a raw print reaches a CUPS queue. A queue with a driver (its model is
// not a raw one) runs the bytes through its filters, and a PDF or laser
// queue turns dot-matrix text into a blank page: the user is asked to use
// the driver instead.
enum class CaminhoImpressao { Bruto, Driver, PerguntaDriver };

// `modelo` is the queue's make and model as CUPS reports it ("Local Raw
// Printer" for a raw queue); empty when unknown, which keeps the raw path.
CaminhoImpressao DecideCaminhoImpressao(const QString &impressora, bool jatoTinta, const QString &modelo);

// The make and model CUPS reports for a queue; empty for an unknown one.
QString ModeloDaFila(const QString &fila);

inline QString PerguntaImprimirPeloDriver(const QString &impressora)
{
    return QStringLiteral("A impressora %1 usa um driver e não imprime texto puro. Imprimir pelo driver?").arg(impressora);
}

// Sheets a print hands over: the report's pages in range, once per copy.
// The report's final blank line is no page of its own.
int PaginasImpressas(const QString &arquivo, const OpcoesImpressao &opcoes);

// The printer chosen last on this workstation, kept in its own
// "Config/Quorvane.ini" beside the program (empty when none).
QString UltimaImpressora(const QString &installDir);
bool GuardaUltimaImpressora(const QString &installDir, const QString &impressora, QString *erro);
