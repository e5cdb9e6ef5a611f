/*
 * Tests the text listings of orders and suppliers, the decimal formatting they use, the raw print
 * job and the supplier purchase order in PDF. Each test starts from empty pedconf and comfor
 * tables and a cadass table that keeps only the installation's associate. Each also gets a fresh
 * temporary folder and a reset report state. Rows are inserted through InsereConfirmacao or plain
 * SQL, a listing is generated, and the 108-column lines read back are checked at fixed indexes.
 * Every page of 66 lines opens with an 8-line header. The PDF tests read the document back as text
 * and compare its totals with the text report's.
 */
#include "foundation/Relatorio.h"
#include "foundation/UDMPrincipal.h"
#include "reports/GeraListagemFornecedores.h"
#include "reports/Impressao.h"
#include "reports/ListagemFornecedores.h"
#include "reports/ListagemPedido.h"
#include "reports/Valores.h"
#include "tests/reports/DadosListagem.h"

#include "tests/support/TestMain.h"
#include "tests/support/TextoPdf.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A full-width rule; report lines are 108 characters wide.
const QString kHifens(108, u'-');

// The header date, in the two-digit-year form the listings print.
QString hoje() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yy")); }

// The amounts after `rotulo` ("Total final: 74,00"), in hundredths.
QList<qint64> valores(const QString &texto, const QString &rotulo)
{
    QList<qint64> out;
    const QRegularExpression re(QRegularExpression::escape(rotulo) + QStringLiteral("\\s*(\\d+),(\\d\\d)"));
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // For example, "Total final: 74,00" gives 74 × 100 + 0 = 7400.
        out << m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
    }
    return out;
}

}   // namespace

class TstListagens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void arredondamento_data();
    void arredondamento();
    void detalhePedido_data();
    void detalhePedido();
    void pedidoEmDuasPaginas();
    void pedidoSemLinhas();
    void fornecedoresOrdemAssociado();
    void fornecedoresOrdemProduto();
    void ordemProdutoUmBlocoPorProduto();
    void paginaSoComCabecalhoNaoEscrita();
    void controlesDaBaseNaoMudamPaginas();
    void dadosCadastrais();
    void listagemVazia();
    void pedidoDeCompraEmPdf();
    void pedidoDeCompraEmVariasPaginas();

private:
    FiltroListagemFornecedores filtroTudo() const;
    ResultadoListagem gera(const FiltroListagemFornecedores &f);
    // One confirmation line of a product named after its code.
    void confirma(int ped, int forn, int ass, int pro, double custo, double qtd, double troca = 0);
    std::unique_ptr<BancoTeste> banco_;
    std::unique_ptr<QTemporaryDir> temp_;
};

void TstListagens::initTestCase() { VEXA_PREPARA(banco_, std::make_unique<BancoTeste>()); }

void TstListagens::confirma(int ped, int forn, int ass, int pro, double custo, double qtd, double troca)
{
    Confirmacao x;
    x.nroPed = ped;
    x.codFor = forn;
    x.codAss = ass;
    x.codPro = pro;
    x.descricao = QStringLiteral("PRODUTO %1").arg(pro);
    x.custo = custo;
    x.quantidade = qtd;
    x.troca = troca;
    InsereConfirmacao(*banco_, x);
}

void TstListagens::init()
{
    // Order matters less than completeness: leftover confirmations, suppliers or associates from
    // an earlier test would shift every line index checked below.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Delete from pedconf"));
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Delete from comfor"));
    // The installation's own associate stays, since pedidoEmDuasPaginas inserts lines for it.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Delete from cadass Where CODIGO<>%1").arg(banco_->inst.associado()));
    // A new temporary folder for each test lets listagemVazia check that nothing was written.
    temp_ = std::make_unique<QTemporaryDir>();
    banco_->dmp->Sessao.DirTemporario = temp_->path();
    banco_->dmp->Sessao.Relatorio = EstadoRelatorio();
}

FiltroListagemFornecedores TstListagens::filtroTudo() const
{
    FiltroListagemFornecedores f;
    // The filter covers all of 2026, which includes the 10/03/26 date the confirmations carry.
    f.DataIni = QDate(2026, 1, 1);
    f.DataFim = QDate(2026, 12, 31);
    return f;
}

ResultadoListagem TstListagens::gera(const FiltroListagemFornecedores &f)
{
    TDMP &dmp = *banco_->dmp;
    // Each call passes the session's report state, so the generator updates it; for example,
    // fornecedoresOrdemAssociado reads DestinatariosEmail from it afterwards.
    return GeraListagemFornecedores(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, f, kTituloListagemFornecedores);
}

void TstListagens::arredondamento_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("texto");
    // Halves round away from zero: 1.115 gives 1,12 and -1.115 gives -1,12, although their binary
    // doubles lie slightly below the half.
    QTest::newRow("meio para cima") << 1.115 << 2 << "1,12";
    QTest::newRow("meio negativo") << -1.115 << 2 << "-1,12";
    QTest::newRow("2.675") << 2.675 << 2 << "2,68";
    // 0.333 × 3 is 0.999, which rounds up to 1,00.
    QTest::newRow("0.333 x 3") << 0.333 * 3 << 2 << "1,00";
    QTest::newRow("tres casas") << 3.0 << 3 << "3,000";
    QTest::newRow("pequeno") << 0.005 << 2 << "0,01";
    QTest::newRow("uma casa") << 2.5 << 1 << "2,5";
}

void TstListagens::arredondamento()
{
    QFETCH(double, valor);
    QFETCH(int, casas);
    QFETCH(QString, texto);
    QCOMPARE(FormataDecimal(valor, casas), texto);
}

void TstListagens::detalhePedido_data()
{
    QTest::addColumn<double>("custo");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("numeros");
    // The four columns are cost (12 wide), then quantity, line total and exchange, each a space
    // plus 12 wide.
    QTest::newRow("123 10.5 3") << 10.5 << 3.0 << "       10,50        3,000        31,50        0,000";
    // The unit cost shows 0,33, but the line total is 1,00 because it rounds 0.999 rather than
    // multiplying the rounded cost (which would give 0,99).
    QTest::newRow("0.333 x 3") << 0.333 << 3.0 << "        0,33        3,000         1,00        0,000";
}

void TstListagens::detalhePedido()
{
    QFETCH(double, custo);
    QFETCH(double, quantidade);
    QFETCH(QString, numeros);
    LinhaPedido l;
    l.CodPro = 123;
    l.Barras1 = QStringLiteral("7891234567895");
    l.Descricao = QStringLiteral("ÓLEO DE SOJA");
    l.Custo = custo;
    l.Quantidade = quantidade;
    const QString linha = TextoListagemPedido::linhaDetalhe(l);
    // Worked width: 7-digit code, space, 13-digit barcode, space (22), description padded to 34
    // plus a space (35), numbers 12 + 3 × 13 (51), total 108.
    QCOMPARE(linha, "0000123 7891234567895 ÓLEO DE SOJA" + QString(22, u' ') + u' ' + numeros);
    QCOMPARE(linha.size(), 108);

    LinhaFornecedor f;
    f.CodPro = 123;
    f.Barras1 = QStringLiteral("7891234567");   // zero-filled on the left to 13
    f.Descricao = l.Descricao;
    f.Custo = custo;
    f.Quantidade = quantidade;
    QCOMPARE(TextoListagemFornecedores::linhaDetalhe(f, 1), "0000123 0007891234567 ÓLEO DE SOJA" + QString(22, u' ') + u' ' + numeros);
}

void TstListagens::pedidoEmDuasPaginas()
{
    const QString nome45 = QStringLiteral("DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO NORTE");
    QCOMPARE(nome45.size(), 45);
    // 60 lines at 0.333 × 3 each fill one page and spill onto a second.
    for (int i = 1; i <= 60; ++i) {
        Confirmacao c;
        c.nroPed = 7;
        c.nomeFornecedor = nome45;
        c.codPro = i;
        c.descricao = QStringLiteral("PRODUTO %1").arg(i, 2, 10, QLatin1Char('0'));
        c.custo = 0.333;
        c.quantidade = 3;
        // Uses the installation's associate, the one cadass row that init keeps.
        c.codAss = banco_->inst.associado();
        InsereConfirmacao(*banco_, c);
    }
    TDMP &dmp = *banco_->dmp;
    QString erro;
    QVERIFY2(GeraListagemPedido(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, 7, true, &erro), qPrintable(erro));
    const QStringList l = LinhasRelatorio(dmp.Sessao.Relatorio.ArquivoRelatorio);
    // Page 1 is a full 66 lines. Page 2 has an 8-line header, products 56 to 60, the rule and
    // Total Final, then the closing blank.
    QCOMPARE(l.size(), 66 + 8 + 5 + 2 + 1);
    QVERIFY(l[0].startsWith(FormataCodigo(banco_->inst.associado()) + u'-'));
    QCOMPARE(l[1], " LISTAGEM DE PEDIDOS DE FORNECEDORES" + QString(30, u' ') + "Pagina: 0001. Data: " + hoje() + ".");
    // Cut to 40 with its period: the period is what goes.
    QCOMPARE(l[2], "Nº Ped: 0000007. Data: 10/03/26. Fornecedor: 0000010-DISTRIBUIDORA DE ALIMENTOS E BEBIDAS DO ");
    QCOMPARE(l[3], "Retorno de Contrato:   2,5%. Forma de Reembolso: BONIFICAÇÃO" + QString(39, u' '));
    QCOMPARE(l[4], "Desc. Pagto: 30 DIAS." + QString(14, u' ') + "Dias de Prazo:  30. Tipo Pagto: BOLETO" + QString(14, u' '));
    QCOMPARE(l[5], kHifens);
    QCOMPARE(l[6].size(), 108);
    QVERIFY(l[8].startsWith("0000001 7890000000101 PRODUTO 01"));
    QVERIFY(l[62].startsWith("0000055 "));
    QCOMPARE(l[63], " ");
    QCOMPARE(l[65], " ");
    QCOMPARE(l[67], " LISTAGEM DE PEDIDOS DE FORNECEDORES" + QString(30, u' ') + "Pagina: 0002. Data: " + hoje() + ".");
    QVERIFY(l[74].startsWith("0000056 "));
    QVERIFY(l[78].startsWith("0000060 "));
    QCOMPARE(l[79], QString(83, u' ') + QString(12, u'-'));
    // Each line shows 1,00, and the total is their sum, 60,00, not the 59,94 of the unrounded
    // amounts.
    QCOMPARE(l[80], QString(70, u' ') + "Total Final: " + "       60,00");
    QCOMPARE(l[81], " ");
}

void TstListagens::pedidoSemLinhas()
{
    TDMP &dmp = *banco_->dmp;
    QString erro;
    // Order 99 has no rows, yet the generator succeeds. It writes the header with zeros and a
    // blank date, then the rule, a zero Total Final and the closing blank: 11 lines.
    QVERIFY2(GeraListagemPedido(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, 99, false, &erro), qPrintable(erro));
    const QStringList l = LinhasRelatorio(dmp.Sessao.Relatorio.ArquivoRelatorio);
    QCOMPARE(l.size(), 11);
    QCOMPARE(l[2], "Nº Ped: 0000000. Data: " + QString(8, u' ') + ". Fornecedor: 0000000-." + QString(39, u' '));
    QCOMPARE(l[9], QString(70, u' ') + "Total Final: " + "        0,00");
}

void TstListagens::fornecedoresOrdemAssociado()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME, TELEFONES, CONTATO1, CONTATO2, EMAIL) Values "
                               "(10, 'ALFA', '1133334444', 'JOSÉ', 'MARIA', 'vendas@alfa.com.br'), "
                               "(30, 'ALFA', '', '', '', ''), (20, 'BETA', '', '', '', 'beta@beta.com')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM'), (2, 'MERCADO DOIS', 'DOIS')"));
    const auto c = [this](auto... a) { confirma(a...); };
    // Supplier 10: associate 2 in two offers (summed), associate 1 with one
    // product at two costs; supplier 30 has the same name and must not
    // interleave; supplier 20 offers product 101 too; associate 777 is not
    // in cadass; a row with neither quantity nor exchange is left out.
    c(1, 10, 2, 101, 10.5, 3);
    c(2, 10, 2, 101, 10.5, 2);
    c(1, 10, 1, 101, 10.5, 1);
    c(2, 10, 1, 101, 11, 1, 2);
    c(3, 30, 1, 300, 1.115, 1);
    c(4, 20, 1, 101, 9, 4);
    c(4, 20, 777, 102, 2, 0, 5);
    c(4, 20, 2, 103, 2, 0, 0);

    const ResultadoListagem r = gera(filtroTudo());
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QStringList l = LinhasRelatorio(r.arquivo);
    // Page 1: supplier ALFA 10.
    QCOMPARE(l[0], " LISTAGEM DE PEDIDOS DE FORNECEDORES               Pagina: 0001. Data: " + hoje() + ".");
    // The name is padded in a fixed field before ". Fone:", and the phone is padded after it.
    QCOMPARE(l[2], "Fornecedor: ALFA" + QString(36, u' ') + ". Fone: 1133334444         .");
    QCOMPARE(l[3], "Contato 1 : JOSÉ" + QString(21, u' ') + ".     Contato2 : MARIA" + QString(20, u' ') + ".");
    QCOMPARE(l[4], "Retorno de Contrato:   2,5%. Forma de Reembolso: BONIFICAÇÃO" + QString(39, u' '));
    QCOMPARE(l[6].size(), 108);
    QCOMPARE(l[8], "*** ASSOCIADO -> 0000001 UM     MERCADO UM" + QString(30, u' '));
    QCOMPARE(l[9], "0000101 7890000000101 PRODUTO 101" + QString(24, u' ') + "       10,50        1,000        10,50        0,000");
    QCOMPARE(l[10], "0000101 7890000000101 PRODUTO 101" + QString(24, u' ') + "       11,00        1,000        11,00        2,000");
    // Associate 1 has two lines because the same product comes at two costs: 10,50 + 11,00 =
    // 21,50.
    QCOMPARE(l[11], QString(72, u' ') + "Sub-Total:        21,50");
    QCOMPARE(l[12], " ");
    QCOMPARE(l[13], "*** ASSOCIADO -> 0000002 DOIS   MERCADO DOIS" + QString(28, u' '));
    // Associate 2's two offers of product 101 at 10,50 merge into one line: 3 + 2 = 5 units,
    // 52,50.
    QCOMPARE(l[14], "0000101 7890000000101 PRODUTO 101" + QString(24, u' ') + "       10,50        5,000        52,50        0,000");
    QCOMPARE(l[15], QString(72, u' ') + "Sub-Total:        52,50");
    QCOMPARE(l[16], " ");
    QCOMPARE(l[17], QString(83, u' ') + QString(12, u'-'));
    // 21,50 + 52,50 = 74,00 for supplier 10.
    QCOMPARE(l[18], QString(70, u' ') + "Total Final:        74,00");
    // Page 2: the other ALFA (30), then BETA on page 3.
    QVERIFY(l[66].contains("Pagina: 0002"));
    // 1.115 × 1 rounds half up to 1,12.
    QCOMPARE(l[66 + 9], "0000300 7890000000101 PRODUTO 300" + QString(24, u' ') + "        1,12        1,000         1,12        0,000");
    QVERIFY(l[132].contains("Pagina: 0003"));
    QVERIFY(l[134].startsWith("Fornecedor: BETA"));
    QCOMPARE(l[132 + 8], "*** ASSOCIADO -> 0000001 UM     MERCADO UM" + QString(30, u' '));
    // Associate 777 has no cadass row, so its abbreviation and name come out as blanks.
    QCOMPARE(l[132 + 12], "*** ASSOCIADO -> 0000777" + QString(48, u' '));
    QVERIFY(l[132 + 13].startsWith("0000102 "));
    // Supplier 20: 9 × 4 = 36,00. Product 102 has exchange only, adding nothing, and product 103,
    // with neither quantity nor exchange, is left out.
    QCOMPARE(l[132 + 17], QString(70, u' ') + "Total Final:        36,00");
    QCOMPARE(l.size(), 132 + 18 + 1);

    // Recipients follow listing order; supplier 30 has an empty email and is skipped.
    QCOMPARE(banco_->dmp->Sessao.Relatorio.DestinatariosEmail, (QStringList{"vendas@alfa.com.br", "beta@beta.com"}));
    QCOMPARE(r.secoes.size(), size_t(3));
    QCOMPARE(r.secoes[0].CodFor, qint64(10));
    // Pairs of (order, associate) for each line group of supplier 10, in associate order and then
    // order number.
    QCOMPARE(r.secoes[0].PedidosAssociados, (QList<QPair<qint64, qint64>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    QCOMPARE(r.secoes[1].CodFor, qint64(30));
    // Associate 2's product 103 row is absent here as well, since it printed nothing.
    QCOMPARE(r.secoes[2].PedidosAssociados, (QList<QPair<qint64, qint64>>{{4, 1}, {4, 777}}));
}

void TstListagens::fornecedoresOrdemProduto()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', '')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM'), (2, 'MERCADO DOIS', 'DOIS')"));
    // nroPed and codFor stay at the Confirmacao defaults, so all three rows fall under supplier
    // 10, inserted above.
    for (const auto &[ass, pro, qtd] : {std::tuple{1, 101, 1.5}, std::tuple{2, 101, 2.0}, std::tuple{1, 102, 1.0}}) {
        Confirmacao x;
        x.codAss = ass;
        x.codPro = pro;
        x.descricao = QStringLiteral("PRODUTO %1").arg(pro);
        x.custo = 2;
        x.quantidade = qtd;
        x.troca = 1;
        InsereConfirmacao(*banco_, x);
    }
    FiltroListagemFornecedores f = filtroTudo();
    // Ordem 2 groups lines by product, with one line for each associate under it.
    f.Ordem = 2;
    const ResultadoListagem r = gera(f);
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QStringList l = LinhasRelatorio(r.arquivo);
    QVERIFY(l[6].startsWith(" Assoc. Abrv   Nome"));
    QCOMPARE(l[8], "*** PRODUTO -> 0000101 7890000000101 PRODUTO 101" + QString(23, u' '));
    QCOMPARE(l[9], "0000001 UM     MERCADO UM" + QString(30, u' ') + "  " + "        2,00        1,500         3,00        1,000");
    // Product 101 sums across associates: quantity 1,5 + 2 = 3,500, value 3,00 + 4,00 = 7,00,
    // exchange 2,000.
    QCOMPARE(l[11], QString(61, u' ') + "TOTAL -> " + "       3,500         7,00        2,000");
    QCOMPARE(l[12], " ");
    QVERIFY(l[13].startsWith("*** PRODUTO -> 0000102"));
    QCOMPARE(l[15], QString(61, u' ') + "TOTAL -> " + "       1,000         2,00        1,000");
    QCOMPARE(l[16], QString(83, u' ') + QString(12, u'-'));
    // 7,00 for product 101 plus 2,00 for product 102 gives 9,00.
    QCOMPARE(l[17], QString(70, u' ') + "Total Final:         9,00");
}

// A product whose description differs between associates' rows stays one
// block, in the description order of the products.
void TstListagens::ordemProdutoUmBlocoPorProduto()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', '')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM'), (2, 'MERCADO DOIS', 'DOIS')"));
    for (const auto &[ass, pro, descricao] :
         {std::tuple{1, 101, "ARROZ"}, std::tuple{2, 101, "ARROZ 5KG"}, std::tuple{1, 102, "ARROZ 1KG"}, std::tuple{2, 100, "FEIJAO"}}) {
        Confirmacao x;
        x.codAss = ass;
        x.codPro = pro;
        x.descricao = QString::fromLatin1(descricao);
        InsereConfirmacao(*banco_, x);
    }
    FiltroListagemFornecedores f = filtroTudo();
    f.Ordem = 2;
    const ResultadoListagem r = gera(f);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QStringList produtos;
    for (const QString &linha : LinhasRelatorio(r.arquivo))
        if (linha.startsWith(u"*** PRODUTO -> "))
            produtos << linha.mid(15, 7);
    // 101 comes first because one of its rows reads ARROZ, which sorts before 102's ARROZ 1KG;
    // keyed on ARROZ 5KG it would follow 102. FEIJAO (100) is last.
    QCOMPARE(produtos, (QStringList{"0000101", "0000102", "0000100"}));
}

void TstListagens::paginaSoComCabecalhoNaoEscrita()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME) Values (10, 'ALFA'), (20, 'BETA')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM')"));
    // 8 header lines, the associate line, 50 products and Sub-Total, blank,
    // rule and Total Final: the last one is the page's 63rd line.
    for (int i = 1; i <= 50; ++i) {
        Confirmacao x;
        x.codPro = 1000 + i;
        x.descricao = QStringLiteral("PRODUTO %1").arg(1000 + i);
        InsereConfirmacao(*banco_, x);
    }
    Confirmacao beta;
    beta.codFor = 20;
    InsereConfirmacao(*banco_, beta);
    const ResultadoListagem r = gera(filtroTudo());
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QStringList l = LinhasRelatorio(r.arquivo);
    QVERIFY(l[62].contains("Total Final:"));
    // Page 2 must open with BETA right after its header, so no page holding only a header was
    // written between the two suppliers.
    QVERIFY(l[66].contains("Pagina: 0002"));
    QVERIFY(l[68].startsWith("Fornecedor: BETA"));
}

// A line feed or ESC typed into a description, a form feed in a supplier's
// name: the pages keep 66 lines, every page starts with its header, and the
// raw print job carries only the print routine's own codes.
void TstListagens::controlesDaBaseNaoMudamPaginas()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME) Values (10, 'ALFA\x0c"
                               "DIST')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO\nUM', 'UM')"));
    for (int i = 1; i <= 70; ++i) {
        Confirmacao x;
        x.codPro = 1000 + i;
        // Odd items get a line feed and even items an ESC inside the description.
        x.descricao = i % 2 ? QStringLiteral("ARROZ\nTIPO %1").arg(i) : QStringLiteral("FEIJ\x1b@O %1").arg(i);
        InsereConfirmacao(*banco_, x);
    }
    const ResultadoListagem r = gera(filtroTudo());
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QStringList l = LinhasRelatorio(r.arquivo);
    // Page 1: header, associate and 54 products; page 2: header, 16
    // products, the totals; the closing blank.
    QCOMPARE(l.size(), 66 + 8 + 20 + 1);
    QVERIFY(l[0].contains("Pagina: 0001"));
    QVERIFY(l[66].contains("Pagina: 0002"));
    QVERIFY(l[2].startsWith("Fornecedor: ALFA DIST "));
    QVERIFY(l[8].startsWith("*** ASSOCIADO -> 0000001 UM     MERCADO UM "));
    QVERIFY(l[9].startsWith("0001001 7890000000101 ARROZ TIPO 1 "));
    // The ESC becomes a space, leaving "FEIJ @O 2" padded to the description field.
    QVERIFY(l.contains("0001002 7890000000101 FEIJ @O 2" + QString(26, u' ') + "       10,50        3,000        31,50        0,000"));
    QVERIFY(l[62].startsWith("000"));
    QVERIFY(l[74].startsWith("000"));
    // No character below space survives in any report line.
    for (const QString &linha : l)
        for (const QChar c : linha)
            QVERIFY2(c.unicode() >= 0x20, qPrintable(linha));

    OpcoesImpressao o;
    o.Estilo = QStringLiteral("S");
    QBuffer job;
    job.open(QIODevice::WriteOnly);
    QString erro;
    // Prints to an in-memory buffer so the raw bytes can be inspected.
    QVERIFY2(ImprimeTextoBruto(r.arquivo, o, job, &erro), qPrintable(erro));
    QByteArray semCodigos = job.data();
    // Strips the two escape sequences the print routine adds and turns CRLF into LF, leaving only
    // report text and line breaks.
    semCodigos.replace("\x1b\x0f", "").replace("\x1b\x12", "").replace("\r\n", "\n");
    // The job ends with a form feed after the last printed line; chop(2) removes it and the final
    // line feed.
    QVERIFY(semCodigos.endsWith("\n\x0c\n"));
    semCodigos.chop(2);
    for (const char c : semCodigos)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\n', qPrintable(QString::number(static_cast<unsigned char>(c))));
    const QList<QByteArray> impressas = semCodigos.split('\n');
    // 94 printed lines plus the empty piece after the last line feed make 95.
    QCOMPARE(impressas.size(), 66 + 8 + 20 + 1);   // the closing blank is not printed; the split adds an empty one
    QVERIFY(impressas[65] == " ");
    QVERIFY(impressas[66].contains("Pagina: 0002"));
}

void TstListagens::dadosCadastrais()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME) Values (10, 'ALFA'), (20, 'BETA')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV, CGC, INSEST, ENDERECO, CEP, UF, BAIRRO, CIDADE, TELEFONES, FAX, "
                               "EMAIL, CONTATO1, CONTATO2) Values "
                               "(2, 'MERCADO DOIS', 'DOIS', '12.345.678/0001-90', '123', 'RUA A, 10', 1234567, 'SP', 'CENTRO', "
                               "'SÃO PAULO', '1122223333', '1144445555', 'dois@m.com', 'ANA', 'RUI'), (1, 'MERCADO UM', 'UM', '', '', '', "
                               "0, '', '', '', '', '', '', '', '')"));
    for (const auto &[forn, ass] : {std::pair{10, 2}, std::pair{10, 1}, std::pair{20, 2}}) {
        Confirmacao x;
        x.nroPed = forn / 10;   // one offer per supplier
        x.codFor = forn;
        x.codAss = ass;
        InsereConfirmacao(*banco_, x);
    }
    FiltroListagemFornecedores f = filtroTudo();
    // DadosCadastrais appends a block of the associates' registration data after the supplier
    // pages.
    f.DadosCadastrais = true;
    const ResultadoListagem r = gera(f);
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QStringList l = LinhasRelatorio(r.arquivo);
    // Two supplier pages, then the block: once per associate, in order of first line.
    QVERIFY(l[132].contains("Pagina: 0003"));
    QCOMPARE(l[133], kHifens);
    QCOMPARE(l[134], " ");
    QCOMPARE(l[135], "- Dados Cadastrais dos Associados:");
    QCOMPARE(l[137], "0000001-MERCADO UM" + QString(30, u' ') + " UM");
    // Each associate takes 9 lines, so associate 2 begins 9 lines after associate 1 (137 + 9 =
    // 146).
    QCOMPARE(l[146], "0000002-MERCADO DOIS" + QString(28, u' ') + " DOIS");
    QCOMPARE(l[147], "CGC: 12.345.678/0001-90." + QString(7, u' ') + " Insc. Est: 123." + QString(12, u' '));
    QCOMPARE(l[148], "Endereço: RUA A, 10." + QString(31, u' ') + " CEP: 1234567." + QString(3, u' ') + " UF: SP.");
    QCOMPARE(l[149], "Bairro  : CENTRO." + QString(24, u' ') + " Cidade: SÃO PAULO." + QString(21, u' '));
    QCOMPARE(l[152], "1º Contato: ANA.");
    QCOMPARE(l.size(), 156);
}

void TstListagens::listagemVazia()
{
    // With no confirmations in range, the generator reports success, sets vazia and returns no
    // file path.
    const ResultadoListagem r = gera(filtroTudo());
    QVERIFY(r.ok);
    QVERIFY(r.vazia);
    QVERIFY(r.arquivo.isEmpty());
    // The temporary folder stays empty, so nothing was written for an empty listing.
    QVERIFY(QDir(temp_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The supplier's purchase order: the central, the supplier, the offers and
// the lines, and the same final total as the text report.
void TstListagens::pedidoDeCompraEmPdf()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', ''), (20, 'BETA', '')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM'), (2, 'MERCADO DOIS', 'DOIS')"));
    const auto c = [this](auto... a) { confirma(a...); };
    c(7, 10, 1, 101, 1.115, 3);   // 3,345: the line and the totals round as the report does
    c(8, 10, 2, 102, 10.5, 2);
    c(9, 20, 1, 103, 4, 1);

    const ResultadoListagem r = gera(filtroTudo());
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QList<qint64> totaisTexto = valores(LinhasRelatorio(r.arquivo).join(u'\n'), QStringLiteral("Total Final:"));
    // Supplier 10: 3,35 + 10,50 × 2 = 24,35; supplier 20: 4,00. In hundredths that is 2435 and
    // 400.
    QCOMPARE(totaisTexto, (QList<qint64>{2435, 400}));

    const QString pdf = temp_->filePath(QStringLiteral("pedido.pdf"));
    QString erro;
    QVERIFY2(GravaPdfListagemFornecedores(banco_->dmp->ZeosConnection, filtroTudo(), QStringLiteral("CENTRAL DE COMPRAS VEXA"), pdf, &erro),
             qPrintable(erro));
    const QString t = TextoPdf(pdf);
    QVERIFY2(!t.isEmpty(), "pdftotext read nothing");
    // pdftotext separates pages with form feeds; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList paginas = t.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 2);
    QVERIFY(paginas[0].contains(QStringLiteral("Central: CENTRAL DE COMPRAS VEXA")));
    QVERIFY(paginas[0].contains(QStringLiteral("Fornecedor: 0000010 - ALFA")));
    QVERIFY(paginas[0].contains(QStringLiteral("Pedido(s): 7, 8")));
    QVERIFY(paginas[0].contains(QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    // The associate code is 4 digits in the PDF. The columns are quantity, exchange, unit cost and
    // line total, and 3 × 1.115 = 3.345 rounds to 3,35 as in the text report.
    static const QRegularExpression detalhe(QStringLiteral("0001 UM\\s+7890000000101\\s+PRODUTO 101\\s+3,000\\s+0,000\\s+1,12\\s+3,35"));
    QVERIFY2(detalhe.match(paginas[0]).hasMatch(), qPrintable(paginas[0]));
    QVERIFY(paginas[0].contains(QStringLiteral("Página 1 de 1")));
    QVERIFY(paginas[1].contains(QStringLiteral("Fornecedor: 0000020 - BETA")));
    QVERIFY(paginas[1].contains(QStringLiteral("Página 1 de 1")));
    // The PDF's label is "Total final:" in lower case, unlike the text report's "Total Final:".
    QVERIFY2(valores(t, QStringLiteral("Total final:")) == totaisTexto, qPrintable(t));
    // Each supplier fits on one page, so every page total equals that supplier's final total.
    QCOMPARE(valores(t, QStringLiteral("Total da página:")), totaisTexto);
}

// A long order runs over pages, each with its own total and "de n".
void TstListagens::pedidoDeCompraEmVariasPaginas()
{
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', '')"));
    banco_->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM')"));
    QStringList linhas;
    // Rows go straight into pedconf: 120 products of supplier 10 for associate 1 at 1.115, with
    // quantities cycling from 1 to 7 through pro % 7 + 1.
    for (int pro = 1; pro <= 120; ++pro)
        linhas << QStringLiteral("(1, '2026-03-10', 10, 'ALFA', 2, 1, %1, 'PRODUTO %2', 1.115, %3, 0, 1)")
                      .arg(pro)
                      .arg(pro, 3, 10, QLatin1Char('0'))
                      .arg(pro % 7 + 1);
    banco_->run(
        QStringLiteral(
            "Insert into pedconf (NROPED, DATA, CODFOR, NOME, COD_PAGTO, COD_TPAGTO, CODPRO, DESCRICAO, CUSTO, QUANTIDADE, TROCA, CODASS) "
            "Values ") +
        linhas.join(u','));
    const ResultadoListagem r = gera(filtroTudo());
    QVERIFY2(r.ok, qPrintable(r.erro));
    const QList<qint64> totalTexto = valores(LinhasRelatorio(r.arquivo).join(u'\n'), QStringLiteral("Total Final:"));
    // There is one supplier, so the text report has a single Total Final.
    QCOMPARE(totalTexto.size(), 1);

    const QString pdf = temp_->filePath(QStringLiteral("longo.pdf"));
    QString erro;
    QVERIFY2(GravaPdfListagemFornecedores(banco_->dmp->ZeosConnection, filtroTudo(), QStringLiteral("CENTRAL"), pdf, &erro),
             qPrintable(erro));
    const QStringList paginas = TextoPdf(pdf).split(u'\f', Qt::SkipEmptyParts);
    QVERIFY(paginas.size() >= 2);
    qint64 soma = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        QVERIFY2(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size())), qPrintable(paginas[i]));
        const QList<qint64> daPagina = valores(paginas[i], QStringLiteral("Total da página:"));
        QCOMPARE(daPagina.size(), 1);
        soma += daPagina.first();
        // "Total final:" appears only on the last page.
        QCOMPARE(valores(paginas[i], QStringLiteral("Total final:")).size(), i + 1 == paginas.size() ? 1 : 0);
    }
    // The page totals, each rounded, add up exactly to the text report's final total.
    QCOMPARE(soma, totalTexto.first());
    QCOMPARE(valores(paginas.last(), QStringLiteral("Total final:")), totalTexto);
    QVERIFY(paginas.first().contains(QStringLiteral("PRODUTO 001")));
    QVERIFY(paginas.last().contains(QStringLiteral("PRODUTO 120")));
}

VEXA_TEST_MAIN(TstListagens)
#include "tst_listagens.moc"
