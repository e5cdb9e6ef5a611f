/*
 * Drives the suppliers window, a TFormCadastro built with ConfigFornecedores, through insert,
 * edit, refused save and delete. It checks fields, focus, the description label beside each
 * picker, and the comfor row read back through kColunas. init empties the supplier, product and
 * link tables, then refills three lookup tables. Deliveries are 1 CIF and 2 FOB; payment
 * conditions are 1 "A VISTA", which has no term, and 2 "30 DIAS", which opens one; the single
 * payment type is 1 BOLETO. Pickers are answered through escolhePor and prompts through a
 * ModalDriver, so each test states both the clicks and the answers in order.
 */
#include "foundation/UDMPrincipal.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormFornecedores.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EscolhaTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

namespace {

BancoTeste *banco = nullptr;

std::unique_ptr<TFormCadastro> abre()
{
    auto janela = std::make_unique<TFormCadastro>(*banco->dmp, ConfigFornecedores(*banco->dmp));
    janela->show();
    return janela;
}

// Fourteen columns joined by '|', ending in a space so a Where clause can be appended. It compares
// a whole row in one string.
const QString kColunas =
    QStringLiteral("Select concat_ws('|', CODIGO, NOME, TIPO, ENTREGA, FRETE, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, "
                   "CENTRAL, REPOS, TROCA) from comfor ");

}   // namespace

class TstFornecedores : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init()
    {
        // Products and links are cleared together with the suppliers, so the delete test starts
        // with no rows at all.
        for (const char *tabela : {"comfor", "comprf", "genpro", "auxent", "auxpgt", "auxtpg"})
            VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from ") + QLatin1String(tabela));
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Insert into auxent Values (1, 'CIF'), (2, 'FOB')"));
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Insert into auxpgt Values (1, 'A VISTA', 'N'), (2, '30 DIAS', 'S')"));
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Insert into auxtpg Values (1, 'BOLETO')"));
    }

    void fornecedorGravadoComSuasCondicoes();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void exclusaoRecusadaEnquantoHaProdutos();
    void abreMostrandoAGrade();
};

// A new supplier: numbered at the save, refused until its terms are picked,
// each picker filling its code with the description beside it at once, the
// term and percentage opened only by their condition.
void TstFornecedores::fornecedorGravadoComSuasCondicoes()
{
    // Supplier 7 already exists, so the new one must be numbered 8, one past it.
    banco->run(QStringLiteral("Insert into comfor (CODIGO, NOME) Values (7, 'ANTIGO')"));
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Manutenção de Fornecedores"));

    clica(&w, QStringLiteral("ButNovo"));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditNome")));
    for (const char *fechado : {"EditCodigo", "EditEntrega", "EditPrazo", "EditPercent"})
        QVERIFY2(!habilitado(&w, QLatin1String(fechado)), fechado);
    // A new record starts with delivery 0 and freight "C"; the delivery is not yet a valid pick.
    QCOMPARE(texto(&w, QStringLiteral("EditEntrega")), QStringLiteral("0"));
    QCOMPARE(w.texto(QStringLiteral("ComboFrete")), QStringLiteral("C"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("distribuidora sul"));
    escolheItem(&w, QStringLiteral("ComboTipo"), QStringLiteral("J"));
    VEXA_PARA_SE_FALHOU();
    // Delivery 0 has no description, so the save stops at that check and moves the focus to its
    // picker button. The code 8 is already filled at this point.
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Escolha uma Condição de Entrega válida!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ButCapEntrega")));
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(texto(&w, QStringLiteral("EditCodigo")), QStringLiteral("8"));

    // Picking code 1 fills the edit and the CIF label at once, before any save.
    escolhePor(driver, &w, QStringLiteral("ButCapEntrega"), QStringLiteral("1"));
    QCOMPARE(texto(&w, QStringLiteral("EditEntrega")), QStringLiteral("1"));
    QCOMPARE(rotulo(&w, QStringLiteral("LabelEntrega")), QStringLiteral("CIF"));

    // A condition without a term sets it to 0 and closes it; one with a term opens it.
    digita(&w, QStringLiteral("EditPrazo"), QStringLiteral("12"));
    escolhePor(driver, &w, QStringLiteral("ButCapPagto"), QStringLiteral("1"));
    QCOMPARE(texto(&w, QStringLiteral("EditPrazo")), QStringLiteral("0"));
    QVERIFY(!habilitado(&w, QStringLiteral("EditPrazo")));
    escolhePor(driver, &w, QStringLiteral("ButCapPagto"), QStringLiteral("2"));
    QCOMPARE(rotulo(&w, QStringLiteral("LabelPagto")), QStringLiteral("30 DIAS"));
    QVERIFY(habilitado(&w, QStringLiteral("EditPrazo")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPrazo")));
    // Condition 2 requires a term, so an empty one is the next refusal.
    digita(&w, QStringLiteral("EditPrazo"), QString());
    escolhePor(driver, &w, QStringLiteral("ButCapTPagto"), QStringLiteral("1"));
    escolhePor(driver, &w, QStringLiteral("ButCapReembolso"), QStringLiteral("2"));
    // Clears earlier messages so the check after the click sees only new ones.
    driver.clear();
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha o campo Prazo com um número válido!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPrazo")));
    digita(&w, QStringLiteral("EditPrazo"), QStringLiteral("30"));

    escolheItem(&w, QStringLiteral("ComboRetFin"), QStringLiteral("S"));
    VEXA_PARA_SE_FALHOU();
    QVERIFY(habilitado(&w, QStringLiteral("EditPercent")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPercent")));
    // Typed with a decimal comma and stored as 2.5.
    digita(&w, QStringLiteral("EditPercent"), QStringLiteral("2,5"));
    driver.clear();
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList());
    QCOMPARE(w.ModoAtual(), QString());
    // The name is upper-cased on save, and CENTRAL, REPOS and TROCA read "N" though the test never
    // set them.
    QCOMPARE(banco->valor(kColunas + QStringLiteral("Where CODIGO=8")), QStringLiteral("8|DISTRIBUIDORA SUL|J|1|C|2|30|1|2|S|2.5|N|N|N"));

    // Browsing shows the four descriptions beside their codes.
    QCOMPARE(celulaAtual(&w), QStringLiteral("8"));
    QCOMPARE(QStringList({rotulo(&w, QStringLiteral("LabelEntrega")), rotulo(&w, QStringLiteral("LabelPagto")),
                          rotulo(&w, QStringLiteral("LabelTPagto")), rotulo(&w, QStringLiteral("LabelReembolso"))}),
             QStringList({"CIF", "30 DIAS", "BOLETO", "DESCONTO EM NOTA FISCAL"}));
    QVERIFY(!habilitado(&w, QStringLiteral("EditPrazo")));
    QVERIFY(!habilitado(&w, QStringLiteral("EditPercent")));

    // Editing opens the term and percentage its conditions allow; no
    // financial return sets the percentage to 0.
    clica(&w, QStringLiteral("ButEditar"));
    QVERIFY(habilitado(&w, QStringLiteral("EditPrazo")));
    QVERIFY(habilitado(&w, QStringLiteral("EditPercent")));
    escolheItem(&w, QStringLiteral("ComboRetFin"), QStringLiteral("N"));
    VEXA_PARA_SE_FALHOU();
    QCOMPARE(texto(&w, QStringLiteral("EditPercent")), QStringLiteral("0"));
    QVERIFY(!habilitado(&w, QStringLiteral("EditPercent")));
    // RETORNO "N" saves PERCENT 0 while PRAZO keeps 30.
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', RETORNO, PERCENT, PRAZO) from comfor Where CODIGO=8")),
             QStringLiteral("N|0|30"));
    QCOMPARE(driver.messages(), QStringList());
}

void TstFornecedores::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");

    // Each row breaks one field of the valid supplier 3 that the test inserts, and the message is
    // matched exactly.
    QTest::newRow("nome em branco") << "EditNome"
                                    << "   "
                                    << "Preencha o campo Nome!";
    // Supplier 3 has condition 2, which requires a term, so an empty one is refused.
    QTest::newRow("prazo vazio numa condição com prazo") << "EditPrazo"
                                                         << ""
                                                         << "Preencha o campo Prazo com um número válido!";
    // "3O" has the letter O in place of a zero.
    QTest::newRow("prazo com letras") << "EditPrazo"
                                      << "3O"
                                      << "Preencha o campo Prazo com um número válido!";
    QTest::newRow("percentual com letras") << "EditPercent"
                                           << "abc"
                                           << "Preecha o campo Percentual com um número válido!";
}

// An edit refused names the field, focuses it, stays in edit and writes nothing.
void TstFornecedores::gravacaoRecusada()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    banco->run(QStringLiteral("Insert into comfor (CODIGO, NOME, TIPO, ENTREGA, FRETE, PAGTO, PRAZO, TPAGTO, REEMBOLSO, "
                              "RETORNO, PERCENT, CENTRAL, REPOS, TROCA) "
                              "Values (3, 'FORN', 'J', 1, 'C', 2, 15, 1, 1, 'S', 5, 'N', 'N', 'N')"));
    // Without a Where clause kColunas reads the single row; it is compared after the save to show
    // nothing was written.
    const QString antes = banco->valor(kColunas);
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButEditar"));
    digita(&w, campo, valor);
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{mensagem});
    QCOMPARE(w.focusWidget(), filho(&w, campo));
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    QCOMPARE(banco->valor(kColunas), antes);
}

// A supplier with products keeps them: deleting it is refused until the
// link is removed in the window of its products.
void TstFornecedores::exclusaoRecusadaEnquantoHaProdutos()
{
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    // With no supplier, the products link first asks for a record.
    clicaLink(&w, QStringLiteral("LabelProdutos"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Insira um registro antes de Continuar!")});

    banco->run(QStringLiteral("Insert into comfor (CODIGO, NOME) Values (5, 'FORN CINCO')"));
    banco->run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1) Values (10, 'ARROZ', '0000000000010')"));
    banco->run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (10, 5)"));
    // Reloads the list so the window sees supplier 5, which was inserted behind it.
    clica(&w, QStringLiteral("ButAtualizar"));
    driver.clear();
    QVERIFY(!apagaRecusado(driver, &w));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Existem Produtos Cadastrados para este Fornecedor!")});
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from comfor")), QStringLiteral("1"));

    // The supplier's products, where the link is deleted.
    QString caption, produto;
    int restantes = -1;
    // Later, so that the driver is free for the deletion dialog.
    driver.then([&](QWidget *v) {
        // v is captured by value and used as the timer's context, so the call is dropped if the
        // window is already gone.
        QTimer::singleShot(0, v, [&, v] {
            caption = v->windowTitle();
            // Column 1 of the current row holds the product description.
            produto = celulaAtual(v, 1);
            respondeExclusao(driver, true);
            clica(v, QStringLiteral("ButApagar"));
            restantes = linhasGrade(v);
            // Closing ends the products window and returns control to clicaLink, after which the
            // captured values are checked.
            v->close();
        });
    });
    clicaLink(&w, QStringLiteral("LabelProdutos"));
    QCOMPARE(caption, QStringLiteral(">>> Produtos do Fornecedor: FORN CINCO"));
    QCOMPARE(produto, QStringLiteral("ARROZ"));
    QCOMPARE(restantes, 0);
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from comprf")), QStringLiteral("0"));

    // With the link gone, the same delete now goes through.
    respondeExclusao(driver, true);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from comfor")), QStringLiteral("0"));
    // No queued answer may be left unused.
    QVERIFY(!driver.pending());
}

// The record window pattern: its list shows rows beside the fields.
void TstFornecedores::abreMostrandoAGrade()
{
    auto janela = abre();
    confereTamanho(janela.get(), filho<QTableView>(janela.get(), QStringLiteral("DBGrid1")), 12);
    VEXA_PARA_SE_FALHOU();
}

VEXA_TEST_MAIN(TstFornecedores)
#include "tst_fornecedores.moc"
