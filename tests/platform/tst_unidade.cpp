// Writes against a real server: a statement that may have run is never sent
// again, and a unit of work commits whole or not at all.
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QThread>

using platform::Connection;
using platform::DbError;
using platform::Transaction;

namespace {

long long numero(Connection &c, const QByteArray &sql)
{
    const auto r = c.run(sql);
    return r.rows->rows.at(0).at(0)->toLongLong();
}

// Kills `alvo`'s connection from another session after `espera` ms, while
// the main thread is blocked in a statement.
class Matador : public QThread {
public:
    Matador(unsigned long long alvo, int espera, const QString &db) : alvo_(alvo), espera_(espera), db_(db) {}
    void run() override
    {
        QThread::msleep(static_cast<unsigned long>(espera_));
        auto c = TestMariaDb::shared().rootConnection(db_);
        c->run("KILL CONNECTION " + QByteArray::number(alvo_));
    }

private:
    unsigned long long alvo_;
    int espera_;
    QString db_;
};

}   // namespace

class TstUnidade : public QObject {
    Q_OBJECT

    std::unique_ptr<Connection> conn;
    std::unique_ptr<Connection> fora;
    QString db;

    unsigned long long meuId() { return static_cast<unsigned long long>(numero(*conn, "SELECT CONNECTION_ID()")); }
    long long linhas() { return numero(*fora, "SELECT COUNT(*) FROM t"); }

private slots:
    void initTestCase()
    {
        db = QStringLiteral("vexa_unidade_%1").arg(QCoreApplication::applicationPid());
        auto root = TestMariaDb::shared().rootConnection();
        root->run("DROP DATABASE IF EXISTS " + db.toUtf8());
        root->run("CREATE DATABASE " + db.toUtf8());
        conn = TestMariaDb::shared().rootConnection(db);
        fora = TestMariaDb::shared().rootConnection(db);
        conn->run("CREATE TABLE t (ID INT, UNIQUE KEY (ID)) ENGINE=InnoDB");
        // No key and no transactions: what a resent statement would double.
        conn->run("CREATE TABLE m (ID INT) ENGINE=MyISAM");
    }

    void cleanupTestCase()
    {
        conn.reset();
        fora.reset();
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS " + db.toUtf8());
    }

    void init()
    {
        conn->run("DELETE FROM t");
        conn->run("DELETE FROM m");
    }

    // The first row goes in, then the connection is killed while the
    // statement still runs: the row stays once, the caller hears that the
    // statement may have run, and the next statement works on a new session.
    void writeKilledWhileRunningIsNotResent()
    {
        Matador matador(meuId(), 700, db);
        matador.start();
        try {
            conn->run("INSERT INTO m SELECT seq + 0 * SLEEP(IF(seq = 2, 3, 0)) FROM seq_1_to_2");
            QFAIL("the killed statement reported success");
        } catch (const DbError &e) {
            QVERIFY2(e.mayHaveRun(), qPrintable(e.message()));
        }
        matador.wait();
        QCOMPARE(numero(*fora, "SELECT COUNT(*) FROM m WHERE ID = 1"), 1);
        QCOMPARE(numero(*conn, "SELECT COUNT(*) FROM m WHERE ID = 1"), 1);
    }

    // A read changes nothing: it is simply asked again.
    void readKilledWhileRunningIsAskedAgain()
    {
        Matador matador(meuId(), 500, db);
        matador.start();
        QCOMPARE(numero(*conn, "SELECT 7 + SLEEP(1)"), 7);
        matador.wait();
    }

    // Dropped while idle: nothing was sent yet, so even a write reconnects.
    void writeAfterIdleDropReconnects()
    {
        const int antes = conn->reconnectCount();
        fora->run("KILL CONNECTION " + QByteArray::number(meuId()));
        QThread::msleep(200);
        conn->run("INSERT INTO t VALUES (1)");
        QCOMPARE(conn->reconnectCount(), antes + 1);
        QCOMPARE(linhas(), 1);
    }

    void readOnlyStatements_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<bool>("somenteLeitura");
        QTest::newRow("select") << QByteArray("SELECT * FROM t") << true;
        QTest::newRow("comment and parenthesis") << QByteArray("/* x */ (select 1)") << true;
        QTest::newRow("show") << QByteArray("Show Tables") << true;
        QTest::newRow("insert") << QByteArray("INSERT INTO t VALUES (1)") << false;
        QTest::newRow("into outfile") << QByteArray("SELECT * FROM t INTO OUTFILE '/tmp/x'") << false;
        QTest::newRow("locking read") << QByteArray("SELECT * FROM t FOR UPDATE") << false;
        QTest::newRow("named lock") << QByteArray("SELECT GET_LOCK('a', 1)") << false;
        QTest::newRow("variable") << QByteArray("SELECT @a := 1") << false;
        QTest::newRow("load data") << QByteArray("LOAD DATA LOCAL INFILE 'x' INTO TABLE t") << false;
    }

    void readOnlyStatements()
    {
        QFETCH(QByteArray, sql);
        QFETCH(bool, somenteLeitura);
        QCOMPARE(platform::isReadOnlyStatement(sql), somenteLeitura);
    }

    void commitWritesEverything()
    {
        Transaction unidade(*conn);
        conn->run("INSERT INTO t VALUES (1)");
        conn->run("INSERT INTO t VALUES (2)");
        QCOMPARE(linhas(), 0);   // not visible before the commit
        unidade.commit();
        QCOMPARE(linhas(), 2);
    }

    void errorInSecondStatementLeavesNothing()
    {
        try {
            Transaction unidade(*conn);
            conn->run("INSERT INTO t VALUES (1)");
            conn->run("INSERT INTO t VALUES (1)");   // duplicate key
            unidade.commit();
            QFAIL("the duplicate was accepted");
        } catch (const DbError &e) {
            QVERIFY(e.isDuplicateKey());
        }
        QCOMPARE(linhas(), 0);
        QCOMPARE(conn->transactionDepth(), 0);
    }

    // An inner unit joins the outer one; when it ends without commit the
    // whole unit is doomed: later statements and the outer commit throw and
    // nothing is written.
    void nestedUnits()
    {
        {
            Transaction externa(*conn);
            conn->run("INSERT INTO t VALUES (1)");
            {
                Transaction interna(*conn);
                conn->run("INSERT INTO t VALUES (2)");
                interna.commit();
            }
            QCOMPARE(linhas(), 0);
            externa.commit();
        }
        QCOMPARE(linhas(), 2);

        Transaction externa(*conn);
        conn->run("INSERT INTO t VALUES (3)");
        {
            Transaction interna(*conn);
            conn->run("INSERT INTO t VALUES (4)");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, conn->run("INSERT INTO t VALUES (5)"));
        QVERIFY_THROWS_EXCEPTION(DbError, externa.commit());
        QCOMPARE(linhas(), 2);
        QCOMPARE(conn->transactionDepth(), 0);
        conn->run("INSERT INTO t VALUES (6)");   // the connection is usable again
        QCOMPARE(linhas(), 3);
    }

    // A drop inside a unit never reconnects silently: the unit fails, the
    // server has discarded it, and the first statement after it reconnects.
    void dropInsideUnitFailsTheUnit()
    {
        {
            Transaction unidade(*conn);
            conn->run("INSERT INTO t VALUES (1)");
            fora->run("KILL CONNECTION " + QByteArray::number(meuId()));
            QThread::msleep(200);
            QVERIFY_THROWS_EXCEPTION(DbError, conn->run("INSERT INTO t VALUES (2)"));
            QVERIFY_THROWS_EXCEPTION(DbError, unidade.commit());
        }
        QCOMPARE(linhas(), 0);
        conn->run("INSERT INTO t VALUES (3)");
        QCOMPARE(linhas(), 1);
    }
};

VEXA_TEST_MAIN(TstUnidade)
#include "tst_unidade.moc"
