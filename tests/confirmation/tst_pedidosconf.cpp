// The associate's confirmation window on a real store installation: the
// offers it lists, the deadline by the time page, quantities entered and
// refused, and the pending-offers list.
#include "confirmation/PedidosConfBanco.h"
#include "confirmation/UFormPedidosConf.h"
#include "confirmation/UFormPedidosConfQuant.h"
#include "masterdata/PainelPesquisa.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TeclasTeste.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPromise>
#include <QRadioButton>
#include <QTcpServer>
#include <QTimer>
#include <array>
#include <optional>

namespace {

// Shared test database, created in initTestCase and deleted in cleanupTestCase; every helper below
// reaches the tables and the window's data module through it, so the helpers rely on initTestCase
// having run first.
BancoTeste *banco = nullptr;

// Offer `nro` from the central with `produtos` products (codes 1..n, named
// in reverse so that the description order differs from the code order),
// sent by the central on `envio`, due `validade` at 14:00:00.
void recebe(int nro, int produtos, const QString &envio, const QString &validade, int codass = 0)
{
    // The Select over seq_1_to_N writes one pedconf row per product, with the sequence number as
    // code and BARRAS1 as that code left-padded with zeros to 13 digits. CHAR(91 - seq) gives code
    // 1 'PRODUTO Z', code 2 'PRODUTO Y' and code 4 'PRODUTO W', so ordering by description
    // reverses code order. Quantity and exchange start at 0 and SITUACAO at 0. The first arg fills
    // every %1, and the later args fill %2 to %5 in order.
    banco->run(QStringLiteral("Insert into pedconf (NROPED, DATA, CODFOR, NOME, DESC_PAGTO, DTENVIO, HRENVIO, DTVALID, "
                              "HRVALID, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, EMAIL, "
                              "SITUACAO, CODASS) Select %1, '%2', 10, 'FORNECEDOR %1', 'A VISTA', '%2', '08:00:00', '%3', "
                              "'14:00:00', seq, LPAD(seq, 13, '0'), CONCAT('PRODUTO ', CHAR(91 - seq)), 2.5, 3.9, 0, 0, "
                              "'N', 'N', 0, %4 from seq_1_to_%5")
                   .arg(nro)
                   .arg(envio, validade)
                   .arg(codass)
                   .arg(produtos));
}

// The machine's calendar date in ISO form, the format recebe writes DTENVIO and DTVALID in; the
// deadline tests pair it with QDate::currentDate(), so both sides fall on the same day.
QString hoje() { return QDate::currentDate().toString(Qt::ISODate); }

// Joins column 0 of every row of a panel's grid with commas, so a whole listing is checked in one
// QCOMPARE; an empty grid gives an empty string, which the tests read as nothing listed.
QString colunaGrade(const PainelPesquisa *painel)
{
    QStringList valores;
    // The model is read at call time, so the result reflects the panel's current period, view and
    // filter.
    const auto *m = painel->DBGrid1->model();
    for (int linha = 0; linha < m->rowCount(); ++linha)
        valores << m->index(linha, 0).data().toString();
    return valores.join(u',');
}

// "codigo=quantidade" of every product of offer 20, by code.
QString quantidades()
{
    // Ordered by CODPRO, so the text does not depend on the order the grid shows the products in;
    // only offer 20 counts, and that is the offer every caller creates.
    return banco->valor(QStringLiteral("Select GROUP_CONCAT(CONCAT(CODPRO, '=', QUANTIDADE) Order By CODPRO) from pedconf "
                                       "Where NROPED=20"));
}

// The product the item grid's cursor is on, used to check where keys and saves leave it.
int produtoAtual(TFormPedidosConf &w) { return w.PanelIte->registro().valor(QStringLiteral("CODPRO")).toInt(); }

// Builds the confirmation window on the test database with the given hooks and shows it; the
// constructor waits until the title is set, and the tests then read the grids straight away.
struct Janela {
    // Default hooks are empty, so the window uses its own behaviour for anything the test does not
    // replace.
    explicit Janela(GanchosPedidosConf g = {}) : w(*banco->dmp, std::move(g))
    {
        w.show();
        QTRY_VERIFY(!w.windowTitle().isEmpty());
    }
    TFormPedidosConf w;
};

}   // namespace

// Each slot starts from empty pedconf and pedobs (see init) and inserts only the offers it needs.
class TstPedidosConf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VEXA_PREPARA(banco, new BancoTeste);
        // This legend ends up in the window title checked in abreComOsPedidosNaoEnviados.
        banco->dmp->Sessao.LegendaConfirmacao = QStringLiteral("Loja Centro");
    }
    void cleanupTestCase() { delete banco; }
    // Runs before each test function and before each data row, so offers and notes left by one
    // case never appear in the next.
    void init()
    {
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from pedconf"));
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from pedobs"));
    }

    void abreComOsPedidosNaoEnviados()
    {
        // Offer 20 is unsent and in the period. 21 carries this store's number as CODASS, which
        // marks it sent. 22 is unsent but 20 days old, outside the period the window opens with.
        const QString amanha = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        recebe(20, 3, hoje(), amanha);
        recebe(21, 2, hoje(), amanha, banco->inst.associado());                           // sent
        recebe(22, 2, QDate::currentDate().addDays(-20).toString(Qt::ISODate), amanha);   // older than 7 days
        banco->run(QStringLiteral("Insert into pedobs (NROPED, OBS) Values (20, 'entrega na segunda')"));
        Janela j;
        TFormPedidosConf &w = j.w;
        // Title: fixed text plus the confirmation legend set in initTestCase.
        QCOMPARE(w.windowTitle(), QStringLiteral(">>> Confirmação dos Pedidos     - Loja Centro"));
        // The associate number is padded to 7 digits, so store 42 would read "0000042-ASSOCIADO".
        QVERIFY(w.LabelAssociado->text().startsWith(
            QStringLiteral("Associado: %1-ASSOCIADO").arg(banco->inst.associado(), 7, 10, QLatin1Char('0'))));
        // Only 20 is listed: 21 is sent and 22 falls outside the opening period.
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("20"));
        // The products of the offer, by description.
        QCOMPARE(colunaGrade(w.PanelIte), QStringLiteral("3,2,1"));
        // The notes panel shows because offer 20 has a pedobs row.
        QVERIFY(w.PanelOBS->isVisible());
        // The count is 2, offers 20 and 22, though only 20 is listed. The pending count covers
        // unsent offers outside the chosen period too, padded to 4 digits.
        QCOMPARE(w.LabelPedidosRestantes->text(), QStringLiteral("Há 0002 Pedidos a serem Enviados."));
        QVERIFY(w.LabelPedidosRestantes->isVisible());

        // "Enviados": the offers whose CODASS is this store's number.
        w.ComboBoxExibicao->setCurrentText(QStringLiteral("Enviados"));
        // Switching the view re-reads at once; 21 has no pedobs row, so the notes panel hides.
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("21"));
        QVERIFY(!w.PanelOBS->isVisible());
        const auto *m = w.PanelCab->DBGrid1->model();
        // Sent offers are painted blue in the offers grid.
        QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

        // Nothing in the period: the searches and the item grid are closed.
        w.ComboBoxPeriodo->setCurrentText(QStringLiteral("Hoje"));
        w.ComboBoxExibicao->setCurrentText(QStringLiteral("Não Enviados"));
        // Moves every offer's send date back a day. It runs after the combos are set, so only the
        // Atualizar click can pick up the change.
        banco->run(QStringLiteral("Update pedconf Set DTENVIO=DTENVIO - INTERVAL 1 DAY"));
        clica(&w, QStringLiteral("ButAtualizar"));
        // With nothing in "Hoje", the grid is empty and the item grid and search box are disabled
        // rather than left showing stale rows.
        QCOMPARE(colunaGrade(w.PanelCab), QString());
        QVERIFY(!w.PanelIte->DBGrid1->isEnabled());
        QVERIFY(!w.PanelCab->EditPesquisa->isEnabled());
        QVERIFY(!w.PanelOBS->isVisible());
    }

    // Each period lists the offers the central sent from its first day on.
    void periodos_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("pedidos");
        QTest::newRow("today") << QStringLiteral("Hoje") << QStringLiteral("20");
        QTest::newRow("7 days, the 7th day in") << QStringLiteral("Últimos 7 dias") << QStringLiteral("20,21");
        QTest::newRow("30 days, the 30th day in") << QStringLiteral("Últimos 30 dias") << QStringLiteral("20,21,22,23");
        QTest::newRow("everything") << QStringLiteral("Todo Período") << QStringLiteral("20,21,22,23,24");
    }

    void periodos()
    {
        QFETCH(QString, periodo);
        QFETCH(QString, pedidos);
        const QString amanha = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        // Offer number and age in days. The pairs straddle each limit: 7 and 8 for the 7-day
        // period, 30 and 31 for the 30-day one. So "Últimos 7 dias" lists 20 and 21, and "Últimos
        // 30 dias" adds 22 and 23.
        const std::array<std::pair<int, int>, 5> enviados = {{{20, 0}, {21, 7}, {22, 8}, {23, 30}, {24, 31}}};
        for (const auto &[nro, dias] : enviados)
            recebe(nro, 1, QDate::currentDate().addDays(-dias).toString(Qt::ISODate), amanha);
        Janela j;
        j.w.ComboBoxPeriodo->setCurrentText(periodo);
        // Guards the period text: a name missing from the combo would leave the period unchanged,
        // and the listing check would then test the wrong period.
        QCOMPARE(j.w.ComboBoxPeriodo->currentText(), periodo);
        QCOMPARE(colunaGrade(j.w.PanelCab), pedidos);
    }

    void prazoPelaPaginaDeHora_data()
    {
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("abertos");
        QTest::newRow("the deadline's second") << "14:00:00"
                                               << "20,21";
        QTest::newRow("one second later") << "14:00:01"
                                          << "21";
    }

    // Offer 20 unsent and offer 21 sent, both due today at 14:00:00.
    void prazoPelaPaginaDeHora()
    {
        QFETCH(QString, hora);
        QFETCH(QString, abertos);
        recebe(20, 1, hoje(), hoje());
        recebe(21, 1, hoje(), hoje(), banco->inst.associado());
        GanchosPedidosConf g;
        // The hook returns an already finished answer, so the deadline check runs as the window
        // opens; the date is today's, the same as the deadline recebe wrote.
        g.horaServidor = [hora] {
            return QtFuture::makeReadyFuture(RespostaHora{HoraServidor{QDate::currentDate(), QTime::fromString(hora, "HH:mm:ss")}, {}});
        };
        Janela j(g);
        j.w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
        QCOMPARE(colunaGrade(j.w.PanelCab), abertos);
        // Closing is written to the table as well: only offers still at SITUACAO 0 are open,
        // matching the grid.
        QCOMPARE(banco->valor(QStringLiteral("Select GROUP_CONCAT(DISTINCT NROPED) from pedconf Where SITUACAO=0")), abertos);
    }

    // Without the time page nothing is closed.
    void semPaginaDeHoraNadaFecha()
    {
        // Due yesterday. The hook answers with no time and an error text, and the window keeps the
        // offer open instead of judging by the machine's clock.
        recebe(20, 1, hoje(), QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        GanchosPedidosConf g;
        g.horaServidor = [] { return QtFuture::makeReadyFuture(RespostaHora{std::nullopt, QStringLiteral("fora do ar")}); };
        Janela j(g);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
    }

    // A page that accepts and never answers: the window opens and changes
    // order at once, the read ends by its limit and nothing is closed.
    void paginaDeHoraCalada()
    {
        recebe(20, 1, hoje(), QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        // Listens but never answers, so the read can only end by its limit.
        QTcpServer calada;
        QVERIFY(calada.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(calada.serverPort());
        QList<QFuture<RespostaHora>> leituras;
        GanchosPedidosConf g;
        g.horaServidor = [&] {
            // Every read the window asks for is kept, so the test can count them and wait on the
            // last one.
            leituras << LeHoraServidorAssincrono(url, LimitesHoraServidor(1));
            return leituras.last();
        };
        QElapsedTimer relogio;
        relogio.start();
        Janela j(g);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        // Opening within 600 ms shows the window did not wait for the page before listing.
        QVERIFY2(relogio.elapsed() < 600, qPrintable(QString::number(relogio.elapsed())));
        relogio.restart();
        j.w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
        QVERIFY(relogio.elapsed() < 300);
        // Two reads: one at opening and one at the view change; neither blocks.
        QCOMPARE(leituras.size(), 2);
        bool disparou = false;
        // The timer firing while the test waits on the read shows the event loop keeps running
        // during it.
        QTimer::singleShot(50, &j.w, [&] { disparou = true; });
        QTRY_VERIFY_WITH_TIMEOUT(leituras.last().isFinished(), 4000);
        QVERIFY(disparou);
        // The read ends with an error text, the offer stays listed and SITUACAO stays 0.
        QVERIFY(leituras.last().result().erro.contains(QStringLiteral("hora oficial")));
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        QCOMPARE(banco->valor(QStringLiteral("Select SITUACAO from pedconf Where NROPED=20")), QStringLiteral("0"));
    }

    // A late answer closes what is due when it comes; the answer of a read
    // the user has moved on from is dropped.
    void respostaTardiaDaPaginaDeHora()
    {
        recebe(20, 1, hoje(), hoje());   // due today at 14:00:00
        std::array<QPromise<RespostaHora>, 2> respostas;
        std::size_t pedidas = 0;
        GanchosPedidosConf g;
        g.horaServidor = [&] {
            // Each read gets the next unfinished promise; a third read would throw from
            // std::array::at.
            QPromise<RespostaHora> &p = respostas.at(pedidas++);
            p.start();
            return p.future();
        };
        // Finishes read i with the given time on today's date.
        const auto responde = [&](std::size_t i, const QTime &hora) {
            respostas.at(i).addResult(RespostaHora{HoraServidor{QDate::currentDate(), hora}, {}});
            respostas.at(i).finish();
        };
        Janela j(g);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        j.w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
        // One read from opening, one from the view change; the first is now stale.
        QCOMPARE(pedidas, std::size_t(2));
        // The first read, after the change: past the deadline, but stale.
        responde(0, QTime(15, 0));
        // Gives any queued handling of that answer the chance to run before the grid and table are
        // checked.
        QTest::qWait(50);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        QCOMPARE(banco->valor(QStringLiteral("Select SITUACAO from pedconf Where NROPED=20")), QStringLiteral("0"));
        responde(1, QTime(14, 0, 1));
        QTRY_COMPARE(colunaGrade(j.w.PanelCab), QString());
        QCOMPARE(banco->valor(QStringLiteral("Select SITUACAO from pedconf Where NROPED=20")), QStringLiteral("1"));
    }

    // The products, where the store works, show rows and not a strip; the
    // offers above them too.
    void abreMostrandoAsGrades()
    {
        // No offers exist, since init emptied pedconf, so the sizes checked depend on the layout
        // alone.
        Janela j;
        confereTamanho(&j.w, j.w.PanelIte->DBGrid1, 12);
        confereTamanho(&j.w, j.w.PanelCab->DBGrid1, 6);
        VEXA_PARA_SE_FALHOU();
    }

    void quantidadeDigitada_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("troca");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        // "12,5" uses the decimal comma and is stored as 12.5; the exchange 2 is stored alongside.
        QTest::newRow("both") << "12,5"
                              << "2"
                              << ""
                              << "12.5|2";
        // An empty or blank field counts as zero and raises no message.
        QTest::newRow("both empty") << ""
                                    << " "
                                    << ""
                                    << "0|0";
        QTest::newRow("letters") << "doze"
                                 << "0"
                                 << "Digite uma Quantidade válida!"
                                 << "0|0";
        // Infinity and the overflowing "1e999" are refused as not valid numbers, each naming its
        // own field.
        QTest::newRow("infinite") << "inf"
                                  << "0"
                                  << "Digite uma Quantidade válida!"
                                  << "0|0";
        QTest::newRow("bad exchange") << "1"
                                      << "1e999"
                                      << "Digite uma Troca válida!"
                                      << "0|0";
        // Range refusals name the product code and description and show the value with three
        // decimals in comma notation.
        QTest::newRow("negative quantity") << "-4"
                                           << "0"
                                           << "A Quantidade do produto 2 - PRODUTO Y não pode ser negativa (-4,000)."
                                           << "0|0";
        // The limit is 99.999.999,999; 100000000 passes it, and nothing is saved.
        QTest::newRow("exchange too large") << "1"
                                            << "100000000"
                                            << "A Troca do produto 2 - PRODUTO Y passa do limite de 99.999.999,999 (digitado: "
                                               "100.000.000,000)."
                                            << "0|0";
    }

    // Enter on a product opens the dialog; the grid stays on that product.
    void quantidadeDigitada()
    {
        QFETCH(QString, quantidade);
        QFETCH(QString, troca);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        recebe(20, 3, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        Janela j;
        TFormPedidosConf &w = j.w;
        // Puts the cursor on product 2 ("PRODUTO Y"), the middle product by description.
        w.PanelIte->registro().localizaChave({20, 2});
        ModalDriver driver;
        QTest::keyClick(w.PanelIte->DBGrid1, Qt::Key_Return);
        // QPointer turns null once the dialog is deleted, so the later checks cannot touch a freed
        // dialog.
        const QPointer<QDialog> dialogo = w.dialogoQuantidade();
        QVERIFY(dialogo && dialogo->isVisible());
        digita(dialogo, QStringLiteral("EditQuantidade"), quantidade);
        digita(dialogo, QStringLiteral("EditTroca"), troca);
        clica(dialogo, QStringLiteral("ButOK"));
        // A refusal leaves the dialog open, so it is cancelled here; every row then ends with no
        // dialog.
        if (dialogo && dialogo->isVisible())
            clica(dialogo, QStringLiteral("ButCancelar"));
        QVERIFY(!w.dialogoQuantidade());
        QCOMPARE(driver.messages(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(QUANTIDADE, '|', TROCA) from pedconf Where CODPRO=2")), gravado);
        // After saving or refusing, the cursor is still on the product the dialog was opened on.
        QCOMPARE(w.PanelIte->registro().valor(QStringLiteral("CODPRO")).toInt(), 2);
    }

    // Sent from another station of the store after the grid was read.
    void quantidadeDePedidoEnviadoNoMeioTempo()
    {
        recebe(20, 2, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        Janela j;
        // Marks the offer sent after the window read it, as another station would.
        banco->run(QStringLiteral("Update pedconf Set CODASS=%1").arg(banco->inst.associado()));
        ModalDriver driver;
        QTest::keyClick(j.w.PanelIte->DBGrid1, Qt::Key_Return);
        QVERIFY(j.w.dialogoQuantidade());
        digita(j.w.dialogoQuantidade(), QStringLiteral("EditQuantidade"), QStringLiteral("9"));
        clica(j.w.dialogoQuantidade(), QStringLiteral("ButOK"));
        QCOMPARE(driver.messages().size(), 1);
        // The save checks the offer's current state, not the grid's copy: it is refused as already
        // sent and no quantity is written.
        QVERIFY(driver.messages().first().contains(QStringLiteral("já foi enviado")));
        QCOMPARE(banco->valor(QStringLiteral("Select SUM(QUANTIDADE) from pedconf")), QStringLiteral("0"));
    }

    void teclasDeUmaVez_data()
    {
        QTest::addColumn<bool>("postadas");
        QTest::addColumn<bool>("bancoPreso");
        QTest::newRow("clicked") << false << false;
        // Posted keys wait in the event queue, while clicked ones are delivered at once; both must
        // end the same way.
        QTest::newRow("posted") << true << false;
        QTest::newRow("clicked, table held") << false << true;
        QTest::newRow("posted, table held") << true << true;
    }

    // Enter, a quantity, Enter, Down... typed before any window could open:
    // each quantity lands on the product it was typed on, through the
    // dialog and in place, also while another station holds the rows for a
    // second when the first one is saved.
    void teclasDeUmaVez()
    {
        QFETCH(bool, postadas);
        QFETCH(bool, bancoPreso);
        recebe(20, 4, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));   // by description: 4, 3, 2, 1
        Janela j;
        TFormPedidosConf &w = j.w;
        QCOMPARE(produtoAtual(w), 4);
        ModalDriver driver(true);
        std::optional<LinhasPresas> presas;
        if (bancoPreso)
            presas.emplace(*banco, QStringLiteral("Select CODPRO from pedconf Where NROPED=20 For Update"), 1000);
        QElapsedTimer relogio;
        relogio.start();
        // Trace from product 4: Enter opens the dialog, 11 and Enter save 4=11 and stay on it, and
        // v moves to 3. Enter, 22 and Enter save 3=22, then v moves to 2. "33" starts an in-place
        // edit, and Enter saves 2=33 and moves to 1. "44" and Enter save 1=44, and the cursor
        // stays on 1, the last row.
        const QString roteiro = QStringLiteral("\n11\nv\n22\nv33\n44\n");
        if (postadas)
            postaTeclas(w.PanelIte->DBGrid1, roteiro);
        else
            clicaTeclas(w.PanelIte->DBGrid1, roteiro);
        QTRY_COMPARE_WITH_TIMEOUT(quantidades(), QStringLiteral("1=44,2=33,3=22,4=11"), 5000);
        if (bancoPreso)
            QVERIFY2(relogio.elapsed() >= 900, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY(!w.dialogoQuantidade());
        QVERIFY(!w.edicaoNaGrade());
        QCOMPARE(produtoAtual(w), 1);
        QCOMPARE(driver.messages(), QStringList());
        // No message box was shown or left waiting for an answer.
        QCOMPARE(driver.unanswered(), 0);
    }

    // Keys typed while a refusal's box is up wait for it and then go on, in
    // order, to the dialog that is still open.
    void teclasDuranteUmaRecusa()
    {
        recebe(20, 4, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));   // by description: 4, 3, 2, 1
        Janela j;
        TFormPedidosConf &w = j.w;
        ModalDriver driver(true);
        // Enter opens the dialog on product 4 and -1 is refused with a box. The 5 typed during the
        // box lands in the still open dialog and is saved; then v, Enter, 6 and Enter save 3=6.
        postaTeclas(w.PanelIte->DBGrid1, QStringLiteral("\n-1\n5\nv\n6\n"));
        QTRY_COMPARE(quantidades(), QStringLiteral("1=0,2=0,3=6,4=5"));
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("A Quantidade do produto 4 - PRODUTO W não pode ser negativa (-1,000).")});
        QVERIFY(!w.dialogoQuantidade());
        // The cursor ends on product 3, the last one changed.
        QCOMPARE(produtoAtual(w), 3);
    }

    void edicaoNaGrade_data()
    {
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<int>("produtoDepois");
        QTest::addColumn<bool>("editando");
        // Enter after an in-place edit saves it and moves to the next product by description, 2 to
        // 1.
        QTest::newRow("digits and Enter") << "12\n"
                                          << ""
                                          << "1=0,2=12,3=0" << 1 << false;
        QTest::newRow("Down stays on the row") << "5v\n"
                                               << ""
                                               << "1=0,2=5,3=0" << 1 << false;
        // Escape drops the edit: nothing saved, the cursor stays on 2.
        QTest::newRow("Escape") << "12e"
                                << ""
                                << "1=0,2=0,3=0" << 2 << false;
        // A refused value leaves the in-place editor open on product 2 with the refusal shown, and
        // nothing saved.
        QTest::newRow("negative") << "4^-\n"
                                  << "A Quantidade do produto 2 - PRODUTO Y não pode ser negativa (-4,000)."
                                  << "1=0,2=0,3=0" << 2 << true;
        QTest::newRow("too large") << "100000000\n"
                                   << "A Quantidade do produto 2 - PRODUTO Y passa do limite de 99.999.999,999 (digitado: "
                                      "100.000.000,000)."
                                   << "1=0,2=0,3=0" << 2 << true;
    }

    // A digit on a product starts its quantity on the grid itself; Enter
    // saves it (the exchange kept) and goes to the next product.
    void edicaoNaGrade()
    {
        QFETCH(QString, roteiro);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        QFETCH(int, produtoDepois);
        QFETCH(bool, editando);
        recebe(20, 3, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));   // by description: 3, 2, 1
        banco->run(QStringLiteral("Update pedconf Set TROCA=3 Where CODPRO=2"));
        Janela j;
        TFormPedidosConf &w = j.w;
        w.PanelIte->registro().localizaChave({20, 2});
        ModalDriver driver;
        clicaTeclas(w.PanelIte->DBGrid1, roteiro);
        QCOMPARE(driver.messages(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(quantidades(), gravado);
        QCOMPARE(banco->valor(QStringLiteral("Select TROCA from pedconf Where CODPRO=2")), QStringLiteral("3"));
        QCOMPARE(produtoAtual(w), produtoDepois);
        QCOMPARE(w.edicaoNaGrade() != nullptr, editando);
        QVERIFY(!w.dialogoQuantidade());
        QVERIFY(w.isVisible());
    }

    // The time left, counted from the time page's answer on the window's
    // own clock; a warning at 30 and at 5 minutes, once each; the offer
    // closes one second after its deadline, the store is told what it held,
    // and it stays to be looked at in "Vencidos".
    void prazoContadoNaJanela()
    {
        recebe(20, 3, hoje(), hoje());   // due today at 14:00:00
        // Products 1 and 3 get quantities, so the closing notice counts 2 typed quantities.
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=4 Where CODPRO<>2"));
        qint64 ms = 0;
        const QDateTime inicio(QDate::currentDate(), QTime(13, 25));
        GanchosPedidosConf g;
        // The page answers the start time plus the test's elapsed ms, so any re-read agrees with
        // the window's own count.
        g.horaServidor = [&] {
            const QDateTime agora = inicio.addMSecs(ms);
            return QtFuture::makeReadyFuture(RespostaHora{HoraServidor{agora.date(), agora.time()}, {}});
        };
        TFormPedidosConf w(*banco->dmp, g);
        // The window's monotonic clock is the test's ms, so the time left is the page's answer
        // plus ms elapsed since it, and nothing depends on real time.
        w.Relogio.monotonico = [&] { return ms; };
        w.show();
        QTRY_VERIFY(!w.windowTitle().isEmpty());
        // Moves both clocks to the given time, counted from 13:25, and asks the window to recount.
        const auto aos = [&](const QTime &hora) {
            ms = QTime(13, 25).msecsTo(hora);
            w.AtualizaPrazo();
        };
        const QString prazo = QDate::currentDate().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" 14:00:00");
        // 13:25 to 14:00 leaves 35 minutes, shown as h:mm:ss.
        QCOMPARE(w.LabelPrazo->text(), QStringLiteral("Pedido 20: faltam 0:35:00 para o prazo (%1).").arg(prazo));
        // 30:01 left, which is not yet the 30-minute mark.
        aos(QTime(13, 29, 59));
        QVERIFY(w.avisosPrazo().isEmpty());
        aos(QTime(13, 30));
        aos(QTime(13, 31));
        // The 30-minute warning is given once, although the count was redone at 13:31.
        QCOMPARE(w.avisosPrazo(), QStringList{QStringLiteral("Atenção: faltam 30 minutos para o prazo do Pedido 20 (FORNECEDOR 20).")});
        QVERIFY(w.LabelAvisoPrazo->isVisible());
        QCOMPARE(w.LabelPrazo->text(), QStringLiteral("Pedido 20: faltam 0:29:00 para o prazo (%1).").arg(prazo));
        aos(QTime(13, 55));
        aos(QTime(13, 56));
        QCOMPARE(w.avisosPrazo().size(), 2);
        QCOMPARE(w.avisosPrazo().last(), QStringLiteral("Atenção: faltam 5 minutos para o prazo do Pedido 20 (FORNECEDOR 20)."));

        // The deadline's second is still in force.
        aos(QTime(14, 0, 0, 999));
        QCOMPARE(w.LabelPrazo->text(), QStringLiteral("Pedido 20: faltam 0:00:00 para o prazo (%1).").arg(prazo));
        QCOMPARE(banco->valor(QStringLiteral("Select MAX(SITUACAO) from pedconf")), QStringLiteral("0"));
        // One second past the deadline, every row of the offer closes.
        aos(QTime(14, 0, 1));
        QCOMPARE(banco->valor(QStringLiteral("Select MIN(SITUACAO) from pedconf")), QStringLiteral("1"));
        const QString aviso = QStringLiteral("O Pedido 20 (FORNECEDOR 20) passou do prazo sem ser enviado, com 2 quantidades "
                                             "digitadas; ele continua em \"Vencidos\".");
        QCOMPARE(w.avisosPrazo().last(), aviso);
        QCOMPARE(colunaGrade(w.PanelCab), QString());
        // A later recount repeats no notice.
        aos(QTime(14, 0, 5));
        QCOMPARE(w.avisosPrazo().count(aviso), 1);

        // Shown, never changed.
        w.ComboBoxExibicao->setCurrentText(QStringLiteral("Vencidos"));
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("20"));
        QCOMPARE(colunaGrade(w.PanelIte), QStringLiteral("3,2,1"));
        QCOMPARE(w.LabelPrazo->text(), QStringLiteral("Pedido 20: prazo encerrado em %1.").arg(prazo));
        ModalDriver driver;
        w.PanelIte->registro().localizaChave({20, 2});
        // Enter and "7" are each refused with the expired message: no dialog and no in-place edit
        // open, and quantities stay 1=4,2=0,3=4.
        clicaTeclas(w.PanelIte->DBGrid1, QStringLiteral("\n7"));
        QCOMPARE(driver.messages(), QStringList(2, kMensagemVencido));
        QVERIFY(!w.dialogoQuantidade());
        QVERIFY(!w.edicaoNaGrade());
        QCOMPARE(quantidades(), QStringLiteral("1=4,2=0,3=4"));
        QCOMPARE(w.avisosPrazo().count(aviso), 1);
        w.ComboBoxExibicao->setCurrentText(QStringLiteral("Não Enviados"));
        QCOMPARE(colunaGrade(w.PanelCab), QString());
    }

    // Each mark once per offer; an offer first seen already near its
    // deadline gets only the nearer mark.
    void marcasDeAviso()
    {
        AvisosPrazo a;
        // confere(offer, seconds left) returns a mark in minutes at most once per offer. 1801 s is
        // above 30 minutes, and 1800 gives 30. Offer 2, first seen at 240 s, gets only 5. Offer 1
        // reaches 300 s and gets 5; at 0 or below nothing more comes.
        QVERIFY(a.confere(1, 1801) == std::nullopt);
        QVERIFY(a.confere(1, 1800) == std::optional<int>(30));
        QVERIFY(a.confere(1, 1700) == std::nullopt);
        QVERIFY(a.confere(2, 240) == std::optional<int>(5));
        QVERIFY(a.confere(2, 200) == std::nullopt);
        QVERIFY(a.confere(1, 300) == std::optional<int>(5));
        QVERIFY(a.confere(1, 0) == std::nullopt);
        QVERIFY(a.confere(3, -1) == std::nullopt);
        // 3*3600 + 5*60 + 9 = 11109 seconds, shown as "3:05:09".
        QCOMPARE(TextoRestante(3 * 3600 + 5 * 60 + 9), QStringLiteral("3:05:09"));
    }

    void quantidadeNoPrazo_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("gravado");
        // "\n7" opens the dialog and types 7; "7" alone starts the in-place edit. 14:00:00.999 is
        // still in time, and 14:00:01 is not.
        QTest::newRow("dialog, the deadline's second") << "\n7" << QTime(14, 0, 0, 999) << "1=0,2=7";
        QTest::newRow("dialog, one second later") << "\n7" << QTime(14, 0, 1) << "1=0,2=0";
        QTest::newRow("in place, the deadline's second") << "7" << QTime(14, 0, 0, 999) << "1=0,2=7";
        QTest::newRow("in place, one second later") << "7" << QTime(14, 0, 1) << "1=0,2=0";
    }

    // A quantity begun before the deadline and confirmed after it is
    // refused at once, by the window's clock, before the page is read again.
    void quantidadeNoPrazo()
    {
        QFETCH(QString, antes);
        QFETCH(QTime, hora);
        QFETCH(QString, gravado);
        recebe(20, 2, hoje(), hoje());   // due today at 14:00:00; by description: 2, 1
        qint64 ms = 0;
        GanchosPedidosConf g;
        // The page always answers 13:59:58, so a close at the final Enter can only come from the
        // window's monotonic clock.
        g.horaServidor = [] { return QtFuture::makeReadyFuture(RespostaHora{HoraServidor{QDate::currentDate(), QTime(13, 59, 58)}, {}}); };
        TFormPedidosConf w(*banco->dmp, g);
        w.Relogio.monotonico = [&] { return ms; };
        w.show();
        QTRY_VERIFY(!w.windowTitle().isEmpty());
        ModalDriver driver;
        clicaTeclas(w.PanelIte->DBGrid1, antes);
        QVERIFY(w.dialogoQuantidade() || w.edicaoNaGrade());
        // Advances the window clock from 13:59:58 to the row's time with the edit still open.
        ms = QTime(13, 59, 58).msecsTo(hora);
        clicaTeclas(w.PanelIte->DBGrid1, QStringLiteral("\n"));
        // The refused rows expect "1=0,2=0"; the saved ones end in 7.
        const bool vencido = gravado.endsWith(u'0');
        QCOMPARE(driver.messages(), vencido ? QStringList{kMensagemVencido} : QStringList());
        QCOMPARE(quantidades(), gravado);
        // A refusal also closes the offer in the table.
        QCOMPARE(banco->valor(QStringLiteral("Select MIN(SITUACAO) from pedconf")), vencido ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(!w.dialogoQuantidade());
        QVERIFY(!w.edicaoNaGrade());
    }

    void enviarSemQuantidades()
    {
        recebe(20, 2, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        bool enviou = false;
        GanchosPedidosConf g;
        g.enviar = [&](TFormPedidosConf &) { enviou = true; };
        Janela j(g);
        ModalDriver driver;
        clica(&j.w, QStringLiteral("ButEnviar"));
        // With every quantity and exchange at zero, the send hook is not called.
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha a Quantidade e/ou Troca de algum Produto!")});
        QVERIFY(!enviou);
        // An exchange alone is enough to send.
        banco->run(QStringLiteral("Update pedconf Set TROCA=5 Where CODPRO=1"));
        clica(&j.w, QStringLiteral("ButEnviar"));
        QVERIFY(enviou);
        // Before the hook runs, the session holds the offer shown.
        QCOMPARE(banco->dmp->Sessao.PedidoAtual, 20);
    }

    // An offer hidden by the period is chosen in the pending list: the
    // window shows every period and state and selects it.
    void pendenteEscondidoPeloPeriodo()
    {
        const QString amanha = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        recebe(20, 1, hoje(), amanha);
        // Sent 40 days ago, so the opening period hides it.
        recebe(30, 1, QDate::currentDate().addDays(-40).toString(Qt::ISODate), amanha);
        Janela j;
        TFormPedidosConf &w = j.w;
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("20"));
        ModalDriver driver;
        // The pending list is answered by double-clicking the row for offer 30.
        driver.then([](QWidget *lista) { duploCliqueLinha(lista, QStringLiteral("30")); });
        w.LabelPedidosRestantesClick();
        // To show the chosen offer, the window widens the period to all and the view to all
        // offers, then selects it.
        QCOMPARE(w.ComboBoxPeriodo->currentText(), QStringLiteral("Todo Período"));
        QCOMPARE(w.ComboBoxExibicao->currentText(), QStringLiteral("Todos os Pedidos"));
        QCOMPARE(w.pedidoAtual(), 30);
    }
};

VEXA_TEST_MAIN(TstPedidosConf)
#include "tst_pedidosconf.moc"
