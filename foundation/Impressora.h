#pragma once

#include <QString>

class QPagedPaintDevice;
class QPainter;
struct EstadoRelatorio;

// The system's default printer (CUPS), or "Nenhuma impressora Padrão foi
// Detectada!" when there is none.
QString NomeImpressoraPadrao();

// Makes the installed printer of exactly that name the default printer (the
// user's CUPS default). A name that is not installed changes nothing; false
// then, or when CUPS refused the change.
bool DefineImpressoraPadrao(const QString &nome);

// Where the next line goes when a report is drawn through the printer
// driver, in device units.
struct PosicaoImpressora {
    int Y = 0;              // current vertical position
    int Topo = 0;           // position of the first line on a page
    int AlturaPagina = 0;   // printable height
};

// The height of a line ("X") in the painter's current font, in device units.
int AlturaLinhaImpressora(const QPainter &painter);

// Moves one line down; when that passes the page height, starts a new sheet
// on `dispositivo`, goes back to the top, counts the page in the report
// state and answers true.
bool AvancaLinhaImpressora(PosicaoImpressora &pos, QPainter &painter, QPagedPaintDevice &dispositivo, EstadoRelatorio &rel);
