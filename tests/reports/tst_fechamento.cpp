/*
 * Exercises the closing of offers whose last deadline has passed, against a test database and a
 * local SMTP server shared by the whole run. initTestCase points the genpar mail settings at that
 * server once. init then empties the tables and the server and inserts the same five offers before
 * every test, so each test starts from identical data. The tests drive EncerraPedidosVencidos,
 * FechaPedidosVencidos, EnviaPedidoEncerrado and the TFormPedidosEncerrados window. They check the
 * outcome through pedfech's SITUACAO, the result lists, the count of received messages and the
 * cadmail rows.
 */
#include "foundation/Cifras.h"
#include "foundation/UDMPrincipal.h"
#include "reports/FechamentoPedidos.h"
#include "reports/UFormPedidosEncerrados.h"
#include "tests/reports/DadosListagem.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

// The close of an offer after its deadline: when it closes, what waits for
// the operator, and that a supplier is mailed once.
class TstFechamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void encerraDepoisDoUltimoPrazoEDaFolga();
    void envioAutomaticoSoDoQueNadaRetem_data();
    void envioAutomaticoSoDoQueNadaRetem();
    void nadaEnviadoDuasVezes();
    void retidoLiberadoEnviaNaProximaVez();
    void semEnvioAutomaticoTudoEspera();
    void servidorForaDoArTentaDeNovo();
    void janelaEnviaComUmClique();

private:
    // Reads the closing state pedfech records for an offer; the tests expect "R" while an offer
    // waits for review, "E" once mailed and "N" for offer 4, which had nothing confirmed.
    QString situacao(int nroPed) { return banco_->valor(QStringLiteral("Select SITUACAO from pedfech Where NROPED=%1").arg(nroPed)); }
    // Counts the messages the shared SMTP server has received since init cleared it.
    int mensagens() { return static_cast<int>(TestSmtp::shared().messages().size()); }

    // Built once in initTestCase and kept for every test; init resets only the tables these tests
    // touch.
    std::unique_ptr<BancoTeste> banco_;
    // Replaced in every init, which deletes the previous test's directory; its path becomes the
    // session's temporary folder.
    std::unique_ptr<QTemporaryDir> temp_;
};

// The last deadline of offer 1 is 13/03 12:00 (a second send); offers 2 to
// 4 close at 12/03 17:00; offer 5 is still open.
const QDateTime kAntesDaFolga(QDate(2026, 3, 13), QTime(12, 10));
// Offer 1's last deadline, 12:00, is 10 minutes past at kAntesDaFolga and 16 minutes past at
// kDepois, and only the second closes it, so the grace after a deadline is over 10 minutes and at
// most 16; kDepois is past every deadline except offer 5's.
const QDateTime kDepois(QDate(2026, 3, 13), QTime(12, 16));

void TstFechamento::initTestCase()
{
    VEXA_PREPARA(banco_, std::make_unique<BancoTeste>());
    TDMP &dmp = *banco_->dmp;
    dmp.Settings.emailTextoSimples = true;
    // Every send goes to the local test server on its own port; the password is stored as
    // CriptografaTexto produces it with the settings' text key.
    banco_->run(QStringLiteral("Update genpar Set EMAILHOST='127.0.0.1', EMAILPORT=%1, EMAILUSER='%2', EMAILPASS='%3', "
                               "EMAIL='central@grupo.com.br', EMAILASS='Pedido da Central', EMAILMENS='Segue o pedido.'")
                    .arg(TestSmtp::shared().port())
                    .arg(TestSmtp::user(), CriptografaTexto("C", TestSmtp::password(), dmp.Settings.chaves.chaveTexto)));
}

void TstFechamento::init()
{
    // Messages left over from the previous test would otherwise add to mensagens().
    TestSmtp::shared().clear();
    // Every table the closing reads or writes is emptied, so an offer closed or mailed in one test
    // does not carry into the next.
    for (const char *t : {"pedconf", "comfor", "cadmail", "pedmail", "pedcab", "pedftp", "pedfech", "pedrec", "pedpend"})
        VEXA_VERIFY_SQL(*banco_, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
    temp_ = std::make_unique<QTemporaryDir>();
    banco_->dmp->Sessao.DirTemporario = temp_->path();
    // ALFA has an address and BETA an empty one; offer 3 belongs to BETA and so can never be
    // mailed.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', 'vendas@alfa.com.br'), "
                                            "(20, 'BETA', '')"));
    // Offers 1, 2, 4 and 5 go to supplier 10, offer 3 to supplier 20; DATA here comes back as the
    // closed offer's data.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, ENVIADO) Values (1, '2026-03-10', 10, 'S'), "
                                            "(2, '2026-03-10', 10, 'S'), (3, '2026-03-10', 20, 'S'), (4, '2026-03-10', 10, 'S'), "
                                            "(5, '2026-03-10', 10, 'S')"));
    // Offer 1 has two sends, and the results show the closing waits for the later one, 13/03
    // 12:00, not the first one's 12/03 17:00.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Insert into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                                            "(1, 0, '2026-03-10', '09:00', '2026-03-12', '17:00'), "
                                            "(1, 2, '2026-03-11', '09:00', '2026-03-13', '12:00'), "
                                            "(2, 0, '2026-03-10', '09:00', '2026-03-12', '17:00'), "
                                            "(3, 0, '2026-03-10', '09:00', '2026-03-12', '17:00'), "
                                            "(4, 0, '2026-03-10', '09:00', '2026-03-12', '17:00'), "
                                            "(5, 0, '2026-03-10', '09:00', '2026-03-20', '17:00')"));
    // Offer 4: no store confirmed a quantity.
    for (const auto &[ped, forn, ass] :
         {std::tuple{1, 10, 1}, std::tuple{1, 10, 2}, std::tuple{2, 10, 1}, std::tuple{3, 20, 1}, std::tuple{5, 10, 1}}) {
        // Offer 1 gets two confirmations, CODASS 1 and 2, which is why two of its pedconf rows are
        // later marked as mailed; each offer's product code is 100 plus its number.
        Confirmacao c;
        c.nroPed = ped;
        c.codFor = forn;
        c.codAss = ass;
        c.codPro = 100 + ped;
        InsereConfirmacao(*banco_, c);
    }
}

void TstFechamento::encerraDepoisDoUltimoPrazoEDaFolga()
{
    TDMP &dmp = *banco_->dmp;
    // At 13/03 12:10 offers 2 to 4 are well past 12/03 17:00 and come back in ascending number.
    QList<qint64> encerrados;
    for (const PedidoEncerrado &p : EncerraPedidosVencidos(dmp, kAntesDaFolga))
        encerrados << p.nroPed;
    QCOMPARE(encerrados, (QList<qint64>{2, 3, 4}));
    // Offer 4 closes too, but with nothing confirmed it is recorded as "N" and not held for
    // review.
    QCOMPARE(situacao(4), QStringLiteral("N"));
    QCOMPARE(situacao(2), QStringLiteral("R"));

    // Offers already closed are not returned again: only offer 1, now 16 minutes past its
    // deadline, closes.
    const QList<PedidoEncerrado> depois = EncerraPedidosVencidos(dmp, kDepois);
    QCOMPARE(depois.size(), 1);
    QCOMPARE(depois.front().nroPed, 1);
    // prazo is the last deadline, not the first send's, and data is pedcab's DATA.
    QCOMPARE(depois.front().prazo, QDateTime(QDate(2026, 3, 13), QTime(12, 0)));
    QCOMPARE(depois.front().data, QDate(2026, 3, 10));
    QCOMPARE(depois.front().email, QStringLiteral("vendas@alfa.com.br"));
    // A run a day later finds nothing left to close.
    QVERIFY(EncerraPedidosVencidos(dmp, kDepois.addDays(1)).isEmpty());
    // Offer 5, due on 20/03, has no pedfech row at all.
    QCOMPARE(situacao(5), QStringLiteral("<nenhuma>"));
    // Only those waiting for review are listed: offer 4 has nothing to send.
    QCOMPARE(PedidosEncerrados(dmp).size(), 3);
    // Passing true also lists offer 4.
    QCOMPARE(PedidosEncerrados(dmp, true).size(), 4);
}

void TstFechamento::envioAutomaticoSoDoQueNadaRetem_data()
{
    // preparo is SQL run before the closing, and motivo is the reason offer 1 is expected to wait
    // with; both empty mean offer 1 should be mailed.
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("nada retido") << QString() << QString();
    // A held file for offer 1, SITUACAO 'P', keeps it out of the automatic send.
    QTest::newRow("arquivo retido") << QStringLiteral("Insert into pedpend (ARQUIVO, HASH, NROPED, CODASS, TAMANHO, MOMENTO, SITUACAO) "
                                                      "Values ('Conf0010000001.0003', 'h', 1, 3, 10, Now(), 'P')")
                                    << QStringLiteral("1 confirmação retida para o operador");
    // A pedmail row for offer 1 counts as a mail already sent to its supplier.
    QTest::newRow("já enviado antes") << QStringLiteral("Insert into pedmail (NROPED, CODASS, CODIGO) Values (1, 1, 7)")
                                      << QStringLiteral("o fornecedor já recebeu e-mail deste pedido");
}

void TstFechamento::envioAutomaticoSoDoQueNadaRetem()
{
    QFETCH(QString, preparo);
    QFETCH(QString, motivo);
    if (!preparo.isEmpty())
        VEXA_VERIFY_SQL(*banco_, preparo);
    // At kDepois all four due offers close in one run, with automatic sending on.
    const ResultadoFechamento r = FechaPedidosVencidos(*banco_->dmp, kDepois, true);
    // Holding an offer back is not a failure, so falhas must stay empty in every row.
    QVERIFY2(r.falhas.isEmpty(), qPrintable(r.falhas.join(u'\n')));
    // Offer 3's supplier has no address: it always waits.
    QVERIFY(r.aguardando.contains(QStringLiteral("Pedido 0000003: aguardando revisão (fornecedor sem endereço de e-mail)")));
    if (motivo.isEmpty()) {
        // Both of offer 1's confirmations are marked as mailed once it is sent.
        QCOMPARE(situacao(1), QStringLiteral("E"));
        QVERIFY(r.enviados.contains(QStringLiteral("Pedido 0000001: enviado a ALFA (vendas@alfa.com.br)")));
        QCOMPARE(banco_->valor(QStringLiteral("Select Count(*) from pedconf Where NROPED=1 and EMAIL='S'")), QStringLiteral("2"));
    } else {
        QCOMPARE(situacao(1), QStringLiteral("R"));
        QVERIFY2(r.aguardando.contains(QStringLiteral("Pedido 0000001: aguardando revisão (%1)").arg(motivo)),
                 qPrintable(r.aguardando.join(u'\n')));
        // The reason shown to the operator is also stored in pedfech.
        QCOMPARE(banco_->valor(QStringLiteral("Select MOTIVO from pedfech Where NROPED=1")), motivo);
    }
    // Offers 1 and 2 share the supplier; each offer is its own mail.
    QCOMPARE(mensagens(), motivo.isEmpty() ? 2 : 1);
}

void TstFechamento::nadaEnviadoDuasVezes()
{
    TDMP &dmp = *banco_->dmp;
    // The first run mails offers 1 and 2.
    FechaPedidosVencidos(dmp, kDepois, true);
    QCOMPARE(mensagens(), 2);
    // Fifteen minutes later the same offers are not sent again.
    const ResultadoFechamento r = FechaPedidosVencidos(dmp, kDepois.addSecs(900), true);
    QVERIFY(r.enviados.isEmpty());
    QCOMPARE(mensagens(), 2);
    QString erro;
    // A manual send of an offer already mailed still returns true, yet sends nothing.
    QVERIFY(EnviaPedidoEncerrado(dmp, 1, &erro));
    QCOMPARE(mensagens(), 2);
    // cadmail holds one row per message actually sent.
    QCOMPARE(banco_->valor(QStringLiteral("Select Count(*) from cadmail")), QStringLiteral("2"));
}

void TstFechamento::retidoLiberadoEnviaNaProximaVez()
{
    TDMP &dmp = *banco_->dmp;
    // Offer 2 gets a held file, so the first run only closes it.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Insert into pedpend (ARQUIVO, HASH, NROPED, CODASS, TAMANHO, MOMENTO, SITUACAO) "
                                            "Values ('Conf0010000002.0003', 'h', 2, 3, 10, Now(), 'P')"));
    FechaPedidosVencidos(dmp, kDepois, true);
    QCOMPARE(situacao(2), QStringLiteral("R"));
    // The operator accepted the held file in the console.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Update pedpend Set SITUACAO='A'"));
    // The next run takes up the offers still waiting and, with nothing held any more, mails offer
    // 2.
    const ResultadoFechamento r = FechaPedidosVencidos(dmp, kDepois.addSecs(900), true);
    QVERIFY(r.enviados.contains(QStringLiteral("Pedido 0000002: enviado a ALFA (vendas@alfa.com.br)")));
    QCOMPARE(situacao(2), QStringLiteral("E"));
}

void TstFechamento::semEnvioAutomaticoTudoEspera()
{
    TDMP &dmp = *banco_->dmp;
    // With automatic sending off, all four offers close and three wait (1, 2 and 3; offer 4 has
    // nothing to send); no mail goes out.
    const ResultadoFechamento r = FechaPedidosVencidos(dmp, kDepois, false);
    QCOMPARE(r.encerrados.size(), 4);
    QCOMPARE(r.aguardando.size(), 3);
    QVERIFY(r.enviados.isEmpty());
    QCOMPARE(mensagens(), 0);
    // The operator sends; an offer with nothing confirmed is refused by name.
    QString erro;
    // A manual send mails exactly one message, for offer 2.
    QVERIFY2(EnviaPedidoEncerrado(dmp, 2, &erro), qPrintable(erro));
    QCOMPARE(mensagens(), 1);
    QVERIFY(!EnviaPedidoEncerrado(dmp, 4, &erro));
    QCOMPARE(erro, QStringLiteral("O Pedido 0000004 não tem quantidades confirmadas: não há o que enviar."));
    // Offer 5 is refused because it never closed.
    QVERIFY(!EnviaPedidoEncerrado(dmp, 5, &erro));
    QCOMPARE(erro, QStringLiteral("O Pedido 0000005 não está encerrado."));
    // Offer 3 fails on its supplier's empty address and stays waiting.
    QVERIFY(!EnviaPedidoEncerrado(dmp, 3, &erro));
    QVERIFY2(erro.contains(QStringLiteral("Fornecedor sem endereço de e-mail.")), qPrintable(erro));
    QCOMPARE(situacao(3), QStringLiteral("R"));
}

// The mail server down: the run names the offer and the cause, the offer
// waits, and the next run with the server back mails it once.
void TstFechamento::servidorForaDoArTentaDeNovo()
{
    TDMP &dmp = *banco_->dmp;
    // The working port is kept so it can be restored after the failing run.
    const QString porta = banco_->valor(QStringLiteral("Select EMAILPORT from genpar"));
    {
        // A second test server is started only to get a port, then stopped, so nothing listens
        // there when the closing runs.
        TestSmtp fora;
        const unsigned livre = fora.port();
        fora.stop();
        VEXA_VERIFY_SQL(*banco_, QStringLiteral("Update genpar Set EMAILPORT=%1").arg(livre));
    }
    const ResultadoFechamento r = FechaPedidosVencidos(dmp, kDepois, true);
    // Restored before any check, because a failed check returns at once and init does not reset
    // genpar, which would leave later tests on a dead port.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Update genpar Set EMAILPORT=%1").arg(porta));
    QVERIFY(r.enviados.isEmpty());
    // Offers 1 and 2 each fail once, and offer 2 comes first.
    QCOMPARE(r.falhas.size(), 2);
    QVERIFY2(
        r.falhas.front().startsWith(QStringLiteral("Pedido 0000002: ALFA: Não foi possível falar com o servidor de e-mail 127.0.0.1 (")),
        qPrintable(r.falhas.front()));
    // A failed send leaves the offer waiting for review.
    QCOMPARE(situacao(2), QStringLiteral("R"));
    QCOMPARE(mensagens(), 0);

    // With the server back, the next run retries both offers and mails each one once.
    const ResultadoFechamento deNovo = FechaPedidosVencidos(dmp, kDepois.addSecs(900), true);
    QCOMPARE(deNovo.enviados.size(), 2);
    QCOMPARE(mensagens(), 2);
    QCOMPARE(banco_->valor(QStringLiteral("Select Count(*) from cadmail")), QStringLiteral("2"));
}

void TstFechamento::janelaEnviaComUmClique()
{
    TDMP &dmp = *banco_->dmp;
    // Closing without automatic sending leaves offers 1, 2 and 3 for the window; offer 4 has
    // nothing to send and is not listed.
    FechaPedidosVencidos(dmp, kDepois, false);
    TFormPedidosEncerrados janela(dmp);
    QCOMPARE(janela.DBGrid1->rowCount(), 3);
    // In the order of their deadlines: offer 2 first.
    QCOMPARE(janela.DBGrid1->item(0, 0)->text(), QStringLiteral("0000002"));
    janela.DBGrid1->selectRow(0);
    ModalDriver modal;
    // Answers are used in order: Yes to the confirmation, then Ok to the notice that follows.
    modal.answer(QMessageBox::Yes);
    modal.answer(QMessageBox::Ok);
    janela.ButEnviar->click();
    // Two boxes appear, and the second reports the send.
    QVERIFY2(modal.messages().size() == 2 && modal.messages().at(1).contains(QStringLiteral("Pedido 0000002 enviado ao fornecedor.")),
             qPrintable(modal.messages().join(u'\n')));
    QCOMPARE(mensagens(), 1);
    // The sent offer leaves the list.
    QCOMPARE(janela.DBGrid1->rowCount(), 2);
}

VEXA_TEST_MAIN(TstFechamento)
#include "tst_fechamento.moc"
