// The reminders before an offer's deadline at the central: which lead time
// is due, the run against a real database, time page and SMTP sink with a
// fixed clock, and the console's window over it.
#include "confirmation/LembretesPrazo.h"
#include "confirmation/UFormPedidosConfCentLembretes.h"
#include "foundation/Cifras.h"
#include "foundation/UDMPrincipal.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestMain.h"
#include "troca/PrazoLembretes.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Reads the whole file as UTF-8 text.
QString leArquivo(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The subject as the sink keeps it: folded into encoded words when it is
// not ASCII.
QString assunto(const QString &eml)
{
    const QString texto = leArquivo(eml);
    // 10 is the length of "\nSubject: ", so s lands on the first character of the header value.
    const qsizetype s = texto.indexOf(QStringLiteral("\nSubject: ")) + 10;
    // A folded header continues on lines that start with a space. The loop moves fim past each
    // CRLF followed by a space, so cabecalho spans every folded line.
    qsizetype fim = texto.indexOf(QStringLiteral("\r\n"), s);
    while (texto.mid(fim + 2, 1) == u" ")
        fim = texto.indexOf(QStringLiteral("\r\n"), fim + 2);
    const QString cabecalho = texto.mid(s, fim - s);
    if (!cabecalho.startsWith(QStringLiteral("=?UTF-8?B?")))
        return cabecalho;
    QByteArray bytes;
    for (const QString &palavra : cabecalho.split(QStringLiteral("\r\n "))) {
        // Each encoded word looks like "=?UTF-8?B?....?="; mid(10, size - 12) drops the
        // 10-character prefix and the 2-character "?=". For example, "=?UTF-8?B?QUJD?=" (16
        // characters) gives mid(10, 4) = "QUJD". The bytes are joined before UTF-8 decoding, so a
        // character split across two words is rejoined.
        const QString b64 = palavra.mid(10, palavra.size() - 12);
        bytes += QByteArray::fromBase64(b64.toLatin1());
    }
    return QString::fromUtf8(bytes);
}

QStringList destinatarios(const QString &eml)
{
    // The sink writes a .json beside each .eml; chopped(4) drops ".eml". The recipients are the
    // quoted values after the first "to" key, up to the first ']', split on commas. For example,
    // ["a@x", "b@y"] gives a@x and b@y.
    QString json = leArquivo(eml.chopped(4) + QStringLiteral(".json"));
    QStringList out;
    for (const QString &parte : json.section(QStringLiteral("\"to\""), 1).section(u']', 0, 0).split(u','))
        if (const QString a = parte.section(u'"', 1, 1); !a.isEmpty())
            out << a;
    return out;
}

}   // namespace

class TstLembretes : public QObject {
    Q_OBJECT

    BancoTeste *central = nullptr;
    // A sink of this test's own: the suite's is cleared by other tests.
    std::unique_ptr<TestSmtp> sink;

    // The time page showing this moment (dd/MM/yy HH:mm).
    void relogio(const QString &momento)
    {
        // Two-digit years parse into the 1900s, so addYears(100) turns "14/12/26" into 2026. The
        // URL written to URLHORA makes the run see this moment as now, with seconds always 00.
        const QDateTime m = QDateTime::fromString(momento, QStringLiteral("dd/MM/yy HH:mm")).addYears(100);
        central->run(QStringLiteral("Update genpar Set URLHORA='%1'")
                         .arg(TestTimePage::shared().url(m.toString(QStringLiteral("dd/MM/yy")),
                                                         m.toString(QStringLiteral("HH:mm:00")) + QStringLiteral("N"))));
    }
    // Each call builds a new LembretesPrazo, so runs share nothing but the database.
    ResultadoLembretes executa() { return LembretesPrazo(*central->dmp).executa(); }
    QString situacoes()
    {
        // One entry per reminder row as order/store/lead/status, with the larger lead first within
        // a store. The tests compare it against comma-joined text such as "40/1/24/S,40/1/2/S".
        return Valores(*central, QStringLiteral("Select CONCAT(NROPED, '/', CODASS, '/', ANTECEDENCIA, '/', SITUACAO) from pedlemb "
                                                "Order By NROPED, CODASS, ANTECEDENCIA Desc"));
    }
    void apontaSmtp(unsigned porta)
    {
        // The password is stored encrypted with the installation's text key, as the run expects to
        // read it. The user is stored as is.
        central->run(QStringLiteral("Update genpar Set EMAILHOST='127.0.0.1', EMAILPORT=%1, EMAILUSER='%2', EMAILPASS='%3', "
                                    "EMAIL='central@grupo.com.br'")
                         .arg(porta)
                         .arg(TestSmtp::user(), CriptografaTexto("C", TestSmtp::password(), central->dmp->Settings.chaves.chaveTexto)));
    }

private slots:
    void antecedencias_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QList<int>>("horas");
        // LeAntecedencias gives nullopt for invalid text. Valid lists are trimmed, deduplicated
        // and sorted descending: " 2 ; 48;2 " gives {48, 2}. Blank text is valid and means no
        // reminders. The accepted range is 1 to 720 hours.
        QTest::newRow("default") << "24;2" << true << QList<int>{24, 2};
        QTest::newRow("blanks, order, repeat") << " 2 ; 48;2 " << true << QList<int>{48, 2};
        QTest::newRow("empty: none") << "  " << true << QList<int>{};
        QTest::newRow("bounds") << "720;1" << true << QList<int>{720, 1};
        QTest::newRow("zero") << "24;0" << false << QList<int>{};
        QTest::newRow("over a month") << "721" << false << QList<int>{};
        QTest::newRow("empty part") << "24;;2" << false << QList<int>{};
        QTest::newRow("comma") << "24,2" << false << QList<int>{};
        QTest::newRow("unit") << "24h" << false << QList<int>{};
        QTest::newRow("sign") << "+2" << false << QList<int>{};
    }
    void antecedencias()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(QList<int>, horas);
        const std::optional<QList<int>> lidas = LeAntecedencias(texto);
        QCOMPARE(lidas.has_value(), valido);
        if (valido)
            QCOMPARE(*lidas, horas);
    }

    void devida_data()
    {
        QTest::addColumn<QString>("agora");
        // value_or(0) at the comparison turns "no reminder due" into 0.
        QTest::addColumn<int>("esperada");   // 0: none
        // With the deadline at 15/12 17:00 and leads {24, 2}, the 24 h window opens at 14/12
        // 17:00. From 15/12 15:00 the 2 h window takes over. At 17:00 itself nothing is due, so
        // each window includes its start and excludes the deadline.
        QTest::newRow("before every window") << "14/12/26 16:59" << 0;
        QTest::newRow("24 h window opens") << "14/12/26 17:00" << 24;
        QTest::newRow("inside 24 h") << "15/12/26 14:59" << 24;
        QTest::newRow("2 h window: only the 2 h") << "15/12/26 15:00" << 2;
        QTest::newRow("last minute") << "15/12/26 16:59" << 2;
        QTest::newRow("deadline") << "15/12/26 17:00" << 0;
        QTest::newRow("after") << "16/12/26 08:00" << 0;
    }
    void devida()
    {
        QFETCH(QString, agora);
        QFETCH(int, esperada);
        const QDateTime prazo(QDate(2026, 12, 15), QTime(17, 0));
        // The same century shift as relogio, so "26" means 2026.
        const QDateTime m = QDateTime::fromString(agora, QStringLiteral("dd/MM/yy HH:mm")).addYears(100);
        QCOMPARE(AntecedenciaDevida(prazo, m, {24, 2}).value_or(0), esperada);
    }

    void initTestCase()
    {
        VEXA_PREPARA(central, new BancoTeste{TestInstallation(0)});
        // The suite's e-mails are sent as plain text in this run.
        central->dmp->Settings.emailTextoSimples = true;
        // The sink starts after the database, and each test points the parameters at its port in
        // init.
        sink = std::make_unique<TestSmtp>();
    }
    void cleanupTestCase()
    {
        delete central;
        sink.reset();
    }

    // Offer 40 went to every store, deadline 15/12/26 17:00; offer 41 to
    // store 1 alone, deadline 16/12/26 18:00. Store 1 has an address, store
    // 2 answered offer 40, store 3 has no address, store 4 left the group.
    void init()
    {
        // If preparation failed, central is null and init does nothing rather than dereference it.
        if (!central)
            return;
        PreparaFornecedores(*central);
        // Replies and recorded reminders are emptied each test, so no test sees another's pedlemb
        // rows.
        for (const char *t : {"pedconf", "pedlemb"})
            VEXA_VERIFY_SQL(*central, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        // Every associate except code 0 is removed before the four fixed stores are inserted.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Delete from cadass Where CODIGO<>0"));
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV, EMAIL, TELEFONES, DTEXCLUSAO) Values "
                                                 "(1, 'MERCADO UM', 'UM', 'compras@um.com.br', '1111', NULL), "
                                                 "(2, 'MERCADO DOIS', 'DOIS', 'dois@dois.com.br', '2222', NULL), "
                                                 "(3, 'MERCADO TRES', 'TRES', '', '(11) 3333-3333', NULL), "
                                                 "(4, 'MERCADO QUATRO', 'QUATRO', 'quatro@q.com.br', '', '2026-01-10')"));
        InserePedido(*central, 40, QStringLiteral("2026-12-10"), QStringLiteral("S"));
        InserePedido(*central, 41, QStringLiteral("2026-12-10"), QStringLiteral("S"));
        // CODASS 0 is the row that sends offer 40 to every store, and CODASS 1 limits offer 41 to
        // store 1.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                                                 "(40, 0, '2026-12-10', '09:00:00', '2026-12-15', '17:00:00'), "
                                                 "(41, 1, '2026-12-10', '09:00:00', '2026-12-16', '18:00:00')"));
        // This reply is what keeps store 2 out of every reminder for offer 40.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedconf (NROPED, CODASS, CODPRO, QUANTIDADE) Values (40, 2, 101, 3)"));
        VEXA_VERIFY_SQL(*central, QStringLiteral("Update genpar Set LEMBRETES='24;2'"));
        // Each test starts pointed at this test's sink with no messages, since
        // falhaTentadaDeNovoSemDobrar repoints it.
        apontaSmtp(sink->port());
        sink->clear();
    }

    // Through the days before the deadlines: each reminder goes once at its
    // time, to whom has not answered; offer 41 is first reached inside its
    // 2-hour window and gets that one only; nothing after a deadline.
    void enviadosUmaVezNaHora()
    {
        TestSmtp &smtp = *sink;
        // 16:30 is half an hour before the 24 h window for offer 40 opens at 17:00.
        relogio(QStringLiteral("14/12/26 16:30"));
        ResultadoLembretes r = executa();
        QVERIFY(!r.erro);
        QCOMPARE(ResumoLembretes(r), QStringLiteral("nenhum lembrete a enviar agora."));
        QCOMPARE(smtp.messages().size(), 0);

        relogio(QStringLiteral("14/12/26 17:30"));
        r = executa();
        // Store 1 is e-mailed and store 3 is listed for a phone call. Store 2 answered and store 4
        // has DTEXCLUSAO set, so neither appears.
        QCOMPARE(ResumoLembretes(r), QStringLiteral("1 enviado, 1 sem e-mail (telefonar)."));
        QCOMPARE(DetalhesLembretes(r),
                 (QStringList{QStringLiteral("Enviado: Pedido 0000040 (ALFA DISTRIBUIDORA), loja 0001 UM, prazo 15/12/26 17:00, lembrete "
                                             "de 24 horas antes, para compras@um.com.br"),
                              QStringLiteral("Telefonar: Pedido 0000040 (ALFA DISTRIBUIDORA), loja 0003 TRES, prazo 15/12/26 17:00, "
                                             "lembrete de 24 horas antes, sem e-mail no cadastro, telefones (11) 3333-3333")}));
        QCOMPARE(smtp.messages().size(), 1);
        const QString eml = smtp.messages().at(0);
        QCOMPARE(destinatarios(eml), QStringList{QStringLiteral("compras@um.com.br")});
        QCOMPARE(assunto(eml), QStringLiteral("Lembrete: Pedido 0000040 (ALFA DISTRIBUIDORA) - prazo até 15/12/2026 às 17:00"));
        QVERIFY(leArquivo(eml).contains(QStringLiteral("From: central@grupo.com.br")) ||
                leArquivo(eml).contains(QStringLiteral("<central@grupo.com.br>")));
        // Status S marks the one sent and T the one to phone. Both are recorded, which is what
        // keeps later runs in this window from repeating them.
        QCOMPARE(situacoes(), QStringLiteral("40/1/24/S,40/3/24/T"));
        // MOMENTO is the clock's time for the run and PRAZO the offer's deadline.
        QCOMPARE(central->valor(QStringLiteral("Select CONCAT(MOMENTO, '|', PRAZO, '|', EMAIL) from pedlemb Where CODASS=1")),
                 QStringLiteral("2026-12-14 17:30:00|2026-12-15 17:00:00|compras@um.com.br"));

        // The next run in the same window sends nothing again.
        relogio(QStringLiteral("15/12/26 09:00"));
        QCOMPARE(ResumoLembretes(executa()), QStringLiteral("nenhum lembrete a enviar agora."));
        QCOMPARE(smtp.messages().size(), 1);

        // 15:30 is inside the 2 h window, so a new lead-2 row is added for each store beside the
        // lead-24 ones.
        relogio(QStringLiteral("15/12/26 15:30"));
        r = executa();
        QCOMPARE(ResumoLembretes(r), QStringLiteral("1 enviado, 1 sem e-mail (telefonar)."));
        QCOMPARE(smtp.messages().size(), 2);
        QCOMPARE(situacoes(), QStringLiteral("40/1/24/S,40/1/2/S,40/3/24/T,40/3/2/T"));

        // Offer 41 (store 1 alone): reached 1 h before, the 2 h one only.
        relogio(QStringLiteral("16/12/26 17:00"));
        r = executa();
        QCOMPARE(ResumoLembretes(r), QStringLiteral("1 enviado."));
        QCOMPARE(situacoes(), QStringLiteral("40/1/24/S,40/1/2/S,40/3/24/T,40/3/2/T,41/1/2/S"));
        QCOMPARE(smtp.messages().size(), 3);
        QVERIFY(assunto(smtp.messages().at(2)).startsWith(QStringLiteral("Lembrete: Pedido 0000041")));

        // From the deadline on, nothing.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Delete from pedlemb"));
        relogio(QStringLiteral("16/12/26 18:00"));
        QCOMPARE(ResumoLembretes(executa()), QStringLiteral("nenhum lembrete a enviar agora."));
        QCOMPARE(smtp.messages().size(), 3);
    }

    // A server that refuses or is down: the reminder is recorded as failed
    // and sent at the next run, once. One recorded as being sent (the run
    // stopped after the mail may have left) is never sent again.
    void falhaTentadaDeNovoSemDobrar()
    {
        TestSmtp &smtp = *sink;
        relogio(QStringLiteral("14/12/26 17:30"));
        unsigned porta = 0;
        {
            // A sink is started only to get a port, then stopped, so nothing listens there and the
            // connection fails.
            TestSmtp proprio;
            porta = proprio.port();
            proprio.stop();
        }
        apontaSmtp(porta);
        ResultadoLembretes r = executa();
        QCOMPARE(r.falhas.size(), 1);
        QVERIFY(ResumoLembretes(r).startsWith(QStringLiteral("1 sem e-mail (telefonar), 1 não enviado (nova tentativa")));
        // The failure is recorded as F with a MOTIVO, not left out, so the next run knows to retry
        // it.
        QCOMPARE(situacoes(), QStringLiteral("40/1/24/F,40/3/24/T"));
        QVERIFY(!central->valor(QStringLiteral("Select MOTIVO from pedlemb Where CODASS=1")).isEmpty());

        apontaSmtp(smtp.port());
        // Back on the working sink, the F row is sent and becomes S. A third run sends nothing, so
        // the retry produced exactly one message.
        r = executa();
        QCOMPARE(ResumoLembretes(r), QStringLiteral("1 enviado."));
        QCOMPARE(situacoes(), QStringLiteral("40/1/24/S,40/3/24/T"));
        QCOMPARE(central->valor(QStringLiteral("Select MOMENTO from pedlemb Where CODASS=1")), QStringLiteral("2026-12-14 17:30:00"));
        QCOMPARE(ResumoLembretes(executa()), QStringLiteral("nenhum lembrete a enviar agora."));
        QCOMPARE(smtp.messages().size(), 1);

        // A row in status E stands for offer 41's 24 h reminder left mid-send. At 15/12 19:00
        // offer 41 is inside its 24 h window, yet nothing is sent, so E is never retried.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedlemb (NROPED, CODASS, ANTECEDENCIA, MOMENTO, EMAIL, SITUACAO) Values "
                                                 "(41, 1, 24, '2026-12-15 18:05:00', 'compras@um.com.br', 'E')"));
        relogio(QStringLiteral("15/12/26 19:00"));
        QCOMPARE(ResumoLembretes(executa()), QStringLiteral("nenhum lembrete a enviar agora."));
        QCOMPARE(smtp.messages().size(), 1);
    }

    // Parameters that cannot work stop the run before anything is recorded;
    // an empty LEMBRETES switches reminders off.
    void parametros()
    {
        relogio(QStringLiteral("14/12/26 17:30"));
        // An empty host stops the run with an error and no pedlemb row is written.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Update genpar Set EMAILHOST=''"));
        ResultadoLembretes r = executa();
        QVERIFY(r.erro);
        QVERIFY2(r.erro->mensagem.startsWith(QStringLiteral("Os parâmetros de e-mail não estão completos")), qPrintable(r.erro->mensagem));
        QCOMPARE(situacoes(), QString());
        // The invalid lead list is quoted in the error message.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Update genpar Set LEMBRETES='24;x'"));
        r = executa();
        QVERIFY(r.erro);
        QVERIFY2(r.erro->mensagem.contains(QStringLiteral("(\"24;x\")")), qPrintable(r.erro->mensagem));
        // Blank LEMBRETES returns Desligado even though EMAILHOST is still empty.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Update genpar Set LEMBRETES=''"));
        r = executa();
        QCOMPARE(r.situacao, ResultadoLembretes::Situacao::Desligado);
        QCOMPARE(situacoes(), QString());
        QCOMPARE(sink->messages().size(), 0);
    }

    // Another station running the reminders: nothing is done here.
    void ocupado()
    {
        relogio(QStringLiteral("14/12/26 17:30"));
        // A second connection takes the same named lock with a zero wait, as another station
        // would. It is released before the checks, because a failing QCOMPARE returns early and
        // would leave it held.
        const std::unique_ptr<platform::Connection> outra = central->inst.connection();
        outra->run(("Select GET_LOCK('quorvane.lembretes." + central->inst.database() + "', 0)").toUtf8());
        const ResultadoLembretes r = executa();
        outra->run(("Select RELEASE_LOCK('quorvane.lembretes." + central->inst.database() + "')").toUtf8());
        QCOMPARE(r.situacao, ResultadoLembretes::Situacao::Ocupado);
        QVERIFY2(ResumoLembretes(r).startsWith(QStringLiteral("outro envio de lembretes está em andamento")),
                 qPrintable(ResumoLembretes(r)));
        QCOMPARE(situacoes(), QString());
        QCOMPARE(sink->messages().size(), 0);
    }

    // The console's window: "Enviar Lembretes" runs the same run, and the
    // offer's reminders and the stores to phone are listed apart.
    void janela()
    {
        relogio(QStringLiteral("14/12/26 17:30"));
        TFormPedidosConfCentLembretes w(*central->dmp, 40);
        // The window's clock reader reads the time page through LeHoraServidor, passing &h.erro so
        // a failure's text lands in the answer.
        w.leHora = [](const QString &url) -> std::optional<RespostaHora> {
            RespostaHora h;
            h.hora = LeHoraServidor(url, &h.erro);
            return h;
        };
        // Before sending, offer 40 has no recorded reminders.
        QCOMPARE(w.DBGrid1->rowCount(), 0);
        w.ButEnviar->click();
        QVERIFY2(w.LabelResultado->text().startsWith(QStringLiteral("Lembretes: 1 enviado, 1 sem e-mail (telefonar).")),
                 qPrintable(w.LabelResultado->text()));
        // DBGrid1 lists offer 40's reminders with their status, and DBGrid2 the stores to phone:
        // store 3 with its phone numbers.
        QCOMPARE(w.DBGrid1->rowCount(), 1);
        QCOMPARE(w.DBGrid1->item(0, 2)->text(), QStringLiteral("0001 UM"));
        QCOMPARE(w.DBGrid1->item(0, 4)->text(), QStringLiteral("14/12/26 17:30"));
        QCOMPARE(w.DBGrid1->item(0, 6)->text(), QStringLiteral("compras@um.com.br"));
        QCOMPARE(w.DBGrid1->item(0, 7)->text(), QStringLiteral("Enviado"));
        QCOMPARE(w.DBGrid2->rowCount(), 1);
        QCOMPARE(w.DBGrid2->item(0, 1)->text(), QStringLiteral("0003 TRES"));
        QCOMPARE(w.DBGrid2->item(0, 3)->text(), QStringLiteral("(11) 3333-3333"));
        // Offer 41 got no reminder in this run, so a window opened on it shows nothing in either
        // grid.
        TFormPedidosConfCentLembretes outroPedido(*central->dmp, 41);
        QCOMPARE(outroPedido.DBGrid1->rowCount() + outroPedido.DBGrid2->rowCount(), 0);
    }
};

VEXA_TEST_MAIN(TstLembretes)
#include "tst_lembretes.moc"
