/*
 * Builds the supplier order listing. One grouped statement is streamed row by row into
 * LinhaFornecedor values, which the caller feeds to TextoListagemFornecedores. That class writes
 * them through EscritaSecao into the report: one section per supplier, with a group per associate
 * or per product depending on the order. Money and quantities are summed as integer units, and
 * each section records the offers and associates it covered. After termina(), blocoCadastral can
 * append the registration rows that LeDadosAssociados reads for the listed associates.
 */
#include "reports/ListagemFornecedores.h"

#include "foundation/Relatorio.h"
#include "foundation/UFuncoes1.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "reports/Valores.h"

#include <algorithm>

namespace {

QString L(const QString &t, int n) { return FormataTexto(t, 0, n); }
QString R(const QString &t, int n) { return AlinhaDireita(t, n); }
QString Z(const QString &t, int n) { return CompletaTexto(t, u'0', n, 2); }
QString hifens() { return QString(108, u'-'); }

// NULL columns come back as nullopt and become empty text or zero.
QString texto(const std::optional<QByteArray> &c) { return c ? QString::fromUtf8(*c) : QString(); }
qint64 inteiro(const std::optional<QByteArray> &c) { return c ? c->toLongLong() : 0; }
double real(const std::optional<QByteArray> &c) { return c ? c->toDouble() : 0; }

// Rows are merged per supplier, associate, product and cost. Quantities and exchanges are summed,
// per-row text fields take their MAX, and the offer numbers come as one comma-separated, sorted,
// distinct list. Every filter range is inclusive on both ends, and rows where both quantity and
// exchange are zero are left out.
const QString kPartesComuns =
    QStringLiteral("Select A.CODFOR, C.NOME, C.TELEFONES, C.CONTATO1, C.CONTATO2, C.EMAIL, MAX(A.PERCENT), MAX(A.DESC_REEMBOLSO), "
                   "A.CODASS, B.ABREV, B.NOME, A.CODPRO, MAX(A.BARRAS1), MAX(A.DESCRICAO) As DESCRICAO, A.CUSTO, Sum(A.QUANTIDADE), "
                   "Sum(A.TROCA), GROUP_CONCAT(DISTINCT A.NROPED ORDER BY A.NROPED) "
                   "from pedconf A Left Join cadass B On B.CODIGO=A.CODASS Left Join comfor C On C.CODIGO=A.CODFOR "
                   "Where (A.NROPED>=:nPedIni and A.NROPED<=:nPedFim) AND (A.DATA>=:cDataIni and A.DATA<=:cDataFim) "
                   "AND (A.CODFOR>=:nForIni and A.CODFOR<=:nForFim) AND (A.COD_PAGTO>=:nCondPagtoIni and A.COD_PAGTO<=:nCondPagtoFim) "
                   "AND (A.COD_TPAGTO>=:nTipPagtoIni and A.COD_TPAGTO<=:nTipPagtoFim) AND (A.CODPRO>=:nProIni and A.CODPRO<=:nProFim) "
                   "AND (A.CODASS>=:nAssocIni and A.CODASS<=:nAssocFim) AND (A.QUANTIDADE<>0 or A.TROCA<>0) "
                   "Group By A.CODFOR, A.CODASS, A.CODPRO, A.CUSTO ");

}   // namespace

QString SqlListagemFornecedores(int ordem)
{
    // Sections follow the supplier's registered name and then its code, so
    // two suppliers of one name never interleave; one product at two costs
    // gives two lines. By product, every line of a product sorts under one
    // description, so that one whose text differs between associates still
    // makes one block.
    if (ordem == 2)
        return kPartesComuns + QStringLiteral("Order By C.NOME Asc, A.CODFOR Asc, MIN(MAX(A.DESCRICAO)) Over (Partition By A.CODFOR, "
                                              "A.CODPRO) Asc, A.CODPRO Asc, A.CODASS Asc, A.CUSTO Asc");
    // Any ordem other than 2 gets the associate-first order, which matches the clamp in the
    // constructor.
    return kPartesComuns + QStringLiteral("Order By C.NOME Asc, A.CODFOR Asc, A.CODASS Asc, DESCRICAO Asc, A.CODPRO Asc, A.CUSTO Asc");
}

void LeListagemFornecedores(platform::Connection &conexao, const FiltroListagemFornecedores &f,
                            const std::function<bool(const LinhaFornecedor &)> &linha)
{
    platform::Query q(conexao);
    q.setSql(SqlListagemFornecedores(f.Ordem));
    // Binds one inclusive range, giving the lower bound to the first named parameter and the upper
    // bound to the second.
    const auto faixa = [&q](const char *ini, const char *fim, qint64 a, qint64 b) {
        q.param(QLatin1String(ini)).setInteger(a);
        q.param(QLatin1String(fim)).setInteger(b);
    };
    faixa("nPedIni", "nPedFim", f.PedIni, f.PedFim);
    faixa("nForIni", "nForFim", f.ForIni, f.ForFim);
    faixa("nCondPagtoIni", "nCondPagtoFim", f.CondPagtoIni, f.CondPagtoFim);
    faixa("nTipPagtoIni", "nTipPagtoFim", f.TPagtoIni, f.TPagtoFim);
    faixa("nProIni", "nProFim", f.ProIni, f.ProFim);
    faixa("nAssocIni", "nAssocFim", f.AssocIni, f.AssocFim);
    q.param(QStringLiteral("cDataIni")).setDate(f.DataIni);
    q.param(QStringLiteral("cDataFim")).setDate(f.DataFim);

    // One LinhaFornecedor is reused for every row, so the list of offers is cleared before each
    // refill. Column indexes follow the order of the select list.
    LinhaFornecedor l;
    conexao.stream(q.boundSql(), [&](const std::vector<std::optional<QByteArray>> &c) {
        l.CodFor = inteiro(c[0]);
        l.NomeFornecedor = texto(c[1]);
        l.Telefones = texto(c[2]);
        l.Contato1 = texto(c[3]);
        l.Contato2 = texto(c[4]);
        // Trimmed so that an address made only of blanks counts as empty and adds no e-mail
        // recipient.
        l.EmailFornecedor = texto(c[5]).trimmed();
        l.Percent = real(c[6]);
        l.DescReembolso = texto(c[7]);
        l.CodAss = inteiro(c[8]);
        l.Abrev = texto(c[9]);
        l.NomeAss = texto(c[10]);
        l.CodPro = inteiro(c[11]);
        l.Barras1 = texto(c[12]);
        l.Descricao = texto(c[13]);
        l.Custo = real(c[14]);
        l.Quantidade = real(c[15]);
        l.Troca = real(c[16]);
        l.Pedidos.clear();
        // The concatenated offers, such as "12,15", become the numbers 12 and 15.
        if (c[17])
            for (const QByteArray &p : c[17]->split(','))
                l.Pedidos << p.toLongLong();
        // The callback's result is handed back to stream; false ends the reading there.
        return linha(l);
    });
}

std::vector<DadosAssociado> LeDadosAssociados(platform::Connection &conexao, const QList<qint64> &codigos)
{
    std::vector<DadosAssociado> out;
    // With no code the statement is skipped, so the In list is never empty.
    if (codigos.isEmpty())
        return out;
    // Codes are written with QString::number, so the In list holds only digits and commas.
    QStringList lista;
    for (const qint64 c : codigos)
        lista << QString::number(c);
    const auto r = conexao.run(QStringLiteral("Select CODIGO, NOME, ABREV, CGC, INSEST, ENDERECO, CEP, UF, BAIRRO, CIDADE, TELEFONES, "
                                              "FAX, EMAIL, CONTATO1, CONTATO2 from cadass Where CODIGO In (%1)")
                                   .arg(lista.join(u','))
                                   .toUtf8());
    // No result set gives an empty vector. Codes without a row are simply absent, and rows come in
    // the database's order, not in the order of codigos.
    if (!r.rows)
        return out;
    for (const auto &c : r.rows->rows) {
        DadosAssociado d;
        d.Codigo = inteiro(c[0]);
        d.Nome = texto(c[1]);
        d.Abrev = texto(c[2]);
        d.Cgc = texto(c[3]);
        d.InsEst = texto(c[4]);
        d.Endereco = texto(c[5]);
        // CEP is parsed as a number and rounded, so a value read as "12345678.0" gives "12345678".
        // NULL stays empty.
        d.Cep = c[6] ? QString::number(qRound64(real(c[6]))) : QString();
        d.Uf = texto(c[7]);
        d.Bairro = texto(c[8]);
        d.Cidade = texto(c[9]);
        d.Telefones = texto(c[10]);
        d.Fax = texto(c[11]);
        d.Email = texto(c[12]);
        d.Contato1 = texto(c[13]);
        d.Contato2 = texto(c[14]);
        out.push_back(d);
    }
    return out;
}

// Any order other than 2 becomes 1. The supplier header is installed at once, but it reads atual_,
// so it must run only after iniciaFornecedor has set that line.
TextoListagemFornecedores::TextoListagemFornecedores(EstadoRelatorio &rel, int ordem, const QDate &hoje)
    : rel_(rel), ordem_(ordem == 2 ? 2 : 1), hoje_(hoje), escrita_(rel, [this] { cabecalhoFornecedor(); })
{
}

// Writes the page header of a supplier's section: page number and date, the supplier's contacts
// and terms, then column titles that depend on the order, each block framed by a hyphen rule.
void TextoListagemFornecedores::cabecalhoFornecedor()
{
    const LinhaFornecedor &l = atual_;
    GravaLinhaRelatorio(rel_, QStringLiteral(" LISTAGEM DE PEDIDOS DE FORNECEDORES               Pagina: ") +
                                  FormataCodigo(rel_.PaginaRelatorio, 4) + QStringLiteral(". Data: ") +
                                  hoje_.toString(QStringLiteral("dd/MM/yy")) + u'.');
    GravaLinhaRelatorio(rel_, hifens());
    GravaLinhaRelatorio(rel_,
                        QStringLiteral("Fornecedor: ") + L(l.NomeFornecedor, 40) + QStringLiteral(". Fone: ") + L(l.Telefones, 19) + u'.');
    GravaLinhaRelatorio(rel_, QStringLiteral("Contato 1 : ") + L(l.Contato1, 25) + QStringLiteral(".     Contato2 : ") + L(l.Contato2, 25) +
                                  u'.');
    GravaLinhaRelatorio(rel_, QStringLiteral("Retorno de Contrato: ") + R(FormataDecimal(l.Percent, 1) + QStringLiteral("%."), 7) +
                                  QStringLiteral(" Forma de Reembolso: ") + L(l.DescReembolso, 50));
    GravaLinhaRelatorio(rel_, hifens());
    GravaLinhaRelatorio(rel_, ordem_ == 1 ? QStringLiteral(" Código Barras        Descrição                                 Custo   "
                                                           "Quantidade        Total     Troca UN")
                                          : QStringLiteral(" Assoc. Abrv   Nome                                             Custo   "
                                                           "Quantidade        Total     Troca UN"));
    GravaLinhaRelatorio(rel_, hifens());
}

// A header without supplier data, used by the registration block.
void TextoListagemFornecedores::cabecalhoListagem()
{
    GravaLinhaRelatorio(rel_, QStringLiteral(" LISTAGEM DE PEDIDOS DE FORNECEDORES               Pagina: ") +
                                  FormataCodigo(rel_.PaginaRelatorio, 4) + QStringLiteral(". Data: ") +
                                  hoje_.toString(QStringLiteral("dd/MM/yy")) + u'.');
    GravaLinhaRelatorio(rel_, hifens());
}

QString TextoListagemFornecedores::linhaDetalhe(const LinhaFornecedor &l, int ordem)
{
    const QString numeros = R(FormataDecimal(l.Custo, 2), 12) + u' ' + R(FormataDecimal(l.Quantidade, 3), 12) + u' ' +
                            R(FormataDecimal(l.Quantidade * l.Custo, 2), 12) + u' ' + R(FormataDecimal(l.Troca, 3), 12);
    if (ordem == 2)
        return FormataCodigo(l.CodAss) + u' ' + L(l.Abrev, 6) + u' ' + L(l.NomeAss, 40) + QStringLiteral("  ") + numeros;
    return FormataCodigo(l.CodPro) + u' ' + Z(l.Barras1, 13) + u' ' + L(l.Descricao, 34) + u' ' + numeros;
}

// Records a new section and adds a non-empty supplier address to the report's recipients. It then
// installs the supplier header, writes it at once and restarts the supplier total.
void TextoListagemFornecedores::iniciaFornecedor(const LinhaFornecedor &l)
{
    atual_ = l;
    SecaoFornecedor s;
    s.CodFor = l.CodFor;
    s.Nome = l.NomeFornecedor;
    s.Email = l.EmailFornecedor;
    secoes_.push_back(s);
    if (!l.EmailFornecedor.isEmpty())
        rel_.DestinatariosEmail << l.EmailFornecedor;
    escrita_.trocaCabecalho([this] { cabecalhoFornecedor(); });
    escrita_.cabecalho();
    totalFornecedor_ = 0;
}

// Only the group fields of atual_ change, so the header keeps the supplier data of the open
// section. The group totals restart at zero, and the banner names the associate in order 1 or the
// product in order 2.
void TextoListagemFornecedores::abreGrupo(const LinhaFornecedor &l)
{
    atual_.CodAss = l.CodAss;
    atual_.Abrev = l.Abrev;
    atual_.NomeAss = l.NomeAss;
    atual_.CodPro = l.CodPro;
    atual_.Barras1 = l.Barras1;
    atual_.Descricao = l.Descricao;
    subTotal_ = qtdProduto_ = valorProduto_ = trocaProduto_ = 0;
    if (ordem_ == 1)
        escrita_.grava(QStringLiteral("*** ASSOCIADO -> ") + FormataCodigo(l.CodAss) + u' ' + L(l.Abrev, 6) + u' ' + L(l.NomeAss, 40));
    else
        escrita_.grava(QStringLiteral("*** PRODUTO -> ") + FormataCodigo(l.CodPro) + u' ' + Z(l.Barras1, 13) + u' ' + L(l.Descricao, 34));
}

// Order 1 closes an associate with its value subtotal and a blank line. Order 2 closes a product
// with its quantity, value and exchange totals. Values are hundredths and quantities thousandths,
// written with 2 and 3 decimals.
void TextoListagemFornecedores::fechaGrupo()
{
    const QChar sep = SeparadorDecimal();
    if (ordem_ == 1) {
        escrita_.grava(QString(72, u' ') + QStringLiteral("Sub-Total: ") + R(TextoUnidades(subTotal_, 2, sep), 12));
        escrita_.grava(QStringLiteral(" "));
    } else {
        escrita_.grava(QString(61, u' ') + QStringLiteral("TOTAL -> ") + R(TextoUnidades(qtdProduto_, 3, sep), 12) + u' ' +
                       R(TextoUnidades(valorProduto_, 2, sep), 12) + u' ' + R(TextoUnidades(trocaProduto_, 3, sep), 12));
    }
}

// Closes the open group, then draws a short rule under the total column, above where Total Final
// follows.
void TextoListagemFornecedores::fechaFornecedor()
{
    fechaGrupo();
    escrita_.grava(QString(83, u' ') + QString(12, u'-'));
}

void TextoListagemFornecedores::linha(const LinhaFornecedor &l)
{
    // Each line is compared with the open one. The first line opens a supplier and a group. A new
    // supplier code closes the old section with its Total Final and starts the next one after
    // CompletaPaginaRelatorio. A change of associate (order 1) or product (order 2) inside a
    // supplier closes and opens only the group. This relies on the statement's order: lines of one
    // supplier or group must be adjacent, or it opens twice.
    if (!aberto_) {
        aberto_ = true;
        iniciaFornecedor(l);
        abreGrupo(l);
    } else if (l.CodFor != atual_.CodFor) {
        fechaFornecedor();
        escrita_.grava(QString(70, u' ') + QStringLiteral("Total Final: ") + R(TextoUnidades(totalFornecedor_, 2, SeparadorDecimal()), 12));
        escrita_.encerra();
        CompletaPaginaRelatorio(rel_);
        iniciaFornecedor(l);
        abreGrupo(l);
    } else if ((ordem_ == 1 && l.CodAss != atual_.CodAss) || (ordem_ == 2 && l.CodPro != atual_.CodPro)) {
        fechaGrupo();
        if (ordem_ == 2)
            escrita_.grava(QStringLiteral(" "));
        abreGrupo(l);
    }
    escrita_.grava(linhaDetalhe(l, ordem_));
    ++linhas_;
    ++secoes_.back().Linhas;

    // Summed as integer units: quantity 3 at cost 1.25 adds 375 hundredths to each value total,
    // and 3000 thousandths to the product quantity.
    const qint64 valor = EmUnidades(l.Quantidade * l.Custo, 2);
    subTotal_ += valor;
    totalFornecedor_ += valor;
    valorProduto_ += valor;
    qtdProduto_ += EmUnidades(l.Quantidade, 3);
    trocaProduto_ += EmUnidades(l.Troca, 3);

    // paresVistos_ spans the whole listing, so each (offer, associate) pair is added only to the
    // section where it first appears.
    for (const qint64 pedido : l.Pedidos) {
        const QPair<qint64, qint64> par(pedido, l.CodAss);
        if (!paresVistos_.contains(par)) {
            paresVistos_.insert(par);
            secoes_.back().PedidosAssociados << par;
        }
    }
    // Each associate is kept once, in order of first appearance, and blocoCadastral prints in this
    // order.
    if (!associadosVistos_.contains(l.CodAss)) {
        associadosVistos_.insert(l.CodAss);
        associados_ << l.CodAss;
    }
}

// Must run once, after the last line. It closes the open group and supplier and writes the final
// total.
void TextoListagemFornecedores::termina()
{
    if (!aberto_) {
        // No line: one header with empty supplier data and zero totals.
        aberto_ = true;
        const LinhaFornecedor vazia;
        atual_ = vazia;
        escrita_.cabecalho();
        abreGrupo(vazia);
    }
    fechaFornecedor();
    escrita_.gravaSemCabecalho(QString(70, u' ') + QStringLiteral("Total Final: ") +
                               R(TextoUnidades(totalFornecedor_, 2, SeparadorDecimal()), 12));
    escrita_.encerra();
}

void TextoListagemFornecedores::blocoCadastral(const std::vector<DadosAssociado> &associados)
{
    // Nothing is written when no line was listed.
    if (associados_.isEmpty())
        return;
    // Starts a new page under the plain listing header, then writes each listed associate in order
    // of first line.
    CompletaPaginaRelatorio(rel_);
    escrita_.trocaCabecalho([this] { cabecalhoListagem(); });
    escrita_.cabecalho();
    escrita_.grava(QStringLiteral(" "));
    escrita_.grava(QStringLiteral("- Dados Cadastrais dos Associados:"));
    escrita_.grava(QStringLiteral(" "));
    for (const qint64 codigo : associados_) {
        const auto d = std::find_if(associados.begin(), associados.end(), [codigo](const DadosAssociado &a) { return a.Codigo == codigo; });
        // Codes that have no row in associados are skipped.
        if (d == associados.end())
            continue;
        escrita_.grava(FormataCodigo(d->Codigo) + u'-' + L(d->Nome, 40) + u' ' + d->Abrev);
        escrita_.grava(QStringLiteral("CGC: ") + L(d->Cgc + u'.', 26) + QStringLiteral(" Insc. Est: ") + L(d->InsEst + u'.', 16));
        escrita_.grava(QStringLiteral("Endereço: ") + L(d->Endereco + u'.', 41) + QStringLiteral(" CEP: ") + L(d->Cep + u'.', 11) +
                       QStringLiteral(" UF: ") + d->Uf + u'.');
        escrita_.grava(QStringLiteral("Bairro  : ") + L(d->Bairro + u'.', 31) + QStringLiteral(" Cidade: ") + L(d->Cidade + u'.', 31));
        escrita_.grava(QStringLiteral("Fones: ") + L(d->Telefones + u'.', 31) + QStringLiteral(" Fax: ") + L(d->Fax + u'.', 15));
        escrita_.grava(QStringLiteral("Email: ") + d->Email + u'.');
        escrita_.grava(QStringLiteral("1º Contato: ") + d->Contato1 + u'.');
        escrita_.grava(QStringLiteral("2º Contato: ") + d->Contato2 + u'.');
        escrita_.grava(QStringLiteral(" "));
    }
    escrita_.encerra();
}
