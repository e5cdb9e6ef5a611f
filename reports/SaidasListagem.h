#pragma once

#include <QString>

#include <memory>

namespace platform {
class SafeFile;
}

struct LinhaFornecedor;

// The supplier listing's lines as a CSV that Brazilian spreadsheets open as
// they are: UTF-8 with a byte-order mark, ";" between cells, decimal comma,
// RFC 4180 quoting, a header row. A text cell that a spreadsheet would take
// for a formula is neutralised.
// The file is replaced whole when fecha() succeeds; before that, or when it
// fails, an old file stays as it was.
class CsvListagemFornecedores {
public:
    CsvListagemFornecedores();
    ~CsvListagemFornecedores();
    bool abre(const QString &caminho, QString *erro);
    void linha(const LinhaFornecedor &l);
    bool fecha(QString *erro);
    void descarta();

    // A text cell: control characters as blanks, formulas neutralised;
    // `soTexto` keeps a cell of digits (a bar code) from becoming a number.
    static QString celula(const QString &texto, bool soTexto = false);

private:
    void grava(const QStringList &celulas);
    std::unique_ptr<platform::SafeFile> arquivo_;
};

// A report file as PDF: the same pages, in a fixed-width font, one report
// page per sheet. The PDF is replaced whole or, on failure, left as it was.
bool GravaPdfRelatorio(const QString &relatorio, const QString &estilo, const QString &pdf, QString *erro);
