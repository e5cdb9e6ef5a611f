#pragma once

#include "reports/ListagemFornecedores.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

// The supplier listing as the purchase order a supplier reads: per supplier
// a header (the central, the supplier, the offers, the date), a table of
// the listed lines with a total per page and a final total, and its pages
// numbered "Página i de n". Built from the listing's lines, with the text
// report's rounding, so its totals are the report's "Total Final:".
// Feed every line in the listing's order, then fecha(). The PDF is replaced
// whole when fecha() succeeds; before that, or on failure, an old file stays.
class PdfListagemFornecedores {
public:
    PdfListagemFornecedores(const QString &central, const QDate &data);
    ~PdfListagemFornecedores();
    bool abre(const QString &caminho, QString *erro);
    void linha(const LinhaFornecedor &l);
    bool fecha(QString *erro);

    // Each supplier's final total in hundredths, in order.
    const std::vector<qint64> &totais() const { return totais_; }

private:
    struct Desenho;
    void desenhaFornecedor();
    QString central_;
    QDate data_;
    std::vector<LinhaFornecedor> secao_;   // one supplier's lines at a time
    std::vector<qint64> totais_;
    std::unique_ptr<Desenho> desenho_;
};
