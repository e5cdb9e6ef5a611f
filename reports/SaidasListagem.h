#pragma once

#include <QFile>
#include <QString>

struct LinhaFornecedor;

// The supplier listing's lines as a CSV that Brazilian spreadsheets open as
// they are: UTF-8 with a byte-order mark, ";" between cells, decimal comma,
// RFC 4180 quoting, a header row. A text cell that a spreadsheet would take
// for a formula is neutralised.
class CsvListagemFornecedores {
public:
    bool abre(const QString &caminho, QString *erro);
    void linha(const LinhaFornecedor &l);
    bool fecha(QString *erro);

    // A text cell: control characters as blanks, formulas neutralised;
    // `soTexto` keeps a cell of digits (a bar code) from becoming a number.
    static QString celula(const QString &texto, bool soTexto = false);

private:
    void grava(const QStringList &celulas);
    QFile arquivo_;
};

// A report file as PDF: the same pages, in a fixed-width font, one report
// page per sheet.
bool GravaPdfRelatorio(const QString &relatorio, const QString &estilo, const QString &pdf, QString *erro);
