#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;
struct SessionState;

// The report being written (one at a time) and what the report viewer, the
// printing and the e-mail dialog read from it afterwards.
struct EstadoRelatorio {
    QString ArquivoRelatorio;       // full path of the file
    QString PastaRelatorio;         // its folder
    QString NomeArquivoRelatorio;   // its name, with ".wri"
    QString DataRelatorio;          // "5-3-2008": day, month, year without leading zeros
    QString EstiloRelatorio;        // "N" 10 cpi, "S" condensed 17 cpi, "E" plain
    bool RelatorioSomenteLeitura = false;
    int GraficoRelatorio = 0;
    QStringList DestinatariosEmail;   // collected by the listing while it writes
    int LinhaRelatorio = 0;           // lines written on the current page
    int PaginaRelatorio = 0;          // current page, from 1

    // Print settings: the options dialog writes them, the print routine reads them.
    int CopiasImpressao = 1;
    QString ImpressoraEscolhida;               // printer or port name, or "FILE: Imprimir em Arquivo"
    QString JatoTinta = QStringLiteral("N");   // "S" through the printer driver
    int PaginaInicial = 0;                     // both 0: every page
    int PaginaFinal = 0;
    bool ImpressaoConfirmada = false;

    // Shows the finished report; set by the report viewer. Unset, finishing
    // a report only closes its file.
    std::function<void()> MostraRelatorio;

    // Why the last report could not be started or written; empty when fine.
    QString ErroRelatorio;

    // The open file between IniciaRelatorio and FinalizaRelatorio.
    std::shared_ptr<QFile> Arquivo;
};

// Pages hold 66 lines: 63 written by the listing and 3 of one blank.
inline constexpr int LinhasEscritasPorPagina = 63;
inline constexpr int LinhasPorPagina = 66;

// Text from the database or a file may hold line feeds, ESC or form feeds;
// in a report they would break the 66-line pages and reach a dot-matrix
// printer as commands. Every byte below 0x20 becomes a blank (the width
// stays); the printing adds its own codes afterwards.
QString SemControles(QString texto);
QByteArray SemControles(QByteArray bytes);

// One report line as stored: code page, no control characters, CR LF.
QByteArray LinhaRelatorioEmBytes(const QString &linha);

// "5-3-2008" for 5 March 2008.
QString DataRelatorioDe(const QDate &data);

// Starts a report file below `sessao.DirTemporario`:
// "Filial " + Filial / subpasta / DataRelatorio / nome + ".wri" (or nome_2.wri,
// nome_3.wri... when that name is taken). The three folders are created as
// needed; DirTemporario itself must exist. False, with the reason in
// `ErroRelatorio`, when a folder or the file cannot be created.
bool IniciaRelatorio(EstadoRelatorio &rel, const SessionState &sessao, const QString &nome, const QString &subpasta, const QString &estilo,
                     int grafico, bool somenteLeitura);

// Writes one line; true when it completed a page (the 3 blank lines followed).
bool GravaLinhaRelatorio(EstadoRelatorio &rel, const QString &linha);
// After the 63rd line of a page: the 3 blank lines, and true.
bool QuebraPaginaRelatorio(EstadoRelatorio &rel);
// Fills a started page with blank lines up to 66; an empty page stays as it is.
void CompletaPaginaRelatorio(EstadoRelatorio &rel);
// Writes the closing blank line, closes the file and shows the report. False
// (and nothing shown) when the file could not be written completely.
bool FinalizaRelatorio(EstadoRelatorio &rel);
