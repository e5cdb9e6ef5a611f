/*
 * Tests AtualizaEstrutura, which brings an installation's database up to the current schema. It is
 * checked against a fresh installation's SHOW CREATE TABLE and column order, for a rerun that
 * leaves everything untouched, and for the FTP and PATH values it writes into genpar from the
 * settings. Where duplicate rows block a unique key, the key is left off and
 * AvisosEstruturaPendentes names the offers to mend, once; a later run adds the key after the
 * duplicates are removed. Each test starts from a new TestInstallation in init and drops it in
 * cleanup. The helpers read query results as strings through platform::Connection.
 */
#include "tests/support/BancoTeste.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/AtualizaEstrutura.h"
#include "foundation/Esquema.h"

#include <QtTest>
#include <map>

namespace {

using Snapshot = std::map<QString, QString>;

// Takes one column of every returned row, in server order. NULL becomes "<NULL>", so it is never
// confused with an empty string.
QStringList rowsOf(platform::Connection &c, const QByteArray &sql, int column)
{
    const platform::ResultSet rs = *c.run(sql).rows;
    QStringList out;
    for (const auto &row : rs.rows)
        out << (row[column] ? QString::fromUtf8(*row[column]) : QStringLiteral("<NULL>"));
    return out;
}

// SHOW CREATE TABLE of every table of the database.
Snapshot schemaOf(platform::Connection &c)
{
    Snapshot s;
    // Table names are backquoted in the statement. A table whose definition cannot be read maps to
    // an empty string through value(0).
    for (const QString &table : rowsOf(c, "SHOW TABLES", 0))
        s[table] = rowsOf(c, "SHOW CREATE TABLE `" + table.toUtf8() + '`', 1).value(0);
    return s;
}

// The definition's lines without their order, for tables whose indexes came
// back in another order than a fresh installation's.
QStringList unorderedLines(const QString &createTable)
{
    // Trims each line and drops its trailing comma, so a line compares equal whether or not it was
    // last. For example, "  KEY `A` (`X`)," becomes "KEY `A` (`X`)" before the sort.
    QStringList lines;
    for (QString line : createTable.split(u'\n')) {
        line = line.trimmed();
        if (line.endsWith(u','))
            line.chop(1);
        lines << line;
    }
    lines.sort();
    return lines;
}

QString genparRow(platform::Connection &c)
{
    // Flattens every cell of genpar into one '|'-joined string, so any change to any parameter
    // shows as a different string.
    const platform::ResultSet rs = *c.run("SELECT * FROM genpar").rows;
    QStringList cells;
    for (const auto &row : rs.rows)
        for (const auto &cell : row)
            cells << (cell ? QString::fromUtf8(*cell) : QStringLiteral("<NULL>"));
    return cells.join(u'|');
}

void runAll(platform::Connection &c, const QList<QByteArray> &statements)
{
    // Runs the statements in order. A failing statement throws out of the loop, so the statements
    // after it never run.
    for (const QByteArray &sql : statements)
        c.run(sql);
}

// Takes a current database back to the shape of the oldest installations.
void downgrade(platform::Connection &c)
{
    // Removes what newer versions added: four tables, the reimbursement, mail and exchange
    // columns, and three indexes, and narrows two columns. It then seeds old-style rows: one user
    // with a short password, an FTP host, two confirmation lines of offer 7, and one downloaded
    // file name.
    runAll(c, {
                  "DROP TABLE auxree, cadmail, pedftp, pedmail",
                  "ALTER TABLE comfor DROP REEMBOLSO",
                  "ALTER TABLE pedcab DROP REEMBOLSO",
                  "ALTER TABLE pedconf DROP COD_REEMBOLSO, DROP DESC_REEMBOLSO, DROP EMAIL, DROP SITUACAO",
                  // A hand-made index on CODASS under another name does not count.
                  "ALTER TABLE pedconf DROP INDEX CODASS, ADD INDEX IDX_ASS (CODASS)",
                  "ALTER TABLE pedite DROP INDEX SEQUENCIA",
                  "ALTER TABLE pedobs DROP INDEX NROPED",
                  "ALTER TABLE genpar DROP PATH, DROP EMAIL, DROP EMAILHOST, DROP EMAILPORT, DROP EMAILUSER, DROP EMAILPASS, "
                  "DROP EMAILASS, DROP EMAILMENS",
                  "ALTER TABLE genpar DROP INTERVALORECEBE, DROP LEMBRETES",
                  "ALTER TABLE auxdow MODIFY ARQUIVO VARCHAR(25)",
                  "DELETE FROM usuarios",
                  "ALTER TABLE usuarios MODIFY SENHA VARCHAR(11), DROP TROCASENHA",
                  "INSERT INTO usuarios (CODIGO, NICK, SENHA) VALUES (1, 'VEXA', 'x')",
                  "UPDATE genpar SET FTP = 'ftp.antigo'",
                  "INSERT INTO pedconf (NROPED, CODPRO, CODASS) VALUES (7, 1, 0), (7, 2, 0)",
                  "INSERT INTO auxdow VALUES ('2008-03-05', 'P001000007.0000')",
              });
}

}   // namespace

class TstAtualizaEstrutura : public QObject {
    Q_OBJECT

private slots:
    // Qt runs init before each test function, so every test gets its own installation.
    void init() { VEXA_PREPARA(inst_, std::make_unique<TestInstallation>()); }
    void cleanup() { inst_.reset(); }

    void oldDatabaseReachesTheCurrentSchema()
    {
        auto c = inst_->connection();
        // Captures the fresh schema before it is taken apart, as the reference for the upgrade.
        const Snapshot fresh = schemaOf(*c);
        // Column order is captured separately, because the sorted definition lines compared below
        // lose it.
        std::map<QString, QStringList> freshColumns;
        for (const auto &[table, create] : fresh)
            freshColumns[table] = rowsOf(*c, "SHOW COLUMNS FROM `" + table.toUtf8() + '`', 0);

        downgrade(*c);
        auto dmp = inst_->dataModule();
        AtualizaEstrutura(*dmp);

        const Snapshot upgraded = schemaOf(*c);
        // Equal sizes show that the dropped tables were recreated and nothing extra was left
        // behind.
        QCOMPARE(upgraded.size(), fresh.size());
        for (const auto &[table, create] : fresh) {
            QVERIFY2(upgraded.count(table), qPrintable(table));
            QCOMPARE(rowsOf(*c, "SHOW COLUMNS FROM `" + table.toUtf8() + '`', 0), freshColumns[table]);
            QStringList got = unorderedLines(upgraded.at(table));
            // The hand-made IDX_ASS index survives beside the recreated CODASS index. Removing it
            // once lets the rest match the fresh definition exactly.
            if (table == QLatin1String("pedconf"))
                QVERIFY(got.removeOne(QStringLiteral("KEY `IDX_ASS` (`CODASS`)")));
            QCOMPARE(got, unorderedLines(create));
        }

        // Each existing confirmation line receives the defaults of the new columns.
        QCOMPARE(rowsOf(*c, "SELECT CONCAT_WS('|', COD_REEMBOLSO, DESC_REEMBOLSO, EMAIL, SITUACAO) FROM pedconf", 0),
                 QStringList({"1|BONIFICAÇÃO|N|0", "1|BONIFICAÇÃO|N|0"}));
        // The reimbursement table is seeded with three kinds, in code order.
        QCOMPARE(rowsOf(*c, "SELECT DESCRICAO FROM auxree ORDER BY CODIGO", 0),
                 QStringList({"BONIFICAÇÃO", "DESCONTO EM NOTA FISCAL", "DESCONTO EM DUPLICATA"}));
        // The old file name survives the column change unchanged.
        QCOMPARE(rowsOf(*c, "SELECT ARQUIVO FROM auxdow", 0), QStringList({"P001000007.0000"}));
        // Every password of that time is of the capitals rule: its owner is asked for a new one.
        QCOMPARE(rowsOf(*c, "SELECT TROCASENHA FROM usuarios", 0), QStringList({"S"}));
        // PATH is added with the old folder and forced to the deployment's in the same run.
        QCOMPARE(rowsOf(*c, "SELECT CONCAT_WS('|', FTP, PATH, EMAIL, EMAILPORT, EMAILMENS) FROM genpar", 0),
                 QStringList({"127.0.0.1|" + InstallSettings::standard().pastaTroca + "||0|"}));
        // A store receives in the background every 10 minutes unless told otherwise.
        QCOMPARE(rowsOf(*c, "SELECT INTERVALORECEBE FROM genpar", 0), QStringList({"10"}));

        // A second run finds nothing to do: nothing reaches the change query
        // and no table or parameter changes.
        const Snapshot before = schemaOf(*c);
        const QString genparBefore = genparRow(*c);
        // A marker SQL in ZeosQuery2 would be replaced if the second run issued any change through
        // that query.
        dmp->ZeosQuery2.setSql(QStringLiteral("Select 'untouched'"));
        AtualizaEstrutura(*dmp);
        QCOMPARE(dmp->ZeosQuery2.sql(), QStringLiteral("Select 'untouched'"));
        // Compares the whole schema map, so every definition must match, not just the count.
        QVERIFY(schemaOf(*c) == before);
        QCOMPARE(genparRow(*c), genparBefore);
    }

    void exchangeParametersFollowTheSettings_data()
    {
        // "<NULL>" marks a column to be set to NULL instead of to text.
        QTest::addColumn<QString>("ftpBefore");   // "<NULL>" for NULL
        QTest::addColumn<QString>("pathBefore");
        QTest::addColumn<QString>("hostTroca");
        QTest::addColumn<QString>("pastaTroca");
        QTest::addColumn<QString>("ftpAfter");
        QTest::addColumn<QString>("pathAfter");

        QTest::newRow("other values are brought back") << "ftp.outro"
                                                       << "outra/pasta"
                                                       << "ftp.grupo"
                                                       << "a/b"
                                                       << "ftp.grupo"
                                                       << "a/b";
        QTest::newRow("NULL columns are set too") << "<NULL>"
                                                  << "<NULL>"
                                                  << "ftp.grupo"
                                                  << "a/b"
                                                  << "ftp.grupo"
                                                  << "a/b";
        // An empty exchange host leaves FTP as it was, while PATH still follows the settings.
        QTest::newRow("no exchange host leaves FTP alone") << "ftp.proprio"
                                                           << "a/b"
                                                           << ""
                                                           << "a/b"
                                                           << "ftp.proprio"
                                                           << "a/b";
        // Quotes, a semicolon, comment dashes, a double quote and a backslash must be stored
        // exactly as given.
        QTest::newRow("values travel as parameters") << "x"
                                                     << "x"
                                                     << "ftp'; DROP TABLE genpar; --"
                                                     << "p\"q\\r"
                                                     << "ftp'; DROP TABLE genpar; --"
                                                     << "p\"q\\r";
    }

    void exchangeParametersFollowTheSettings()
    {
        QFETCH(QString, ftpBefore);
        QFETCH(QString, pathBefore);
        QFETCH(QString, hostTroca);
        QFETCH(QString, pastaTroca);
        QFETCH(QString, ftpAfter);
        QFETCH(QString, pathAfter);

        auto dmp = inst_->dataModule();
        platform::Query &q = dmp->ZeosQuery3;
        // The starting values are bound rather than written into the SQL, so the NULL rows really
        // store NULL.
        q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH=:p"));
        auto bind = [&](const QString &name, const QString &v) {
            if (v == QLatin1String("<NULL>"))
                q.param(name).setNull();
            else
                q.param(name).setText(v);
        };
        bind("f", ftpBefore);
        bind("p", pathBefore);
        q.execSql();

        // The run takes the exchange host and folder from the data module's settings, set here
        // after genpar was prepared.
        dmp->Settings.hostTroca = hostTroca;
        dmp->Settings.pastaTroca = pastaTroca;
        AtualizaEstrutura(*dmp);

        auto c = inst_->connection();
        QCOMPARE(rowsOf(*c, "SELECT FTP FROM genpar", 0), QStringList({ftpAfter}));
        QCOMPARE(rowsOf(*c, "SELECT PATH FROM genpar", 0), QStringList({pathAfter}));
    }

    // An old database: MyISAM tables, and two offers sharing a number. The
    // tables become InnoDB, the item key is added, the offer key is left off
    // and "VEXA" hears of offers 5 and 8 once; once mended, the key comes.
    void oldEnginesAndBrokenOfferKeys()
    {
        auto c = inst_->connection();
        // Offers 8 and 5 each appear under two suppliers, which blocks the unique offer key. Offer
        // 6 and its two items are unique, so the item key can be built.
        runAll(*c, {
                       "ALTER TABLE pedftp ENGINE=MyISAM",
                       "ALTER TABLE auxdow ENGINE=MyISAM, DROP INDEX ARQUIVO",
                       "ALTER TABLE pedcab ENGINE=MyISAM, DROP INDEX NROPED_UNICO",
                       "ALTER TABLE pedite DROP INDEX NROPED_CODPRO",
                       "DROP TABLE auxavi",
                       "INSERT INTO pedcab (NROPED, CODFOR, ENVIADO) VALUES (8, 1, 'N'), (5, 1, 'N'), (8, 2, 'N'), (5, 2, 'N'), "
                       "(6, 1, 'N')",
                       "INSERT INTO pedite (NROPED, SEQUENCIA, CODPRO) VALUES (6, 1, 10), (6, 2, 11)",
                   });
        auto dmp = inst_->dataModule();
        AtualizaEstrutura(*dmp);
        // No table of the database may remain on an engine other than InnoDB.
        QCOMPARE(rowsOf(*c,
                        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                        "AND ENGINE<>'InnoDB'",
                        0),
                 QStringList());
        // In SHOW KEYS, column 2 is Key_name and column 4 is Column_name, so these checks read,
        // respectively, whether a key exists and which columns it spans, in order.
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedcab WHERE Key_name='NROPED_UNICO'", 2), QStringList());
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedite WHERE Key_name='NROPED_CODPRO' AND Non_unique=0", 4), QStringList({"NROPED", "CODPRO"}));
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM auxdow WHERE Key_name='ARQUIVO'", 4), QStringList({"ARQUIVO"}));

        const QStringList avisos = AvisosEstruturaPendentes(*dmp);
        QCOMPARE(avisos.size(), 1);
        // The offers are listed in ascending order, "5, 8.", although 8 was inserted first.
        QVERIFY2(avisos.first().contains(QStringLiteral(": 5, 8.")), qPrintable(avisos.first()));
        // A second run with the duplicates still present produces no further notice, so each
        // notice is raised once.
        AtualizaEstrutura(*dmp);
        QCOMPARE(AvisosEstruturaPendentes(*dmp), QStringList());

        // Removing supplier 2's rows leaves one row per offer, and the next run adds the key.
        runAll(*c, {"DELETE FROM pedcab WHERE CODFOR=2"});
        AtualizaEstrutura(*dmp);
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedcab WHERE Key_name='NROPED_UNICO' AND Non_unique=0", 4), QStringList({"NROPED"}));
        // The notice table is empty again once the key is in place.
        QCOMPARE(rowsOf(*c, "SELECT COUNT(*) FROM auxavi", 0), QStringList({"0"}));
    }

    // A product twice in one associate's confirmation: the start goes on
    // without the central's key and tells "VEXA" which offer to mend.
    void repeatedConfirmationLines()
    {
        auto c = inst_->connection();
        // Only (12, 101, 3) is repeated. The rows for associate 4 and offer 13 share the product
        // but not the whole key.
        runAll(*c, {"ALTER TABLE pedconf DROP INDEX NROPED_CODASS_CODPRO", "DELETE FROM pedconf", "DELETE FROM auxavi",
                    "INSERT INTO pedconf (NROPED, CODPRO, CODASS) VALUES (12, 101, 3), (12, 101, 3), (12, 101, 4), (13, 101, 3)"});
        auto dmp = inst_->dataModule();
        AtualizaEstrutura(*dmp);
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedconf WHERE Key_name='NROPED_CODASS_CODPRO'", 2), QStringList());
        const QStringList avisos = AvisosEstruturaPendentes(*dmp);
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains(QStringLiteral("Pedidos 12.")), qPrintable(avisos.first()));
        // Deleting a single copy is enough for the key to be built on the next run.
        runAll(*c, {"DELETE FROM pedconf WHERE NROPED=12 AND CODASS=3 LIMIT 1"});
        AtualizaEstrutura(*dmp);
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedconf WHERE Key_name='NROPED_CODASS_CODPRO' AND Non_unique=0", 4),
                 QStringList({"NROPED", "CODASS", "CODPRO"}));
        runAll(*c, {"DELETE FROM pedconf"});
    }

    // The send logs of an older central: names numbered per day, sends
    // without their deadline. Names become numbered per day and store; the
    // old rows keep their meaning.
    void oldExchangeLogs()
    {
        auto c = inst_->connection();
        // Rebuilds pedarq in its old layout, keyed by day and number only, and removes the
        // deadline columns from pedftp.
        runAll(*c, {"DROP TABLE pedarq, pedarqped",
                    "CREATE TABLE pedarq (DATA date NOT NULL, SEQUENCIA int(3) NOT NULL, ARQUIVO varchar(50) NOT NULL, "
                    "PRIMARY KEY (DATA, SEQUENCIA)) ENGINE=InnoDB",
                    "INSERT INTO pedarq VALUES ('2026-12-15', 7, 'P001261215007.0000'), ('2026-12-15', 8, 'P001261215008.0012')",
                    "ALTER TABLE pedftp DROP DTVALID, DROP HRVALID",
                    "INSERT INTO pedftp (NROPED, CODASS, DATA, HORA) VALUES (153, 0, '2026-12-15', '17:00:00')"});
        auto dmp = inst_->dataModule();
        AtualizaEstrutura(*dmp);
        // The store comes from the digits after the dot in the old file name: ".0000" gives
        // associate 0 and ".0012" gives 12.
        QCOMPARE(rowsOf(*c, "SELECT CONCAT_WS('/', DATA, CODASS, SEQUENCIA, ARQUIVO) FROM pedarq ORDER BY SEQUENCIA", 0),
                 QStringList({"2026-12-15/0/7/P001261215007.0000", "2026-12-15/12/8/P001261215008.0012"}));
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedarq WHERE Key_name='PRIMARY'", 4), QStringList({"DATA", "CODASS", "SEQUENCIA"}));
        // Old sends get NULL deadlines, shown here as "-", rather than an invented date.
        QCOMPARE(rowsOf(*c, "SELECT CONCAT_WS('/', NROPED, CODASS, IFNULL(DTVALID, '-'), IFNULL(HRVALID, '-')) FROM pedftp", 0),
                 QStringList({"153/0/-/-"}));
        // The same number on the same day for another store is now a name of its own.
        runAll(*c, {"INSERT INTO pedarq VALUES ('2026-12-15', 13, 8, 'P001261215008.0013')"});
        // pedarqped was dropped above and comes back empty.
        QCOMPARE(rowsOf(*c, "SELECT COUNT(*) FROM pedarqped", 0), QStringList({"0"}));
    }

    // Observations doubled by two stations receiving at once: the start goes
    // on without the key and tells "VEXA" which offers to mend; once mended,
    // the key comes and a second load of the same offer is refused.
    void repeatedObservations()
    {
        auto c = inst_->connection();
        // Offer 40 has its observation twice, which keeps the unique NROPED key off. Offer 41 is
        // single.
        runAll(*c, {"ALTER TABLE pedobs DROP INDEX NROPED_UNICO", "DELETE FROM pedobs", "DELETE FROM auxavi",
                    "INSERT INTO pedobs (NROPED, OBS) VALUES (40, 'a'), (40, 'a'), (41, 'b')"});
        auto dmp = inst_->dataModule();
        AtualizaEstrutura(*dmp);
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedobs WHERE Key_name='NROPED_UNICO'", 2), QStringList());
        const QStringList avisos = AvisosEstruturaPendentes(*dmp);
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains(QStringLiteral("Pedidos: 40.")), qPrintable(avisos.first()));
        runAll(*c, {"DELETE FROM pedobs WHERE NROPED=40 LIMIT 1"});
        AtualizaEstrutura(*dmp);
        QCOMPARE(rowsOf(*c, "SHOW KEYS FROM pedobs WHERE Key_name='NROPED_UNICO' AND Non_unique=0", 4), QStringList({"NROPED"}));
        // With the key in place, a second observation row for offer 41 is refused with DbError.
        QVERIFY_THROWS_EXCEPTION(platform::DbError, c->run("INSERT INTO pedobs (NROPED, OBS) VALUES (41, 'b')"));
        runAll(*c, {"DELETE FROM pedobs"});
    }

    void failingStatementStopsTheRun()
    {
        auto c = inst_->connection();
        // auxdow is missing, reimbursement is dropped from comfor, and FTP holds an old host.
        runAll(*c, {"DROP TABLE auxdow", "ALTER TABLE comfor DROP REEMBOLSO", "UPDATE genpar SET FTP = 'ftp.antigo'"});
        auto dmp = inst_->dataModule();
        // The failure surfaces as DbError. REEMBOLSO stays missing and FTP keeps its old value, so
        // the changes that come after the failing statement are not made.
        QVERIFY_THROWS_EXCEPTION(platform::DbError, AtualizaEstrutura(*dmp));
        QVERIFY(rowsOf(*c, "SHOW COLUMNS FROM comfor LIKE 'REEMBOLSO'", 0).isEmpty());
        QCOMPARE(rowsOf(*c, "SELECT FTP FROM genpar", 0), QStringList({"ftp.antigo"}));
    }

private:
    std::unique_ptr<TestInstallation> inst_;
};

VEXA_TEST_MAIN(TstAtualizaEstrutura)
#include "tst_atualizaestrutura.moc"
