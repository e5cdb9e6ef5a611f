// The data module: configuration into session values, the connect steps,
// server date and time.
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/ArquivoConfiguracao.h"
#include "platform/DateText.h"

// The tests that need a data module build their own TDMP, over a fresh TestInstallation or an
// empty directory, so no connection or session state passes from one test to the next.
class TstDmp : public QObject {
    Q_OBJECT

private slots:
    void readsConfigurationAndConnects()
    {
        TestInstallation inst;
        TDMP dmp(LeitorConfiguracao::Principal, inst.dir());
        QString erro;
        // DataModuleCreate reports failure through its return value and fills erro, and QVERIFY2
        // prints that text when the check fails.
        QVERIFY2(dmp.DataModuleCreate(&erro), qPrintable(erro));
        QCOMPARE(dmp.Sessao.Filial, inst.filial());
        QVERIFY(!dmp.Sessao.ehCentral());
        QCOMPARE(dmp.Sessao.nomeBanco(), inst.database());
        QCOMPARE(dmp.Sessao.CorFoco, QStringLiteral("$00F0F1D7"));
        QCOMPARE(dmp.Sessao.HostMySQL, TestMariaDb::shared().hostPort());

        // Conecta is called only after DataModuleCreate has filled Sessao from the configuration
        // files.
        dmp.Conecta();
        // No database password configured: none is sent.
        QVERIFY(!dmp.ZeosConnection.hasPassword());
        QCOMPARE(dmp.ZeosConnection.database(), inst.database());
        // The server's date must equal this machine's date, so the test server and the test have
        // to agree on the day.
        QCOMPARE(dmp.DataServidor(), QDate::currentDate());
        QVERIFY(platform::parseTime(dmp.HoraServidor()).isValid());
    }

    void centralByIntegerValue_data()
    {
        QTest::addColumn<QString>("filial");
        QTest::addColumn<bool>("central");
        // "0000" and "0" both count as the central, so Filial is compared as an integer. The
        // database name, however, keeps the text as typed: "0" gives VexaQV0.
        QTest::newRow("0000") << "0000" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("0012") << "0012" << false;
    }

    void centralByIntegerValue()
    {
        QFETCH(QString, filial);
        QFETCH(bool, central);
        SessionState s;
        s.Filial = filial;
        QCOMPARE(s.ehCentral(), central);
        QCOMPARE(s.nomeBanco(), "VexaQV" + filial);
    }

    void missingDatabaseIsNamed()
    {
        TestInstallation inst;
        TDMP dmp(LeitorConfiguracao::Principal, inst.dir());
        QString erro;
        QVERIFY(dmp.DataModuleCreate(&erro));
        // Changing Filial after DataModuleCreate changes the database Conecta opens, and the error
        // text must name that database.
        dmp.Sessao.Filial = QStringLiteral("9876");
        try {
            dmp.Conecta();
            QFAIL("connected to a database that does not exist");
        } catch (const platform::DbError &e) {
            QVERIFY2(e.message().contains("VexaQV9876"), qPrintable(e.message()));
        }
    }

    void missingConfigurationStopsBeforeConnecting()
    {
        QTemporaryDir empty;
        TDMP dmp(LeitorConfiguracao::Principal, empty.path());
        QString erro;
        // With no configuration files, DataModuleCreate fails with the text of
        // MensagemArquivoViolado() and the connection is never opened.
        QVERIFY(!dmp.DataModuleCreate(&erro));
        QCOMPARE(erro, MensagemArquivoViolado());
        QVERIFY(!dmp.ZeosConnection.isConnected());
    }
};

VEXA_TEST_MAIN(TstDmp)
#include "tst_dmp.moc"
