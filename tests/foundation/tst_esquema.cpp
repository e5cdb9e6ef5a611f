/*
 * Checks the schema that a TestInstallation creates against fixed expectations: the table list,
 * the column order and widths of the exchange tables, primary keys and indexes, the first rows,
 * and the session values read back from the configuration files. One installation is prepared in
 * initTestCase and shared by every test through inst_, and each test takes its own connection from
 * it. Columns and keys are read with SHOW COLUMNS and SHOW KEYS, and their rows are read by field
 * position, so the helpers depend on the order of the fields those statements return.
 */
#include "tests/support/BancoTeste.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/Cifras.h"
#include "foundation/Esquema.h"
#include "foundation/Instalacao.h"
#include "foundation/SenhaUsuario.h"

#include <QSettings>
#include <QtTest>

namespace {

// Returns the column names in table order, taken from the first field of each SHOW COLUMNS row.
// The name is pasted between backquotes, so it must be a plain table name.
QStringList columnsOf(platform::Connection &c, const QString &table)
{
    const platform::ResultSet rows = *c.run("SHOW COLUMNS FROM `" + table.toUtf8() + '`').rows;
    QStringList names;
    for (const auto &row : rows.rows)
        names << QString::fromUtf8(*row[0]);
    return names;
}

// LIKE with the exact column name gives at most one row, and its second field is the declared
// type, such as varchar(255). An unknown column gives an empty string rather than an error.
QString columnType(platform::Connection &c, const QString &table, const QString &column)
{
    const platform::ResultSet rows = *c.run("SHOW COLUMNS FROM `" + table.toUtf8() + "` LIKE '" + column.toUtf8() + "'").rows;
    return rows.rows.empty() ? QString() : QString::fromUtf8(*rows.rows[0][1]);
}

}   // namespace

class TstEsquema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VEXA_PREPARA(inst_, std::make_unique<TestInstallation>()); }
    // Resetting drops the shared installation once the last test has run.
    void cleanupTestCase() { inst_.reset(); }

    void everyTableIsPresent()
    {
        auto c = inst_->connection();
        QStringList tables;
        const platform::StatementResult shown = c->run("SHOW TABLES");
        for (const auto &row : shown.rows->rows)
            tables << QString::fromUtf8(*row[0]);
        // The expected list is already in alphabetical order, so sorting the names the server
        // returns makes the comparison independent of the order SHOW TABLES uses.
        const QStringList expected = {"auxatu",     "auxavi",    "auxdow",   "auxent",  "auxpgt",    "auxrec",   "auxree",  "auxtpg",
                                      "cadass",     "cadmail",   "chaveass", "comfor",  "comprf",    "estacoes", "genpar",  "genpro",
                                      "genred",     "gentri",    "logon",    "pedarq",  "pedarqped", "pedcab",   "pedconf", "pedcor",
                                      "pedcorloja", "pedcorrec", "pedenv",   "pedfech", "pedftp",    "pedite",   "pedlemb", "pedmail",
                                      "pedobs",     "pedpend",   "pedrec",   "recass",  "usuarios"};
        tables.sort();
        QCOMPARE(tables, expected);
        // The list in code must name exactly the same tables, so a table added to the schema code
        // but not here makes this test fail.
        QStringList fromCode = NomesTabelasEsquema();
        fromCode.sort();
        QCOMPARE(fromCode, expected);
    }

    // Exchange files are loaded without a column list: the order is the format.
    void exchangeTablesKeepTheirColumnOrder()
    {
        auto c = inst_->connection();
        const QStringList pedconf = {"NROPED",  "DATA",       "CODFOR",      "NOME",          "COD_PAGTO",      "DESC_PAGTO",
                                     "PRAZO",   "COD_TPAGTO", "DESC_TPAGTO", "COD_REEMBOLSO", "DESC_REEMBOLSO", "RETORNO",
                                     "PERCENT", "DTENVIO",    "HRENVIO",     "DTVALID",       "HRVALID",        "CODPRO",
                                     "BARRAS1", "DESCRICAO",  "CUSTO",       "VENDA",         "QUANTIDADE",     "TROCA",
                                     "ENCARTE", "DTINICIAL",  "DTFINAL",     "EMAIL",         "SITUACAO",       "CODASS"};
        QCOMPARE(columnsOf(*c, "pedconf"), pedconf);
        QCOMPARE(columnsOf(*c, "pedobs"), QStringList({"NROPED", "OBS"}));
        QCOMPARE(columnsOf(*c, "genpar"),
                 QStringList({"FTP", "PATH", "USER", "PASS", "SEQUENCIA", "DIAS", "URLHORA", "EMAIL", "EMAILHOST", "EMAILPORT", "EMAILUSER",
                              "EMAILPASS", "EMAILASS", "EMAILMENS", "LEMBRETES", "INTERVALORECEBE"}));
        // Only the position of REEMBOLSO is pinned in these two tables: if TPAGTO is at index 7,
        // REEMBOLSO must be at 8.
        QCOMPARE(columnsOf(*c, "comfor").indexOf("REEMBOLSO"), columnsOf(*c, "comfor").indexOf("TPAGTO") + 1);
        QCOMPARE(columnsOf(*c, "pedcab").indexOf("REEMBOLSO"), columnsOf(*c, "pedcab").indexOf("TPAGTO") + 1);
        QCOMPARE(columnsOf(*c, "usuarios"), QStringList({"CODIGO", "NICK", "SENHA", "TROCASENHA"}));
        // Widths are checked by substring of the declared type, so varchar(255) and char(255) both
        // pass.
        QVERIFY(columnType(*c, "usuarios", "SENHA").contains("255"));
        QVERIFY(columnType(*c, "auxdow", "ARQUIVO").contains("50"));
    }

    void keys()
    {
        auto c = inst_->connection();
        auto primary = [&](const QString &table) {
            QStringList cols;
            // Field 4 of a SHOW KEYS row is the column name. Columns of a multi-column key are
            // joined with commas in the order the rows come back, and a table without a primary
            // key gives an empty string.
            const platform::StatementResult keys = c->run("SHOW KEYS FROM `" + table.toUtf8() + "` WHERE Key_name = 'PRIMARY'");
            for (const auto &row : keys.rows->rows)
                cols << QString::fromUtf8(*row[4]);
            return cols.join(',');
        };
        const QList<QPair<QString, QString>> withKey = {{"cadass", "CODIGO"},   {"comfor", "CODIGO"},   {"genpro", "CODIGO"},
                                                        {"usuarios", "CODIGO"}, {"estacoes", "COD"},    {"logon", "CODLOGON"},
                                                        {"gentri", "CODTRI40"}, {"genred", "CODRED50"}, {"auxent", "CODIGO"},
                                                        {"auxpgt", "CODIGO"},   {"auxtpg", "CODIGO"},   {"auxree", "CODIGO"}};
        for (const auto &[table, column] : withKey)
            QCOMPARE(primary(table), column);
        // These tables must have no primary key at all.
        for (const QString table : {"pedcab", "pedite", "pedconf", "pedobs", "comprf", "auxdow"})
            QCOMPARE(primary(table), QString());
        // Every index of the offer tables is named after its column, beside
        // the central's key of one line per offer, associate and product.
        const platform::ResultSet indexes = *c->run("SHOW KEYS FROM pedconf").rows;
        QStringList unica;
        int simples = 0;
        for (const auto &row : indexes.rows) {
            // Field 2 is the index name and field 1 is the non-unique flag, so "0" means the index
            // is unique.
            if (QString::fromUtf8(*row[2]) == u"NROPED_CODASS_CODPRO") {
                QCOMPARE(QString::fromUtf8(*row[1]), QStringLiteral("0"));
                unica << QString::fromUtf8(*row[4]);
                continue;
            }
            ++simples;
            QCOMPARE(QString::fromUtf8(*row[2]), QString::fromUtf8(*row[4]));
        }
        // Besides the unique index, pedconf must carry exactly twelve single-column index rows,
        // each named after its column.
        QCOMPARE(simples, 12);
        // The unique key's columns must appear in this order: NROPED, CODASS, CODPRO.
        QCOMPARE(unica, QStringList({"NROPED", "CODASS", "CODPRO"}));
    }

    void initialRows()
    {
        auto c = inst_->connection();
        platform::Query q(*c);
        q.setSql("Select * From genpar");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("FTP").asString(), QString("127.0.0.1"));
        QCOMPARE(q.field("PATH").asString(), InstallSettings::standard().pastaTroca);
        QCOMPARE(q.field("SEQUENCIA").asInteger(), 0);
        QCOMPARE(q.field("DIAS").asInteger(), 30);
        QCOMPARE(q.field("EMAILPORT").asInteger(), 25);
        // These fields must hold empty strings, not NULL: isNull is checked before the value.
        for (const char *empty : {"EMAIL", "EMAILHOST", "EMAILUSER", "EMAILPASS", "EMAILASS", "EMAILMENS"}) {
            QVERIFY2(!q.field(empty).isNull(), empty);
            QCOMPARE(q.field(empty).asString(), QString());
        }

        q.setSql("Select CODIGO, NICK, SENHA From usuarios");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("CODIGO").asInteger(), 1);
        QCOMPARE(q.field("NICK").asString(), QString("VEXA"));
        // SENHA holds a hash rather than the text. Checking the upper-cased default password shows
        // that the comparison is case-sensitive.
        QVERIFY(SenhaEhHash(q.field("SENHA").asString()));
        // Stored as typed, under the current rules: never asked to change.
        QVERIFY(ConfereSenha(TestInstallation::senhaPadrao(), q.field("SENHA").asString(), InstallSettings::standard().chaves));
        QVERIFY(!ConfereSenha(TestInstallation::senhaPadrao().toUpper(), q.field("SENHA").asString(), InstallSettings::standard().chaves));
        // value() with no name reads the only field selected, TROCASENHA, which must be N.
        q.setSql("Select TROCASENHA From usuarios");
        q.open();
        QCOMPARE(q.value().asString(), QString("N"));

        q.setSql("Select CODIGO, NOME, DTINCLUSAO From cadass");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("CODIGO").asInteger(), inst_->associado());
        QCOMPARE(q.field("NOME").asString(), "ASSOCIADO " + inst_->filial());
        // The inclusion date is the day the installation was built, so a run that crosses midnight
        // between setup and this check would fail.
        QCOMPARE(q.field("DTINCLUSAO").asDate(), QDate::currentDate());
    }

    void configurationFilesLeadBackToTheDatabase()
    {
        auto dmp = inst_->dataModule();
        QCOMPARE(dmp->Sessao.Filial, inst_->filial());
        QCOMPARE(dmp->Sessao.HostMySQL, TestMariaDb::shared().hostPort());
        // The data and temporary directories are the dados and Temp subfolders of the installation
        // directory, and DirPadrao is its absolute path.
        QCOMPARE(dmp->Sessao.DirDadosMySQL, QDir(inst_->dir()).filePath("dados"));
        QCOMPARE(dmp->Sessao.DirTemporario, QDir(inst_->dir()).filePath("Temp"));
        QCOMPARE(dmp->Sessao.DirPadrao, QDir(inst_->dir()).absolutePath());
        QCOMPARE(dmp->Settings.hostTroca, QString("127.0.0.1"));
        QCOMPARE(dmp->ZeosConnection.database(), inst_->database());
    }

private:
    std::unique_ptr<TestInstallation> inst_;
};

VEXA_TEST_MAIN(TstEsquema)
#include "tst_esquema.moc"
