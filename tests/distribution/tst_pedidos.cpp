/*
 * Drives the offers list window against a test database: creating an offer through the supplier
 * picker, header and items windows; the period and state filters; the locks on sent offers,
 * including offers sent while a window is open; two stations numbering at once; and the grid's
 * size on opening. One BancoTeste serves the whole run, and suppliers are prepared again before
 * each test. Modal windows are handled through a ModalDriver: handlers queued with `then` take the
 * windows in the order they open, `answer` replies to message boxes, and each test then checks
 * that nothing is left pending and which messages were shown. `depois` defers clicks inside a
 * window so any window they open runs in that window's own event loop.
 */
#include "distribution/UFormPedidos.h"
#include "masterdata/PainelPesquisa.h"
#include "platform/DateText.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include <QPlainTextEdit>
#include <QSemaphore>
#include <QThread>
#include <QRadioButton>

namespace {

// Created in initTestCase and deleted in cleanupTestCase; every helper here reads it.
BancoTeste *banco = nullptr;

// The default date is taken when the call is made. Hoje is replaced by a lambda that returns the
// captured date, so the period filters measure from a fixed day.
std::unique_ptr<TFormPedidos> abreLista(const QDate &hoje = QDate::currentDate(), GanchosPedidos ganchos = {})
{
    auto lista = std::make_unique<TFormPedidos>(*banco->dmp, std::move(ganchos));
    lista->Hoje = [hoje] { return hoje; };
    lista->show();
    return lista;
}

// A column of the grid, row by row.
QString colunaGrade(const QWidget *janela, int coluna = 0)
{
    QStringList valores;
    // Reads the display role of each cell; a grid with no rows gives an empty string.
    const auto *m = filho<QTableView>(janela, QStringLiteral("DBGrid1"))->model();
    for (int linha = 0; linha < m->rowCount(); ++linha)
        valores << m->index(linha, coluna).data().toString();
    return valores.join(u',');
}

QString valores(const QString &sql) { return Valores(*banco, sql); }

// Runs `acao` on the window once the driver's handler has returned, so that
// the windows it opens run in the window's own loop.
void depois(QWidget *janela, std::function<void()> acao) { QTimer::singleShot(0, janela, std::move(acao)); }

// Another station saving offer `numero` at the same moment: its row is in,
// not yet committed, when `pronto` is released, and commits `espera` ms later.
class OutraEstacao : public QThread {
public:
    // Takes ownership of its own connection, so its transaction is separate from the one the
    // window uses.
    OutraEstacao(std::unique_ptr<platform::Connection> c, int numero) : c_(std::move(c)), numero_(numero) {}
    QSemaphore pronto;
    void run() override
    {
        c_->run("START TRANSACTION");
        c_->run(QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, ENVIADO) Values (%1, CURDATE(), 10, 2, 'N')")
                    .arg(numero_)
                    .toUtf8());
        // Released after the insert but before the commit, so the main thread saves while row
        // `numero_` is still uncommitted.
        pronto.release();
        // The row is held uncommitted for 1.5 s. The window's save of the same number has to wait
        // for it, and then hits the duplicate key.
        QThread::msleep(1500);
        c_->run("COMMIT");
    }

private:
    std::unique_ptr<platform::Connection> c_;
    int numero_;
};

}   // namespace

class TstPedidos : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole test case, not once per test.
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init() { PreparaFornecedores(*banco); }

    void novoPedidoComOsProdutosDoFornecedor();
    void cabecalhoSemFornecedorNaoEGravado();
    void filtrosDePeriodoEEstado_data();
    void filtrosDePeriodoEEstado();
    void pedidoEnviadoNaoMudaNemEExcluido();
    void doisPostosNaoDividemUmNumero();
    void enviadoEnquantoAJanelaEstavaAberta();
    void abreMostrandoAGrade();
};

void TstPedidos::novoPedidoComOsProdutosDoFornecedor()
{
    ModalDriver driver;
    auto lista = abreLista();
    QString picker, data, pagto, prazo, retorno, percentual, nome, titulo;
    bool prazoAberto = false, percentualAberto = false, percentualSemRetorno = true;
    int linhasItens = -1;

    // The picker opens first; double-clicking the row whose text is "10" chooses supplier 10.
    driver.then([&](QWidget *p) {
        picker = p->objectName();
        duploCliqueLinha(p, QStringLiteral("10"));
    });
    driver.then([&](QWidget *cab) {
        titulo = cab->windowTitle();
        data = texto(cab, QStringLiteral("EditData"));
        pagto = texto(cab, QStringLiteral("EditPagto"));
        prazo = texto(cab, QStringLiteral("EditPrazo"));
        prazoAberto = habilitado(cab, QStringLiteral("EditPrazo"));
        retorno = filho<QComboBox>(cab, QStringLiteral("ComboRetFin"))->currentText();
        percentual = texto(cab, QStringLiteral("EditPercent"));
        percentualAberto = habilitado(cab, QStringLiteral("EditPercent"));
        nome = filho<QLabel>(cab, QStringLiteral("LabelNomeFornecedor"))->text();
        // No return: 0 and closed; back to a return: open at 0.
        auto *combo = filho<QComboBox>(cab, QStringLiteral("ComboRetFin"));
        // One step down in the return combo. The percent must close and show 0; one step up must
        // reopen it still at 0, not back at the supplier's 2,50.
        QTest::keyClick(combo, Qt::Key_Down);
        percentualSemRetorno = !habilitado(cab, QStringLiteral("EditPercent")) && texto(cab, QStringLiteral("EditPercent")) == u"0";
        QTest::keyClick(combo, Qt::Key_Up);
        percentualSemRetorno = percentualSemRetorno && texto(cab, QStringLiteral("EditPercent")) == u"0";
        // A comma is the decimal mark: 3,5 is stored as 3.5.
        digita(cab, QStringLiteral("EditPercent"), QStringLiteral("3,5"));
        // Surrounding spaces and lines are trimmed on save, leaving "entrega em 48h".
        filho<QPlainTextEdit>(cab, QStringLiteral("DBMemoObs"))->setPlainText(QStringLiteral("  entrega em 48h \n "));
        // Deferred, so the save's confirmation and the items window run after this handler has
        // returned.
        depois(cab, [cab] { clica(cab, QStringLiteral("ButGravar")); });
    });
    // Yes to including every product, so the items window opens with all five products of supplier
    // 10.
    driver.answer(QMessageBox::Yes);
    driver.then([&](QWidget *itens) {
        linhasItens = linhasGrade(itens);
        itens->close();
    });
    // This click sets off the whole chain; `pending()` being false shows every queued step was
    // used.
    clica(lista.get(), QStringLiteral("ButNovo"));
    QVERIFY(!driver.pending());

    QCOMPARE(picker, QStringLiteral("TFormEscolheFornecedor"));
    QCOMPARE(titulo, QStringLiteral(">>> Cabeçalho do Pedido"));
    // The supplier's terms, with their rules applied.
    QCOMPARE(QStringList({data, pagto, prazo, retorno, percentual, nome}),
             QStringList({platform::formatDate(QDate::currentDate()), "2", "30", "S", "2,50", "ALFA DISTRIBUIDORA"}));
    QVERIFY(prazoAberto && percentualAberto && percentualSemRetorno);
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Deseja Incluir todos os Produtos deste Fornecedor?")});
    QCOMPARE(linhasItens, 5);

    // The first offer is number 1, listed and current.
    const QString onde = QStringLiteral(" from pedcab Where NROPED=1");
    // TPAGTO 1 and REEMBOLSO 2 come from supplier 10; the header fields read above do not show
    // them.
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, "
                                         "PERCENT, ENVIADO)") +
                          onde),
             QStringLiteral("%1|10|2|30|1|2|S|3.5|N").arg(QDate::currentDate().toString(Qt::ISODate)));
    QCOMPARE(banco->valor(QStringLiteral("Select OBS") + onde), QStringLiteral("entrega em 48h"));
    QCOMPARE(banco->dmp->Sessao.PedidoAtual, 1);
    QCOMPARE(celulaAtual(lista.get()), QStringLiteral("1"));
    // Every linked product, numbered in product code order, out of the leaflet.
    QCOMPARE(valores(QStringLiteral("Select concat_ws('|', SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE, "
                                    "ifnull(DTINICIAL, '-'), ifnull(DTFINAL, '-')) from pedite Where NROPED=1 "
                                    "Order By SEQUENCIA")),
             QStringLiteral("1|101|7890000000101|ARROZ 5KG|15.25|19.9|N|-|-,"
                            "2|102|7890000000102|FEIJAO 1KG|7|8.5|N|-|-,"
                            "3|103|7890000000103|CAFE 500G|8.5|11.9|N|-|-,"
                            "4|104|7890000000104|ACUCAR 1KG|3.2|4.1|N|-|-,"
                            "5|105|7890000000105|OLEO 900ML|6.1|7.99|N|-|-"));

    // Highest + 1, whoever saved it; answering No gives no items, and the
    // items window still follows. Without a term or a return both stay closed at 0.
    banco->run(QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, ENVIADO) Values (7, '2001-01-01', 20, 1, 'N')"));
    driver.clear();
    linhasItens = -1;
    driver.then([](QWidget *p) { duploCliqueLinha(p, QStringLiteral("20")); });
    driver.then([&](QWidget *cab) {
        prazoAberto = habilitado(cab, QStringLiteral("EditPrazo"));
        percentualAberto = habilitado(cab, QStringLiteral("EditPercent"));
        prazo = texto(cab, QStringLiteral("EditPrazo"));
        depois(cab, [cab] { clica(cab, QStringLiteral("ButGravar")); });
    });
    driver.answer(QMessageBox::No);
    driver.then([&](QWidget *itens) {
        linhasItens = linhasGrade(itens);
        itens->close();
    });
    clica(lista.get(), QStringLiteral("ButNovo"));
    QVERIFY(!driver.pending());
    // Supplier 20 has no term and no return, so both fields are disabled and the term reads 0.
    QVERIFY(!prazoAberto && !percentualAberto);
    QCOMPARE(prazo, QStringLiteral("0"));
    QCOMPARE(linhasItens, 0);
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', CODFOR, PAGTO, PRAZO, RETORNO, PERCENT) from pedcab "
                                         "Where NROPED=8")),
             QStringLiteral("20|1|0|N|0"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from pedite Where NROPED=8")), QStringLiteral("0"));
    QCOMPARE(celulaAtual(lista.get()), QStringLiteral("8"));
}

// A header left without a supplier is refused; the cancel closes it with
// nothing written and the list where it was.
void TstPedidos::cabecalhoSemFornecedorNaoEGravado()
{
    ModalDriver driver;
    auto lista = abreLista();
    QString foco;
    // Closing the picker without a choice still opens the header, with no supplier.
    driver.then([](QWidget *p) { p->close(); });
    driver.then([&](QWidget *cab) {
        depois(cab, [&, cab] {
            clica(cab, QStringLiteral("ButGravar"));
            // Read between the two clicks: the refusal must leave focus on the supplier button.
            foco = cab->focusWidget() ? cab->focusWidget()->objectName() : QString();
            clica(cab, QStringLiteral("ButCancelar"));
        });
    });
    clica(lista.get(), QStringLiteral("ButNovo"));
    QVERIFY(!driver.pending());
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Escolha um Fornecedor Válido!")});
    QCOMPARE(foco, QStringLiteral("ButCapFornecedor"));
    QCOMPARE(banco->valor(QStringLiteral("Select count(*) from pedcab")), QStringLiteral("0"));
    QCOMPARE(banco->dmp->Sessao.PedidoAtual, 0);
}

void TstPedidos::filtrosDePeriodoEEstado_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("pedidos");
    QTest::addColumn<QString>("enviar");

    // The label offers a re-send when sent offers are shown and a send when unsent ones are shown.
    // It is hidden when both states are shown.
    const QString reenviar = QStringLiteral("<CTRL> + F2 -> Reenviar...");
    const QString enviar = QStringLiteral("<CTRL> + F2 -> Enviar...");
    // Today is 15/03/24; offers 1 to 9 go back in time (see the test).
    QTest::newRow("hoje") << "Hoje"
                          << "RadioTodos"
                          << "1,2"
                          << "";
    QTest::newRow("hoje, enviados") << "Hoje"
                                    << "RadioEnviados"
                                    << "2" << reenviar;
    QTest::newRow("hoje, não enviados") << "Hoje"
                                        << "RadioNEnviados"
                                        << "1" << enviar;
    // Today is 2024-03-15 and the bounds are inclusive. Five days back is 03-10, so offer 3 is in
    // and offer 4 (03-09) is out.
    QTest::newRow("5 dias, com o quinto") << "Últimos 5 dias"
                                          << "RadioTodos"
                                          << "1,2,3"
                                          << "";
    // Fifteen days back from 2024-03-15 is 02-29, since 2024 is a leap year. Offer 5 is in and
    // offer 6 (02-28) is out.
    QTest::newRow("15 dias, com o décimo quinto") << "Últimos 15 dias"
                                                  << "RadioTodos"
                                                  << "1,2,3,4,5"
                                                  << "";
    QTest::newRow("15 dias, não enviados") << "Últimos 15 dias"
                                           << "RadioNEnviados"
                                           << "1,4,5" << enviar;
    // Thirty days back is 02-14, so offer 7 is the last one in.
    QTest::newRow("mês: 30 dias") << "Último Mês"
                                  << "RadioTodos"
                                  << "1,2,3,4,5,6,7"
                                  << "";
    QTest::newRow("mês, enviados") << "Último Mês"
                                   << "RadioEnviados"
                                   << "2,3,6" << reenviar;
    // 365 days back from 2024-03-15 is 2023-03-16, because 02-29 lies in between. Offer 8 is in
    // and offer 9 (2023-03-15) is out.
    QTest::newRow("ano: 365 dias") << "Último Ano"
                                   << "RadioTodos"
                                   << "1,2,3,4,5,6,7,8"
                                   << "";
    QTest::newRow("todo período") << "Todo Período"
                                  << "RadioTodos"
                                  << "1,2,3,4,5,6,7,8,9"
                                  << "";
    QTest::newRow("todo período, enviados") << "Todo Período"
                                            << "RadioEnviados"
                                            << "2,3,6,8" << reenviar;
    QTest::newRow("todo período, não enviados") << "Todo Período"
                                                << "RadioNEnviados"
                                                << "1,4,5,7,9" << enviar;
}

void TstPedidos::filtrosDePeriodoEEstado()
{
    QFETCH(QString, periodo);
    QFETCH(QString, estado);
    QFETCH(QString, pedidos);
    QFETCH(QString, enviar);
    const std::pair<const char *, const char *> ofertas[] = {
        {"2024-03-15", "N"}, {"2024-03-15", "S"}, {"2024-03-10", "S"}, {"2024-03-09", "N"}, {"2024-02-29", "N"},
        {"2024-02-28", "S"}, {"2024-02-14", "N"}, {"2023-03-16", "S"}, {"2023-03-15", "N"},
    };
    int numero = 0;
    // Offers are numbered 1 to 9 in the array's order, all with supplier and items as InserePedido
    // sets them.
    for (const auto &[data, enviado] : ofertas)
        InserePedido(*banco, ++numero, QString::fromLatin1(data), QString::fromLatin1(enviado));
    // An offer whose supplier is gone is never listed.
    banco->run(QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, ENVIADO) Values (10, '2024-03-15', 99, 2, 'N')"));

    auto lista = abreLista(QDate(2024, 3, 15));
    TFormPedidos &w = *lista;
    auto *periodos = filho<QComboBox>(&w, QStringLiteral("ComboBoxPeriodo"));
    // At first: today's offers of both states, by date, nothing to send.
    QCOMPARE(periodos->currentText(), QStringLiteral("Hoje"));
    QCOMPARE(filho<QComboBox>(&w, QStringLiteral("ComboBoxPesquisa"))->currentText(), QStringLiteral("Data"));
    QVERIFY(filho<QRadioButton>(&w, QStringLiteral("RadioTodos"))->isChecked());
    QVERIFY(filho(&w, QStringLiteral("LabelEnviar"))->isHidden());

    // Changing the period and clicking a state each refilter the grid. The test also expects focus
    // to be back on the search field after that.
    periodos->setCurrentText(periodo);
    filho<QRadioButton>(&w, estado)->click();
    QCOMPARE(colunaGrade(&w), pedidos);
    auto *rotulo = filho<QLabel>(&w, QStringLiteral("LabelEnviar"));
    QCOMPARE(rotulo->isHidden() ? QString() : rotulo->text(), enviar);
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPesquisa")));
}

void TstPedidos::pedidoEnviadoNaoMudaNemEExcluido()
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    InserePedido(*banco, 1, hoje, QStringLiteral("S"), {101, 102});
    InserePedido(*banco, 2, hoje, QStringLiteral("N"), {103});
    // Deleted first so codes 0 and 9876 carry these exact names, whatever was there before.
    banco->run(QStringLiteral("Delete from cadass Where CODIGO in (0, 9876)"));
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (0, 'CENTRAL', 'CENTR'), "
                              "(9876, 'MERCADO NOVE', 'NOVE')"));
    // Offer 1 was sent to all (code 0) and to store 9876; the history window lists these rows.
    banco->run(QStringLiteral("Insert into pedftp (NROPED, CODASS) Values (1, 0), (1, 9876)"));

    ModalDriver driver;
    int envios = 0;
    // Only the first hook is given; it counts the sends started from the list.
    auto lista = abreLista(QDate::currentDate(), {[&](TFormPedidos &) { ++envios; }, {}});
    TFormPedidos &w = *lista;
    QCOMPARE(colunaGrade(&w), QStringLiteral("1,2"));
    const auto *grade = filho<QTableView>(&w, QStringLiteral("DBGrid1"));
    // Column 3 is drawn blue for a sent offer and black for an unsent one.
    QCOMPARE(grade->model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(grade->model()->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QCOMPARE(celulaAtual(&w), QStringLiteral("1"));

    // Not deleted, and never asked.
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Não é Possível Excluir um Pedido já Enviado!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPesquisa")));
    QCOMPARE(valores(QStringLiteral("Select count(*) from pedite Where NROPED=1 Union All "
                                    "Select count(*) from pedcab Where NROPED=1")),
             QStringLiteral("2,1"));

    // The header only shows it.
    bool janelaAberta = true, gravarAberto = true;
    QString pagto;
    driver.then([&](QWidget *cab) {
        janelaAberta = habilitado(cab, QStringLiteral("PanelJanela"));
        gravarAberto = filho(cab, QStringLiteral("ButGravar"))->isEnabled();
        pagto = texto(cab, QStringLiteral("EditPagto"));
        cab->close();
    });
    // The header opens with its panel and save button disabled, only showing the terms.
    duploCliqueLinha(&w, QStringLiteral("1"));
    QVERIFY(!janelaAberta && !gravarAberto);
    QCOMPARE(pagto, QStringLiteral("2"));

    // Its items can be browsed, not changed.
    driver.clear();
    int itens = 0;
    driver.then([&](QWidget *janela) {
        depois(janela, [&, janela] {
            // Each of the three item buttons is refused with its own message, giving three in all;
            // the two items can still be counted.
            for (const char *botao : {"ButNovo", "ButEditar", "ButApagar"})
                clica(janela, QString::fromLatin1(botao));
            itens = linhasGrade(janela);
            janela->close();
        });
    });
    clica(&w, QStringLiteral("ButProdutos"));
    QVERIFY(!driver.pending());
    QCOMPARE(itens, 2);
    QCOMPARE(driver.messages(), QStringList(3, QStringLiteral("Não é Possível Alterar um Pedido já Enviado!")));

    // To whom it went: everyone, and one associate.
    QString historico, titulo;
    driver.then([&](QWidget *h) {
        titulo = h->windowTitle();
        historico = colunaGrade(h, 0) + u'|' + colunaGrade(h, 1) + u'|' + colunaGrade(h, 2);
        h->close();
    });
    clica(&w, QStringLiteral("ButVerAssociados"));
    QCOMPARE(titulo, QStringLiteral(">>> Histórico dos Pedidos Enviados..."));
    QCOMPARE(historico, QStringLiteral("0,9876|*** TODOS OS ASSOCIADOS ***,MERCADO NOVE|TODOS,NOVE"));

    // Ctrl+F2 starts a send only while a state is chosen.
    auto *pesquisa = filho<QLineEdit>(&w, QStringLiteral("EditPesquisa"));
    // With both states shown, Ctrl+F2 starts nothing; with sent offers shown, it calls the hook
    // once.
    QTest::keyClick(pesquisa, Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(envios, 0);
    filho<QRadioButton>(&w, QStringLiteral("RadioEnviados"))->click();
    QTest::keyClick(pesquisa, Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(envios, 1);
    filho<QRadioButton>(&w, QStringLiteral("RadioTodos"))->click();

    // An unsent offer: its terms change, and it goes with its items.
    clica(&w, QStringLiteral("SpeedButton3"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("2"));
    bool prazoAberto = true;
    driver.clear();
    // From the header, the payment button opens a picker; choosing payment "1" closes the term
    // field, so the offer is saved with PAGTO 1 and PRAZO 0 and the supplier unchanged.
    driver.then([&](QWidget *cab) { depois(cab, [cab] { clica(cab, QStringLiteral("ButCapPagto")); }); });
    driver.then([](QWidget *p) { duploCliqueLinha(p, QStringLiteral("1")); });
    driver.then([&](QWidget *cab) {
        prazoAberto = habilitado(cab, QStringLiteral("EditPrazo"));
        depois(cab, [cab] { clica(cab, QStringLiteral("ButGravar")); });
    });
    clica(&w, QStringLiteral("ButEditar"));
    QVERIFY(!driver.pending());
    QVERIFY(!prazoAberto);
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', PAGTO, PRAZO, CODFOR) from pedcab Where NROPED=2")),
             QStringLiteral("1|0|10"));
    QCOMPARE(celulaAtual(&w), QStringLiteral("2"));

    // The deletion is confirmed; the header and its items both go, and the grid keeps only offer
    // 1.
    respondeExclusao(driver, true);
    clica(&w, QStringLiteral("ButApagar"));
    QCOMPARE(valores(QStringLiteral("Select count(*) from pedite Where NROPED=2 Union All "
                                    "Select count(*) from pedcab Where NROPED=2")),
             QStringLiteral("0,0"));
    QCOMPARE(colunaGrade(&w), QStringLiteral("1"));
    QCOMPARE(driver.messages(), QStringList());
}

// Both read 4 as the highest: the one that saves second is refused by the
// offer number's key and takes the next number, so no two offers share one.
void TstPedidos::doisPostosNaoDividemUmNumero()
{
    InserePedido(*banco, 4, QStringLiteral("2026-01-01"), QStringLiteral("N"));
    // The other station uses a connection of its own from the instance and saves offer 5, the
    // number the window will also pick.
    OutraEstacao outra(banco->inst.connection(), 5);
    ModalDriver driver;
    auto lista = abreLista();
    driver.then([](QWidget *p) { duploCliqueLinha(p, QStringLiteral("20")); });
    driver.then([&](QWidget *cab) {
        // Deferred so that the thread's insert is already in place, uncommitted, when save is
        // clicked. The window's 5 then waits, is refused once the thread commits, and is saved
        // again as 6.
        depois(cab, [&, cab] {
            outra.start();
            outra.pronto.acquire();
            clica(cab, QStringLiteral("ButGravar"));
        });
    });
    driver.answer(QMessageBox::No);
    driver.then([](QWidget *itens) { itens->close(); });
    clica(lista.get(), QStringLiteral("ButNovo"));
    // Waits for the thread's commit before reading the table.
    outra.wait();
    QVERIFY(!driver.pending());
    QCOMPARE(valores(QStringLiteral("Select concat(NROPED, ':', CODFOR) from pedcab Order By NROPED")), QStringLiteral("4:10,5:10,6:20"));
    QCOMPARE(banco->dmp->Sessao.PedidoAtual, 6);
}

// Distributed from another station after the windows opened: no change of
// the header or the items goes through, nor its deletion.
void TstPedidos::enviadoEnquantoAJanelaEstavaAberta()
{
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    InserePedido(*banco, 1, hoje, QStringLiteral("N"), {101, 102});
    ModalDriver driver;
    auto lista = abreLista();

    // The header, open for editing when the offer is sent.
    driver.then([&](QWidget *cab) {
        // Marked as sent after the header opened and before save, so the save must check again:
        // the term stays 30, not 45.
        banco->run(QStringLiteral("Update pedcab Set ENVIADO='S' Where NROPED=1"));
        digita(cab, QStringLiteral("EditPrazo"), QStringLiteral("45"));
        depois(cab, [cab] {
            clica(cab, QStringLiteral("ButGravar"));
            clica(cab, QStringLiteral("ButCancelar"));
        });
    });
    duploCliqueLinha(lista.get(), QStringLiteral("1"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Não é Possível Alterar um Pedido já Enviado!")});
    QCOMPARE(banco->valor(QStringLiteral("Select PRAZO from pedcab Where NROPED=1")), QStringLiteral("30"));

    // An item in edit when the offer is sent.
    banco->run(QStringLiteral("Update pedcab Set ENVIADO='N' Where NROPED=1"));
    driver.clear();
    driver.then([&](QWidget *itens) {
        depois(itens, [&, itens] {
            clica(itens, QStringLiteral("ButEditar"));
            // Sent after editing of the item began; the save is refused and the costs stay 15.25
            // and 7. Then New is refused at once, which gives the second message.
            banco->run(QStringLiteral("Update pedcab Set ENVIADO='S' Where NROPED=1"));
            digita(itens, QStringLiteral("EditCusto"), QStringLiteral("99"));
            clica(itens, QStringLiteral("ButGravar"));
            clica(itens, QStringLiteral("ButCancelar"));
            // Now sent: not even editing starts.
            clica(itens, QStringLiteral("ButNovo"));
            itens->close();
        });
    });
    clica(lista.get(), QStringLiteral("ButProdutos"));
    QCOMPARE(driver.messages(), QStringList(2, QStringLiteral("Não é Possível Alterar um Pedido já Enviado!")));
    QCOMPARE(valores(QStringLiteral("Select CUSTO from pedite Where NROPED=1 Order By SEQUENCIA")), QStringLiteral("15.25,7"));

    // Listed as not sent, deleted after it was sent: refused, nothing deleted.
    banco->run(QStringLiteral("Update pedcab Set ENVIADO='N' Where NROPED=1"));
    // The refresh shows the offer as unsent; it is then sent behind the list's back, so the delete
    // must check the stored state at the time of deleting.
    clica(lista.get(), QStringLiteral("ButAtualizar"));
    banco->run(QStringLiteral("Update pedcab Set ENVIADO='S' Where NROPED=1"));
    driver.clear();
    respondeExclusao(driver, true);
    clica(lista.get(), QStringLiteral("ButApagar"));
    QCOMPARE(driver.messages().last(), QStringLiteral("Não é Possível Excluir um Pedido já Enviado!"));
    QCOMPARE(valores(QStringLiteral("Select count(*) from pedite Where NROPED=1 Union All "
                                    "Select count(*) from pedcab Where NROPED=1")),
             QStringLiteral("2,1"));
}

void TstPedidos::abreMostrandoAGrade()
{
    auto lista = abreLista();
    // Checks the grid's size against the window with confereTamanho; VEXA_PARA_SE_FALHOU follows
    // that check.
    confereTamanho(lista.get(), filho<QTableView>(lista.get(), QStringLiteral("DBGrid1")), 12);
    VEXA_PARA_SE_FALHOU();
}

VEXA_TEST_MAIN(TstPedidos)
#include "tst_pedidos.moc"
