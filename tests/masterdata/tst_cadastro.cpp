/*
 * Tests the generic record window TFormCadastro with a supplier configuration built entirely in
 * code, along with the TFormEscolhe picker. The checks cover codes generated at the save, "..."
 * picker buttons that fill a code and its description, the PanelOutros links, Esc and closing the
 * window during an edit, and choosing in the picker with Enter. The two counters are raised by
 * callbacks in the configuration, so a test can tell whether a callback ran. init empties comfor
 * and auxent before each test.
 */
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormTabelasCodigo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

// The parts of the record window that the supplier, product and offer
// windows build on: codes generated at the save, "..." picker buttons with
// the description beside the code, and the links of PanelOutros.

namespace {

BancoTeste *banco = nullptr;
// Counts the picker button's post-choice callback; reset by the test that reads it.
int escolhasTratadas = 0;
// Counts openings of the Cond. Entrega link; reset by the test that reads it.
int abriuCondicoes = 0;

// The grid sorts by name and the search starts on Nome. The code is always disabled because the
// save generates it. ENTREGA is filled only through the "..." button, and LabelEntrega shows the
// DESCRICAO that sqlDescricao finds for the code in EditEntrega.
ConfigCadastro fornecedores()
{
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormFornecedores");
    c.titulo = QStringLiteral(">>> Manutenção de Fornecedores");
    c.grade.tabela = QStringLiteral("comfor");
    c.grade.chave = {QStringLiteral("CODIGO")};
    c.grade.sql = QStringLiteral("Select * from comfor Order By NOME Asc");
    c.grade.pesquisa.itens = {
        {QStringLiteral("Código"), QStringLiteral("Select * from comfor order by CODIGO Asc"), QStringLiteral("CODIGO")},
        {QStringLiteral("Nome"), QStringLiteral("Select * from comfor order by NOME Asc"), QStringLiteral("NOME")},
    };
    c.grade.pesquisa.itemInicial = QStringLiteral("Nome");
    c.grade.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 0, {}},
                       {QStringLiteral("NOME"), QStringLiteral("Nome"), 200, {}}};
    CampoCadastro codigo = Campo(QStringLiteral("EditCodigo"), QStringLiteral("Código"), QStringLiteral("CODIGO"), TipoCampo::Inteiro);
    codigo.sempreDesabilitado = true;
    CampoCadastro entrega =
        Campo(QStringLiteral("EditEntrega"), QStringLiteral("Condições de Entrega"), QStringLiteral("ENTREGA"), TipoCampo::Inteiro);
    entrega.sempreDesabilitado = true;
    // The button's name, the picker's configuration, and a callback that runs only after an actual
    // choice, as the closed-picker check shows.
    entrega.botao = BotaoEscolha{QStringLiteral("ButCapEntrega"), ConfigEscolheEntrega, [](TFormCadastro &) { ++escolhasTratadas; }};
    CampoCadastro descricao;
    descricao.nome = QStringLiteral("LabelEntrega");
    descricao.tipo = TipoCampo::Descricao;
    descricao.sqlDescricao = QStringLiteral("Select DESCRICAO from auxent where CODIGO=:Codigo");
    descricao.campoCodigo = QStringLiteral("EditEntrega");
    c.campos = {codigo,
                Campo(QStringLiteral("EditNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), TipoCampo::Texto, Letra::Maiuscula),
                entrega, descricao};
    // A new code is the result of sqlMaiorChave plus one, read when the record is saved.
    c.chaveNova = ChaveNova::Gerada;
    c.campoChave = QStringLiteral("EditCodigo");
    c.sqlMaiorChave = QStringLiteral("Select MAX(CODIGO) AS CODIGO from comfor");
    c.focoNovo = QStringLiteral("EditNome");
    c.focoEdicao = QStringLiteral("EditNome");
    c.validacoes = {ValidaPreenchido(QStringLiteral("EditNome"), QStringLiteral("Preencha o campo Nome!"))};
    // The two links differ only in their fifth flag and their callbacks. In the tests, Produtos
    // asks for a row first, while Cond. Entrega opens even on an empty table.
    Ligacao produtos{QStringLiteral("LabelProdutos"), QStringLiteral("Produtos"), {}, false, true, [](TFormCadastro &) {}};
    Ligacao condicoes{QStringLiteral("LabelCondEntrega"),       QStringLiteral("Cond. Entrega"), {}, false, false,
                      [](TFormCadastro &) { ++abriuCondicoes; }};
    c.ligacoes = {produtos, condicoes};
    return c;
}

std::unique_ptr<TFormCadastro> abre()
{
    auto janela = std::make_unique<TFormCadastro>(*banco->dmp, fornecedores());
    janela->show();
    return janela;
}

// Inserts a supplier through the buttons, as a user would.
void novo(TFormCadastro &w, const QString &nome)
{
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditNome"), nome);
    clica(&w, QStringLiteral("ButGravar"));
}

}   // namespace

class TstCadastro : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    // Empties both tables so that generated codes start from an empty comfor.
    void init()
    {
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from comfor"));
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from auxent"));
    }

    void codigoGeradoNaGravacao();
    void botaoEscolhaPreencheCodigoEDescricao();
    void ligacoesDoPanelOutros();
    void escNaoFechaDuranteEdicao();
    void fecharDuranteEdicaoPergunta();
    void enterNoPickerEscolhe_data();
    void enterNoPickerEscolhe();
};

// Esc in the middle of a record leaves the window and the record as they
// are; in the browse state it closes as usual.
void TstCadastro::escNaoFechaDuranteEdicao()
{
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("meio digitado"));
    // Esc in insert mode neither closes the window nor drops the typing.
    QTest::keyClick(filho(&w, QStringLiteral("EditNome")), Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(texto(&w, QStringLiteral("EditNome")), QStringLiteral("MEIO DIGITADO"));
    clica(&w, QStringLiteral("ButCancelar"));
    // Back in browse mode after Cancel, the same key closes the window.
    QTest::keyClick(filho(&w, QStringLiteral("EditPesquisa")), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

// The title bar's close button (or Alt+F4) during an edit asks: go on
// editing keeps window and record, discard writes nothing, save writes it.
void TstCadastro::fecharDuranteEdicaoPergunta()
{
    const auto linhas = [] { return banco->valor(QStringLiteral("Select COUNT(*) from comfor")).toInt(); };
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("meio digitado"));
    // Each answer is queued before close(). Cancel makes close() return false, Discard closes
    // without writing, and Save writes before closing. The three questions asked are what the
    // final count of three checks.
    driver.answer(QMessageBox::Cancel);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(texto(&w, QStringLiteral("EditNome")), QStringLiteral("MEIO DIGITADO"));
    driver.answer(QMessageBox::Discard);
    QVERIFY(w.close());
    QCOMPARE(linhas(), 0);

    // A second window, because the first one has been closed.
    auto outra = abre();
    clica(outra.get(), QStringLiteral("ButNovo"));
    digita(outra.get(), QStringLiteral("EditNome"), QStringLiteral("gravado ao fechar"));
    driver.answer(QMessageBox::Save);
    QVERIFY(outra->close());
    QCOMPARE(linhas(), 1);
    QCOMPARE(driver.messages().size(), 3);
}

void TstCadastro::enterNoPickerEscolhe_data()
{
    QTest::addColumn<QString>("onde");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("escolhido");
    // In the grid, Down moves from the first row, code 1, to code 2, and Enter picks 2. In the
    // search, typing 3 locates code 3 and Enter picks it.
    QTest::newRow("na grade") << "DBGrid1"
                              << ""
                              << "2";
    QTest::newRow("na pesquisa") << "EditPesquisa"
                                 << "3"
                                 << "3";
}

// A clerk who never leaves the keyboard picks with Enter as with a double-click.
void TstCadastro::enterNoPickerEscolhe()
{
    QFETCH(QString, onde);
    QFETCH(QString, digitado);
    QFETCH(QString, escolhido);
    banco->run(QStringLiteral("Insert into auxent values (1, 'CIF'), (2, 'FOB'), (3, 'RETIRA')"));
    TFormEscolhe picker(*banco->dmp, ConfigEscolheEntrega(*banco->dmp));
    picker.show();
    if (!digitado.isEmpty())
        digita(&picker, QStringLiteral("EditPesquisa"), digitado);
    else
        QTest::keyClick(filho(&picker, QStringLiteral("DBGrid1")), Qt::Key_Down);
    QTest::keyClick(filho(&picker, onde), Qt::Key_Return);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // The picker leaves the chosen code in the session as text.
    QCOMPARE(banco->dmp->Sessao.CodigoEscolhido, escolhido);
}

void TstCadastro::codigoGeradoNaGravacao()
{
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButNovo"));
    QVERIFY(!habilitado(&w, QStringLiteral("EditCodigo")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditNome")));
    // A refused save keeps the number it read.
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha o campo Nome!")});
    // An empty table gives MAX null, so the code read at the save is 1, and the field keeps it
    // after the refusal.
    QCOMPARE(texto(&w, QStringLiteral("EditCodigo")), QStringLiteral("1"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("primeiro"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select NOME from comfor Where CODIGO=1")), QStringLiteral("PRIMEIRO"));

    // Highest + 1, read at the save: codes saved meanwhile elsewhere count.
    banco->run(QStringLiteral("Insert into comfor (CODIGO, NOME) Values (5, 'DE OUTRA ESTACAO')"));
    novo(w, QStringLiteral("segundo"));
    // MAX is 5 because of the other station's row, so the new code is 6 even though this window
    // last saved 1.
    QCOMPARE(banco->valor(QStringLiteral("Select NOME from comfor Where CODIGO=6")), QStringLiteral("SEGUNDO"));
    QCOMPARE(texto(&w, QStringLiteral("EditCodigo")), QStringLiteral("6"));
}

void TstCadastro::botaoEscolhaPreencheCodigoEDescricao()
{
    banco->run(QStringLiteral("Insert into auxent values (1, 'CIF'), (2, 'FOB')"));
    escolhasTratadas = 0;
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    auto *botao = filho<QAbstractButton>(&w, QStringLiteral("ButCapEntrega"));
    QCOMPARE(botao->text(), QStringLiteral("..."));
    QCOMPARE(botao->font().family(), QStringLiteral("Arial Black"));
    // The button is styled as text "..." in Arial Black and is enabled only in insert or edit
    // mode.
    QVERIFY(!botao->isEnabled());   // only while editing

    clica(&w, QStringLiteral("ButNovo"));
    digita(&w, QStringLiteral("EditNome"), QStringLiteral("atacadão"));
    // Double-clicking row 2 in the picker chooses code 2, which fills the field and its
    // description and runs the callback once.
    driver.then([](QWidget *p) { duploCliqueLinha(p, QStringLiteral("2")); });
    clica(&w, QStringLiteral("ButCapEntrega"));
    QCOMPARE(texto(&w, QStringLiteral("EditEntrega")), QStringLiteral("2"));
    QCOMPARE(filho<QLabel>(&w, QStringLiteral("LabelEntrega"))->text(), QStringLiteral("FOB"));
    QCOMPARE(escolhasTratadas, 1);

    // Closed without a choice: the field keeps its code, nothing reacts.
    driver.then([](QWidget *p) { p->close(); });
    clica(&w, QStringLiteral("ButCapEntrega"));
    QCOMPARE(texto(&w, QStringLiteral("EditEntrega")), QStringLiteral("2"));
    QCOMPARE(escolhasTratadas, 1);

    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select ENTREGA from comfor Where CODIGO=1")), QStringLiteral("2"));
    QCOMPARE(filho<QLabel>(&w, QStringLiteral("LabelEntrega"))->text(), QStringLiteral("FOB"));

    // A code deleted from its table shows an empty description.
    banco->run(QStringLiteral("Delete from auxent Where CODIGO=2"));
    clica(&w, QStringLiteral("ButAtualizar"));
    QCOMPARE(filho<QLabel>(&w, QStringLiteral("LabelEntrega"))->text(), QString());
    QCOMPARE(texto(&w, QStringLiteral("EditEntrega")), QStringLiteral("2"));
}

void TstCadastro::ligacoesDoPanelOutros()
{
    abriuCondicoes = 0;
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    auto *produtos = filho<QLabel>(&w, QStringLiteral("LabelProdutos"));
    QVERIFY(produtos->font().underline() && produtos->font().bold());
    QCOMPARE(produtos->cursor().shape(), Qt::PointingHandCursor);
    // A click on the Produtos link with an empty table shows the message instead of opening
    // anything.
    QTest::mouseClick(produtos, Qt::LeftButton);
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Insira um registro antes de Continuar!")});
    // A link to a code table needs no row.
    QTest::mouseClick(filho(&w, QStringLiteral("LabelCondEntrega")), Qt::LeftButton);
    QCOMPARE(abriuCondicoes, 1);
    // While a record is being edited the links are off.
    clica(&w, QStringLiteral("ButNovo"));
    QVERIFY(!habilitado(&w, QStringLiteral("PanelOutros")));
    QTest::mouseClick(filho(&w, QStringLiteral("LabelCondEntrega")), Qt::LeftButton);
    QCOMPARE(abriuCondicoes, 1);
    clica(&w, QStringLiteral("ButCancelar"));
    QVERIFY(habilitado(&w, QStringLiteral("PanelOutros")));
    // The cancelled insert wrote nothing, so the grid is still empty.
    QCOMPARE(linhasGrade(&w), 0);
}

VEXA_TEST_MAIN(TstCadastro)
#include "tst_cadastro.moc"
