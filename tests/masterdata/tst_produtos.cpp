/*
 * Drives the product maintenance window, the supplier–product link window and the product picker
 * against a test database, and also calls the free functions CodigoBarras13 and ProdutoPorBarras
 * directly. Before each test, init empties comfor, comprf, genpro and genred and seeds suppliers 5
 * and 6. Each test then inserts only the rows it needs, opens a TFormCadastro through abre or
 * abreVinculo, and clicks and types by widget object name. It checks the messages gathered by
 * ModalDriver, the window's mode and focus, and the rows left in the database. Where a click opens
 * another window, the test registers a driver.then callback before that click, and the callback
 * reads and closes the window it receives.
 */
#include "foundation/UDMPrincipal.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormFornecProd.h"
#include "masterdata/ProdutosBanco.h"
#include "masterdata/UFormProdutos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EscolhaTeste.h"
#include "tests/support/TestMain.h"

namespace {

// Shared database fixture for every test here, created in initTestCase and deleted in
// cleanupTestCase, so the helpers below are usable only between those two.
BancoTeste *banco = nullptr;

// Builds a cadastro window over the fixture's data module with the given configuration and shows
// it; the caller owns it, and it is destroyed when the returned unique_ptr leaves scope.
std::unique_ptr<TFormCadastro> abre(const ConfigCadastro &config)
{
    auto janela = std::make_unique<TFormCadastro>(*banco->dmp, config);
    janela->show();
    return janela;
}

std::unique_ptr<TFormCadastro> abreVinculo(const QString &modo, int codigo, const QString &nome)
{
    // The link window takes its mode, key and display name from the session, so all three are
    // stored before ConfigFornecProd is built; each call overwrites what a previous one left. As
    // the tests use it, mode "Fornecedor" takes a product code and mode "Produtos" takes a
    // supplier code.
    SessionState &s = banco->dmp->Sessao;
    s.VinculoModo = modo;
    s.VinculoCodigo = codigo;
    s.VinculoNome = nome;
    return abre(ConfigFornecProd(*banco->dmp));
}

// concat_ws skips NULL columns, so a product with BARRAS4 NULL gives three fields, not an empty
// fourth; callers append their own Where clause, hence the trailing space.
const QString kBarras = QStringLiteral("Select concat_ws('|', BARRAS1, BARRAS2, BARRAS3, BARRAS4) from genpro ");

}   // namespace

class TstProdutos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init()
    {
        // Runs before each test so no rows carry over, then seeds suppliers 5 'FORN CINCO' and 6
        // 'FORN SEIS', which the link and picker tests refer to by code.
        for (const char *tabela : {"comfor", "comprf", "genpro", "genred"})
            VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from ") + QLatin1String(tabela));
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Insert into comfor (CODIGO, NOME) Values (5, 'FORN CINCO'), (6, 'FORN SEIS')"));
    }

    void codigoBarras13_data();
    void codigoBarras13();
    void produtoGravadoComSeusCodigosDeBarras();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void produtoPorBarras_data();
    void produtoPorBarras();
    void codigoDeBarrasRepetido_data();
    void codigoDeBarrasRepetido();
    void exclusaoRecusadaEnquantoTemFornecedor();
    void fornecedorDeUmProduto();
    void produtosDeUmFornecedor();
    void escolhaDeProdutoDeUmFornecedor();
    void escolhaSemProdutosLigados_data();
    void escolhaSemProdutosLigados();
};

void TstProdutos::codigoBarras13_data()
{
    // After trimming, an all-digit entry of up to 13 digits is left-padded with zeros to 13:
    // "7891234567" has 10 digits and gets three zeros in front. More than 13 digits, a decimal
    // comma, a sign, an exponent, letters or an empty entry gives no value.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");   // empty: refused

    QTest::newRow("dez dígitos") << "7891234567"
                                 << "0007891234567";
    QTest::newRow("treze dígitos") << "7891234567895"
                                   << "7891234567895";
    QTest::newRow("brancos em volta") << " 42 "
                                      << "0000000000042";
    QTest::newRow("catorze dígitos") << "78912345678951"
                                     << "";
    QTest::newRow("com fração") << "12,5"
                                << "";
    QTest::newRow("negativo") << "-5"
                              << "";
    QTest::newRow("expoente") << "1E5"
                              << "";
    QTest::newRow("letras") << "78912A"
                            << "";
    QTest::newRow("vazio") << ""
                           << "";
}

void TstProdutos::codigoBarras13()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    // A refused entry gives an empty optional, mapped to an empty string so it compares with the
    // empty expected column.
    QCOMPARE(CodigoBarras13(digitado).value_or(QString()), gravado);
}

void TstProdutos::produtoGravadoComSeusCodigosDeBarras()
{
    // The existing product 4 makes the new product's code come out as 5, which the later queries
    // look up; genred row 2 is there for the reduction picker to choose.
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1) Values (4, 'VELHO', '0000000000004')"));
    banco->run(QStringLiteral("Insert into genred Values (2, 10, 20)"));
    ModalDriver driver;
    auto janela = abre(ConfigProdutos(*banco->dmp));
    TFormCadastro &w = *janela;
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Manutenção de Produtos"));

    clica(&w, QStringLiteral("ButNovo"));
    // After Novo the focus goes to the description and the code field stays disabled, because the
    // code is assigned rather than typed.
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditDescricao")));
    QVERIFY(!habilitado(&w, QStringLiteral("EditCodigo")));
    digita(&w, QStringLiteral("EditDescricao"), QStringLiteral("feijão carioca"));
    digita(&w, QStringLiteral("EditBarras1"), QStringLiteral("7891234567"));
    digita(&w, QStringLiteral("EditBarras2"), QStringLiteral("ab-12"));
    digita(&w, QStringLiteral("EditBarras3"), QStringLiteral("42"));
    digita(&w, QStringLiteral("EditTributacao"), QStringLiteral("1"));
    // Choosing reduction 2 through its picker button fills EditReducao with that code.
    escolhePor(driver, &w, QStringLiteral("ButCapReducao"), QStringLiteral("2"));
    QCOMPARE(texto(&w, QStringLiteral("EditReducao")), QStringLiteral("2"));
    // On screen the decimal separator is a comma; the database keeps 2.5 and 3.99 with a point, as
    // the concat query below shows.
    digita(&w, QStringLiteral("EditCusto"), QStringLiteral("2,5"));
    digita(&w, QStringLiteral("EditVenda"), QStringLiteral("3,99"));
    clica(&w, QStringLiteral("ButGravar"));
    // No message means every field passed validation; an empty ModoAtual means the window has left
    // insert mode after the save.
    QCOMPARE(driver.messages(), QStringList());
    QCOMPARE(w.ModoAtual(), QString());
    // The description is stored in upper case, accented letters included.
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', CODIGO, DESCRICAO, TRIBUT, BASRED, CUSTO, VENDA) "
                                         "from genpro Where CODIGO=5")),
             QStringLiteral("5|FEIJÃO CARIOCA|1|2|2.5|3.99"));
    // Numbers with 13 digits, any other text as typed, an empty one left empty.
    QCOMPARE(banco->valor(kBarras + QStringLiteral("Where CODIGO=5")), QStringLiteral("0007891234567|AB-12|0000000000042"));
    // BARRAS4 was never typed, so it is stored as NULL rather than an empty string; the '1' is the
    // database's true for "is null".
    QCOMPARE(banco->valor(QStringLiteral("Select BARRAS4 is null from genpro Where CODIGO=5")), QStringLiteral("1"));

    // An edit that leaves the barcodes alone does not find them taken by the product itself.
    clica(&w, QStringLiteral("ButEditar"));
    digita(&w, QStringLiteral("EditDescricao"), QStringLiteral("feijão preto"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList());
    QCOMPARE(banco->valor(QStringLiteral("Select DESCRICAO from genpro Where CODIGO=5")), QStringLiteral("FEIJÃO PRETO"));
}

void TstProdutos::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("barras1");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    // Each row breaks one rule while the other fields stay valid, and names the message and the
    // widget that must receive the focus. Empty barcodes, barcodes with letters and barcodes with
    // a fraction all share one message. A description of a single space counts as empty.
    const QString barras1 = QStringLiteral("Preencha o campo 1º Cód. Barras!");
    QTest::newRow("descrição vazia") << " "
                                     << "78"
                                     << "1"
                                     << "Preencha o campo Descrição!"
                                     << "EditDescricao";
    QTest::newRow("código de barras vazio") << "A"
                                            << ""
                                            << "1" << barras1 << "EditBarras1";
    QTest::newRow("código de barras com letras") << "A"
                                                 << "78912A"
                                                 << "1" << barras1 << "EditBarras1";
    // Stored rounded it would not be the code typed.
    QTest::newRow("código de barras com fração") << "A"
                                                 << "7891,5"
                                                 << "1" << barras1 << "EditBarras1";
    QTest::newRow("custo com letras") << "A"
                                      << "78"
                                      << "1x"
                                      << "Preencha o campo Custo com um Valor Válido!"
                                      << "EditCusto";
}

void TstProdutos::gravacaoRecusada()
{
    QFETCH(QString, descricao);
    QFETCH(QString, barras1);
    QFETCH(QString, custo);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    ModalDriver driver;
    auto janela = abre(ConfigProdutos(*banco->dmp));
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditDescricao"), descricao);
    digita(&w, QStringLiteral("EditBarras1"), barras1);
    digita(&w, QStringLiteral("EditCusto"), custo);
    clica(&w, QStringLiteral("ButGravar"));
    // Exactly one message is expected for each of these rows, followed by focus on the field that
    // broke the rule.
    QCOMPARE(driver.messages(), QStringList{mensagem});
    QCOMPARE(w.focusWidget(), filho(&w, foco));
    // The window stays in insert mode ('I') so the entry can be corrected, and no row reaches
    // genpro.
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from genpro")), QStringLiteral("0"));
}

void TstProdutos::produtoPorBarras_data()
{
    QTest::addColumn<QString>("barras");
    QTest::addColumn<int>("fornecedor");
    QTest::addColumn<QString>("produto");   // empty: none found

    // Product 1 has barcodes in columns 1, 3 and 4 and is linked to supplier 5; product 2 has
    // barcodes in columns 1 and 2 and is linked to supplier 6. A supplier of 0 searches every
    // product, and any other value searches only that supplier's products. The text is compared
    // exactly as given: "11" is not padded, so it matches nothing.
    QTest::newRow("1ª coluna") << "0000000000011" << 0 << "1";
    QTest::newRow("4ª coluna") << "0000000000044" << 0 << "1";
    QTest::newRow("2ª coluna de outro") << "0000000000022" << 0 << "2";
    QTest::newRow("só exato") << "11" << 0 << "";
    QTest::newRow("do fornecedor") << "0000000000033" << 5 << "1";
    QTest::newRow("de outro fornecedor") << "0000000000022" << 5 << "";
}

void TstProdutos::produtoPorBarras()
{
    QFETCH(QString, barras);
    QFETCH(int, fornecedor);
    QFETCH(QString, produto);
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1, BARRAS2, BARRAS3, BARRAS4) Values "
                              "(1, 'UM', '0000000000011', NULL, '0000000000033', '0000000000044'), "
                              "(2, 'DOIS', '0000000000002', '0000000000022', NULL, NULL)"));
    banco->run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (1, 5), (2, 6)"));
    // The result carries the product code and its BARRAS1, whichever column matched: a match on
    // column 4 of product 1 still returns 0000000000011.
    const std::optional<ProdutoBarras> achado = ProdutoPorBarras(*banco->dmp, barras, fornecedor);
    QCOMPARE(achado ? achado->codigo : QString(), produto);
    if (achado)
        QCOMPARE(achado->barras1, produto == u"1" ? QStringLiteral("0000000000011") : QStringLiteral("0000000000002"));
}

void TstProdutos::codigoDeBarrasRepetido_data()
{
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");

    // Each field is checked against all four columns of the catalogue.
    const QString doOutro = QStringLiteral("Cód. de Barras cadastrado para o Produto 1");
    QTest::newRow("1º igual ao 4º de outro") << 1 << "44" << doOutro;
    QTest::newRow("2º igual ao 1º de outro") << 2 << "11" << doOutro;
    QTest::newRow("3º igual ao 2º de outro") << 3 << "22" << doOutro;
    QTest::newRow("4º igual ao 3º de outro") << 4 << "33" << doOutro;
    // Typed codes are padded before the check: "44" becomes 0000000000044, which is product 1's
    // BARRAS4. A field that repeats the product's own other column is refused too: "2" in field 2
    // becomes 0000000000002, which is product 2's BARRAS1.
    QTest::newRow("2º igual ao próprio 1º") << 2 << "2"
                                            << "Cód. de Barras cadastrado para o Produto 2";
}

void TstProdutos::codigoDeBarrasRepetido()
{
    QFETCH(int, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1, BARRAS2, BARRAS3, BARRAS4) Values "
                              "(1, 'OUTRO', '0000000000011', '0000000000022', '0000000000033', '0000000000044'), "
                              "(2, 'ESTE', '0000000000002', NULL, NULL, NULL)"));
    // Gives both rows a cost and a price, so the only invalid value in the edit is the barcode
    // typed.
    banco->run(QStringLiteral("Update genpro Set CUSTO=1, VENDA=2"));
    // Taken before the edit, so the final compare shows that the refused save wrote none of
    // product 2's barcodes.
    const QString antes = banco->valor(kBarras + QStringLiteral("Where CODIGO=2"));
    ModalDriver driver;
    auto janela = abre(ConfigProdutos(*banco->dmp));
    TFormCadastro &w = *janela;
    // Typing ESTE in the search moves to product 2 before Editar is pressed.
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("ESTE"));
    clica(&w, QStringLiteral("ButEditar"));
    const QString nome = QStringLiteral("EditBarras%1").arg(campo);
    digita(&w, nome, digitado);
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{mensagem});
    QCOMPARE(w.focusWidget(), filho(&w, nome));
    // The window stays in edit mode ('E') with the focus on the repeated field.
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    QCOMPARE(banco->valor(kBarras + QStringLiteral("Where CODIGO=2")), antes);
}

void TstProdutos::exclusaoRecusadaEnquantoTemFornecedor()
{
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1) Values (10, 'ARROZ', '0000000000010')"));
    banco->run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (10, 5)"));
    ModalDriver driver;
    auto janela = abre(ConfigProdutos(*banco->dmp));
    TFormCadastro &w = *janela;
    // While comprf links product 10 to supplier 5, the deletion is refused with a message and
    // genpro keeps its row.
    QVERIFY(!apagaRecusado(driver, &w));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Existem Fornecedores Cadastrados para este Produto!")});
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from genpro")), QStringLiteral("1"));

    // The "Fornecedor" link shows the product's supplier.
    QString caption, fornecedor;
    // The callback receives the window the link opens, reads its title and the code and name in
    // the current row, then closes it.
    driver.then([&](QWidget *v) {
        caption = v->windowTitle();
        fornecedor = celulaAtual(v, 0) + u' ' + celulaAtual(v, 1);
        v->close();
    });
    clicaLink(&w, QStringLiteral("LabelFornecedor"));
    QCOMPARE(caption, QStringLiteral(">>> Fornecedores do Produto: ARROZ"));
    QCOMPARE(fornecedor, QStringLiteral("5 FORN CINCO"));

    // Once the link row is gone, the same deletion is answered yes through respondeExclusao, set
    // before the click, and the product is removed.
    banco->run(QStringLiteral("Delete from comprf"));
    respondeExclusao(driver, true);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from genpro")), QStringLiteral("0"));
}

// Mode "Fornecedor": the one supplier of a product.
void TstProdutos::fornecedorDeUmProduto()
{
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1) Values "
                              "(10, 'ARROZ TIPO 1 PACOTE DE 5 KG', '0000000000010')"));
    ModalDriver driver;
    auto janela = abreVinculo(QStringLiteral("Fornecedor"), 10, QStringLiteral("ARROZ TIPO 1 PACOTE DE 5 KG"));
    TFormCadastro &w = *janela;
    // The title keeps only the first 20 characters of the product name, "ARROZ TIPO 1 PACOTE "
    // here; a shorter name such as ARROZ appears whole.
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Fornecedores do Produto: ARROZ TIPO 1 PACOTE "));
    // In this mode Editar is hidden, and while browsing the supplier picker is disabled.
    QVERIFY(filho(&w, QStringLiteral("ButEditar"))->isHidden());
    QVERIFY(!habilitado(&w, QStringLiteral("ButCapFornecedor")));

    clica(&w, QStringLiteral("ButNovo"));
    // Novo fills in the product from the session and disables its picker, so only the supplier is
    // chosen and the focus goes to that picker.
    QCOMPARE(texto(&w, QStringLiteral("EditProduto")), QStringLiteral("10"));
    QCOMPARE(rotulo(&w, QStringLiteral("LabelProduto")), QStringLiteral("ARROZ TIPO 1 PACOTE DE 5 KG"));
    QVERIFY(!habilitado(&w, QStringLiteral("ButCapProduto")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ButCapFornecedor")));
    clica(&w, QStringLiteral("ButGravar"));
    // Saving with no supplier is refused, and the focus returns to the supplier picker.
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Escolha um Fornecedor!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ButCapFornecedor")));

    escolhePor(driver, &w, QStringLiteral("ButCapFornecedor"), QStringLiteral("6"));
    QCOMPARE(rotulo(&w, QStringLiteral("LabelFornecedor")), QStringLiteral("FORN SEIS"));
    // Drops the earlier message, so the check after the save sees only what the save shows.
    driver.clear();
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList());
    QCOMPARE(banco->valor(QStringLiteral("Select concat(CODPRO, '-', CODFOR) from comprf")), QStringLiteral("10-6"));
    // After the save, the grid's current row is the new link and the picker is disabled again.
    QCOMPARE(celulaAtual(&w, 1), QStringLiteral("FORN SEIS"));
    QVERIFY(!habilitado(&w, QStringLiteral("ButCapFornecedor")));

    // A second supplier for the product is refused.
    clica(&w, QStringLiteral("ButNovo"));
    // The refusal comes at Novo itself: the mode stays empty and no second comprf row is written.
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Já existe um Fornecedor cadastrado para este Produto!")});
    QCOMPARE(w.ModoAtual(), QString());
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from comprf")), QStringLiteral("1"));
}

// Mode "Produtos": the products of one supplier; a product that already has
// a supplier cannot be added.
void TstProdutos::produtosDeUmFornecedor()
{
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1) Values "
                              "(11, 'DE OUTRO', '0000000000011'), (12, 'LIVRE', '0000000000012')"));
    banco->run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (11, 5)"));
    // The picker of the link lists every product, whatever filter an offer left.
    banco->dmp->Sessao.FiltroFornecedor = 5;
    ModalDriver driver;
    // Supplier 6 has no linked products yet, so the grid starts empty.
    auto janela = abreVinculo(QStringLiteral("Produtos"), 6, QStringLiteral("FORN SEIS"));
    TFormCadastro &w = *janela;
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Produtos do Fornecedor: FORN SEIS"));
    QCOMPARE(linhasGrade(&w), 0);

    clica(&w, QStringLiteral("ButNovo"));
    QCOMPARE(texto(&w, QStringLiteral("EditFornecedor")), QStringLiteral("6"));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ButCapProduto")));
    QVERIFY(!habilitado(&w, QStringLiteral("ButCapFornecedor")));
    // The picker offers product 11 although it belongs to supplier 5, and choosing through it
    // resets FiltroFornecedor to 0.
    escolhePor(driver, &w, QStringLiteral("ButCapProduto"), QStringLiteral("11"));
    QCOMPARE(banco->dmp->Sessao.FiltroFornecedor, 0);
    clica(&w, QStringLiteral("ButGravar"));
    // The save is refused with a message naming the supplier that already holds product 11, and
    // insert mode is kept.
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Produto já Cadastrado para o Fornecedor 5!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ButCapProduto")));
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));

    escolhePor(driver, &w, QStringLiteral("ButCapProduto"), QStringLiteral("12"));
    QCOMPARE(rotulo(&w, QStringLiteral("LabelProduto")), QStringLiteral("LIVRE"));
    driver.clear();
    // Product 12 is free, so it is saved as link 12-6; the ordered group_concat shows both links,
    // 11-5 and 12-6.
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList());
    QCOMPARE(banco->valor(QStringLiteral("Select group_concat(concat(CODPRO, '-', CODFOR) order by CODPRO) from comprf")),
             QStringLiteral("11-5,12-6"));
    QCOMPARE(celulaAtual(&w, 0) + u' ' + celulaAtual(&w, 1), QStringLiteral("12 LIVRE"));

    respondeExclusao(driver, true);
    // Deleting removes only the 12-6 link; 11-5 stays, and the grid, which lists supplier 6, is
    // empty again.
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(banco->valor(QStringLiteral("Select group_concat(CODPRO) from comprf")), QStringLiteral("11"));
    QCOMPARE(linhasGrade(&w), 0);
}

void TstProdutos::escolhaDeProdutoDeUmFornecedor()
{
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1, BARRAS2) Values "
                              "(11, 'BISCOITO', '0000000000011', NULL), "
                              "(12, 'CAFE', '0000000000012', NULL), (13, 'ARROZ', '0000000000013', '7890000000013')"));
    // Supplier 5 has products 11 and 13; product 12 belongs to supplier 6 and tests the filter.
    banco->run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (11, 5), (13, 5), (12, 6)"));
    ModalDriver driver;
    SessionState &s = banco->dmp->Sessao;
    // With FiltroFornecedor at 5 the picker lists only supplier 5's products, ordered by
    // description, so ARROZ (13) comes before BISCOITO (11).
    s.FiltroFornecedor = 5;
    QString caption, linhas, semFornecedor, porBarras;
    // Later, so that the driver is free for the box the search shows.
    driver.then([&](QWidget *p) {
        QTimer::singleShot(0, p, [&, p] {
            caption = p->windowTitle();
            // Collects the code in column 0 of each grid row, each followed by a space.
            for (int i = 0; i < linhasGrade(p); ++i)
                linhas += filho<QTableView>(p, QStringLiteral("DBGrid1"))->model()->index(i, 0).data().toString() + u' ';
            // Barcodes are found with Enter, in any of the four columns, only among the supplier's products.
            filho<QComboBox>(p, QStringLiteral("ComboBoxPesquisa"))->setCurrentText(QStringLiteral("Cód. Barras"));
            // 0000000000012 is product 12's barcode, but product 12 is not supplier 5's, so Enter
            // shows the not-found message; the current row then reads 11.
            digita(p, QStringLiteral("EditPesquisa"), QStringLiteral("0000000000012"));
            QTest::keyClick(filho<QLineEdit>(p, QStringLiteral("EditPesquisa")), Qt::Key_Return);
            semFornecedor = celulaAtual(p);
            // 7890000000013 is product 13's BARRAS2, found because the search covers each barcode
            // column.
            digita(p, QStringLiteral("EditPesquisa"), QStringLiteral("7890000000013"));
            QTest::keyClick(filho<QLineEdit>(p, QStringLiteral("EditPesquisa")), Qt::Key_Return);
            porBarras = celulaAtual(p);
            // Double-clicking row 11 picks that product, which is the value Escolhe returns.
            duploCliqueLinha(p, QStringLiteral("11"));
        });
    });
    QCOMPARE(Escolhe(*banco->dmp, nullptr, EscolhaProduto(*banco->dmp)), QStringLiteral("11"));
    // The title shows the supplier code zero-padded to seven digits, a hyphen and the supplier
    // name.
    QCOMPARE(caption, QStringLiteral(">>> Escolha um Produto do Fornecedor: 0000005-FORN CINCO"));
    QCOMPARE(linhas, QStringLiteral("13 11 "));   // by description
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Cód. Barras não Encontrado!")});
    QCOMPARE(semFornecedor, QStringLiteral("11"));
    QCOMPARE(porBarras, QStringLiteral("13"));

    // With the filter at 0 the picker has a different title and lists all three products; closing
    // it without a choice makes Escolhe return an empty string.
    s.FiltroFornecedor = 0;
    driver.then([&](QWidget *p) {
        caption = p->windowTitle();
        linhas = QString::number(linhasGrade(p));
        p->close();
    });
    QCOMPARE(Escolhe(*banco->dmp, nullptr, EscolhaProduto(*banco->dmp)), QString());
    QCOMPARE(caption, QStringLiteral(">>> Escolha o Produto"));
    QCOMPARE(linhas, QStringLiteral("3"));
}

void TstProdutos::escolhaSemProdutosLigados_data()
{
    QTest::addColumn<int>("fornecedor");
    QTest::addColumn<bool>("explica");
    // Only product 11 exists, linked to supplier 5: supplier 5 lists it, supplier 6 lists nothing
    // and shows the label, and 0 lists the whole catalogue.
    QTest::newRow("supplier with products") << 5 << false;
    QTest::newRow("supplier without products") << 6 << true;
    QTest::newRow("whole catalogue") << 0 << false;
}

// An empty list at a supplier says where its products are linked.
void TstProdutos::escolhaSemProdutosLigados()
{
    QFETCH(int, fornecedor);
    QFETCH(bool, explica);
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO) Values (11, 'BISCOITO')"));
    banco->run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (11, 5)"));
    banco->dmp->Sessao.FiltroFornecedor = fornecedor;
    ModalDriver driver;
    // Starts at the opposite of the expected value, and linhas at -1, so the checks fail if the
    // callback never runs.
    bool visivel = !explica;
    QString texto;
    int linhas = -1;
    driver.then([&](QWidget *p) {
        const auto *rotulo = filho<QLabel>(p, QStringLiteral("LabelVazio"));
        visivel = rotulo->isVisible();
        texto = rotulo->text();
        linhas = linhasGrade(p);
        p->close();
    });
    QCOMPARE(Escolhe(*banco->dmp, nullptr, EscolhaProduto(*banco->dmp)), QString());
    QCOMPARE(visivel, explica);
    QCOMPARE(linhas, explica ? 0 : 1);
    if (explica)
        QCOMPARE(texto, QStringLiteral("Nenhum produto ligado a este fornecedor. Ligue produtos em Fornecedores: escolha o fornecedor, "
                                       "clique em Produtos e use o botão Inclui novo registro."));
}

VEXA_TEST_MAIN(TstProdutos)
#include "tst_produtos.moc"
