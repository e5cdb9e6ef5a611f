#pragma once

#include <QString>

class QIODevice;
class QPagedPaintDevice;
class QPrinter;

// Printing a report file, counted in pages of 66 lines. The last line of the
// file (the writer's closing blank) is never printed; every copy prints the
// whole range again.
struct OpcoesImpressao {
    QString Estilo = QStringLiteral("N");   // "N" 10 cpi, "S" condensed, "E" plain
    int Copias = 1;
    int PaginaInicial = 0;   // both 0: every page
    int PaginaFinal = 0;
};

inline constexpr const char *kImprimirEmArquivo = "FILE: Imprimir em Arquivo";

// Raw text with the dot-matrix control codes of the style, CR LF after each
// line and a form feed after a copy's last page. False, with the reason in
// `erro`, when the file cannot be read or the output written.
bool ImprimeTextoBruto(const QString &arquivo, const OpcoesImpressao &opcoes, QIODevice &saida, QString *erro);

// Through the printer driver: each report page on one sheet, "Courier New"
// (landscape and smaller for the condensed style), the line pitch taken from
// the printable height so 66 lines always fit.
bool ImprimeComDriver(const QString &arquivo, const OpcoesImpressao &opcoes, QPrinter &impressora, QString *erro);
// The same pages on any paged device (a printer, a PDF). False when the file
// cannot be read (the reason in `erro`) or the device would not start
// (`erro` empty).
bool DesenhaRelatorio(const QString &arquivo, const OpcoesImpressao &opcoes, QPagedPaintDevice &folhas, QString *erro);

// The device a port name stands for ("LPT1" to "LPT3", "PRN"); empty for
// any other name. `mapa` is the installation's list, "LPT1=/dev/lp0;...".
QString DispositivoDaPorta(const QString &porta, const QString &mapa = {});
bool EhPorta(const QString &nome);

// Prints the file to `impressora` as the dialog chose it: a port's device,
// a CUPS queue (raw job, or the driver when `jatoTinta`). The desktop's
// default printer is never changed.
// `portas` is the installation's map of port devices (DispositivoDaPorta).
bool ImprimeRelatorio(const QString &arquivo, const OpcoesImpressao &opcoes, const QString &impressora, bool jatoTinta,
                      const QString &portas, QString *erro);
