// The central's confirmation console on a real installation and FTP area:
// what it lists, corrections, deletions, confirmations made by hand through
// the pickers, and the clean-up question on closing.
#include "confirmation/ConfCentBanco.h"
#include "confirmation/UFormArquivosPendentes.h"
#include "confirmation/UFormPedidosConfCent.h"
#include "confirmation/UFormPedidosConfQuant.h"
#include "foundation/Cifras.h"
#include "masterdata/PainelPesquisa.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TeclasTeste.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <optional>

namespace {

// Shared database fixture. initTestCase creates it and cleanupTestCase deletes it, and every
// helper and test reaches the installation through this pointer, so none of them may run before
// initTestCase.
BancoTeste *banco = nullptr;

// Reads one column of every row of the view's model as display text and joins the values with
// commas, so a whole grid can be compared with one string. An empty model gives an empty string.
// For example, three rows holding 101, 102 and 103 in column 0 give "101,102,103".
QString colunaGrade(const QTableView *grade, int coluna = 0)
{
    QStringList valores;
    const auto *m = grade->model();
    for (int linha = 0; linha < m->rowCount(); ++linha)
        valores << m->index(linha, coluna).data().toString();
    return valores.join(u',');
}

// Same reading for a search panel, taken from its grid DBGrid1.
QString colunaGrade(const PainelPesquisa *painel, int coluna = 0) { return colunaGrade(painel->DBGrid1, coluna); }

// Today's date in ISO form (yyyy-MM-dd), the form the tests write into exchange files and compare
// against dates read back from SQL.
QString hoje() { return QDate::currentDate().toString(Qt::ISODate); }

// The console on screen, its first receive answered by `recebe`.
struct Console {
    // The answer to the receive dialog is queued before show(), because showing the console opens
    // that dialog. With recebe true it presses ButEnviar and the waiting files are received;
    // otherwise it presses ButCancelar. Construction then waits until the driver has used the
    // queued answer and the header panel's record is active, so every test starts on loaded grids.
    explicit Console(ModalDriver &driver, bool recebe = false, GanchosPedidosConfCent g = {}) : w(*banco->dmp, std::move(g))
    {
        driver.thenDialog([recebe](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfCentReceber"));
            // Later, so that the boxes of the receive get answered too.
            QTimer::singleShot(0, d, [d, recebe] { clica(d, recebe ? QStringLiteral("ButEnviar") : QStringLiteral("ButCancelar")); });
        });
        w.show();
        // The queued receive answer must have been consumed before the grids are looked at.
        QTRY_VERIFY(!driver.pending());
        QTRY_VERIFY(w.PanelCab->registro().ativo());
    }
    // Hides the console and sets its result to 0 when the test ends, before the form member itself
    // is destroyed.
    ~Console()
    {
        w.hide();
        w.setResult(0);
    }
    // The console under test, built on the shared installation's dmp and given the hooks passed
    // in.
    TFormPedidosConfCent w;
};

// A fresh exchange folder for the installation; gives it relative to the FTP root.
QString apontaTroca(const QString &nome)
{
    // One FTP server serves every test. Each call asks it for a new folder, so files left by an
    // earlier test are never received again.
    TestFtp &ftp = TestFtp::shared();
    const QString relativa = ftp.newFolder(nome);
    // Points the installation's exchange settings at the server's host and port and at the new
    // folder.
    ApontaTroca(*banco->fora, *banco->dmp, ftp.hostPort(), relativa);
    return relativa;
}

// Runs acao from the event loop instead of calling it directly, because acao opens modal dialogs
// that would block the test here. It then waits until the driver has handled every dialog queued
// beforehand.
void naoEntra(ModalDriver &driver, const std::function<void()> &acao)
{
    QTimer::singleShot(0, acao);
    QTRY_VERIFY(!driver.pending());
}

}   // namespace

class TstPedidosConfCent : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Creates the fixture into banco; the settings below are changed on it before any test
        // runs.
        VEXA_PREPARA(banco, new BancoTeste);
        // The stores here send plain, unsigned files, as in a group still
        // moving to signed ones (no store key registered).
        banco->dmp->Settings.assinaturaTroca = InstallSettings::Assinatura::Opcional;
    }
    void cleanupTestCase() { delete banco; }
    // Runs before each test and rebuilds the same starting point. Order 153 has products 101 to
    // 103 and was offered to all associates. Associates 3, 4, 5 and 12 exist. Associates 3 and 5
    // hold confirmations made by hand today at 9:00.
    void init()
    {
        // The confirmation tables are emptied each time so that rows left by an earlier test don't
        // change counts such as "3:2,5:3".
        for (const char *t : {"pedconf", "pedrec", "auxdow", "cadass", "chaveass"})
            VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        PreparaFornecedores(*banco);
        InserePedido(*banco, 153, QStringLiteral("2026-12-10"), QStringLiteral("S"), {101, 102, 103});
        // The upsert lets a run on a database that already holds row 2 go on without a
        // duplicate-key failure.
        VEXA_VERIFY_SQL(*banco,
                        QStringLiteral("Insert into auxree (CODIGO, DESCRICAO) Values (2, 'DESCONTO') On Duplicate Key Update CODIGO=2"));
        banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (3, 'MERCADO TRES', 'TRES'), "
                                  "(4, 'MERCADO QUATRO', 'QUATRO'), (5, 'MERCADO CINCO', 'CINCO'), (12, 'MERCADO DOZE', 'DOZE')"));
        // Associate 0 in pedftp marks an offer sent to all associates, as the later tests read it
        // ("went to all").
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Insert into pedftp (NROPED, CODASS) Values (153, 0)"));
        // Only 3 and 5 confirm, which leaves 4 and 12 without a confirmation at the start.
        for (int a : {3, 5})
            CriaConfirmacaoManual(*banco->dmp, 153, a, QDate::currentDate(), QTime(9, 0));
    }

    // At its first showing the console receives: the confirmation waiting
    // in the exchange area comes into the list with the others.
    void abreRecebendoEFiltra()
    {
        TestFtp &ftp = TestFtp::shared();
        const QString relativa = apontaTroca(QStringLiteral("console"));
        // File named for associate 12 and dated today, with 12 again in its last field. The
        // later-deadline test writes the same row with a fixed date past a validity that it sets
        // itself.
        QFile f(QDir(ftp.root()).filePath(relativa) + QStringLiteral("/Conf0010000153.0012"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("153\t2026-12-10\t10\tALFA DISTRIBUIDORA\t2\t30 DIAS\t30\t1\tBOLETO\t2\tDESCONTO\tS\t2.5\t" + hoje().toUtf8() +
                "\t17:00:00\t2026-12-20\t18:00:00\t102\t7890000000102\tFEIJAO 1KG\t7\t8.5\t4\t0\tN\t\\N\t\\N\tN\t0\t12\n");
        f.close();
        // Named for associate 4, written by associate 7: refused, named, left there.
        QFile forjado(QDir(ftp.root()).filePath(relativa) + QStringLiteral("/Conf0010000153.0004"));
        QVERIFY(forjado.open(QIODevice::WriteOnly));
        forjado.write("153\t2026-12-10\t10\tALFA DISTRIBUIDORA\t2\t30 DIAS\t30\t1\tBOLETO\t2\tDESCONTO\tS\t2.5\t2026-12-15"
                      "\t17:00:00\t2026-12-20\t18:00:00\t102\t7890000000102\tFEIJAO 1KG\t7\t8.5\t4\t0\tN\t\\N\t\\N\tN\t0\t7\n");
        forjado.close();

        ModalDriver driver;
        // The receive is accepted, so both files are handled while the console is being built.
        Console c(driver, true);
        TFormPedidosConfCent &w = c.w;
        QCOMPARE(w.windowTitle(), QStringLiteral(">>> Confirmação dos Pedidos"));
        // Three header rows: the two hand-made confirmations plus the one just received for
        // associate 12.
        QCOMPARE(QStringList(colunaGrade(w.PanelCab).split(u',')).size(), 3);
        // The received row was stored; its quantity of 4 sums to 4 for associate 12.
        QCOMPARE(banco->valor(QStringLiteral("Select SUM(QUANTIDADE) from pedconf Where CODASS=12")), QStringLiteral("4"));
        QCOMPARE(w.ComboBoxAssociado->itemText(0), QStringLiteral("Todos os Associados"));
        // Associate 12's item: its text begins with 0000012.
        const int doze = w.ComboBoxAssociado->findText(QStringLiteral("0000012 DOZE   - MERCADO DOZE"), Qt::MatchStartsWith);
        QVERIFY(doze > 0);
        // Choosing an associate in the combo filters both grids to that associate's confirmation.
        w.ComboBoxAssociado->setCurrentIndex(doze);
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("DOZE"));
        QCOMPARE(colunaGrade(w.PanelIte), QStringLiteral("102"));
        // Offer sent to all: associate 4 has not answered.
        QCOMPARE(w.LabelSemResposta->text(), QStringLiteral("Sem resposta: 1"));
        // Exactly one box for the whole receive, which tells both the accepted count and the
        // refusal.
        QCOMPARE(driver.messages().size(), 1);
        // One box: what came in, then what was refused.
        QVERIFY2(driver.messages().at(0).startsWith(QStringLiteral("1 confirmação recebida.\n\n")), qPrintable(driver.messages().at(0)));
        QVERIFY2(driver.messages().at(0).contains(QStringLiteral("Conf0010000153.0004: a linha 1 traz o associado 7")),
                 qPrintable(driver.messages().at(0)));
        // The refused file is still in the exchange folder after the receive.
        QVERIFY(QFile::exists(forjado.fileName()));
    }

    // A confirmation sent after the deadline is held and told once; the
    // operator accepts it from "Arquivos pendentes" and the lists show it.
    void arquivoPendenteAceito()
    {
        // Clears held files that an earlier test may have left, so that exactly one pending file
        // is expected.
        banco->run(QStringLiteral("Delete from pedpend"));
        // Validity ends at 12:00 on 2026-12-15, while the file below is sent at 17:00 that day, so
        // it counts as late.
        banco->run(QStringLiteral("Update pedftp Set DTVALID='2026-12-15', HRVALID='12:00:00' Where NROPED=153"));
        const QString relativa = apontaTroca(QStringLiteral("pendentes"));
        QFile f(QDir(TestFtp::shared().root()).filePath(relativa) + QStringLiteral("/Conf0010000153.0012"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("153\t2026-12-10\t10\tALFA DISTRIBUIDORA\t2\t30 DIAS\t30\t1\tBOLETO\t2\tDESCONTO\tS\t2.5\t2026-12-15"
                "\t17:00:00\t2026-12-20\t18:00:00\t102\t7890000000102\tFEIJAO 1KG\t7\t8.5\t4\t0\tN\t\\N\t\\N\tN\t0\t12\n");
        f.close();

        ModalDriver driver;
        Console c(driver, true);
        // One box tells of the late file, and nothing is written to pedconf for associate 12.
        QCOMPARE(driver.messages().size(), 1);
        QVERIFY2(driver.messages().at(0).contains(QStringLiteral("Conf0010000153.0012: enviada após a validade")),
                 qPrintable(driver.messages().at(0)));
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where CODASS=12")), QStringLiteral("0"));
        int linhas = -1;
        QString arquivo;
        // Queued before the button is clicked. The handler records the pending grid's row count
        // and first file name, then, on a later turn of the loop, queues Yes for the question that
        // Aceitar raises, accepts and closes.
        driver.thenDialog([&](QWidget *d) {
            auto *p = qobject_cast<TFormArquivosPendentes *>(d);
            QVERIFY(p);
            linhas = p->DBGrid1->rowCount();
            arquivo = linhas > 0 ? p->DBGrid1->item(0, 0)->text() : QString();
            // Posted so that the clicks happen once the pending dialog's own loop is running.
            QTimer::singleShot(0, p, [&driver, p] {
                driver.answer(QMessageBox::Yes);
                p->ButAceitar->click();
                p->ButFechar->click();
            });
        });
        c.w.ButPendentes->click();
        QTRY_VERIFY(!driver.pending());
        QCOMPARE(linhas, 1);
        QCOMPARE(arquivo, QStringLiteral("Conf0010000153.0012"));
        // After acceptance the quantity 4 is in pedconf and the pending list is empty.
        QCOMPARE(banco->valor(QStringLiteral("Select SUM(QUANTIDADE) from pedconf Where CODASS=12")), QStringLiteral("4"));
        QCOMPARE(ListaPendentes(*banco->dmp).size(), 0);
    }

    // The central's correction of associate 3's line leaves associate 5's
    // alone; one of a confirmation already e-mailed clears its mark.
    void corrigeQuantidade()
    {
        // Associate 3's confirmation is marked as e-mailed so that the correction can be seen to
        // clear the mark.
        banco->run(QStringLiteral("Update pedconf Set EMAIL='S' Where CODASS=3"));
        ModalDriver driver;
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        // The header key is (order, associate); the item key below is (order, product, associate).
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        const auto *m = w.PanelCab->DBGrid1->model();
        // An e-mailed confirmation's header row is drawn in blue.
        QCOMPARE(m->index(w.PanelCab->registro().linhaAtual(), 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(w.PanelIte->registro().localizaChave({153, 102, 3}));
        // Returns with the quantity dialog still open, reachable through dialogoQuantidade, so the
        // test types into it directly.
        w.DBGrid2DblClick();
        QVERIFY(w.dialogoQuantidade());
        ModalDriver::typeInto(QStringLiteral("12"))(w.dialogoQuantidade());
        QTRY_COMPARE(banco->valor(QStringLiteral("Select QUANTIDADE from pedconf Where CODASS=3 and CODPRO=102")), QStringLiteral("12"));
        // Associate 5's line for the same product keeps its 0.
        QCOMPARE(banco->valor(QStringLiteral("Select QUANTIDADE from pedconf Where CODASS=5 and CODPRO=102")), QStringLiteral("0"));
        // One notice mentions the e-mail, and afterwards no line of any associate keeps EMAIL='S'.
        QTRY_COMPARE(driver.messages().size(), 1);
        QVERIFY(driver.messages().at(0).contains(QStringLiteral("e-mail")));
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where EMAIL='S'")), QStringLiteral("0"));
        // After the reload the correction brings, the cursor is back on product 102.
        QCOMPARE(w.PanelIte->registro().valor(QStringLiteral("CODPRO")).toInt(), 102);
    }

    // OK on the values as they were is no correction: the e-mailed mark
    // stays and the confirmation is not counted as changed.
    void abreMostrandoAsGrades()
    {
        ModalDriver driver;
        // Every button shown, as the program gives every hook.
        GanchosPedidosConfCent ganchos;
        // Giving the encerrados hook is what makes ButEncerrados visible.
        ganchos.encerrados = [](TFormPedidosConfCent &) {};
        Console c(driver, false, ganchos);
        QVERIFY(c.w.ButEncerrados->isVisibleTo(&c.w));
        confereTamanho(&c.w, c.w.PanelIte->DBGrid1, 12);
        confereTamanho(&c.w, c.w.PanelCab->DBGrid1, 6);
        VEXA_PARA_SE_FALHOU();
    }

    // Two cases: the exchange box left untouched, or retyped with "00". Neither may count as a
    // correction.
    void quantidadeSemMudanca_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::newRow("nada digitado") << QString();
        QTest::newRow("mesmo valor") << QStringLiteral("00");
    }
    void quantidadeSemMudanca()
    {
        QFETCH(QString, digitado);
        // Quantity 0.1 on product 102, and every line of associate 3 marked as e-mailed.
        banco->run(QStringLiteral("Update pedconf Set EMAIL='S', QUANTIDADE=0.1 Where CODASS=3 and CODPRO=102"));
        banco->run(QStringLiteral("Update pedconf Set EMAIL='S' Where CODASS=3"));
        // MIN(EMAIL) is 'S' only if every line of associate 3 is 'S', because 'N' sorts before
        // 'S'. It is joined with pedrec's ALTERADO, so "SN" reads as all e-mailed and not changed.
        const QString marcas = QStringLiteral("Select CONCAT(MIN(P.EMAIL), R.ALTERADO) from pedconf P, pedrec R Where P.CODASS=3 and "
                                              "R.NROPED=P.NROPED and R.CODASS=P.CODASS Group By R.ALTERADO");
        QCOMPARE(banco->valor(marcas), QStringLiteral("SN"));
        ModalDriver driver;
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        QVERIFY(w.PanelIte->registro().localizaChave({153, 102, 3}));
        w.DBGrid2DblClick();
        QWidget *d = w.dialogoQuantidade();
        QVERIFY(d);
        QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfQuant"));
        // The exchange box too, when the quantity was retyped.
        if (!digitado.isEmpty())
            digita(d, QStringLiteral("EditTroca"), digitado);
        // OK with nothing typed in the quantity field.
        ModalDriver::typeInto(QString())(d);
        QTRY_VERIFY(!w.findChild<QDialog *>(QStringLiteral("TFormPedidosConfQuant")));
        // No box is shown, so there is no e-mail notice.
        QCOMPARE(driver.messages(), QStringList());
        QCOMPARE(banco->valor(marcas), QStringLiteral("SN"));
        // 0.1 is still there, which means the unchanged value was not rewritten.
        QCOMPARE(banco->valor(QStringLiteral("Select QUANTIDADE from pedconf Where CODASS=3 and CODPRO=102")), QStringLiteral("0.1"));
        // Nor does the same correction made without the window.
        QVERIFY(!CorrigeQuantidade(*banco->dmp, 153, 101, 3, 0, 0));
        QCOMPARE(banco->valor(marcas), QStringLiteral("SN"));
    }

    void teclasDeUmaVez_data()
    {
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<bool>("postadas");
        QTest::addColumn<bool>("linhasPresas");
        QTest::addColumn<QString>("porLinha");
        // The same script both ways. Three quantities go on the grid's three rows in order; the
        // second row posts the keys and has another connection holding associate 3's rows.
        QTest::newRow("clicked") << "\n11\nv\n22\nv33\n" << false << false << "11,22,33";
        QTest::newRow("posted, rows held") << "\n11\nv\n22\nv33\n" << true << true << "11,22,33";
    }

    // Enter, a quantity, Enter, Down... typed at once on associate 3's
    // products of a confirmation already e-mailed: each quantity lands on the
    // product it was typed on, through the dialog and in place, past the
    // e-mail notice and the reload it brings, also while another station
    // holds the rows for a second; associate 5's lines stay.
    void teclasDeUmaVez()
    {
        QFETCH(QString, roteiro);
        QFETCH(bool, postadas);
        QFETCH(bool, linhasPresas);
        QFETCH(QString, porLinha);
        banco->run(QStringLiteral("Update pedconf Set EMAIL='S' Where CODASS=3"));
        // The flag given to ModalDriver here is also used in historicoDeEmails and
        // pedidoSemNenhumaResposta.
        ModalDriver driver(true);
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        // Products in grid order. The script's values are matched to them one by one, so both
        // lists must be the same length.
        const QStringList produtos = colunaGrade(w.PanelIte).split(u',');
        const QStringList valores = porLinha.split(u',');
        QCOMPARE(produtos.size(), valores.size());
        // Keyed by product number, so porProduto comes out in CODPRO order to match GROUP_CONCAT
        // ... Order By CODPRO. For example, grid order 101,102,103 with 11,22,33 gives
        // "101=11,102=22,103=33".
        QMap<int, QString> esperado;
        for (qsizetype i = 0; i < produtos.size(); ++i)
            esperado.insert(produtos.at(i).toInt(), valores.at(i));
        QStringList porProduto;
        for (auto i = esperado.cbegin(); i != esperado.cend(); ++i)
            porProduto << QStringLiteral("%1=%2").arg(i.key()).arg(i.value());
        // One associate's lines of order 153 as "product=quantity" pairs, ordered by product.
        const auto quantidades = [](int associado) {
            return banco->valor(QStringLiteral("Select GROUP_CONCAT(CONCAT(CODPRO, '=', QUANTIDADE) Order By CODPRO) from pedconf "
                                               "Where NROPED=153 and CODASS=%1")
                                    .arg(associado));
        };
        // Associate 5's lines before typing, compared again at the end.
        const QString intocado = quantidades(5);
        std::optional<LinhasPresas> presas;
        // A second connection locks associate 3's rows with For Update and holds them for 1000 ms,
        // the "second" of the test comment.
        if (linhasPresas)
            presas.emplace(*banco, QStringLiteral("Select CODPRO from pedconf Where NROPED=153 and CODASS=3 For Update"), 1000);
        QElapsedTimer relogio;
        relogio.start();
        if (postadas)
            postaTeclas(w.PanelIte->DBGrid1, roteiro);
        else
            clicaTeclas(w.PanelIte->DBGrid1, roteiro);
        // Waits up to 5000 ms for all three quantities to land, including any time the lock holds
        // the writes back.
        QTRY_COMPARE_WITH_TIMEOUT(quantidades(3), porProduto.join(u','), 5000);
        if (linhasPresas)
            QVERIFY2(relogio.elapsed() >= 900, qPrintable(QString::number(relogio.elapsed())));
        QCOMPARE(quantidades(5), intocado);
        // Nothing is left open: no quantity dialog, no in-place editor. The cursor is on the last
        // product and focus is back on the items grid.
        QVERIFY(!w.dialogoQuantidade());
        QVERIFY(!w.edicaoNaGrade());
        QCOMPARE(w.PanelIte->registro().valor(QStringLiteral("CODPRO")).toString(), produtos.last());
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.PanelIte->DBGrid1));
        // One notice: the corrections after the first find the mark cleared.
        QCOMPARE(driver.messages().size(), 1);
        QVERIFY(driver.messages().first().contains(QStringLiteral("e-mail")));
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where EMAIL='S'")), QStringLiteral("0"));
        QCOMPARE(driver.unanswered(), 0);
    }

    void apagaItemEConfirmacao()
    {
        ModalDriver driver;
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        QVERIFY(w.PanelIte->registro().localizaChave({153, 101, 3}));
        // Queues the answer to the delete question: true says yes.
        respondeExclusao(driver, true);
        // Deletes associate 3's current item 101, so its line count drops from 3 to 2 while 5
        // keeps 3.
        naoEntra(driver, [&] { w.ButApagar2Click(); });
        QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(CODASS, ':', COUNT(*)) from pedconf Group By CODASS Order By CODASS")),
                 QStringLiteral("3:2,5:3"));
        // Answering no leaves all five lines.
        respondeExclusao(driver, false);
        naoEntra(driver, [&] { w.ButApagarClick(); });
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("5"));
        // The header is located again on associate 3 before the second delete.
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        respondeExclusao(driver, true);
        // Yes on the header delete removes associate 3's whole confirmation; only associate 5 is
        // left, in the data and in the grid.
        naoEntra(driver, [&] { w.ButApagarClick(); });
        QCOMPARE(Valores(*banco, QStringLiteral("Select Distinct CODASS from pedconf")), QStringLiteral("5"));
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("CINCO"));
    }

    // A confirmation made by hand through both pickers, then a product added.
    // The pickers offer neither the central nor an offer not sent to the
    // associate.
    void confirmacaoFeitaAMao()
    {
        // The central, code 0, is added so that the associate picker can be seen to leave it out.
        banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (0, 'CENTRAL', 'CENTRA')"));
        // Order 155 is sent only to 3, 156 only to 4, and 157 is never sent.
        for (int pedido : {155, 156, 157})
            InserePedido(*banco, pedido, QStringLiteral("2026-12-11"), QStringLiteral("S"), {101});
        banco->run(QStringLiteral("Insert into pedftp (NROPED, CODASS) Values (155, 3), (156, 4)"));
        ModalDriver driver;
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        driver.thenDialog([](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormEscolheAssociado"));
            // The picker lists 5,12,4,3 and not the central 0.
            QCOMPARE(colunaGrade(filho<QTableView>(d, QStringLiteral("DBGrid1"))), QStringLiteral("5,12,4,3"));
            duploCliqueLinha(d, QStringLiteral("4"));
        });
        driver.thenDialog([](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormEscolhePedido"));
            // For associate 4 only 153 (sent to all) and 156 are offered; 155 and 157 are not.
            QCOMPARE(colunaGrade(filho<QTableView>(d, QStringLiteral("DBGrid1"))), QStringLiteral("153,156"));
            duploCliqueLinha(d, QStringLiteral("153"));
        });
        // The dialog itself, once both pickers have answered.
        driver.thenDialog([](QWidget *d) {
            // Both pickers' choices are shown in the new dialog, associate 4 with its name, before
            // OK is posted.
            QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfCentNovo"));
            QCOMPARE(texto(d, QStringLiteral("EditAssociado")), QStringLiteral("4"));
            QCOMPARE(filho<QLabel>(d, QStringLiteral("LabelAssociado"))->text(), QStringLiteral("MERCADO QUATRO"));
            QTimer::singleShot(0, d, [d] { clica(d, QStringLiteral("ButOK")); });
        });
        // Yes for the creation question, which the first message checks word for word.
        driver.answer(QMessageBox::Yes);
        naoEntra(driver, [&] { w.ButNovoClick(); });
        // Three lines copied from order 153, with total quantity 0, not e-mailed, and sent today.
        QTRY_COMPARE(banco->valor(QStringLiteral("Select CONCAT(COUNT(*), ':', SUM(QUANTIDADE), ':', MIN(EMAIL), ':', MIN(DTENVIO)) "
                                                 "from pedconf Where CODASS=4")),
                     QStringLiteral("3:0:N:") + hoje());
        QVERIFY(
            driver.messages().at(0).startsWith(QStringLiteral("Deseja Realmente criar confirmação do Pedido 153, para o Associado 4?")));

        // The same again: already confirmed.
        driver.clear();
        driver.thenDialog([](QWidget *d) { duploCliqueLinha(d, QStringLiteral("4")); });
        driver.thenDialog([](QWidget *d) { duploCliqueLinha(d, QStringLiteral("153")); });
        driver.thenDialog([](QWidget *d) {
            // OK first; the reject is posted on a later turn of the loop, so the dialog is closed
            // only after OK has been handled.
            QTimer::singleShot(0, d, [d] {
                clica(d, QStringLiteral("ButOK"));
                QTimer::singleShot(0, d, [d] { static_cast<QDialog *>(d)->reject(); });
            });
        });
        naoEntra(driver, [&] { w.ButNovoClick(); });
        QTRY_VERIFY(driver.messages().contains(QStringLiteral("Este Associado já Confirmou este Pedido!")));

        // A product of the supplier added to associate 4's confirmation.
        QVERIFY(w.PanelCab->registro().localizaChave({153, 4}));
        driver.thenDialog([](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfCentNovoItem"));
            // ButCapProduto opens the product picker, where 104 is chosen.
            QTimer::singleShot(0, d, [d] { clica(d, QStringLiteral("ButCapProduto")); });
        });
        driver.thenDialog([](QWidget *d) { duploCliqueLinha(d, QStringLiteral("104")); });
        driver.thenDialog([](QWidget *d) {
            // A negative quantity is refused first, naming the product.
            digita(d, QStringLiteral("EditQuantidade"), QStringLiteral("-7"));
            QTimer::singleShot(0, d, [d] {
                clica(d, QStringLiteral("ButOK"));
                digita(d, QStringLiteral("EditQuantidade"), QStringLiteral("7"));
                clica(d, QStringLiteral("ButOK"));
                QCOMPARE(texto(d, QStringLiteral("EditProduto")), QString());
                static_cast<QDialog *>(d)->reject();
            });
        });
        naoEntra(driver, [&] { w.ButNovo2Click(); });
        // The refusal names product and description and shows the quantity with three decimals and
        // a comma.
        QTRY_VERIFY(driver.messages().contains(QStringLiteral("A Quantidade do produto 104 - ACUCAR 1KG não pode ser negativa (-7,000).")));
        QTRY_COMPARE(banco->valor(QStringLiteral("Select CONCAT(QUANTIDADE, DESCRICAO) from pedconf Where CODASS=4 and CODPRO=104")),
                     QStringLiteral("7ACUCAR 1KG"));
        // The added product appears in the items grid alongside 153's three.
        QTRY_COMPARE(colunaGrade(w.PanelIte), QStringLiteral("104,101,103,102"));
    }

    // Another associate chosen after the offer: refused when the offer did
    // not go to it.
    void pedidoNaoEnviadoAoAssociado()
    {
        InserePedido(*banco, 155, QStringLiteral("2026-12-11"), QStringLiteral("S"), {101});
        banco->run(QStringLiteral("Insert into pedftp (NROPED, CODASS) Values (155, 3)"));
        ModalDriver driver;
        Console c(driver);
        // Associate 3 and order 155, which was sent only to 3, are picked first.
        driver.thenDialog([](QWidget *d) { duploCliqueLinha(d, QStringLiteral("3")); });
        driver.thenDialog([](QWidget *d) { duploCliqueLinha(d, QStringLiteral("155")); });
        // Inside the new dialog, the picker answer of 4 is queued before ButCapAssociado opens
        // that picker. The order stays 155, and OK is refused before the dialog is rejected.
        driver.thenDialog([&driver](QWidget *d) {
            driver.thenDialog([](QWidget *p) { duploCliqueLinha(p, QStringLiteral("4")); });
            QTimer::singleShot(0, d, [d] {
                clica(d, QStringLiteral("ButCapAssociado"));
                QCOMPARE(texto(d, QStringLiteral("EditPedido")), QStringLiteral("155"));
                clica(d, QStringLiteral("ButOK"));
                static_cast<QDialog *>(d)->reject();
            });
        });
        naoEntra(driver, [&] { c.w.ButNovoClick(); });
        QTRY_COMPARE(driver.messages(), QStringList{QStringLiteral("O Pedido 155 não foi enviado ao Associado 4!")});
        // The refusal saved nothing for order 155.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where NROPED=155")), QStringLiteral("0"));
    }

    // A confirmation with e-mails sent has a history, oldest e-mail first,
    // also once a correction has cleared its mark; one without has none.
    void historicoDeEmails_data()
    {
        QTest::addColumn<QString>("marca");
        QTest::newRow("enviada") << QStringLiteral("S");
        QTest::newRow("corrigida depois") << QStringLiteral("N");
    }
    void historicoDeEmails()
    {
        QFETCH(QString, marca);
        // Both mail tables are emptied so that only the two e-mails below exist.
        banco->run(QStringLiteral("Delete from pedmail"));
        banco->run(QStringLiteral("Delete from cadmail"));
        // With "N" the history must still show, so it is read from pedmail and not from the mark.
        banco->run(QStringLiteral("Update pedconf Set EMAIL='%1' Where CODASS=5").arg(marca));
        banco->run(QStringLiteral("Insert into cadmail (CODIGO, PARA, ASSUNTO, ANEXO, MENSSAGEM) Values "
                                  "(1, 'compras@alfa.com', 'PEDIDO 153', 'LINHA 1', 'Segue o pedido'), "
                                  "(2, 'vendas@alfa.com', 'PEDIDO 153 CORRIGIDO', 'LINHA 2', 'Segue a correção')"));
        // Rows are inserted newest first, so an oldest-first grid must come from ordering on date
        // and time.
        banco->run(QStringLiteral("Insert into pedmail (NROPED, CODASS, CODIGO, DATA, HORA) Values "
                                  "(153, 5, 2, '2026-12-16', '10:00:00'), (153, 5, 1, '2026-12-15', '18:00:00')"));
        ModalDriver driver(true);
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        // Associate 3 has no e-mails, so pressing the button directly must open no dialog.
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        w.ButVerEmailsClick();
        QCOMPARE(driver.unanswered(), 0);
        QVERIFY(w.PanelCab->registro().localizaChave({153, 5}));
        // For 5 the grid shows two e-mails; the first, with its address, subject and message, is
        // the one of 2026-12-15.
        driver.thenDialog([](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfCentEmail"));
            const auto *grade = filho<QTableWidget>(d, QStringLiteral("DBGrid1"));
            QCOMPARE(grade->rowCount(), 2);
            QCOMPARE(grade->item(0, 2)->text(), QStringLiteral("compras@alfa.com"));
            QCOMPARE(texto(d, QStringLiteral("EditAssunto")), QStringLiteral("PEDIDO 153"));
            QCOMPARE(filho<QPlainTextEdit>(d, QStringLiteral("MemoMensagem"))->toPlainText(), QStringLiteral("Segue o pedido"));
            static_cast<QDialog *>(d)->reject();
        });
        naoEntra(driver, [&] { w.ButVerEmailsClick(); });
    }

    // An offer sent that nobody has answered is listed on its own row, so
    // that its associates can be called; excluded associates are not.
    void pedidoSemNenhumaResposta()
    {
        const QString hojeSql = hoje();
        InserePedido(*banco, 154, QStringLiteral("2026-12-11"), QStringLiteral("S"), {101});
        InserePedido(*banco, 155, QStringLiteral("2026-12-11"), QStringLiteral("S"), {101});
        // 156 is dated in January, the row the default period leaves out.
        InserePedido(*banco, 156, QStringLiteral("2026-01-11"), QStringLiteral("S"), {101});
        // 154 went to all today with a validity date, 155 went to 3 only, and 156 was sent in
        // January.
        banco->run(QStringLiteral("Insert into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                                  "(154, 0, '%1', '08:00:00', '2026-12-30', '18:00:00'), (155, 3, '%1', '08:00:00', NULL, NULL), "
                                  "(156, 0, '2026-01-11', '08:00:00', NULL, NULL)")
                       .arg(hojeSql));
        // Excluded before the offers, so 12 is left out of the unanswered counts.
        banco->run(QStringLiteral("Update cadass Set DTEXCLUSAO='2026-11-30' Where CODIGO=12"));
        ModalDriver driver(true);
        Console c(driver);
        TFormPedidosConfCent &w = c.w;
        // Associate 4 still to call; 12 has left the group.
        QVERIFY(w.PanelCab->registro().localizaChave({153, 3}));
        // For 153 only associate 4 is left, since 3 and 5 answered and 12 has left.
        QCOMPARE(w.LabelSemResposta->text(), QStringLiteral("Sem resposta: 1"));
        // Two confirmations of 153, and 154 and 155 unanswered; 156 was sent before the period.
        QCOMPARE(w.PanelCab->registro().contagem(), 4);
        // An unanswered offer's row has associate 0. It shows the supplier's name, no
        // abbreviation, the offer's validity, and no items.
        QVERIFY(w.PanelCab->registro().localizaChave({154, 0}));
        QCOMPARE(w.PanelCab->registro().texto(QStringLiteral("NOME")), QStringLiteral("ALFA DISTRIBUIDORA"));
        QCOMPARE(w.PanelCab->registro().texto(QStringLiteral("ABREV")), QString());
        QCOMPARE(w.PanelCab->registro().valor(QStringLiteral("DTVALID")).toDate(), QDate(2026, 12, 30));
        QCOMPARE(w.PanelIte->registro().contagem(), 0);
        // 154 went to all, so 3, 4 and 5 count; 12 does not.
        QCOMPARE(w.LabelSemResposta->text(), QStringLiteral("Sem resposta: 3"));
        QVERIFY(w.PanelCab->registro().localizaChave({155, 0}));
        QCOMPARE(w.LabelSemResposta->text(), QStringLiteral("Sem resposta: 1"));
        // The unanswered list for 155 holds its single associate, TRES.
        driver.thenDialog([](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfCentSemResposta"));
            const auto *grade = filho<QTableWidget>(d, QStringLiteral("DBGrid1"));
            QCOMPARE(grade->rowCount(), 1);
            QCOMPARE(grade->item(0, 1)->text(), QStringLiteral("TRES"));
            static_cast<QDialog *>(d)->reject();
        });
        naoEntra(driver, [&] { w.LabelSemRespostaClick(); });
        // Not a confirmation: nothing to delete or add to.
        w.ButApagarClick();
        w.ButNovo2Click();
        QCOMPARE(driver.unanswered(), 0);

        // Only associate 3 was sent 155; 154 went to all.
        w.ComboBoxAssociado->setCurrentIndex(w.ComboBoxAssociado->findText(QStringLiteral("0000004"), Qt::MatchStartsWith));
        QCOMPARE(colunaGrade(w.PanelCab, 1), QStringLiteral("154"));
        w.ComboBoxAssociado->setCurrentIndex(w.ComboBoxAssociado->findText(QStringLiteral("0000003"), Qt::MatchStartsWith));
        QCOMPARE(colunaGrade(w.PanelCab, 1), QStringLiteral("154,155,153"));
        w.ComboBoxPeriodo->setCurrentText(QStringLiteral("Todo Período"));
        QCOMPARE(colunaGrade(w.PanelCab, 1), QStringLiteral("154,155,153,156"));
        w.ComboBoxPeriodo->setCurrentText(QStringLiteral("Hoje"));
        QCOMPARE(colunaGrade(w.PanelCab, 1), QStringLiteral("154,155,153"));
    }

    void listagemAindaNaoDisponivel()
    {
        ModalDriver driver;
        Console c(driver);
        // The listing button only tells that it is unavailable.
        naoEntra(driver, [&] { clica(&c.w, QStringLiteral("ButListagem")); });
        QTRY_COMPARE(driver.messages(), QStringList{QStringLiteral("Esta função não está disponível nesta versão do programa.")});
        // The click leaves the session's current order at 153.
        QCOMPARE(banco->dmp->Sessao.PedidoAtual, 153);
    }

    // Closing always offers the clean-up.
    void fecharOfereceManutencao()
    {
        ModalDriver driver;
        Console c(driver);
        QString vista;
        // Records which dialog closing opens, then cancels it.
        driver.thenDialog([&vista](QWidget *d) {
            vista = d->objectName();
            clica(d, QStringLiteral("ButCancelar"));
        });
        naoEntra(driver, [&] { c.w.close(); });
        QCOMPARE(vista, QStringLiteral("TFormPedidosConfCentManut"));
        // Cancelling the clean-up still lets the console close.
        QTRY_VERIFY(!c.w.isVisible());
    }
};

VEXA_TEST_MAIN(TstPedidosConfCent)
#include "tst_pedidosconfcent.moc"
