// The distribution window and its selection dialogs, driven as a user does,
// against the real servers.
#include "distribution/DistribuicaoPedidos.h"
#include "distribution/UFormPedidosEnviar.h"
#include "distribution/UFormPedidosEnviarSeleciona.h"
#include "foundation/Cifras.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

// Each slot drives TFormPedidosEnviar or one of its selection dialogs. QtTest calls init before
// every slot, so each slot starts from the same stores and the same two orders.
class TstPedidosEnviar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void enviaParaTodos();
    void recusasDeDataEHora();
    void reenvioListaSoQuemFalta();
    void selecaoDePedidos();
    void paginaDeHoraCalada();

private:
    QString prepara(const QString &data, const QString &hora);
    // Replaced in each init; the unique_ptr releases the previous test's database when the new one
    // is assigned.
    std::unique_ptr<BancoTeste> banco;
};

void TstPedidosEnviar::init()
{
    VEXA_PREPARA(banco, std::make_unique<BancoTeste>());
    ChaveTrocaTeste(banco->inst.dir());
    // Signing is set to required, and enviaParaTodos expects a .sig file beside the sent order.
    banco->dmp->Settings.assinaturaTroca = InstallSettings::Assinatura::Obrigatoria;
    PreparaFornecedores(*banco);
    // cadass is emptied before the four rows go in, so the associate codes the tests see are
    // exactly 0 (the central) and the stores 1 to 3.
    VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from cadass"));
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (0, 'CENTRAL', 'CENT'), "
                              "(1, 'LOJA UM', 'UM'), (2, 'LOJA DOIS', 'DOIS'), (3, 'LOJA TRES', 'TRES')"));
    // Both orders are dated today. This is why PeriodoEnvio "Hoje" in selecaoDePedidos counts two
    // orders: 153 with two products and 154 with one.
    InserePedido(*banco, 153, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("N"), {101, 102});
    InserePedido(*banco, 154, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("N"), {103});
}

// The exchange area and a time page showing `data` `hora`; the area's folder.
QString TstPedidosEnviar::prepara(const QString &data, const QString &hora)
{
    TestFtp &ftp = TestFtp::shared();
    // Each call gets a fresh folder, so a file listing of it shows only what the current test
    // sent.
    const QString pasta = ftp.newFolder(QStringLiteral("janela"));
    platform::Query q(*banco->fora);
    // The Update has no Where, so it sets every genpar row. URLHORA points at the shared time
    // page, which serves the date and hour the window then reports as the server's.
    q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH=:p, USER=:u, PASS=:s, SEQUENCIA=1, URLHORA=:h"));
    q.param(QStringLiteral("f")).setText(ftp.hostPort());
    q.param(QStringLiteral("p")).setText(pasta);
    q.param(QStringLiteral("u")).setText(TestFtp::user());
    // The password is stored through CriptografaTexto with the install's text key, not as plain
    // text.
    q.param(QStringLiteral("s"))
        .setText(CriptografaTexto(QStringLiteral("C"), TestFtp::password(), banco->dmp->Settings.chaves.chaveTexto));
    q.param(QStringLiteral("h")).setText(TestTimePage::shared().url(data, hora));
    q.execSql();
    banco->dmp->Sessao.Filial = QStringLiteral("0000");   // the central
    banco->dmp->Sessao.DirDadosMySQL = banco->inst.dir();
    // Returns the folder's path on disk under the test server's root, so tests can list the sent
    // files.
    return QDir(ftp.root()).filePath(pasta);
}

void TstPedidosEnviar::enviaParaTodos()
{
    const QString pasta = prepara(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N"));
    banco->dmp->Sessao.PedidoAtual = 153;
    banco->dmp->Sessao.PeriodoEnvio.clear();
    TFormPedidosEnviar janela(*banco->dmp);
    janela.show();
    // With PeriodoEnvio empty, the option to send several orders is expected to be disabled.
    QVERIFY(!janela.RadioSequencia->isEnabled());
    // The current order is shown padded to seven digits: 153 becomes "0000153".
    QCOMPARE(janela.EditNroPed->text(), QStringLiteral("0000153"));
    // The validity 20/12/26 18:00:00 is later than the page's 15/12/26 17:00:00, so no date
    // refusal comes up.
    janela.EditDtValidade->setText(QStringLiteral("20/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("18:00:00"));

    ModalDriver driver;
    // Queued before ButEnviarClick because the associate dialog opens modally inside that call.
    // Leaving RadioTodos checked sends to every store.
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TFormPedidosEnviarSelecionaAssociado *>(w);
        QVERIFY(d);
        QVERIFY(d->RadioTodos->isChecked());
        d->ButContinuar->click();
    });
    driver.answer(QMessageBox::Yes);
    janela.ButEnviarClick();
    // Exactly two boxes appear: the confirmation, which quotes the server date and hour, and then
    // the success box.
    QCOMPARE(driver.messages().size(), 2);
    QVERIFY(driver.messages()[0].startsWith(QStringLiteral("Confirme a Data e Hora antes de Continuar: 15/12/26. 17:00:00.")));
    QVERIFY(driver.messages()[0].contains(QStringLiteral("Deseja Realmente enviar este Pedido?")));
    QCOMPARE(driver.messages()[1], QStringLiteral("Pedido enviado com Sucesso!\n") + TextoPedidosEnviados({153}, janela.AssociadosEnvio));
    QVERIFY(driver.messages()[1].endsWith(QStringLiteral(" associados.")));
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    // The folder holds only the order file and its signature.
    QCOMPARE(QDir(pasta).entryList(QDir::Files),
             QStringList({QStringLiteral("P001261215001.0000"), QStringLiteral("P001261215001.0000.sig")}));
    // Sending to all stores records associate code 0 for the order.
    QCOMPARE(banco->valor(QStringLiteral("Select CODASS from pedftp Where NROPED=153")), QStringLiteral("0"));
}

void TstPedidosEnviar::recusasDeDataEHora()
{
    const QString pasta = prepara(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N"));
    banco->dmp->Sessao.PedidoAtual = 153;
    banco->dmp->Sessao.PeriodoEnvio.clear();
    TFormPedidosEnviar janela(*banco->dmp);
    janela.show();
    ModalDriver driver;
    // Day 32 does not exist, so the date check refuses before anything else.
    janela.EditDtValidade->setText(QStringLiteral("32/12/26"));
    janela.ButEnviarClick();
    // value(0) yields an empty string when no box appeared, so a missing message fails the compare
    // instead of reading out of range.
    QCOMPARE(driver.messages().value(0), QStringLiteral("Preencha o campo Validade com uma data válida!"));

    driver.clear();
    // The same date and hour as the server is refused: the hour must be strictly later.
    janela.EditDtValidade->setText(QStringLiteral("15/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("17:00:00"));
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TFormPedidosEnviarSelecionaAssociado *>(w);
        d->RadioSeleciona->click();
        d->ButSelecionarTodos->click();
        d->ButContinuar->click();
    });
    janela.ButEnviarClick();
    // The associate dialog has already run at this point, because AssociadosEnvio is filled even
    // though the hour is refused.
    QCOMPARE(driver.messages().value(0), QStringLiteral("Preencha o campo Hora com uma hora superior a 17:00:00!"));
    // The choice is kept; the central's own row (0) is never a target.
    QCOMPARE(janela.AssociadosEnvio, QList<int>({1, 2, 3}));

    driver.clear();
    // An earlier day is refused even with a late hour, because the date is compared first.
    janela.EditDtValidade->setText(QStringLiteral("14/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("23:00:00"));
    janela.ButEnviarClick();
    QCOMPARE(driver.messages().value(0), QStringLiteral("Preencha o campo Validade com uma data superior ou igual a: 15/12/26!"));
    // A later day with an earlier hour is accepted; No to the question sends nothing.
    driver.clear();
    janela.EditDtValidade->setText(QStringLiteral("16/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("08:00:00"));
    // No to the confirmation leaves the window open and writes neither a file nor a pedftp row.
    driver.answer(QMessageBox::No);
    janela.ButEnviarClick();
    QVERIFY(driver.messages().value(0).startsWith(QStringLiteral("Confirme a Data e Hora")));
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedftp")), QStringLiteral("0"));
    QVERIFY(janela.isVisible());

    // A time page that cannot be read: the failure box, nothing sent.
    banco->run(QStringLiteral("Update genpar Set URLHORA='%1'").arg(TestTimePage::shared().urlWithoutMarkers()));
    driver.clear();
    janela.ButEnviarClick();
    QVERIFY(driver.messages().value(0).startsWith(QStringLiteral("Não foi possível estabelecer conexão!")));
    QVERIFY(driver.messages().value(0).contains(QStringLiteral("Suporte Técnico: ")));
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedftp")), QStringLiteral("0"));
}

void TstPedidosEnviar::reenvioListaSoQuemFalta()
{
    prepara(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N"));
    // Store 2 already has a row for order 153, so it must be left out of the list and RadioTodos
    // disabled.
    banco->run(QStringLiteral("Insert Into pedftp (NROPED, CODASS, DATA, HORA) Values (153, 2, '2026-12-15', '10:00:00')"));
    banco->dmp->Sessao.PedidoAtual = 153;
    QList<int> escolhidos;
    TFormPedidosEnviarSelecionaAssociado dialogo(*banco->dmp, escolhidos);
    dialogo.show();
    QVERIFY(!dialogo.RadioTodos->isEnabled());
    QVERIFY(dialogo.RadioSeleciona->isChecked());
    auto *modelo = dialogo.DBGridSeleciona->model();
    QStringList codigos;
    for (int i = 0; i < modelo->rowCount(); ++i)
        codigos << modelo->index(i, 0).data().toString();
    // The grid still lists code 0 along with 1 and 3.
    QCOMPARE(codigos, QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")}));

    // Nobody marked: refused and the dialog stays.
    ModalDriver driver;
    dialogo.ButContinuar->click();
    QVERIFY(driver.messages().value(0).startsWith(QStringLiteral("Você deve selecionar no mínimo um Associado!")));
    QVERIFY(dialogo.isVisible());
    // Row 2 is code 3. Ctrl+F2 marks it, and column 3 then reads "Sim".
    dialogo.DBGridSeleciona->setCurrentIndex(modelo->index(2, 0));
    QTest::keyClick(dialogo.DBGridSeleciona, Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(modelo->index(2, 3).data().toString(), QStringLiteral("Sim"));
    dialogo.ButContinuar->click();
    // escolhidos is passed by reference and receives only the marked codes.
    QCOMPARE(escolhidos, QList<int>({3}));
}

void TstPedidosEnviar::selecaoDePedidos()
{
    prepara(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N"));
    banco->dmp->Sessao.PedidoAtual = 153;
    banco->dmp->Sessao.PeriodoEnvio = QStringLiteral("Hoje");
    TFormPedidosEnviar janela(*banco->dmp);
    janela.show();
    // With "Hoje", both of today's orders are counted, padded to four digits.
    QCOMPARE(janela.LabelPedidos->text(), QStringLiteral("(0002 Pedidos)"));
    QCOMPARE(janela.RadioSequencia->text(), QStringLiteral("Enviar Pedidos de:"));
    janela.RadioSequencia->click();

    ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TFormPedidosEnviarSeleciona *>(w);
        QVERIFY(d);
        auto *modelo = d->DBGrid1->model();
        // Ctrl+F2 toggles a mark. The rows start marked, so this loop leaves none marked, which is
        // why the first ButFechar is refused.
        for (int i = 0; i < modelo->rowCount(); ++i) {
            d->DBGrid1->setCurrentIndex(modelo->index(i, 0));
            QTest::keyClick(d->DBGrid1, Qt::Key_F2, Qt::ControlModifier);
        }
        // Closed from outside the driver, so that its refusal box is answered.
        QTimer::singleShot(0, d, [d, modelo] {
            d->ButFechar->click();   // nothing marked: refused
            QVERIFY(d->isVisible());
            d->DBGrid1->setCurrentIndex(modelo->index(1, 0));
            QTest::keyClick(d->DBGrid1, Qt::Key_F2, Qt::ControlModifier);
            d->ButFechar->click();
        });
    });
    janela.ButPedidosClick();
    // The refusal box is caught by the driver even though it came from the timer's callback.
    QCOMPARE(driver.messages().value(0), QStringLiteral("Você deve enviar no mínimo um Pedido!"));
    // Only row 1 was marked again, so one order remains selected.
    QCOMPARE(janela.LabelPedidos->text(), QStringLiteral("(0001 Pedidos)"));
}

// A time page that accepts and never answers: the window goes on while it
// waits, its "Aguarde..." box cancels the wait, and nothing is sent.
void TstPedidosEnviar::paginaDeHoraCalada()
{
    const QString pasta = prepara(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N"));
    // The server listens but never replies, so reading the time page hangs until the wait is
    // cancelled.
    QTcpServer calada;
    QVERIFY(calada.listen(QHostAddress::LocalHost));
    banco->run(QStringLiteral("Update genpar Set URLHORA='http://127.0.0.1:%1/'").arg(calada.serverPort()));
    banco->dmp->Sessao.PedidoAtual = 153;
    banco->dmp->Sessao.PeriodoEnvio.clear();
    TFormPedidosEnviar janela(*banco->dmp);
    janela.show();
    janela.EditDtValidade->setText(QStringLiteral("16/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("08:00:00"));
    // The 50 ms ticks prove the event loop keeps running during the wait. At least five ticks must
    // fit before the cancel at 600 ms.
    int tiques = 0;
    QTimer relogio;
    connect(&relogio, &QTimer::timeout, [&tiques] { ++tiques; });
    relogio.start(50);
    // After 600 ms the callback finds the box by its object name and clicks its only button, which
    // cancels the wait.
    QTimer::singleShot(600, &janela, [&janela] {
        auto *caixa = janela.findChild<QProgressDialog *>(QStringLiteral("CaixaAguarde"));
        if (caixa && caixa->isVisible())
            caixa->findChild<QPushButton *>()->click();
    });
    ModalDriver driver;
    driver.then([](QWidget *w) {
        auto *d = qobject_cast<TFormPedidosEnviarSelecionaAssociado *>(w);
        d->RadioSeleciona->click();
        d->ButSelecionarTodos->click();
        d->ButContinuar->click();
    });
    QElapsedTimer espera;
    espera.start();
    janela.ButEnviarClick();
    // A cancelled wait shows no box at all, unlike the unreadable page in recusasDeDataEHora.
    QCOMPARE(driver.messages(), QStringList());
    // Finishing well under 3000 ms shows that the cancel ended the wait, not some network timeout.
    QVERIFY2(espera.elapsed() < 3000, qPrintable(QString::number(espera.elapsed())));
    QVERIFY(tiques >= 5);
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedftp")), QStringLiteral("0"));
    QVERIFY(janela.isVisible());
}

VEXA_TEST_MAIN(TstPedidosEnviar)
#include "tst_pedidosenviar.moc"
