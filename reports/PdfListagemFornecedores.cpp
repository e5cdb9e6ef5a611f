/*
 * Draws the supplier listing as a PDF, one supplier at a time. linha collects lines in secao_
 * until a different CodFor arrives, then desenhaFornecedor draws the collected lines as that
 * supplier's own pages and records its total. Desenho holds the file, the writer and the painter
 * together, and the order matters: abre must succeed first, and fecha draws the last section, ends
 * the painter, destroys the writer and only then commits the file. When abre fails, desenho_ stays
 * empty, so linha does nothing and fecha returns false.
 */
#include "reports/PdfListagemFornecedores.h"

#include "platform/file/SafeFile.h"
#include "reports/Valores.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <iterator>
#include <set>

namespace {

// dinheiro takes hundredths. quantidade rounds to thousandths and shows three decimals.
QString dinheiro(qint64 centavos) { return TextoUnidades(centavos, 2, SeparadorDecimal()); }
QString quantidade(double q) { return TextoUnidades(EmUnidades(q, 3), 3, SeparadorDecimal()); }

// The table's columns as shares of the printable width.
struct Coluna {
    const char *titulo;
    double largura;
    Qt::Alignment alinhamento;
};
// The shares add up to 1.00, so the seven columns fill the width. Their order must match the cells
// built for each row.
const Coluna kColunas[] = {
    {"Associado", 0.11, Qt::AlignLeft},   {"Código de Barras", 0.17, Qt::AlignLeft}, {"Descrição", 0.29, Qt::AlignLeft},
    {"Quantidade", 0.12, Qt::AlignRight}, {"Troca", 0.08, Qt::AlignRight},           {"Custo", 0.10, Qt::AlignRight},
    {"Total", 0.13, Qt::AlignRight},
};

}   // namespace

// Members are destroyed in reverse order, so the painter goes before the writer and the writer
// before the file it writes into.
struct PdfListagemFornecedores::Desenho {
    explicit Desenho(const QString &caminho) : arquivo(caminho) {}
    platform::SafeFile arquivo;
    std::unique_ptr<QPdfWriter> folhas;
    QPainter painter;
    bool primeiraFolha = true;
    bool falhou = false;
};

PdfListagemFornecedores::PdfListagemFornecedores(const QString &central, const QDate &data) : central_(central), data_(data) {}
PdfListagemFornecedores::~PdfListagemFornecedores() = default;

bool PdfListagemFornecedores::abre(const QString &caminho, QString *erro)
{
    // On any failure desenho_ is reset, leaving the object as if abre had not been called.
    desenho_ = std::make_unique<Desenho>(caminho);
    if (!desenho_->arquivo.open()) {
        if (erro)
            *erro = desenho_->arquivo.errorText();
        desenho_.reset();
        return false;
    }
    // The writer draws into the SafeFile device at 300 dots per inch. All painter sizes below are
    // in those device units.
    desenho_->folhas = std::make_unique<QPdfWriter>(&desenho_->arquivo);
    desenho_->folhas->setResolution(300);
    desenho_->folhas->setPageSize(QPageSize(QPageSize::A4));
    desenho_->folhas->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    desenho_->folhas->setTitle(QStringLiteral("Pedido de Compra"));
    desenho_->folhas->setCreator(QStringLiteral("Quorvane"));
    if (!desenho_->painter.begin(desenho_->folhas.get())) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gerar o PDF \"%1\".").arg(caminho);
        desenho_.reset();
        return false;
    }
    return true;
}

void PdfListagemFornecedores::linha(const LinhaFornecedor &l)
{
    if (!desenho_)
        return;
    // A supplier's lines must arrive together. If the same CodFor comes back later, it starts a
    // new section with its own pages and its own entry in totais_.
    if (!secao_.empty() && secao_.front().CodFor != l.CodFor)
        desenhaFornecedor();
    secao_.push_back(l);
}

void PdfListagemFornecedores::desenhaFornecedor()
{
    Desenho &d = *desenho_;
    QPainter &p = d.painter;
    // The viewport is the printable area inside the 12 mm margins, so y = 0 is the top margin.
    const QRectF area = p.viewport();
    const double largura = area.width();

    QFont normal(QStringLiteral("Arial"));
    normal.setStyleHint(QFont::SansSerif);
    normal.setPointSizeF(8.5);
    // No ligatures: "fi" stays two letters a reader can search and copy.
    normal.setStyleStrategy(QFont::PreferNoShaping);
    QFont negrito = normal;
    negrito.setBold(true);
    QFont titulo = negrito;
    titulo.setPointSizeF(14);
    const QFontMetricsF fm(normal, d.folhas.get());
    const double linhaAltura = fm.height() * 1.35;
    const double tituloAltura = QFontMetricsF(titulo, d.folhas.get()).height() * 1.4;

    // secao_ is empty only when fecha draws a PDF that received no lines. The header then shows a
    // default LinhaFornecedor.
    const LinhaFornecedor primeira = secao_.empty() ? LinhaFornecedor() : secao_.front();
    // The set removes duplicates and sorts the numbers. For example, Pedidos {12, 5} and {5} print
    // as "5, 12".
    std::set<qint64> pedidos;
    for (const LinhaFornecedor &l : secao_)
        pedidos.insert(l.Pedidos.begin(), l.Pedidos.end());
    QStringList numeros;
    for (const qint64 n : pedidos)
        numeros << QString::number(n);

    // Header (title and 4 lines), table head, rows, page total, final total
    // and the page number: the rows take what is left, the same on every page.
    const double cabecalho = tituloAltura + 5 * linhaAltura;
    const double rodape = 4 * linhaAltura;
    // The rows get the height left after the header, the table head and the footer, divided by the
    // row height, and never less than one row.
    const int porPagina = qMax(1, static_cast<int>((area.height() - cabecalho - linhaAltura - rodape) / linhaAltura));
    // This is a ceiling division. For example, 45 lines at 40 per page give 2 pages, and an empty
    // section gives 1 page with no rows.
    const int total = qMax<int>(1, (static_cast<int>(secao_.size()) + porPagina - 1) / porPagina);

    // A cell keeps half a character clear on each side.
    const double folga = fm.averageCharWidth() / 2;
    // The text is elided with "…" at the right, so a long description never runs into the next
    // column.
    const auto texto = [&](double x, double y, double w, const QString &t, Qt::Alignment a = Qt::AlignLeft) {
        p.drawText(QRectF(x + folga, y, w - 2 * folga, linhaAltura), a | Qt::AlignVCenter,
                   QFontMetricsF(p.font(), d.folhas.get()).elidedText(t, Qt::ElideRight, w - 2 * folga));
    };
    qint64 totalFornecedor = 0;
    for (int pagina = 1; pagina <= total; ++pagina) {
        // A new sheet is started before every page except the document's first. Each supplier
        // therefore begins on its own sheet, with no blank leading page.
        if (!d.primeiraFolha)
            d.folhas->newPage();
        d.primeiraFolha = false;
        double y = 0;
        p.setFont(titulo);
        p.drawText(QRectF(0, y, largura, tituloAltura), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PEDIDO DE COMPRA"));
        y += tituloAltura;
        p.setFont(normal);
        texto(0, y, largura, QStringLiteral("Central: ") + central_);
        y += linhaAltura;
        texto(0, y, largura,
              QStringLiteral("Fornecedor: ") + FormataCodigo(primeira.CodFor) + QStringLiteral(" - ") + primeira.NomeFornecedor);
        y += linhaAltura;
        texto(0, y, largura, QStringLiteral("Pedido(s): ") + numeros.join(QStringLiteral(", ")));
        y += linhaAltura;
        texto(0, y, largura, QStringLiteral("Data: ") + data_.toString(QStringLiteral("dd/MM/yyyy")));
        // The extra line leaves a blank row between the header and the table head.
        y += linhaAltura * 2;

        p.setFont(negrito);
        double x = 0;
        for (const Coluna &c : kColunas) {
            texto(x, y, largura * c.largura, QString::fromUtf8(c.titulo), c.alinhamento);
            x += largura * c.largura;
        }
        y += linhaAltura;
        p.drawLine(QPointF(0, y), QPointF(largura, y));
        p.setFont(normal);

        qint64 totalPagina = 0;
        const size_t inicio = static_cast<size_t>(pagina - 1) * porPagina;
        for (size_t i = inicio; i < std::min(secao_.size(), inicio + porPagina); ++i) {
            const LinhaFornecedor &l = secao_[i];
            // Each row is rounded to hundredths and then summed, as the text report does, so the
            // final total matches its "Total Final:".
            const qint64 valor = EmUnidades(l.Quantidade * l.Custo, 2);
            totalPagina += valor;
            const QString celulas[] = {FormataCodigo(l.CodAss, 4) + u' ' + l.Abrev,
                                       l.Barras1,
                                       l.Descricao,
                                       quantidade(l.Quantidade),
                                       quantidade(l.Troca),
                                       dinheiro(EmUnidades(l.Custo, 2)),
                                       dinheiro(valor)};
            x = 0;
            for (size_t c = 0; c < std::size(kColunas); ++c) {
                texto(x, y, largura * kColunas[c].largura, celulas[c], kColunas[c].alinhamento);
                x += largura * kColunas[c].largura;
            }
            y += linhaAltura;
        }
        totalFornecedor += totalPagina;
        p.drawLine(QPointF(0, y), QPointF(largura, y));
        // The page total is drawn in the row just under the rule.
        texto(0, y, largura, QStringLiteral("Total da página: ") + dinheiro(totalPagina), Qt::AlignRight);
        y += linhaAltura;
        if (pagina == total) {
            p.setFont(negrito);
            texto(0, y, largura, QStringLiteral("Total final: ") + dinheiro(totalFornecedor), Qt::AlignRight);
            p.setFont(normal);
        }
        // The page number always sits on the last row of the printable area, whatever height the
        // rows used.
        texto(0, area.height() - linhaAltura, largura, QStringLiteral("Página %1 de %2").arg(pagina).arg(total), Qt::AlignRight);
    }
    totais_.push_back(totalFornecedor);
    secao_.clear();
}

bool PdfListagemFornecedores::fecha(QString *erro)
{
    if (!desenho_)
        return false;
    // The pending section is drawn here. If no supplier was drawn at all, one page is still drawn
    // so the PDF is not empty; its total is 0.
    if (!secao_.empty() || totais_.empty())
        desenhaFornecedor();
    // The painter ends and the writer is destroyed first, which finishes the PDF in the file. Only
    // then does commit replace the old file.
    desenho_->painter.end();
    desenho_->folhas.reset();
    const bool ok = desenho_->arquivo.commit();
    if (!ok && erro)
        *erro = desenho_->arquivo.errorText();
    desenho_.reset();
    return ok;
}
