// A code still in use is never deleted: suppliers with offers, products in
// an offer's items, and codes of the six code tables that a supplier,
// product or offer uses.
#include "masterdata/Referencias.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormTabelasCodigo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Shared database fixture, created in initTestCase and deleted in cleanupTestCase.
BancoTeste *banco = nullptr;

void limpa()
{
    // Runs before each test. It empties the tables that hold the rows using a code and two of the
    // code tables; codes of the other code tables are checked through the rows that use them.
    for (const char *tabela : {"pedcab", "pedite", "comfor", "genpro", "comprf", "auxent", "auxpgt"})
        banco->run(QStringLiteral("Delete from %1").arg(QLatin1String(tabela)));
}

}   // namespace

class TstReferencias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init() { limpa(); }

    void usoNomeado_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("uso");   // the statement that makes the code used
        QTest::addColumn<QString>("mensagem");

        // Each row runs the statements that make one code used and gives the message UsoDoCodigo
        // returns. The message names the using keys in ascending order, at most five followed by
        // "...", and an unused code gives an empty string.
        QTest::newRow("supplier with offers") << "comfor" << 7 << "Insert into pedcab (NROPED, CODFOR) Values (12, 7), (3, 7)"
                                              << "Existem Pedidos Cadastrados para este Fornecedor (Pedidos 3, 12)!";
        QTest::newRow("product in items") << "genpro" << 101 << "Insert into pedite (NROPED, SEQUENCIA, CODPRO) Values (4, 1, 101)"
                                          << "Existem Pedidos Cadastrados com este Produto (Pedidos 4)!";
        QTest::newRow("delivery of a supplier") << "auxent" << 2 << "Insert into comfor (CODIGO, ENTREGA) Values (9, 2)"
                                                << "Existem Fornecedores Cadastrados com este Código (Fornecedores 9)!";
        QTest::newRow("condition of an offer only") << "auxpgt" << 5 << "Insert into pedcab (NROPED, CODFOR, PAGTO) Values (8, 1, 5)"
                                                    << "Existem Pedidos Cadastrados com este Código (Pedidos 8)!";
        // When both a supplier and an offer use the reimbursement code, only the supplier is
        // named.
        QTest::newRow("reimbursement of a supplier first")
            << "auxree" << 3 << "Insert into comfor (CODIGO, REEMBOLSO) Values (9, 3); Insert into pedcab (NROPED, REEMBOLSO) Values (8, 3)"
            << "Existem Fornecedores Cadastrados com este Código (Fornecedores 9)!";
        QTest::newRow("taxation of a product") << "gentri" << 17 << "Insert into genpro (CODIGO, TRIBUT) Values (55, 17)"
                                               << "Existem Produtos Cadastrados com este Código (Produtos 55)!";
        QTest::newRow("many offers, five named")
            << "auxtpg" << 1 << "Insert into pedcab (NROPED, TPAGTO) Values (1, 1), (2, 1), (3, 1), (4, 1), (5, 1), (6, 1), (7, 1)"
            << "Existem Pedidos Cadastrados com este Código (Pedidos 1, 2, 3, 4, 5, ...)!";
        QTest::newRow("unused") << "genred" << 4 << ""
                                << "";
    }

    void usoNomeado()
    {
        QFETCH(QString, tabela);
        QFETCH(int, codigo);
        QFETCH(QString, uso);
        QFETCH(QString, mensagem);
        // uso may hold several statements separated by ';'; for an empty uso nothing runs.
        for (const QString &sql : uso.split(u';', Qt::SkipEmptyParts))
            banco->run(sql);
        QCOMPARE(UsoDoCodigo(*banco->dmp, tabela, codigo, false), mensagem);
    }

    // Through the window: refused before the question, and again inside the
    // deletion when a supplier started using the code after the question.
    void janelaRecusa()
    {
        // Code 1 (CIF) is used by supplier 9, while code 2 (FOB) is unused.
        banco->run(QStringLiteral("Insert into auxent (CODIGO, DESCRICAO) Values (1, 'CIF'), (2, 'FOB')"));
        banco->run(QStringLiteral("Insert into comfor (CODIGO, NOME, ENTREGA) Values (9, 'FORN', 1)"));
        ModalDriver driver;
        TFormCadastro w(*banco->dmp, ConfigTabelaCodigo(TabelaCodigo::Entrega));
        w.show();
        QCOMPARE(celulaAtual(&w), QStringLiteral("1"));
        clica(&w, QStringLiteral("ButApagar"));
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Existem Fornecedores Cadastrados com este Código (Fornecedores 9)!")});

        // FOB is unused, so the confirmation appears. The callback makes supplier 9 use FOB before
        // answering Yes, and the deletion still refuses and keeps both rows.
        clica(&w, QStringLiteral("ButUltimo"));
        driver.clear();
        driver.then([](QWidget *pergunta) {
            banco->run(QStringLiteral("Update comfor Set ENTREGA=2"));
            static_cast<QMessageBox *>(pergunta)->button(QMessageBox::Yes)->click();
        });
        clica(&w, QStringLiteral("ButApagar"));
        QCOMPARE(driver.messages().last(), QStringLiteral("Existem Fornecedores Cadastrados com este Código (Fornecedores 9)!"));
        QCOMPARE(banco->valor(QStringLiteral("Select count(*) from auxent")), QStringLiteral("2"));
    }
};

VEXA_TEST_MAIN(TstReferencias)
#include "tst_referencias.moc"
