// The database layer against a real server: parameter binding, field access,
// the session set-up and the reconnect after an idle drop.
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "platform/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

using platform::Connection;
using platform::DbError;
using platform::Query;

// Tests the platform database layer against a MariaDB server from the test support. A throwaway
// database named after the process id is created in initTestCase and dropped in cleanupTestCase.
// All tests share conn and table t, and slots run in declaration order. valuesAndFields leaves
// three rows, and reconnectsAfterIdleDrop and streamsRows count on them.
class TstBanco : public QObject {
    Q_OBJECT

    std::unique_ptr<Connection> conn;
    QString db;

private slots:
    void initTestCase()
    {
        db = QStringLiteral("vexa_banco_%1").arg(QCoreApplication::applicationPid());
        auto root = TestMariaDb::shared().rootConnection();
        root->run("DROP DATABASE IF EXISTS " + db.toUtf8());
        root->run("CREATE DATABASE " + db.toUtf8());
        conn = TestMariaDb::shared().rootConnection(db);
        conn->run("CREATE TABLE t (ID INT, TXT TEXT, F DOUBLE, D DATE, H TIME)");
    }

    void cleanupTestCase()
    {
        // The connection is released first, then its database is dropped through a separate root
        // connection.
        conn.reset();
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS " + db.toUtf8());
    }

    // Each row gives a statement and the named parameters expected, in order and with repeats.
    // Text inside quotes, backquotes or comments is skipped. A colon right after a word character,
    // as in 10:yes, starts no name, and := is an assignment.
    void parsing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "select :a, :b_2 from x where y=:a" << QStringList{"a", "b_2", "a"};
        QTest::newRow("single quotes") << "select ':no', :yes" << QStringList{"yes"};
        QTest::newRow("escaped quote") << R"(select 'it\'s :no', :yes)" << QStringList{"yes"};
        QTest::newRow("doubled quote") << "select 'a'':no', :yes" << QStringList{"yes"};
        QTest::newRow("double quotes") << R"(select DATE_FORMAT(x,"%d/%m:%y"), :yes)" << QStringList{"yes"};
        QTest::newRow("backquotes") << "select `a:no` from :yes" << QStringList{"yes"};
        QTest::newRow("comment") << "select 1 -- :no\n, :yes # :no2" << QStringList{"yes"};
        QTest::newRow("time literal") << "select '10:30:00', 10:yes" << QStringList{};
        QTest::newRow("assignment") << "set @a := 1" << QStringList{};
    }

    void parsing()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QCOMPARE(platform::parseNamedParams(sql).names, names);
    }

    // Whatever a user types must come back unchanged and never change the statement.
    void bindingRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << R"(O'Brien "quoted")";
        QTest::newRow("backslashes") << R"(C:\Temp\x\'; DROP TABLE t; --)";
        QTest::newRow("colon") << ":nome :1 a:b";
        QTest::newRow("accents") << "AÇÚCAR ÇÃO ñ €";
        QTest::newRow("percent") << "100% _x_";
        QTest::newRow("empty") << "";
    }

    // Each text is bound, stored, then matched again through a bound WHERE; exactly one matching
    // row shows the value reached the server unchanged. Reading field "txt" in lower case shows
    // that field lookup ignores case. paramNames holding only cTxt shows that setSql drops the
    // previous statement's parameters.
    void bindingRoundTrip()
    {
        QFETCH(QString, text);
        Query q(*conn);
        q.setSql("DELETE FROM t");
        q.execSql();
        q.setSql("INSERT INTO t (ID, TXT) VALUES (:nId, :cTxt)");
        q.param("nId").setInteger(7);
        q.param("cTxt").setText(text);
        q.execSql();
        QCOMPARE(q.rowsAffected(), 1ull);
        q.setSql("SELECT TXT, COUNT(*) AS N FROM t WHERE TXT = :cTxt GROUP BY TXT");
        q.param("cTxt").setText(text);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("txt").asString(), text);
        QCOMPARE(q.field("N").asInteger(), 1);
        QCOMPARE(q.paramNames(), QStringList{"cTxt"});
    }

    void valuesAndFields()
    {
        Query q(*conn);
        q.setSql("DELETE FROM t");
        q.execSql();
        // Three rows: row 1 from parameters, row 2 with NULLs including a null QDate bound as
        // dNull, and row 3 with a zero date. "05/03/08" is day/month/two-digit year, so it must
        // read back as 5 March 2008.
        q.setSql("INSERT INTO t VALUES (:n, :t, :f, :d, :h), (2, NULL, NULL, :dNull, NULL), (3, 'x', 0, '0000-00-00', NULL)");
        q.param("n").setInteger(1);
        q.param("t").setText("um");
        q.param("f").setFloat(1234.5);
        q.param("d").setDate(platform::parseDate("05/03/08"));
        q.param("h").setText("13:45:10");
        q.param("dNull").setDate(QDate());
        q.execSql();
        QCOMPARE(q.rowsAffected(), 3ull);

        q.setSql("SELECT * FROM t ORDER BY ID");
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.field("F").asString(), QStringLiteral("1234,5"));   // the user's decimal comma
        QCOMPARE(q.field("F").asFloat(), 1234.5);
        QCOMPARE(q.field("D").asDate(), QDate(2008, 3, 5));
        QCOMPARE(q.field("D").asString(), QStringLiteral("05/03/08"));
        QCOMPARE(q.field("H").asString(), QStringLiteral("13:45:10"));
        QCOMPARE(q.field(1).asString(), QStringLiteral("um"));
        // Row 2: the NULL text and date report isNull, and a NULL date formats as an empty string.
        q.next();
        QVERIFY(q.field("TXT").isNull());
        QVERIFY(q.field("D").isNull());
        QCOMPARE(q.field("D").asString(), QString());
        q.next();
        QVERIFY(!q.field("D").asDate().isValid());   // a zero date reads as no date
        q.next();
        QVERIFY(q.eof());
    }

    // A DbError is expected for an unbound parameter, for naming a parameter the statement lacks
    // and for an unknown field. A server error must carry the table name in its message and the
    // server's error number, 1146 for a missing table.
    void errorsNameWhatIsWrong()
    {
        Query q(*conn);
        q.setSql("SELECT * FROM t WHERE ID = :nId");
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());            // parameter left without a value
        QVERIFY_THROWS_EXCEPTION(DbError, q.param("nOutro"));   // not in the statement
        q.param("nId").setInteger(1);
        q.open();
        QVERIFY_THROWS_EXCEPTION(DbError, q.field("NAO_EXISTE"));
        q.setSql("SELECT * FROM nao_existe");
        try {
            q.open();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains("nao_existe"));
            QCOMPARE(e.code(), 1146u);
        }
    }

    void sessionIsLenient()
    {
        // 4.0-era statements rely on zero dates and lenient conversions.
        Query q(*conn);
        q.setSql("SELECT @@SESSION.sql_mode, @@character_set_connection");
        q.open();
        // The session set-up must leave an empty sql_mode and a utf8mb4 connection character set.
        QCOMPARE(q.field(0).asString(), QString());
        QCOMPARE(q.field(1).asString(), QStringLiteral("utf8mb4"));
    }

    void connectFailures()
    {
        // Port 1 on the local host is expected to refuse the connection; a database that does not
        // exist must be named in the error message.
        Connection c;
        c.setHostName("127.0.0.1:1");
        QVERIFY_THROWS_EXCEPTION(DbError, c.connect());
        Connection missing;
        missing.setHostName(TestMariaDb::shared().hostPort());
        missing.setDatabase("VexaQV9876_nao_existe");
        try {
            missing.connect();
            QFAIL("connected");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains("VexaQV9876_nao_existe"));
        }
    }

    // A workstation left open overnight finds its connection closed by the
    // server's idle timeout; the next statement must still work.
    void reconnectsAfterIdleDrop()
    {
        // A wait_timeout of 1 s followed by a 2.5 s wait lets the server drop the idle session.
        // The next open must reconnect exactly once and still count the three rows left by
        // valuesAndFields.
        Query q(*conn);
        q.setSql("SET SESSION wait_timeout = 1");
        q.execSql();
        QTest::qWait(2500);
        q.setSql("SELECT COUNT(*) FROM t");
        q.open();
        QCOMPARE(q.value().asInteger(), 3);
        QCOMPARE(conn->reconnectCount(), 1);
        // The fresh session is set up like the first one.
        q.setSql("SELECT @@SESSION.sql_mode");
        q.open();
        QCOMPARE(q.value().asString(), QString());
    }

    void streamsRows()
    {
        long long sum = 0;
        int rows = 0;
        // The callback returns false to stop: it runs for IDs 1 and 2, summing 3. The COUNT query
        // afterwards shows the connection still works after an early stop.
        conn->stream("SELECT ID FROM t ORDER BY ID", [&](const auto &row) {
            sum += row[0]->toLongLong();
            return ++rows < 2;   // stop early: the rest must be drained
        });
        QCOMPARE(rows, 2);
        QCOMPARE(sum, 3);
        Query q(*conn);
        q.setSql("SELECT COUNT(*) FROM t");
        q.open();
        QCOMPARE(q.value().asInteger(), 3);
    }

    // A numeric port after the colon is split off, a non-numeric port leaves the whole text as the
    // host, "::1" is kept whole, and surrounding blanks are trimmed. Otherwise the default 3306
    // passed to splitHostPort is used.
    void hostPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<uint>("port");
        QTest::newRow("bare") << "servidor"
                              << "servidor" << 3306u;
        QTest::newRow("with port") << "10.0.0.5:3307"
                                   << "10.0.0.5" << 3307u;
        QTest::newRow("bad port") << "servidor:abc"
                                  << "servidor:abc" << 3306u;
        QTest::newRow("ipv6") << "::1"
                              << "::1" << 3306u;
        QTest::newRow("blanks") << " servidor "
                                << "servidor" << 3306u;
    }

    void hostPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(uint, port);
        const auto [h, p] = platform::splitHostPort(text, 3306);
        QCOMPARE(h, host);
        QCOMPARE(p, port);
    }

    // Two-digit years below 50 map to 20xx and 50 or above to 19xx, as the 49 and 50 rows show.
    // Impossible dates, letters, empty text and three-digit years give an invalid QDate.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("2008") << "05/03/08" << QDate(2008, 3, 5);
        QTest::newRow("pivot below") << "01/01/49" << QDate(2049, 1, 1);
        QTest::newRow("pivot above") << "01/01/50" << QDate(1950, 1, 1);
        QTest::newRow("four digits") << "31/12/2007" << QDate(2007, 12, 31);
        QTest::newRow("no such day") << "31/02/07" << QDate();
        QTest::newRow("month 13") << "01/13/07" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("letters") << "ab/cd/ef" << QDate();
        QTest::newRow("three-digit year") << "01/01/207" << QDate();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(platform::parseDate(text), date);
        // A valid date must survive formatDate followed by parseDate unchanged.
        if (date.isValid())
            QCOMPARE(platform::parseDate(platform::formatDate(date)), date);
    }
};

VEXA_TEST_MAIN(TstBanco)
#include "tst_banco.moc"
