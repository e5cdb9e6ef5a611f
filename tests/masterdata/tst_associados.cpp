/*
 * Drives the associates maintenance window, a TFormCadastro built with ConfigAssociados, against a
 * test database. It covers inserting, editing and deleting, refused saves, search order, the notes
 * editor, the protected row of this installation, CEP handling, and registering an exchange key by
 * pasting it or importing it from an FTP exchange area. One BancoTeste is shared by every test:
 * initTestCase creates it, and init cuts cadass back to the installation's own row before each
 * test and each data row. ModalDriver is created before the click that raises a box; it records
 * every message and gives answers queued beforehand, so answers must be queued before the click.
 */
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormAssociados.h"
#include "masterdata/UFormCadastro.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include "platform/DateText.h"
#include "troca/ArquivoChave.h"
#include "troca/ChavesTroca.h"
#include "troca/NomesTroca.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// The shared database for every test function; it exists only between initTestCase and
// cleanupTestCase, and every helper below dereferences it.
BancoTeste *banco = nullptr;

// The default config is evaluated at each call, after banco exists. The window is shown so that
// focus and visibility checks work, and it is returned owned so it is destroyed when the test
// ends.
std::unique_ptr<TFormCadastro> abre(ConfigCadastro config = ConfigAssociados(*banco->dmp))
{
    auto janela = std::make_unique<TFormCadastro>(*banco->dmp, std::move(config));
    janela->show();
    return janela;
}

// This installation's associate number as text, used both in SQL and as search input; init always
// keeps this row.
QString proprioCodigo() { return QString::number(banco->inst.associado()); }

// Keys by name, for the tables of cases.
QByteArray chave(const QString &qual)
{
    // Only "antiga" and "nova" name keys, as two distinct 32-byte values; any other text gives an
    // empty array, which the tables use to tell a literal typed text from a key name.
    if (qual == u"antiga")
        return QByteArray(32, '\x01');
    if (qual == u"nova")
        return QByteArray(32, '\x02');
    return {};
}

QString chaveRegistrada(int codigo)
{
    // Turns the registered key back into a name for comparison: an empty string when none is
    // registered, "antiga" on a match, and "nova" for any other key. So it can only tell these two
    // apart.
    const auto r = ChaveDoAssociado(*banco->dmp, codigo);
    return !r ? QString() : r->publica == chave(QStringLiteral("antiga")) ? QStringLiteral("antiga") : QStringLiteral("nova");
}

// Associate 41 with `antes` registered (or none), shown in the window.
std::unique_ptr<TFormCadastro> abreLoja41(const QString &antes)
{
    // init does not touch chaveass, so the key left by the previous data row is deleted here
    // first. Row 41 can be inserted because init removed every other associate.
    banco->run(QStringLiteral("Delete from chaveass"));
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (41, 'MERCADO DO ZE', 'ZE')"));
    // An empty name means the associate starts with no key.
    if (!antes.isEmpty())
        RegistraChaveAssociado(*banco->dmp, 41, chave(antes));
    auto janela = abre();
    // Searching by code makes 41 the current row, which the key buttons and the key label act on.
    digita(janela.get(), QStringLiteral("EditPesquisa"), QStringLiteral("41"));
    return janela;
}

// The label of the current row's exchange key; tests read it after the row changes or a key is
// registered.
QString rotuloChave(const QWidget *janela) { return filho<QLabel>(janela, QStringLiteral("LabelChave"))->text(); }

// What the question box looks like: pressed Yes (1), No (0), or not asked (-1).
void responde(ModalDriver &driver, int resposta)
{
    // A negative value queues nothing, because no question is expected; driver.pending() would
    // then expose any box that still asked.
    if (resposta >= 0)
        driver.answer(resposta ? QMessageBox::Yes : QMessageBox::No);
}

}   // namespace

// Test functions run in declaration order, each preceded by init; data-driven ones run once per
// row.
class TstAssociados : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    // Qt Test calls init before each function and each data row. It keeps only the installation's
    // own associate, which other tests search for and expect to survive.
    void init() { banco->run(QStringLiteral("Delete from cadass Where CODIGO<>") + proprioCodigo()); }

    void tabelaVaziaRecusaEditarExcluirEObservacoes();
    void incluiAlteraEExcluiAssociado();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void erroDoServidorEExclusaoPorOutraEstacaoMantemEdicao();
    void pesquisaPorCodigoENome();
    void observacoesAbremOEditorDoAssociado();
    void naoExcluiOAssociadoDestaInstalacao();
    void cepComOitoDigitos();
    void chaveColada_data();
    void chaveColada();
    void chaveImportada_data();
    void chaveImportada();
};

void TstAssociados::tabelaVaziaRecusaEditarExcluirEObservacoes()
{
    // Deletes even the installation's row so the table is empty; the last line puts the row back
    // for the tests that follow.
    banco->run(QStringLiteral("Delete from cadass"));
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Manutenção de Associados"));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPesquisa")));
    // With no rows, Edit, Delete and Notes each show a message instead of acting; the three
    // messages are checked in click order.
    clica(&w, QStringLiteral("ButEditar"));
    clica(&w, QStringLiteral("ButApagar"));
    clica(&w, QStringLiteral("ButObserv"));
    QCOMPARE(driver.messages(),
             QStringList({QStringLiteral("Insira um registro antes de Editar!"), QStringLiteral("Insira um registro antes de Excluir!"),
                          QStringLiteral("Insira um registro antes de Continuar!")}));
    QCOMPARE(filho<QAbstractButton>(&w, QStringLiteral("ButObserv"))->toolTip(), QStringLiteral("Observações..."));
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME) Values (%1, 'CENTRAL')").arg(proprioCodigo()));
}

void TstAssociados::incluiAlteraEExcluiAssociado()
{
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;

    // New enters insert mode: the code is editable, the other panels are off until a save or
    // cancel, the focus is on the code, and the inclusion date is prefilled with today.
    clica(&w, QStringLiteral("ButNovo"));
    QVERIFY(habilitado(&w, QStringLiteral("EditCodigo")));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelOutros")));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelGrid")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditCodigo")));
    const QString hoje = platform::formatDate(QDate::currentDate());
    QCOMPARE(texto(&w, QStringLiteral("EditDtInclusao")), hoje);

    digita(&w, QStringLiteral("EditCodigo"), QStringLiteral("15"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("mercado bom preço e cia ltda do interior paulista"));
    digita(&w, QStringLiteral("EditAbrev"), QStringLiteral("bompreco"));
    digita(&w, QStringLiteral("EditCGC"), QStringLiteral("12.345.678/0001-90"));
    digita(&w, QStringLiteral("EditEmail"), QStringLiteral("Compras@BomPreco.COM.br"));
    digita(&w, QStringLiteral("EditCEP"), QStringLiteral("13560000"));
    // The six typed digits are masked to dd/mm/yy. 29/02/08 is valid because 2008 is a leap year,
    // and it is stored as 2008-02-29.
    digita(&w, QStringLiteral("EditDtExclusao"), QStringLiteral("290208"));
    QCOMPARE(texto(&w, QStringLiteral("EditDtExclusao")), QStringLiteral("29/02/08"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList());
    // An empty mode means browse after a successful save; "I" is insert and "E" is edit in the
    // checks below.
    QCOMPARE(w.ModoAtual(), QString());
    QVERIFY(habilitado(&w, QStringLiteral("PanelOutros")));
    QVERIFY(!habilitado(&w, QStringLiteral("EditCodigo")));

    const QString onde = QStringLiteral(" from cadass Where CODIGO=15");
    // Upper case and the column's 40 characters applied while typing.
    QCOMPARE(banco->valor(QStringLiteral("Select NOME") + onde), QStringLiteral("MERCADO BOM PREÇO E CIA LTDA DO INTERIOR"));
    // The abbreviation is cut to six characters: "BOMPRECO" becomes "BOMPRE", in upper case. The
    // email is stored in lower case and the dates in ISO form.
    QCOMPARE(banco->valor(QStringLiteral("Select ABREV") + onde), QStringLiteral("BOMPRE"));
    QCOMPARE(banco->valor(QStringLiteral("Select CGC") + onde), QStringLiteral("12.345.678/0001-90"));
    QCOMPARE(banco->valor(QStringLiteral("Select EMAIL") + onde), QStringLiteral("compras@bompreco.com.br"));
    QCOMPARE(banco->valor(QStringLiteral("Select CEP") + onde), QStringLiteral("13560000"));
    QCOMPARE(banco->valor(QStringLiteral("Select DTINCLUSAO") + onde), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(banco->valor(QStringLiteral("Select DTEXCLUSAO") + onde), QStringLiteral("2008-02-29"));
    // A field left blank is stored as NULL, which valor reports as "<NULL>".
    QCOMPARE(banco->valor(QStringLiteral("Select CIDADE") + onde), QStringLiteral("<NULL>"));
    // After the save, the grid's current row is the new record.
    QCOMPARE(celulaAtual(&w), QStringLiteral("15"));

    // The grid's double-click edits; the number never changes.
    duploCliqueLinha(&w, QStringLiteral("15"));
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    QVERIFY(!habilitado(&w, QStringLiteral("EditCodigo")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditNome")));
    digita(&w, QStringLiteral("EditCidade"), QStringLiteral("são carlos"));
    // Clearing the exclusion date saves NULL again.
    digita(&w, QStringLiteral("EditDtExclusao"), QString());
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select CIDADE") + onde), QStringLiteral("SÃO CARLOS"));
    QCOMPARE(banco->valor(QStringLiteral("Select DTEXCLUSAO") + onde), QStringLiteral("<NULL>"));

    // Cancelling an edit brings the stored values back.
    clica(&w, QStringLiteral("ButEditar"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("outro"));
    clica(&w, QStringLiteral("ButCancelar"));
    QCOMPARE(texto(&w, QStringLiteral("EditNome")), QStringLiteral("MERCADO BOM PREÇO E CIA LTDA DO INTERIOR"));

    // The answer is queued before each click: No keeps the row and Yes deletes it. No other box
    // appears, as the empty message list at the end shows.
    respondeExclusao(driver, false);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*)") + onde), QStringLiteral("1"));
    respondeExclusao(driver, true);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*)") + onde), QStringLiteral("0"));
    QVERIFY(!driver.pending());
    QCOMPARE(driver.messages(), QStringList());
}

// Each row types a code, name, abbreviation, exclusion date and CEP, then names the single
// expected message and the field that must get the focus.
void TstAssociados::gravacaoRecusada_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("abrev");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    QTest::newRow("número com letras") << "12a"
                                       << "A"
                                       << "B"
                                       << ""
                                       << ""
                                       << "Digite um número válido para Código!"
                                       << "EditCodigo";
    QTest::newRow("número vazio") << ""
                                  << "A"
                                  << "B"
                                  << ""
                                  << ""
                                  << "Digite um número válido para Código!"
                                  << "EditCodigo";
    // 20 collides with the row that gravacaoRecusada inserts before opening the window.
    QTest::newRow("número já usado") << "20"
                                     << "A"
                                     << "B"
                                     << ""
                                     << ""
                                     << "Código já existente!"
                                     << "EditCodigo";
    // A name of only spaces counts as blank.
    QTest::newRow("nome em branco") << "21"
                                    << "   "
                                    << "B"
                                    << ""
                                    << ""
                                    << "Preencha o campo Nome!"
                                    << "EditNome";
    QTest::newRow("abreviação vazia") << "21"
                                      << "A"
                                      << ""
                                      << ""
                                      << ""
                                      << "Preencha o campo Abrev.!"
                                      << "EditAbrev";
    // 31/02/07 is a date that does not exist; "3102" below has too few digits to be a date.
    QTest::newRow("data que não existe") << "21"
                                         << "A"
                                         << "B"
                                         << "310207"
                                         << ""
                                         << "Digite uma data válida (dd/mm/aa) para o campo Dt. Exclusão!"
                                         << "EditDtExclusao";
    QTest::newRow("data incompleta") << "21"
                                     << "A"
                                     << "B"
                                     << "3102"
                                     << ""
                                     << "Digite uma data válida (dd/mm/aa) para o campo Dt. Exclusão!"
                                     << "EditDtExclusao";
}

// Each refusal names the field, puts the focus there, keeps the record being
// entered and writes nothing.
void TstAssociados::gravacaoRecusada()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(QString, abrev);
    QFETCH(QString, data);
    QFETCH(QString, cep);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    // Inserted on every row, because init removed the previous row's copy.
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (20, 'VINTE', 'V')"));
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditCodigo"), codigo);
    digita(&w, QStringLiteral("EditNome"), nome);
    digita(&w, QStringLiteral("EditAbrev"), abrev);
    digita(&w, QStringLiteral("EditDtExclusao"), data);
    digita(&w, QStringLiteral("EditCEP"), cep);
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{mensagem});
    QCOMPARE(w.focusWidget(), filho(&w, foco));
    // The window stays in insert mode with the typed code still there.
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(texto(&w, QStringLiteral("EditCodigo")), codigo);
    // Two rows means the installation's row plus row 20, so the refused save wrote nothing.
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from cadass")), QStringLiteral("2"));
}

void TstAssociados::erroDoServidorEExclusaoPorOutraEstacaoMantemEdicao()
{
    // Another station saves the same number between the check and the save:
    // here the check finds nothing, so the server's key is what refuses it.
    ConfigCadastro config = ConfigAssociados(*banco->dmp);
    // "and 1=0" makes the duplicate check return no rows, so the save reaches the server and the
    // table's key refuses it. The server's error text is what contains "Duplicate".
    config.sqlDuplicado = QStringLiteral("Select * from cadass where CODIGO=:nCodigo and 1=0");
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (30, 'DA OUTRA', 'O')"));
    ModalDriver driver;
    auto janela = abre(config);
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditCodigo"), QStringLiteral("30"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("minha"));
    digita(&w, QStringLiteral("EditAbrev"), QStringLiteral("m"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).contains(QStringLiteral("Duplicate")), qPrintable(driver.messages().at(0)));
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(texto(&w, QStringLiteral("EditNome")), QStringLiteral("MINHA"));
    // The existing row 30 is left untouched.
    QCOMPARE(banco->valor(QStringLiteral("Select NOME from cadass Where CODIGO=30")), QStringLiteral("DA OUTRA"));
    // Corrected, it saves.
    digita(&w, QStringLiteral("EditCodigo"), QStringLiteral("31"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(w.ModoAtual(), QString());
    QCOMPARE(banco->valor(QStringLiteral("Select NOME from cadass Where CODIGO=31")), QStringLiteral("MINHA"));

    // Edited here, deleted there: the save says so and stays in edit.
    driver.clear();
    clica(&w, QStringLiteral("ButEditar"));
    // Deleted straight through banco while the window is in edit mode, as another station would.
    banco->run(QStringLiteral("Delete from cadass Where CODIGO=31"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("mudada"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).startsWith(QStringLiteral("O registro não existe mais")), qPrintable(driver.messages().at(0)));
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from cadass Where CODIGO=31")), QStringLiteral("0"));
    // Cancel, then refresh: the grid holds two rows, the installation's row and 30, since 31 is
    // gone.
    clica(&w, QStringLiteral("ButCancelar"));
    clica(&w, QStringLiteral("ButAtualizar"));
    QCOMPARE(linhasGrade(&w), 2);
}

void TstAssociados::pesquisaPorCodigoENome()
{
    // Inserted out of code order so that the grid's sorting is what orders them.
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME) Values (3, 'CARLOS'), (1, 'BETO'), (2, 'ANA')"));
    // Renamed to ZULU so that the installation's row sorts last by name as well as by code.
    banco->run(QStringLiteral("Update cadass Set NOME='ZULU' Where CODIGO=") + proprioCodigo());
    auto janela = abre();
    TFormCadastro &w = *janela;
    auto *combo = filho<QComboBox>(&w, QStringLiteral("ComboBoxPesquisa"));
    QCOMPARE(combo->currentText(), QStringLiteral("Código"));
    QCOMPARE(filho<QLabel>(&w, QStringLiteral("LabelLocalizarPor"))->text(), QStringLiteral("Localizar Por:"));
    QCOMPARE(filho<QLabel>(&w, QStringLiteral("LabelDigite"))->text(), QStringLiteral("Digite aqui o que procura:"));
    // Reads column 0, the code, of every grid row in display order and joins the codes with
    // commas.
    const auto ordem = [&] {
        QStringList codigos;
        auto *m = filho<QTableView>(&w, QStringLiteral("DBGrid1"))->model();
        for (int i = 0; i < m->rowCount(); ++i)
            codigos << m->index(i, 0).data().toString();
        return codigos.join(u',');
    };
    // This installation's own row is there too, with a larger number.
    const QString porCodigo = QStringLiteral("1,2,3,") + proprioCodigo();
    QCOMPARE(ordem(), porCodigo);

    // Typing a code moves the current row to it.
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("2"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("2"));

    // Switching to Nome clears the search text and reorders the grid by name.
    combo->setCurrentText(QStringLiteral("Nome"));
    QCOMPARE(texto(&w, QStringLiteral("EditPesquisa")), QString());
    QCOMPARE(ordem(), QStringLiteral("2,1,3,") + proprioCodigo());      // ANA, BETO, CARLOS, ZULU
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("be"));   // typed in upper case
    QCOMPARE(texto(&w, QStringLiteral("EditPesquisa")), QStringLiteral("BE"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("1"));
    // A text that matches no name, and a text of blanks, both leave the current row where it was.
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("X"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("1"));
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("   "));
    QCOMPARE(celulaAtual(&w), QStringLiteral("1"));

    // A text that names no item changes nothing.
    combo->setCurrentText(QStringLiteral("Nom"));
    QCOMPARE(ordem(), QStringLiteral("2,1,3,") + proprioCodigo());
    // Going back to Código restores code order.
    combo->setCurrentText(QStringLiteral("Código"));
    QCOMPARE(ordem(), porCodigo);
}

void TstAssociados::observacoesAbremOEditorDoAssociado()
{
    // The name is longer than the window title can show.
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, OBSERV) Values "
                              "(7, 'SUPERMERCADO IRMAOS FERREIRA LTDA', 'entrega às terças')"));
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("7"));
    QString caption, conteudo;
    // Runs when the modal notes editor opens. The 100 ms timer with d as its context lets the
    // dialog finish showing, and it is dropped if d is destroyed first. Closing the dialog is what
    // lets clica return.
    driver.then([&](QWidget *d) {
        QTimer::singleShot(100, d, [&, d] {
            caption = d->windowTitle();
            conteudo = filho<QPlainTextEdit>(d, QStringLiteral("Memo1"))->toPlainText();
            d->close();
        });
    });
    clica(&w, QStringLiteral("ButObserv"));
    // The title keeps 25 characters of the name: "SUPERMERCADO"(12) + space + "IRMAOS"(6) + space
    // + "FERRE"(5) = 25, followed by "...".
    QCOMPARE(caption, QStringLiteral(">>> Detalhes sobre SUPERMERCADO IRMAOS FERRE..."));
    QCOMPARE(conteudo, QStringLiteral("entrega às terças"));
    // The session records the table, key column, key value and column that the notes editor works
    // on.
    const SessionState &s = banco->dmp->Sessao;
    QCOMPARE(QStringList({s.MemoTabela, s.MemoCampoChave, s.MemoValorChave, s.MemoCampo}),
             QStringList({"cadass", "CODIGO", "7", "OBSERV"}));
}

// Every login of an installation checks its own number in cadass.
void TstAssociados::naoExcluiOAssociadoDestaInstalacao()
{
    // The session's branch must be this installation's before the protection can apply.
    QCOMPARE(banco->dmp->Sessao.Filial, banco->inst.filial());
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    digita(&w, QStringLiteral("EditPesquisa"), proprioCodigo());
    QCOMPARE(celulaAtual(&w), proprioCodigo());
    bool perguntou = false;
    // A QMessageBox is closed with its default button. Any other dialog is taken to be a delete
    // confirmation: it is recorded and answered No, and the test expects none.
    driver.then([&](QWidget *m) {
        if (auto *box = qobject_cast<QMessageBox *>(m)) {
            box->defaultButton()->click();
        } else {
            perguntou = true;
            filho<QAbstractButton>(m, QStringLiteral("ButNao"))->click();
        }
    });
    clica(&w, QStringLiteral("ButApagar"));
    QVERIFY(!perguntou);
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).contains(QStringLiteral("própria instalação")), qPrintable(driver.messages().at(0)));
    // The installation's row is still there.
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from cadass Where CODIGO=") + proprioCodigo()), QStringLiteral("1"));
}

// The CEP column is a number: "01000000" is stored as 1000000 and shown
// again with its eight digits.
void TstAssociados::cepComOitoDigitos()
{
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditCodigo"), QStringLiteral("77"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("cep"));
    digita(&w, QStringLiteral("EditAbrev"), QStringLiteral("CEP"));
    // The mask keeps the first eight digits, so "01000000x9" becomes "01000000".
    digita(&w, QStringLiteral("EditCEP"), QStringLiteral("01000000x9"));
    QCOMPARE(texto(&w, QStringLiteral("EditCEP")), QStringLiteral("01000000"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList());
    QCOMPARE(banco->valor(QStringLiteral("Select CEP from cadass Where CODIGO=77")), QStringLiteral("1000000"));
    clica(&w, QStringLiteral("ButAtualizar"));
    QCOMPARE(texto(&w, QStringLiteral("EditCEP")), QStringLiteral("01000000"));
}

// The key is registered only after the fingerprint box is answered Yes;
// the box says when it replaces another key.
void TstAssociados::chaveColada_data()
{
    // antes is the key registered before the paste; resposta is 1 for Yes, 0 for No and -1 for no
    // question; depois is the key registered afterwards; mensagem must appear in the first
    // message.
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("colado");   // a key by name, or a text as typed
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("mensagem");
    // The confirmation text carries the fingerprint of the pasted key.
    const QString confira = QStringLiteral("Confira a impressão digital %1 com a loja por telefone").arg(ImpressaoChave(chave("nova")));
    QTest::newRow("first key, confirmed") << ""
                                          << "nova" << 1 << "nova" << confira;
    QTest::newRow("first key, refused") << ""
                                        << "nova" << 0 << "" << confira;
    QTest::newRow("replacing, confirmed") << "antiga"
                                          << "nova" << 1 << "nova"
                                          << "substituirá a chave registrada";
    // When a replacement is refused, the message names the fingerprint of the old key that stays.
    QTest::newRow("replacing, refused") << "antiga"
                                        << "nova" << 0 << "antiga" << ImpressaoChave(chave("antiga"));
    QTest::newRow("not a key") << "antiga"
                               << "chave da loja 41" << -1 << "antiga"
                               << "não é uma chave pública de troca";
    // A 31-byte key, one byte short. It is not a key name, so its text is typed exactly as given.
    QTest::newRow("a key too short") << "" << TextoChave(QByteArray(31, '\x02')) << -1 << ""
                                     << "Nada foi registrado para o associado 41";
    // The same key pasted again is reported as already registered and asks nothing.
    QTest::newRow("the same key again") << "nova"
                                        << "nova" << -1 << "nova"
                                        << "já está registrada para o associado 41";
}

void TstAssociados::chaveColada()
{
    QFETCH(QString, antes);
    QFETCH(QString, colado);
    QFETCH(int, resposta);
    QFETCH(QString, depois);
    QFETCH(QString, mensagem);
    ModalDriver driver;
    auto janela = abreLoja41(antes);
    TFormCadastro &w = *janela;
    // QTRY_COMPARE retries until the label updates. The registration date is read only in the
    // non-empty branch, where a key was registered, and is shown as dd/MM/yy hh:mm.
    QTRY_COMPARE(rotuloChave(&w), antes.isEmpty() ? QStringLiteral("Chave de troca: sem chave registrada")
                                                  : QStringLiteral("Chave de troca: %1 (registrada em ").arg(ImpressaoChave(chave(antes))) +
                                                        ChaveDoAssociado(*banco->dmp, 41)->data.toString("dd/MM/yy hh:mm") + ")");

    // A text that names no key is typed as is; a key name is typed as that key's text form. Both
    // the input dialog and the answer are queued before the click, because the boxes are modal.
    driver.thenDialog(ModalDriver::typeInto(chave(colado).isEmpty() ? colado : TextoChave(chave(colado))));
    responde(driver, resposta);
    clica(&w, QStringLiteral("ButColarChave"));

    QVERIFY(!driver.pending());
    QVERIFY(!driver.messages().isEmpty());
    QVERIFY2(driver.messages().first().contains(mensagem), qPrintable(driver.messages().first()));
    // The registered key must match depois, whichever way the box was answered.
    QCOMPARE(chaveRegistrada(41), depois);
    if (!depois.isEmpty())
        QTRY_VERIFY2(rotuloChave(&w).contains(ImpressaoChave(chave(depois))), qPrintable(rotuloChave(&w)));

    // The installation's own row has the installation's key.
    driver.clear();
    // On the installation's own row, pasting is refused with a single message about the
    // installation itself.
    digita(&w, QStringLiteral("EditPesquisa"), proprioCodigo());
    clica(&w, QStringLiteral("ButColarChave"));
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).contains(QStringLiteral("própria instalação")), qPrintable(driver.messages().at(0)));
}

// The key file the store put in the exchange area: fetched, checked, and
// registered after the fingerprint box; anything else registers nothing.
void TstAssociados::chaveImportada_data()
{
    // Each row gives the key file's content (empty means no file), the answer as in chaveColada,
    // the key registered afterwards and a piece of the only message.
    QTest::addColumn<QByteArray>("arquivo");   // empty: none in the area
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("the store's file, confirmed") << ConteudoArquivoChave(41, chave("nova")) << 1 << "nova"
                                                 << "substituirá";
    QTest::newRow("the store's file, refused") << ConteudoArquivoChave(41, chave("nova")) << 0 << "antiga"
                                               << "Confira a impressão digital";
    // A file whose content names associate 42, placed under 41's file name; the message shows both
    // numbers padded to four digits.
    QTest::newRow("another store's file") << ConteudoArquivoChave(42, chave("nova")) << -1 << "antiga"
                                          << "é do associado 0042, não do associado 0041";
    // Hand-built content that the import rejects as not having the expected form.
    QTest::newRow("malformed") << QByteArray("Associado=0041\nChave=") + QByteArray(44, 'A') + "\n"
                               << -1 << "antiga"
                               << "não tem a forma";
    QTest::newRow("missing") << QByteArray() << -1 << "antiga"
                             << "Chave0041.pub não está na área de troca";
}

void TstAssociados::chaveImportada()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(int, resposta);
    QFETCH(QString, depois);
    QFETCH(QString, mensagem);
    // A shared FTP test server. ApontaTroca makes the folder returned by newFolder the exchange
    // area on the server's host and port.
    TestFtp &servidor = TestFtp::shared();
    const QString pasta = servidor.newFolder(QStringLiteral("chaves"));
    ApontaTroca(*banco->fora, *banco->dmp, servidor.hostPort(), pasta);
    if (!arquivo.isEmpty()) {
        // Written under 41's file name whatever associate the content names. The QFile closes at
        // the end of this block, so the data is on disk before the import runs.
        QFile f(QDir(servidor.root()).filePath(pasta + "/" + NomeArquivoChave(41)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(arquivo);
    }
    ModalDriver driver;
    // Every row starts with "antiga" registered, so a refusal or a failure shows it unchanged.
    auto janela = abreLoja41(QStringLiteral("antiga"));
    responde(driver, resposta);
    clica(janela.get(), QStringLiteral("ButImportarChave"));

    QVERIFY(!driver.pending());
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).contains(mensagem), qPrintable(driver.messages().at(0)));
    // Rows that ask nothing must also say that nothing was registered.
    if (resposta < 0)
        QVERIFY2(driver.messages().at(0).contains(QStringLiteral("Nada foi registrado")), qPrintable(driver.messages().at(0)));
    QCOMPARE(chaveRegistrada(41), depois);
}

VEXA_TEST_MAIN(TstAssociados)
#include "tst_associados.moc"
