/*
 * Tests the order items window, TFormPedidosItens, as a user drives it, checking both what it
 * shows and what reaches pedite. The helpers in the anonymous namespace open the window on an
 * order and read that order's pedite rows back as one string. They also move to an item by its
 * sequence, add an item through the product picker, and move the leaflet combo. One BancoTeste is
 * shared by all slots: it is created in initTestCase and deleted in cleanupTestCase, and init
 * reloads the suppliers before each test. Each test inserts its own order, and a ModalDriver
 * answers the picker and message boxes.
 */
#include "distribution/UFormPedidosItens.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

namespace {

// The helpers are free functions, so they reach the database through this pointer. It is null
// until initTestCase.
BancoTeste *banco = nullptr;

std::unique_ptr<TFormPedidosItens> abreItens(int pedido)
{
    // PedidoAtual is set before the window is built, so it opens on that order. The caller owns
    // the returned window.
    banco->dmp->Sessao.PedidoAtual = pedido;
    auto janela = std::make_unique<TFormPedidosItens>(*banco->dmp);
    janela->show();
    return janela;
}

QString itens(int pedido)
{
    // Each row becomes SEQUENCIA|CODPRO|CUSTO|VENDA|ENCARTE|start|end, with a null date shown as
    // '-'. Rows are ordered by sequence and separated by commas in the expected strings, for
    // example "1|101|15.25|19.9|N|-|-". Numbers come back with a dot, while the window shows a
    // comma.
    return Valores(*banco, QStringLiteral("Select concat_ws('|', SEQUENCIA, CODPRO, CUSTO, VENDA, ENCARTE, "
                                          "ifnull(DTINICIAL, '-'), ifnull(DTFINAL, '-')) from pedite "
                                          "Where NROPED=%1 Order By SEQUENCIA")
                               .arg(pedido));
}

// Makes the item with this sequence number the current one.
void vaiPara(TFormPedidosItens &w, const QString &sequencia)
{
    filho<QComboBox>(&w, QStringLiteral("ComboBoxPesquisa"))->setCurrentText(QStringLiteral("Sequência"));
    digita(&w, QStringLiteral("EditPesquisa"), sequencia);
    // Fails the test if the search did not land on that sequence.
    QCOMPARE(celulaAtual(&w), sequencia);
}

// ButNovo with the product picked in the picker that follows at once
// (none: the picker closed).
void novoItem(ModalDriver &driver, TFormPedidosItens &w, const QString &produto)
{
    // Queued before the click because the picker opens modally inside it. An empty product closes
    // the picker, leaving the item without a product.
    driver.then([produto](QWidget *p) {
        if (produto.isEmpty())
            p->close();
        else
            duploCliqueLinha(p, produto);
    });
    clica(&w, QStringLiteral("ButNovo"));
}

// The leaflet combo moved with the keyboard, as a user changes it.
void encarte(TFormPedidosItens &w, bool sim)
{
    // Up selects yes and Down selects no in the combo.
    QTest::keyClick(filho<QComboBox>(&w, QStringLiteral("ComboEncarte")), sim ? Qt::Key_Up : Qt::Key_Down);
}

}   // namespace

class TstPedidosItens : public QObject {
    Q_OBJECT
private slots:
    // The database is made once for the whole class; init only reloads the suppliers.
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init() { PreparaFornecedores(*banco); }

    void itensIncluidosAlteradosERemovidos();
    void gravacaoRecusada_data();
    void gravacaoRecusada();
    void dataDigitadaDoInicio();
};

// When the program puts the focus in an empty date field, the digits typed
// next fill it from its first position.
void TstPedidosItens::dataDigitadaDoInicio()
{
    InserePedido(*banco, 4, QStringLiteral("2024-03-15"), QStringLiteral("N"), {101});
    ModalDriver driver;
    auto janela = abreItens(4);
    TFormPedidosItens &w = *janela;
    clica(&w, QStringLiteral("ButEditar"));
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    auto *encarte = filho<QComboBox>(&w, QStringLiteral("ComboEncarte"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // window's response to a user choice.
    encarte->setCurrentIndex(encarte->findText(QStringLiteral("S")));
    emit encarte->activated(encarte->currentIndex());
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditDtInicial")));
    // "010425" typed into the focused, empty field reads "01/04/25", showing it filled from its
    // first position.
    QTest::keyClicks(w.focusWidget(), QStringLiteral("010425"));
    QCOMPARE(texto(&w, QStringLiteral("EditDtInicial")), QStringLiteral("01/04/25"));
}

void TstPedidosItens::itensIncluidosAlteradosERemovidos()
{
    InserePedido(*banco, 3, QStringLiteral("2024-03-15"), QStringLiteral("N"), {101, 102, 103, 104});
    ModalDriver driver;
    auto janela = abreItens(3);
    TFormPedidosItens &w = *janela;
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Itens do Pedido"));
    // The header shows the number, the date as dd/MM/yy, the supplier, the payment terms and the
    // percentage with a decimal comma, and it stays disabled.
    QCOMPARE(QStringList({w.EditCabPedido->text(), w.EditCabData->text(), w.EditCabNomeFornecedor->text(), w.EditCabDescPagto->text(),
                          w.EditCabPercent->text()}),
             QStringList({"3", "15/03/24", "ALFA DISTRIBUIDORA", "30 DIAS", "2,5"}));
    QVERIFY(!w.PanelCabecalho->isEnabled());
    QCOMPARE(linhasGrade(&w), 4);

    // The last item deleted: its number is given again.
    vaiPara(w, QStringLiteral("4"));
    respondeExclusao(driver, true);
    clica(&w, QStringLiteral("ButApagar"));
    QString picker;
    // The picker's title is kept to check which supplier's products were offered.
    driver.then([&](QWidget *p) {
        picker = p->windowTitle();
        duploCliqueLinha(p, QStringLiteral("105"));
    });
    clica(&w, QStringLiteral("ButNovo"));
    // Only the supplier's products are offered; the chosen one fills the item.
    QCOMPARE(picker, QStringLiteral(">>> Escolha um Produto do Fornecedor: 0000010-ALFA DISTRIBUIDORA"));
    QCOMPARE(texto(&w, QStringLiteral("LabelDescricao")), QStringLiteral("OLEO 900ML"));
    QCOMPARE(texto(&w, QStringLiteral("EditCusto")), QStringLiteral("6,10"));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("ComboEncarte")));
    // The leaflet dates stay disabled until the combo is set to yes.
    QVERIFY(!habilitado(&w, QStringLiteral("EditDtInicial")));
    digita(&w, QStringLiteral("EditSugVenda"), QStringLiteral("8,49"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(w.ModoAtual(), QString());
    QCOMPARE(itens(3), QStringLiteral("1|101|15.25|19.9|N|-|-,2|102|7|8.5|N|-|-,3|103|8.5|11.9|N|-|-,"
                                      "4|105|6.1|8.49|N|-|-"));

    // A gap stays: the next one goes after the highest.
    vaiPara(w, QStringLiteral("2"));
    respondeExclusao(driver, true);
    clica(&w, QStringLiteral("ButApagar"));
    novoItem(driver, w, QStringLiteral("104"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(itens(3), QStringLiteral("1|101|15.25|19.9|N|-|-,3|103|8.5|11.9|N|-|-,4|105|6.1|8.49|N|-|-,"
                                      "5|104|3.2|4.1|N|-|-"));

    // Edited: in the leaflet with its dates; the product stays.
    vaiPara(w, QStringLiteral("3"));
    clica(&w, QStringLiteral("ButEditar"));
    // While editing, the product cannot be changed.
    QVERIFY(!habilitado(&w, QStringLiteral("ButCapProduto")));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditCusto")));
    digita(&w, QStringLiteral("EditCusto"), QStringLiteral("8,75"));
    encarte(w, true);
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditDtInicial")));
    digita(&w, QStringLiteral("EditDtInicial"), QStringLiteral("010424"));
    digita(&w, QStringLiteral("EditDtFinal"), QStringLiteral("150424"));
    clica(&w, QStringLiteral("ButGravar"));
    // Row 1 of the result is sequence 3, now with the new cost and both leaflet dates.
    QCOMPARE(itens(3).split(u',').at(1), QStringLiteral("3|103|8.75|11.9|S|2024-04-01|2024-04-15"));

    // Out of the leaflet: the dates go at once, and are stored empty.
    clica(&w, QStringLiteral("ButEditar"));
    QCOMPARE(texto(&w, QStringLiteral("EditDtFinal")), QStringLiteral("15/04/24"));
    encarte(w, false);
    QVERIFY(!habilitado(&w, QStringLiteral("EditDtInicial")));
    QCOMPARE(texto(&w, QStringLiteral("EditDtInicial")).remove(u'/'), QString());
    QCOMPARE(texto(&w, QStringLiteral("EditDtFinal")).remove(u'/'), QString());
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(itens(3).split(u',').at(1), QStringLiteral("3|103|8.75|11.9|N|-|-"));
    // The whole sequence raised no message, and every queued picker handler was used.
    QCOMPARE(driver.messages(), QStringList());
    QVERIFY(!driver.pending());
}

void TstPedidosItens::gravacaoRecusada_data()
{
    // Each row enters an item and names the message expected on saving and the control that must
    // then hold the focus. An empty message means the item must be saved.
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("venda");
    QTest::addColumn<bool>("noEncarte");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");

    const QString datas = QStringLiteral("Preencha os campos Dt. Inicial e Final com datas Válidas!");
    QTest::newRow("produto não escolhido") << ""
                                           << "1"
                                           << "1" << false << ""
                                           << ""
                                           << "Escolha um Produto!"
                                           << "ButCapProduto";
    // Order 1 already holds product 101, so picking it again is refused.
    QTest::newRow("produto já no pedido") << "101"
                                          << "1"
                                          << "1" << false << ""
                                          << ""
                                          << "Produto já cadastrado para este Pedido!"
                                          << "ButCapProduto";
    QTest::newRow("custo que não é número") << "105"
                                            << "1,2x"
                                            << "1" << false << ""
                                            << ""
                                            << "Preencha o campo Custo com um valor Válido!"
                                            << "EditCusto";
    QTest::newRow("sugestão de venda vazia") << "105"
                                             << "1"
                                             << "" << false << ""
                                             << ""
                                             << "Preencha o campo Sug. Venda com um valor Válido!"
                                             << "EditSugVenda";
    // 31/02/24 does not exist, so the pair is refused with the general dates message.
    QTest::newRow("data que não existe") << "105"
                                         << "1"
                                         << "1" << true << "310224"
                                         << "150324" << datas << "EditDtInicial";
    QTest::newRow("data final vazia") << "105"
                                      << "1"
                                      << "1" << true << "010324"
                                      << "" << datas << "EditDtInicial";
    // A price below zero would reach the supplier's listing and e-mail.
    QTest::newRow("custo negativo") << "105"
                                    << "-5"
                                    << "1" << false << ""
                                    << ""
                                    << "O campo Custo não pode ser negativo (-5,00): preencha-o com 0 ou mais."
                                    << "EditCusto";
    QTest::newRow("sugestão de venda negativa") << "105"
                                                << "1"
                                                << "-0,5" << false << ""
                                                << ""
                                                << "O campo Sug. Venda não pode ser negativo (-0,50): preencha-o com 0 ou mais."
                                                << "EditSugVenda";
    // The end date before the start date is refused, and the focus goes to the end date.
    QTest::newRow("datas invertidas") << "105"
                                      << "1"
                                      << "1" << true << "150324"
                                      << "010324"
                                      << "A Dt. Final do encarte (01/03/24) é anterior à Dt. Inicial (15/03/24): corrija uma das datas."
                                      << "EditDtFinal";
    // Equal start and end dates are accepted, so a one-day leaflet is saved.
    QTest::newRow("encarte de um só dia") << "105"
                                          << "1"
                                          << "1" << true << "150324"
                                          << "150324"
                                          << ""
                                          << "";
}

// Each refusal shows its message, focuses its control, keeps the item being
// entered and writes nothing.
void TstPedidosItens::gravacaoRecusada()
{
    QFETCH(QString, produto);
    QFETCH(QString, custo);
    QFETCH(QString, venda);
    QFETCH(bool, noEncarte);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    // The order holds product 101, which the row "produto já no pedido" relies on.
    InserePedido(*banco, 1, QStringLiteral("2024-03-15"), QStringLiteral("N"), {101});
    ModalDriver driver;
    auto janela = abreItens(1);
    TFormPedidosItens &w = *janela;
    novoItem(driver, w, produto);
    digita(&w, QStringLiteral("EditCusto"), custo);
    digita(&w, QStringLiteral("EditSugVenda"), venda);
    if (noEncarte) {
        encarte(w, true);
        digita(&w, QStringLiteral("EditDtInicial"), inicio);
        digita(&w, QStringLiteral("EditDtFinal"), fim);
    }
    clica(&w, QStringLiteral("ButGravar"));
    if (mensagem.isEmpty()) {
        QCOMPARE(driver.messages(), QStringList());
        // The saved item takes sequence 2, with S and both dates stored as 2024-03-15.
        QCOMPARE(itens(1), QStringLiteral("1|101|15.25|19.9|N|-|-,2|105|1|1|S|2024-03-15|2024-03-15"));
        return;
    }
    QCOMPARE(driver.messages(), QStringList{mensagem});
    QCOMPARE(w.focusWidget(), filho(&w, foco));
    // A refusal leaves the window in insert mode "I", with the typed cost still shown.
    QCOMPARE(w.ModoAtual(), QStringLiteral("I"));
    QCOMPARE(texto(&w, QStringLiteral("EditCusto")), custo);
    QCOMPARE(itens(1), QStringLiteral("1|101|15.25|19.9|N|-|-"));
}

VEXA_TEST_MAIN(TstPedidosItens)
#include "tst_pedidositens.moc"
