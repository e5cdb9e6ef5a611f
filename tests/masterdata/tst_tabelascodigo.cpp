/*
 * Drives the code-table maintenance window (a TFormCadastro built from ConfigTabelaCodigo) and its
 * picker (Escolhe) for each TabelaCodigo kind against a test database, typing and clicking as a
 * user would and checking both the widgets and the stored rows. One BancoTeste fixture is created
 * in initTestCase and shared through the file-level pointer. Each test first empties the table it
 * touches, so no test depends on rows left by another. A ModalDriver records message box texts,
 * supplies answers to confirmations and runs a callback on the picker dialog, so modal steps need
 * no person.
 */
#include "foundation/UFuncoes1.h"
#include "masterdata/ModeloRegistro.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormTabelasCodigo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include <QHeaderView>
#include <QLabel>

namespace {

// Shared fixture, valid only between initTestCase and cleanupTestCase; every helper and test
// dereferences it without a null check.
BancoTeste *banco = nullptr;

// What a user types in a field of each kind, and what the table then holds.
QString digitado(const CampoCadastro &c) { return c.tipo == TipoCampo::Numero ? QStringLiteral("2,5") : QStringLiteral("nova ação"); }
// A number field typed with a decimal comma as "2,5" is expected back as "2.5" in the column, and
// text is expected upper-cased, so "nova ação" is stored as "NOVA AÇÃO".
QString gravado(const CampoCadastro &c) { return c.tipo == TipoCampo::Numero ? QStringLiteral("2.5") : QStringLiteral("NOVA AÇÃO"); }

// Fills one field the way a user would: a list field gets "S" picked in its combo box and any
// other field gets the text from digitado, so the later check expects "S" or gravado(c).
void preenche(TFormCadastro &janela, const CampoCadastro &c)
{
    if (c.tipo == TipoCampo::Lista)
        filho<QComboBox>(&janela, c.nome)->setCurrentText(QStringLiteral("S"));
    else
        digita(&janela, c.nome, digitado(c));
}

// Builds the maintenance window for table t on the shared connection and shows it; the caller owns
// the window, which is destroyed when the returned pointer leaves scope at the end of each test.
std::unique_ptr<TFormCadastro> abre(TabelaCodigo t)
{
    auto janela = std::make_unique<TFormCadastro>(*banco->dmp, ConfigTabelaCodigo(t));
    janela->show();
    return janela;
}

}   // namespace

// Qt Test class: each private slot is a test run in declaration order, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TstTabelasCodigo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    // Frees the fixture once every test has run.
    void cleanupTestCase() { delete banco; }

    void manutencaoCompleta_data();
    void manutencaoCompleta();
    void pagtoExigePrazoSN();
    void conversaoRecusadaNomeiaOCampo_data();
    void conversaoRecusadaNomeiaOCampo();
    void pesquisaPorCodigo();
    void escolhaFechadaSemEscolherDeixaVazio();
};

// Each row names a table kind and what its windows must show: the window's object name and title,
// the table and key column used in the SQL checks, the grid's first header, and the picker's
// object name, title and search label. The tabela column carries the enum as an int and is cast
// back in the test.
void TstTabelasCodigo::manutencaoCompleta_data()
{
    QTest::addColumn<int>("tabela");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("nomeTabela");
    QTest::addColumn<QString>("colunaCodigo");
    QTest::addColumn<QString>("tituloCodigo");
    QTest::addColumn<QString>("escolhe");
    QTest::addColumn<QString>("tituloEscolhe");
    QTest::addColumn<QString>("localizar");

    QTest::newRow("tributação") << int(TabelaCodigo::Tributacao) << "TFormTributacao"
                                << ">>> Manutenção de Tributação"
                                << "gentri"
                                << "CODTRI40"
                                << "Cód. Tributação"
                                << "TFormEscolheTributacao"
                                << ">>> Escolha a Tributação"
                                << "Localizar Tributação";
    QTest::newRow("redução") << int(TabelaCodigo::Reducao) << "TFormReducao"
                             << ">>> Manutenção de Redução"
                             << "genred"
                             << "CODRED50"
                             << "Cód. Redução"
                             << "TFormEscolheReducao"
                             << ">>> Escolha a Redução"
                             << "Localizar Redução";
    QTest::newRow("entrega") << int(TabelaCodigo::Entrega) << "TFormEntrega"
                             << ">>> Manutenção de Tipos de Entrega"
                             << "auxent"
                             << "CODIGO"
                             << "Código"
                             << "TFormEscolheEntrega"
                             << ">>> Escolha o Tipo de Entrega"
                             << "Localizar Entrega";
    QTest::newRow("pagamento") << int(TabelaCodigo::Pagto) << "TFormPagto"
                               << ">>> Manutenção de Condição de Pagamento"
                               << "auxpgt"
                               << "CODIGO"
                               << "Código"
                               << "TFormEscolhePagto"
                               << ">>> Escolha a Condição de Pagamento"
                               << "Localizar Pagamento";
    QTest::newRow("tipo de pagamento") << int(TabelaCodigo::TipPagto) << "TFormTipPagto"
                                       << ">>> Manutenção de Tipo de Pagamento"
                                       << "auxtpg"
                                       << "CODIGO"
                                       << "Código"
                                       << "TFormEscolheTipPagto"
                                       << ">>> Escolha um Tipo de Pagamento"
                                       << "Localizar Pagamento";
    QTest::newRow("reembolso") << int(TabelaCodigo::FormaReembolso) << "TFormFormaReembolso"
                               << ">>> Manutenção de Formas de Reembolso"
                               << "auxree"
                               << "CODIGO"
                               << "Código"
                               << "TFormEscolheFormaReembolso"
                               << ">>> Escolha uma Forma de Reembolso"
                               << "Localizar Reembolso";
}

// Empty table, new, duplicate code, edit, delete refused and confirmed, and
// the picker choosing the new code: each step checked in the table.
void TstTabelasCodigo::manutencaoCompleta()
{
    QFETCH(int, tabela);
    QFETCH(QString, classe);
    QFETCH(QString, titulo);
    QFETCH(QString, nomeTabela);
    QFETCH(QString, colunaCodigo);
    QFETCH(QString, tituloCodigo);
    QFETCH(QString, escolhe);
    QFETCH(QString, tituloEscolhe);
    QFETCH(QString, localizar);
    const TabelaCodigo t = static_cast<TabelaCodigo>(tabela);
    const ConfigCadastro config = ConfigTabelaCodigo(t);
    // Where-clause reused by every stored-value check; for the tributação row it becomes " from
    // gentri Where CODTRI40=7", matching the code 7 typed below.
    const QString onde = QStringLiteral(" from %1 Where %2=7").arg(nomeTabela, colunaCodigo);
    // Starting from an empty table is what makes the grid count of 0, the single duplicate and the
    // final count of 0 hold.
    banco->run(QStringLiteral("Delete from ") + nomeTabela);

    // Declared before the window opens; it keeps every message box text raised afterwards, read
    // with messages() and reset with clear().
    ModalDriver driver;
    auto janela = abre(t);
    TFormCadastro &w = *janela;
    QCOMPARE(w.objectName(), classe);
    QCOMPARE(w.windowTitle(), titulo);
    QCOMPARE(filho<QLabel>(&w, QStringLiteral("LabelPesquisa"))->text(), QStringLiteral("Procura por Código:"));
    QCOMPARE(filho<QTableView>(&w, QStringLiteral("DBGrid1"))->model()->headerData(0, Qt::Horizontal).toString(), tituloCodigo);
    QCOMPARE(linhasGrade(&w), 0);

    // With no rows, both edit and delete are refused with one message each, and the window stays
    // in browse mode: main panel enabled, entry panel disabled.
    clica(&w, QStringLiteral("ButEditar"));
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(driver.messages(),
             QStringList({QStringLiteral("Insira um registro antes de Editar!"), QStringLiteral("Insira um registro antes de Excluir!")}));
    QVERIFY(habilitado(&w, QStringLiteral("PanelPrincipal")));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelSecund")));

    // New entry.
    clica(&w, QStringLiteral("ButNovo"));
    // Insert mode reports "I"; the browse and grid panels are locked and only the entry panel can
    // be used, with the focus on the key field.
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelPrincipal")));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelGrid")));
    QVERIFY(habilitado(&w, QStringLiteral("PanelSecund")));
    QVERIFY(habilitado(&w, config.campoChave));
    QCOMPARE(w.focusWidget(), filho(&w, config.campoChave));
    // The focused field shows the focus colour (once the window is active again after the boxes).
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(filho(&w, config.campoChave)->palette().color(QPalette::Base), CorDelphi(QStringLiteral("$00F0F1D7")));
    // Code 7 is the key that every later SQL check and the picker rely on; the loop starts at
    // index 1 because campos[0] is the field filled here.
    digita(&w, config.campoChave, QStringLiteral("7"));
    for (size_t i = 1; i < config.campos.size(); ++i)
        preenche(w, config.campos[i]);
    // Saving returns to browse mode, shown as an empty mode string, and each column must then hold
    // the stored form of what was typed.
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(w.ModoAtual(), QString());
    QVERIFY(habilitado(&w, QStringLiteral("PanelPrincipal")));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelDados")));
    for (size_t i = 1; i < config.campos.size(); ++i) {
        const CampoCadastro &c = config.campos[i];
        QCOMPARE(banco->valor(QStringLiteral("Select ") + c.coluna + onde), c.tipo == TipoCampo::Lista ? QStringLiteral("S") : gravado(c));
    }
    QCOMPARE(linhasGrade(&w), 1);

    // The same code again is refused and nothing is written.
    driver.clear();
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, config.campoChave, QStringLiteral("7"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Código já existente!")});
    // The refusal keeps insert mode and puts the focus back on the key field; cancelling then
    // leaves exactly one row in both the grid and the table.
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(w.focusWidget(), filho(&w, config.campoChave));
    clica(&w, QStringLiteral("ButCancelar"));
    QCOMPARE(w.ModoAtual(), QString());
    QCOMPARE(linhasGrade(&w), 1);
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from ") + nomeTabela), QStringLiteral("1"));

    // Edit: the code stays locked, the focus goes to the first field after it.
    clica(&w, QStringLiteral("ButEditar"));
    // Edit mode reports "E"; the key field is disabled so the row's code cannot change, and the
    // focus lands on config.focoEdicao.
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    QVERIFY(!habilitado(&w, config.campoChave));
    QCOMPARE(w.focusWidget(), filho(&w, config.focoEdicao));
    // Changes the first non-key field: a number field gets "3,25" and must be stored as "3.25",
    // while a text field gets "outra" and must be stored as "OUTRA".
    const CampoCadastro &primeiro = config.campos[1];
    const bool numero = primeiro.tipo == TipoCampo::Numero;
    digita(&w, primeiro.nome, numero ? QStringLiteral("3,25") : QStringLiteral("outra"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select ") + primeiro.coluna + onde), numero ? QStringLiteral("3.25") : QStringLiteral("OUTRA"));
    // Shown in the field's display format, as the grid shows it.
    QCOMPARE(texto(&w, primeiro.nome), numero ? FormataNumero(3.25, primeiro.formato) : QStringLiteral("OUTRA"));

    // The picker lists it and hands its code back on a double-click.
    QString nome, caption, rotulo;
    // Registers what runs once the picker opens: record its object name, title and search label,
    // then double-click the row for code 7. Escolhe must return that code and also leave it in
    // Sessao.CodigoEscolhido.
    driver.then([&](QWidget *p) {
        nome = p->objectName();
        caption = p->windowTitle();
        rotulo = filho<QLabel>(p, QStringLiteral("dxfLabel1"))->text();
        duploCliqueLinha(p, QStringLiteral("7"));
    });
    QCOMPARE(Escolhe(*banco->dmp, &w, ConfigEscolheTabelaCodigo(t)), QStringLiteral("7"));
    QCOMPARE(nome, escolhe);
    QCOMPARE(caption, tituloEscolhe);
    QCOMPARE(rotulo, localizar);
    QCOMPARE(banco->dmp->Sessao.CodigoEscolhido, QStringLiteral("7"));

    // Delete: "No" keeps it, "Yes" removes it.
    driver.clear();
    // Each answer() sets the reply to the next confirmation: No must leave the count at 1, while
    // Yes must bring it to 0 and empty the grid.
    driver.answer(QMessageBox::No);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Deseja Excluir o Registro?")});
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from ") + nomeTabela), QStringLiteral("1"));
    driver.answer(QMessageBox::Yes);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from ") + nomeTabela), QStringLiteral("0"));
    QCOMPARE(linhasGrade(&w), 0);
    QVERIFY(!driver.pending());
}

// Saving a payment condition with ComboPrazo unset is refused with a message naming Prazo; insert
// mode stays, the focus goes to the combo and nothing is written. Choosing "N" then lets the same
// entry save.
void TstTabelasCodigo::pagtoExigePrazoSN()
{
    banco->run(QStringLiteral("Delete from auxpgt"));
    ModalDriver driver;
    auto janela = abre(TabelaCodigo::Pagto);
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditCodigo"), QStringLiteral("3"));
    digita(&w, QStringLiteral("EditDescricao"), QStringLiteral("a prazo"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha o campo Prazo com S ou N!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ComboPrazo")));
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from auxpgt")), QStringLiteral("0"));

    filho<QComboBox>(&w, QStringLiteral("ComboPrazo"))->setCurrentText(QStringLiteral("N"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select PRAZO from auxpgt Where CODIGO=3")), QStringLiteral("N"));
}

// Each row gives the tax code and rate as typed, the message expected on save, and the object name
// of the field that must then hold the focus.
void TstTabelasCodigo::conversaoRecusadaNomeiaOCampo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    QTest::newRow("código com letra") << "7x"
                                      << "1"
                                      << "Digite um número válido para Cod. Tributação!"
                                      << "EditCod";
    QTest::newRow("código vazio") << ""
                                  << "1"
                                  << "Digite um número válido para Cod. Tributação!"
                                  << "EditCod";
    // A small-integer column would store 32767 in place of a larger code.
    QTest::newRow("código grande demais") << "40000"
                                          << "1"
                                          << "O campo Cod. Tributação aceita números de -32768 a 32767!"
                                          << "EditCod";
    // The rate expects a decimal comma, so "1.5" with a point is refused just as "1,5a" is.
    QTest::newRow("alíquota com letra") << "8"
                                        << "1,5a"
                                        << "Digite um número válido para o campo Alíq. Tributação!"
                                        << "DBEdit3";
    QTest::newRow("alíquota com ponto") << "8"
                                        << "1.5"
                                        << "Digite um número válido para o campo Alíq. Tributação!"
                                        << "DBEdit3";
}

// Every refused conversion must leave the window in insert mode and write nothing to gentri.
void TstTabelasCodigo::conversaoRecusadaNomeiaOCampo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, aliquota);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    banco->run(QStringLiteral("Delete from gentri"));
    ModalDriver driver;
    auto janela = abre(TabelaCodigo::Tributacao);
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditCod"), codigo);
    digita(&w, QStringLiteral("DBEdit3"), aliquota);
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{mensagem});
    QCOMPARE(w.focusWidget(), filho(&w, foco));
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from gentri")), QStringLiteral("0"));
}

// Rows are inserted out of order, yet the first current cell is "1", so the grid is ordered by
// code. The search results fit a move to the first code, in grid order, that begins with what was
// typed: "3" reaches 30 and "12" reaches 12. Blanks and "125", which match nothing, leave the
// current row unchanged.
void TstTabelasCodigo::pesquisaPorCodigo()
{
    banco->run(QStringLiteral("Delete from auxent"));
    banco->run(QStringLiteral("Insert into auxent values (30, 'D'), (2, 'B'), (12, 'C'), (1, 'A')"));
    auto janela = abre(TabelaCodigo::Entrega);
    TFormCadastro &w = *janela;
    QCOMPARE(celulaAtual(&w), QStringLiteral("1"));
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("3"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("30"));
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("  "));
    QCOMPARE(celulaAtual(&w), QStringLiteral("30"));
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("1"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("1"));
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("12"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("12"));
    digita(&w, QStringLiteral("EditPesquisa"), QStringLiteral("125"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("12"));
    // The fields follow the grid.
    QCOMPARE(texto(&w, QStringLiteral("EditDescricao")), QStringLiteral("C"));
    // The navigation buttons move the same current row: last is 30 and one back is 12, which
    // confirms the order 1, 2, 12, 30.
    clica(&w, QStringLiteral("ButUltimo"));
    QCOMPARE(texto(&w, QStringLiteral("EditCodigo")), QStringLiteral("30"));
    clica(&w, QStringLiteral("ButVoltar"));
    QCOMPARE(texto(&w, QStringLiteral("EditCodigo")), QStringLiteral("12"));
}

// A picker closed without a choice must return an empty string and clear CodigoEscolhido; the
// field is preset to "99" so that the clearing can be seen.
void TstTabelasCodigo::escolhaFechadaSemEscolherDeixaVazio()
{
    banco->run(QStringLiteral("Delete from auxtpg"));
    banco->run(QStringLiteral("Insert into auxtpg values (1, 'BOLETO'), (21, 'CHEQUE')"));
    banco->dmp->Sessao.CodigoEscolhido = QStringLiteral("99");
    ModalDriver driver;
    QString atual;
    driver.then([&](QWidget *p) {
        // Typing in the picker's search moves to the code; closing chooses nothing.
        digita(p, QStringLiteral("EditPesquisa"), QStringLiteral("2"));
        atual = celulaAtual(p);
        p->close();
    });
    // Opened with no parent window; typing "2" must move to 21, the only code that begins with 2.
    QCOMPARE(Escolhe(*banco->dmp, nullptr, ConfigEscolheTabelaCodigo(TabelaCodigo::TipPagto)), QString());
    QCOMPARE(atual, QStringLiteral("21"));
    QCOMPARE(banco->dmp->Sessao.CodigoEscolhido, QString());
}

VEXA_TEST_MAIN(TstTabelasCodigo)
#include "tst_tabelascodigo.moc"
