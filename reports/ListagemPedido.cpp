/*
 * Reads one order's lines from pedconf and turns them into the text of a paged report.
 * LeListagemPedido builds one LinhaPedido per result row and hands it to a callback. For each line
 * passed to TextoListagemPedido::linha, the class writes a detail line, adds the central's note if
 * there is one, and adds the line's total in hundredths. The calls must come in order: construct,
 * then linha for each row, then termina once. The page header is drawn by cabecalhoPedido from
 * atual_, the row most recently passed in.
 */
#include "reports/ListagemPedido.h"

#include "foundation/Relatorio.h"
#include "foundation/UFuncoes1.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "reports/Valores.h"
#include "troca/CorrecaoCentral.h"

namespace {

// L fits text to n columns through FormataTexto, and R right-aligns it in n columns; the header's
// widths and the detail columns rely on these fixed widths.
QString L(const QString &t, int n) { return FormataTexto(t, 0, n); }
QString R(const QString &t, int n) { return AlinhaDireita(t, n); }
// A NULL column arrives as an empty optional and becomes an empty string or 0. Text that is not a
// number also gives 0.
QString texto(const std::optional<QByteArray> &c) { return c ? QString::fromUtf8(*c) : QString(); }
qint64 inteiro(const std::optional<QByteArray> &c) { return c ? c->toLongLong() : 0; }
double real(const std::optional<QByteArray> &c) { return c ? c->toDouble() : 0; }

}   // namespace

// Rows are ordered by description and then by product code, so lines with equal descriptions still
// come in a fixed order. The last column is a correlated subquery: it is NULL when pedcorloja has
// no row for this order and product, and then NotaCentral stays empty.
void LeListagemPedido(platform::Connection &conexao, qint64 nroPed, bool todos, const std::function<void(const LinhaPedido &)> &linha)
{
    platform::Query q(conexao);
    q.setSql(QStringLiteral("Select NROPED, DATE_FORMAT(DATA, '%d/%m/%y'), CODFOR, NOME, DESC_PAGTO, DESC_TPAGTO, DESC_REEMBOLSO, "
                            "PERCENT, PRAZO, CODPRO, BARRAS1, DESCRICAO, CUSTO, QUANTIDADE, TROCA, (Select C.QTDANT from pedcorloja C "
                            "Where C.NROPED=pedconf.NROPED and C.CODPRO=pedconf.CODPRO) from pedconf "
                            "Where (NROPED=:NroPed)") +
             (todos ? QString() : QStringLiteral(" and (QUANTIDADE<>0 or TROCA<>0)")) +
             QStringLiteral(" Order By DESCRICAO Asc, CODPRO Asc"));
    // The parameter is bound before boundSql() is taken. The stream runs on that text, with the
    // order number already in place.
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    // One LinhaPedido is reused for every row. Each field is assigned again on each row, so
    // nothing carries over from the previous one.
    LinhaPedido l;
    conexao.stream(q.boundSql(), [&](const std::vector<std::optional<QByteArray>> &c) {
        l.NroPed = inteiro(c[0]);
        l.Data = texto(c[1]);
        l.CodFor = inteiro(c[2]);
        l.Nome = texto(c[3]);
        l.DescPagto = texto(c[4]);
        l.DescTPagto = texto(c[5]);
        l.DescReembolso = texto(c[6]);
        l.Percent = real(c[7]);
        l.Prazo = inteiro(c[8]);
        l.CodPro = inteiro(c[9]);
        l.Barras1 = texto(c[10]);
        l.Descricao = texto(c[11]);
        l.Custo = real(c[12]);
        l.Quantidade = real(c[13]);
        l.Troca = real(c[14]);
        // The numbers as the store's window shows them; the arrow in the report's code page.
        l.NotaCentral = c[15] ? TextoCorrecaoCentral(texto(c[15]), texto(c[13]), QStringLiteral("->")) : QString();
        // The callback gets a reference that is valid only during this call, because the next row
        // overwrites l. The lambda returns true for every row.
        linha(l);
        return true;
    });
}

// For example, a store with a long name has it cut to 40 columns before the abbreviation.
QString MontaLinhaAssociado(qint64 codigo, const QString &nome, const QString &abrev)
{
    return FormataCodigo(codigo) + u'-' + L(nome, 40) + u' ' + abrev;
}

// escrita_ gets cabecalhoPedido as its header callback. The members that function reads (rel_,
// linhaAssociado_, hoje_) are declared before escrita_, so they are already built when escrita_ is
// constructed.
TextoListagemPedido::TextoListagemPedido(EstadoRelatorio &rel, const QString &linhaAssociado, const QDate &hoje)
    : rel_(rel), linhaAssociado_(linhaAssociado), hoje_(hoje), escrita_(rel, [this] { cabecalhoPedido(); })
{
}

// The header takes the order's data from atual_. If termina writes the header with no rows, atual_
// is a default LinhaPedido, so the header shows order 0 and empty names.
void TextoListagemPedido::cabecalhoPedido()
{
    const LinhaPedido &l = atual_;
    const QString hifens(108, u'-');
    GravaLinhaRelatorio(rel_, linhaAssociado_);
    GravaLinhaRelatorio(rel_, QStringLiteral(" LISTAGEM DE PEDIDOS DE FORNECEDORES") + QString(30, u' ') + QStringLiteral("Pagina: ") +
                                  FormataCodigo(rel_.PaginaRelatorio, 4) + QStringLiteral(". Data: ") +
                                  hoje_.toString(QStringLiteral("dd/MM/yy")) + u'.');
    GravaLinhaRelatorio(rel_, QStringLiteral("Nº Ped: ") + FormataCodigo(l.NroPed) + QStringLiteral(". Data: ") + L(l.Data, 8) +
                                  QStringLiteral(". Fornecedor: ") + FormataCodigo(l.CodFor) + u'-' + L(l.Nome + u'.', 40));
    GravaLinhaRelatorio(rel_, QStringLiteral("Retorno de Contrato: ") + R(FormataDecimal(l.Percent, 1) + QStringLiteral("%."), 7) +
                                  QStringLiteral(" Forma de Reembolso: ") + L(l.DescReembolso, 50));
    GravaLinhaRelatorio(rel_, QStringLiteral("Desc. Pagto: ") + L(l.DescPagto + u'.', 21) + QStringLiteral(" Dias de Prazo: ") +
                                  R(QString::number(l.Prazo) + u'.', 4) + QStringLiteral(" Tipo Pagto: ") + L(l.DescTPagto, 20));
    GravaLinhaRelatorio(rel_, hifens);
    GravaLinhaRelatorio(rel_, QStringLiteral("Produto Barras        Descrição                          Custo          Quantidade        "
                                             "Total        Troca"));
    GravaLinhaRelatorio(rel_, hifens);
}

// The Total column is Custo × Quantidade, shown with two decimals. For example, 2.5 × 3 prints as
// 7.5 with two decimal places, and Troca is shown with three.
QString TextoListagemPedido::linhaDetalhe(const LinhaPedido &l)
{
    return FormataCodigo(l.CodPro) + u' ' + L(l.Barras1, 13) + u' ' + L(l.Descricao, 34) + u' ' + R(FormataDecimal(l.Custo, 2), 12) + u' ' +
           R(FormataDecimal(l.Quantidade, 3), 12) + u' ' + R(FormataDecimal(l.Custo * l.Quantidade, 2), 12) + u' ' +
           R(FormataDecimal(l.Troca, 3), 12);
}

void TextoListagemPedido::linha(const LinhaPedido &l)
{
    // atual_ is set before the header can be written, so the first page's header shows this row's
    // order and supplier.
    atual_ = l;
    if (!aberto_) {
        aberto_ = true;
        escrita_.cabecalho();
    }
    escrita_.grava(linhaDetalhe(l));
    if (!l.NotaCentral.isEmpty())
        escrita_.grava(QString(8, u' ') + l.NotaCentral);
    // Each line is rounded to hundredths before it is added, so the final total is the sum of the
    // rounded line totals. For example, 7.5 adds 750.
    total_ += EmUnidades(l.Custo * l.Quantidade, 2);
}

void TextoListagemPedido::termina()
{
    // With no rows at all, the header is still written once, so an empty listing has its page.
    if (!aberto_) {
        aberto_ = true;
        escrita_.cabecalho();
    }
    // The 12 dashes start at column 83. That is where the total below starts: 70 blanks plus the
    // 13 characters of "Total Final: ", right-aligned in 12 columns.
    escrita_.grava(QString(83, u' ') + QString(12, u'-'));
    escrita_.grava(QString(70, u' ') + QStringLiteral("Total Final: ") + R(TextoUnidades(total_, 2, SeparadorDecimal()), 12));
    // encerra comes last, after the total lines have been written.
    escrita_.encerra();
}
