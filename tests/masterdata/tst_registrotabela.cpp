/*
 * Exercises RegistroTabela, a record over one table with key columns given at construction. A
 * record is opened with setSql and abre, moved with ultimo or localiza, put in insert or edit mode
 * with insere or edita, given values with defineValor, and written with grava. The tests show that
 * grava sends only the columns whose value differs from what was read, rereads the rows and stays
 * on the saved one, keeps a pending edit when the server refuses it, and reports a row that
 * another session deleted. Each test starts from empty auxpgt and cadass tables.
 */
#include "masterdata/RegistroTabela.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TestMain.h"

#include "platform/db/DbError.h"

namespace {

// Shared database fixture, created in initTestCase and deleted in cleanupTestCase.
BancoTeste *banco = nullptr;

std::unique_ptr<RegistroTabela> abreRegistro(const QString &tabela, const QString &ordem)
{
    // Keys the record on CODIGO and orders the rows by the given column; abre runs the query, so
    // the record is ready for movement.
    auto r = std::make_unique<RegistroTabela>(banco->dmp->ZeosConnection, tabela, QStringList{QStringLiteral("CODIGO")});
    r->setSql(QStringLiteral("Select * from %1 order by %2").arg(tabela, ordem));
    r->abre();
    return r;
}

}   // namespace

class TstRegistroTabela : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init()
    {
        VEXA_VERIFY_SQL(*banco, "Delete from auxpgt");
        VEXA_VERIFY_SQL(*banco, "Delete from cadass");
    }

    void gravaSoAsColunasAlteradas();
    void insereComValoresDeTodosOsTiposEApagaPelaChave();
    void localiza_data();
    void localiza();
    void chaveDuplicadaNoServidorMantemEdicao();
    void registroExcluidoPorOutraEstacaoNaoPareceGravado();
    void tamanhosELimitesDasColunas();
};

// Another station changes PRAZO while this one edits the description: the
// save sends only the description, so the other change survives.
void TstRegistroTabela::gravaSoAsColunasAlteradas()
{
    banco->run("Insert into auxpgt values (1, 'A VISTA', 'N'), (2, '30 DIAS', 'S')");
    auto r = abreRegistro(QStringLiteral("auxpgt"), QStringLiteral("CODIGO"));
    r->ultimo();
    r->edita();
    // The other station's change lands after edita has read the row, so the record still holds
    // PRAZO 'S'.
    banco->run("Update auxpgt Set PRAZO='N' Where CODIGO=2");
    r->defineValor(QStringLiteral("DESCRICAO"), QStringLiteral("30/60 DIAS"));
    r->defineValor(QStringLiteral("PRAZO"), QStringLiteral("S"));   // as read: not a change
    QCOMPARE(r->colunasAlteradas(), QStringList{QStringLiteral("DESCRICAO")});
    QCOMPARE(r->grava(), RegistroTabela::Gravacao::Gravado);

    QCOMPARE(banco->valor("Select DESCRICAO from auxpgt Where CODIGO=2"), QStringLiteral("30/60 DIAS"));
    QCOMPARE(banco->valor("Select PRAZO from auxpgt Where CODIGO=2"), QStringLiteral("N"));
    QCOMPARE(banco->valor("Select DESCRICAO from auxpgt Where CODIGO=1"), QStringLiteral("A VISTA"));
    // A successful save returns the record to Navegando.
    QCOMPARE(r->estado(), RegistroTabela::Estado::Navegando);
    // Read again after the save, and still on the saved row.
    QCOMPARE(r->texto(QStringLiteral("CODIGO")), QStringLiteral("2"));
    QCOMPARE(r->texto(QStringLiteral("PRAZO")), QStringLiteral("N"));
}

void TstRegistroTabela::insereComValoresDeTodosOsTiposEApagaPelaChave()
{
    banco->run("Insert into cadass (CODIGO, NOME) values (1, 'PRIMEIRO'), (5, 'QUINTO')");
    auto r = abreRegistro(QStringLiteral("cadass"), QStringLiteral("CODIGO"));
    // Mixes a single quote, a backslash, double quotes and a trailing statement; it must be stored
    // and read back unchanged while cadass keeps its other rows.
    const QString nome = QStringLiteral("D'ÁVILA \\ \"FILHO\"; Delete from cadass");
    r->insere();
    // One value of each kind: a 64-bit integer, text, a double and a date.
    r->defineValor(QStringLiteral("CODIGO"), 3LL);
    r->defineValor(QStringLiteral("NOME"), nome);
    r->defineValor(QStringLiteral("CEP"), 12345.5);
    r->defineValor(QStringLiteral("DTINCLUSAO"), QDate(2007, 2, 28));
    r->defineValor(QStringLiteral("ABREV"), QString());   // empty: left NULL
    QCOMPARE(r->grava(), RegistroTabela::Gravacao::Gravado);

    // After the save the rows are 1, 3 and 5 in code order, so the new row sits at index 1,
    // counting from zero.
    QCOMPARE(r->contagem(), 3);
    QCOMPARE(r->linhaAtual(), 1);   // on the new key, in code order
    QCOMPARE(r->texto(QStringLiteral("NOME")), nome);
    // Read back as text, numbers use a decimal comma and dates use dd/MM/yy, while the column
    // holds 2007-02-28.
    QCOMPARE(r->texto(QStringLiteral("CEP")), QStringLiteral("12345,5"));
    QCOMPARE(r->texto(QStringLiteral("DTINCLUSAO")), QStringLiteral("28/02/07"));
    QCOMPARE(banco->valor("Select ABREV from cadass Where CODIGO=3"), QStringLiteral("<NULL>"));
    QCOMPARE(banco->valor("Select DTINCLUSAO from cadass Where CODIGO=3"), QStringLiteral("2007-02-28"));

    // Deletes by the key CODIGO=3 and moves on to the following row, 5.
    r->apaga();
    QCOMPARE(banco->valor("Select count(*) from cadass"), QStringLiteral("2"));
    QCOMPARE(banco->valor("Select count(*) from cadass Where CODIGO=3"), QStringLiteral("0"));
    QCOMPARE(r->contagem(), 2);
    QCOMPARE(r->texto(QStringLiteral("CODIGO")), QStringLiteral("5"));   // the next row
}

void TstRegistroTabela::localiza_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("achou");
    QTest::addColumn<QString>("codigo");   // current row afterwards

    // Rows in code order: 1 ALFA, 2 BETA, 12 Beta, 30 GAMA; the search starts on 30.
    QTest::newRow("código pelos primeiros dígitos") << "CODIGO"
                                                    << "1" << true << "1";
    QTest::newRow("código inteiro") << "CODIGO"
                                    << "12" << true << "12";
    // Codes match by leading digits as text: "3" finds 30, and "9" matches nothing, so the record
    // stays on 30.
    QTest::newRow("3 acha 30") << "CODIGO"
                               << "3" << true << "30";
    QTest::newRow("código que não existe fica") << "CODIGO"
                                                << "9" << false << "30";
    // Text matching is a case-sensitive prefix: "Be" skips 2 BETA and finds 12 Beta, while "BE"
    // finds 2, the first match in code order.
    QTest::newRow("maiúsculas e minúsculas contam") << "DESCRICAO"
                                                    << "Be" << true << "12";
    QTest::newRow("na ordem atual, o primeiro") << "DESCRICAO"
                                                << "BE" << true << "2";
    QTest::newRow("nenhum nome fica") << "DESCRICAO"
                                      << "X" << false << "30";
}

void TstRegistroTabela::localiza()
{
    QFETCH(QString, coluna);
    QFETCH(QString, texto);
    QFETCH(bool, achou);
    QFETCH(QString, codigo);
    // Inserted out of order, so the results depend on the record's order by CODIGO rather than on
    // insertion order.
    banco->run("Insert into auxpgt values (12, 'Beta', 'N'), (1, 'ALFA', 'N'), (30, 'GAMA', 'N'), (2, 'BETA', 'S')");
    auto r = abreRegistro(QStringLiteral("auxpgt"), QStringLiteral("CODIGO"));
    // Starts on the last row, 30, so a hit shows that earlier rows are searched too and a miss
    // shows that the row is kept.
    r->ultimo();
    QCOMPARE(r->localiza(coluna, texto), achou);
    QCOMPARE(r->texto(QStringLiteral("CODIGO")), codigo);
}

// Two stations typing the same new code: the server's key refuses the
// second insert; the record stays pending and can be corrected.
void TstRegistroTabela::chaveDuplicadaNoServidorMantemEdicao()
{
    banco->run("Insert into auxpgt values (1, 'A VISTA', 'N')");
    auto r = abreRegistro(QStringLiteral("auxpgt"), QStringLiteral("CODIGO"));
    r->insere();
    r->defineValor(QStringLiteral("CODIGO"), 7LL);
    r->defineValor(QStringLiteral("DESCRICAO"), QStringLiteral("MINHA"));
    // Another station takes code 7 between defineValor and grava.
    banco->run("Insert into auxpgt values (7, 'DA OUTRA', 'S')");
    QVERIFY_THROWS_EXCEPTION(platform::DbError, r->grava());
    // The duplicate key surfaces as a DbError, the state stays Inserindo and the typed values
    // remain; the other station's row is untouched.
    QCOMPARE(r->estado(), RegistroTabela::Estado::Inserindo);
    QCOMPARE(r->texto(QStringLiteral("DESCRICAO")), QStringLiteral("MINHA"));
    QCOMPARE(banco->valor("Select DESCRICAO from auxpgt Where CODIGO=7"), QStringLiteral("DA OUTRA"));

    // Changing only the code and saving again inserts the description kept from the refused
    // attempt.
    r->defineValor(QStringLiteral("CODIGO"), 8LL);
    QCOMPARE(r->grava(), RegistroTabela::Gravacao::Gravado);
    QCOMPARE(banco->valor("Select DESCRICAO from auxpgt Where CODIGO=8"), QStringLiteral("MINHA"));
}

void TstRegistroTabela::registroExcluidoPorOutraEstacaoNaoPareceGravado()
{
    banco->run("Insert into auxpgt values (1, 'A VISTA', 'N')");
    auto r = abreRegistro(QStringLiteral("auxpgt"), QStringLiteral("CODIGO"));
    r->edita();
    // The row disappears after edita has read it.
    banco->run("Delete from auxpgt Where CODIGO=1");
    r->defineValor(QStringLiteral("DESCRICAO"), QStringLiteral("OUTRA"));
    // grava reports NaoExisteMais instead of Gravado, stays in Editando and creates no row.
    QCOMPARE(r->grava(), RegistroTabela::Gravacao::NaoExisteMais);
    QCOMPARE(r->estado(), RegistroTabela::Estado::Editando);
    QCOMPARE(banco->valor("Select count(*) from auxpgt"), QStringLiteral("0"));

    // A save that changes nothing still tells a vanished row apart.
    r->cancela();
    // Editing again with no value changed still checks the row and reports NaoExisteMais.
    r->edita();
    QCOMPARE(r->grava(), RegistroTabela::Gravacao::NaoExisteMais);
}

void TstRegistroTabela::tamanhosELimitesDasColunas()
{
    // gentri is keyed on CODTRI40 and is empty here, so the record is vazio with linhaAtual -1.
    RegistroTabela r(banco->dmp->ZeosConnection, QStringLiteral("gentri"), {QStringLiteral("CODTRI40")});
    r.setSql(QStringLiteral("Select * from gentri order by CODTRI40"));
    r.abre();
    // tamanho gives IDETRI40's declared length, 20, and gives 0 for PERTRI40.
    QCOMPARE(r.tamanho(QStringLiteral("IDETRI40")), 20);
    QCOMPARE(r.tamanho(QStringLiteral("PERTRI40")), 0);
    // limites gives the range an integer column holds: CODTRI40 takes -32768 to 32767, a 16-bit
    // range.
    QCOMPARE(r.limites(QStringLiteral("CODTRI40")), std::make_pair(-32768LL, 32767LL));
    QVERIFY(r.vazio());
    QCOMPARE(r.linhaAtual(), -1);
    // A table name containing a backquote and extra words makes the constructor throw DbError.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, RegistroTabela(banco->dmp->ZeosConnection, QStringLiteral("gentri`; drop"), {}));
}

VEXA_TEST_MAIN(TstRegistroTabela)
#include "tst_registrotabela.moc"
