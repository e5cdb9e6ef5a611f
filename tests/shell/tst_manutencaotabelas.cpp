/*
 * Tests the table-maintenance helpers and both maintenance forms against a scratch database.
 * InterpretaResposta and ExecutaOperacao are first checked on their own, with result sets built to
 * look like the server's check answer and with a connection that was never opened. The form tests
 * build a Banco and may cut short one MyISAM index file. They then drive the manual form by keys
 * or buttons, or let the automatic form run and close by itself. Afterwards they read back the
 * grid, the result summary, the progress values and the data itself. FechaCaixas answers the
 * message boxes that a blocking run opens.
 */
#include "shell/ManutencaoTabelas.h"
#include "shell/UFormManutencaoMySQL.h"
#include "shell/UFormManutencaoMySQLAnalizar.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// An installation (its base tables are InnoDB) with MyISAM tables added, as
// the schema upgrade makes them: one large enough to have a real index, one
// whose name needs quoting.
class Banco {
public:
    // Each Banco gets its own TestInstallation, since the inst member is built before this body
    // runs and the connection is ready here; the two MyISAM tables are added next to the
    // installation's own tables.
    Banco()
    {
        run("CREATE TABLE itens (id INT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(40), KEY (nome)) ENGINE=MyISAM");
        // seq_1_to_5000 yields the numbers 1 to 5000, so itens gets 5000 rows. With a fresh
        // AUTO_INCREMENT, the row named 'item 4321' has id 4321, which the tests later read back
        // to show a repair kept the data.
        run("INSERT INTO itens (nome) SELECT CONCAT('item ', seq) FROM seq_1_to_5000");
        // The doubled backtick escapes one backtick, so the table is named nota`s; any code that
        // builds SQL from table names has to quote it the same way.
        run("CREATE TABLE `nota``s` (id INT PRIMARY KEY) ENGINE=MyISAM");
        run("INSERT INTO `nota``s` VALUES (1), (2)");
    }

    platform::StatementResult run(const QByteArray &sql) { return conexao->run(sql); }
    // Gives the first column of the first row, with a SQL NULL coming back as the text NULL; the
    // query must return at least one row.
    QByteArray valor(const QByteArray &sql) { return run(sql).rows->rows.at(0).at(0).value_or("NULL"); }

    // Engine of every table, by name.
    QMap<QString, QString> motores()
    {
        QMap<QString, QString> m;
        const platform::StatementResult r = run("SELECT TABLE_NAME, ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
        // TABLE_NAME is always set, but ENGINE is NULL for views, which then map to an empty
        // engine and so count as non-InnoDB wherever the tests filter by engine.
        for (const auto &linha : r.rows->rows)
            m.insert(QString::fromUtf8(*linha[0]), QString::fromUtf8(linha[1].value_or("")));
        return m;
    }

    // What a server that stopped in the middle of a write leaves behind: an
    // index file cut short whose header still counts the table as open.
    void danifica(const QString &tabela)
    {
        // The first FLUSH makes the server close and write out the table's files before they are
        // edited on disk; the last one drops its cached copy so the next statement reads the
        // damaged file.
        run("FLUSH TABLES");
        QFile indice(TestMariaDb::shared().dataDir() + u'/' + inst.database() + u'/' + tabela + QStringLiteral(".MYI"));
        QVERIFY(indice.open(QIODevice::ReadWrite));
        // The index file is cut to 4096 bytes while the data file stays whole.
        QVERIFY(indice.resize(4096));
        QVERIFY(indice.seek(24));
        indice.write(QByteArray("\x00\x01", 2));
        indice.close();
        run("FLUSH TABLES");
    }

    TestInstallation inst;
    std::unique_ptr<platform::Connection> conexao = inst.connection();
    std::unique_ptr<TDMP> modulo = inst.dataModule();
    // Members are built in declaration order: the installation first, then the connection and data
    // module taken from it. dmp is a reference into modulo, so this order must not change.
    TDMP &dmp = *modulo;
};

// Accepts every message box that comes up while it lives, keeping its text.
class FechaCaixas {
public:
    FechaCaixas()
    {
        // Polling every 20 ms still works while QMessageBox::exec runs its nested event loop, so
        // boxes opened by code that blocks the test are answered; modal widgets that are not
        // message boxes are left alone.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                textos << box->text();
                box->accept();
            }
        });
        timer.start();
    }
    QTimer timer;
    QStringList textos;
};

QString celula(const QTableWidget *grade, int linha, int coluna)
{
    const QTableWidgetItem *item = grade->item(linha, coluna);
    // Cells that were never filled have no item and read as empty, the same as a cleared mark.
    return item ? item->text() : QString();
}

}   // namespace

class TstManutencaoTabelas : public QObject {
    Q_OBJECT
private slots:
    void interpretaResposta_data();
    void interpretaResposta();
    void erroDeInstrucaoVoltaComoResposta();
    void analisarMarcaDanificadaEAltDRepara();
    void repararTodosMostraNotaDoInnoDb();
    void automaticaReparaSoAsDanificadasEFecha();
    void automaticaAvisaOQueNaoConsertouEFecha();
};

// Each row gives the Msg_type and Msg_text of every returned row, in order. In every case the
// expected mensagem is the last row's text. An error row of either case marks the table damaged
// even when the final status is OK, while warnings and an engine note alone do not.
void TstManutencaoTabelas::interpretaResposta_data()
{
    QTest::addColumn<QStringList>("tipos");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("danificada");

    QTest::newRow("ok") << QStringList{"status"} << QStringList{"OK"} << "OK" << false;
    QTest::newRow("ok minúsculo") << QStringList{"status"} << QStringList{" ok "} << " ok " << false;
    QTest::newRow("verificação rápida sem nada a fazer")
        << QStringList{"status"} << QStringList{"Table is already up to date"} << "Table is already up to date" << false;
    QTest::newRow("avisos e status OK") << QStringList{"warning", "status"} << QStringList{"Table is marked as crashed", "OK"} << "OK"
                                        << false;
    QTest::newRow("erros sem status") << QStringList{"error", "error"} << QStringList{"Size of indexfile is: 4096", "Corrupt"} << "Corrupt"
                                      << true;
    QTest::newRow("erro e status") << QStringList{"Error", "status"} << QStringList{"'v' is not of type 'BASE TABLE'", "Operation failed"}
                                   << "Operation failed" << true;
    QTest::newRow("erro antes de status OK") << QStringList{"error", "status"} << QStringList{"Found 3 keys of 4", "OK"} << "OK" << true;
    QTest::newRow("só nota do motor") << QStringList{"note"} << QStringList{"The storage engine for the table doesn't support repair"}
                                      << "The storage engine for the table doesn't support repair" << false;
}

// The answer's shape as the server sends it, rows and column names included.
void TstManutencaoTabelas::interpretaResposta()
{
    QFETCH(QStringList, tipos);
    QFETCH(QStringList, textos);
    QFETCH(QString, mensagem);
    QFETCH(bool, danificada);

    platform::Connection c;
    c.setHostName(TestMariaDb::shared().hostPort());
    c.connect();
    platform::Query q(c);
    QStringList linhas;
    // For two rows this builds SELECT 0 AS seq ... :t0 ... UNION ALL SELECT 1 AS seq ... :t1 ...,
    // with types and texts bound as parameters rather than pasted in; ORDER BY seq keeps the rows
    // in data order.
    for (int i = 0; i < tipos.size(); ++i)
        linhas << QStringLiteral("SELECT %1 AS seq, 'db.t' AS `Table`, 'check' AS Op, :t%1 AS Msg_type, :x%1 AS Msg_text").arg(i);
    q.setSql(linhas.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY seq"));
    for (int i = 0; i < tipos.size(); ++i) {
        q.param(QStringLiteral("t%1").arg(i)).setText(tipos[i]);
        q.param(QStringLiteral("x%1").arg(i)).setText(textos[i]);
    }
    q.open();

    const RespostaTabela r = InterpretaResposta(q);
    QCOMPARE(r.mensagem, mensagem);
    QCOMPARE(r.danificada, danificada);
    // A readable answer, even one with errors, never sets falhou; only danificada reflects its
    // content.
    QVERIFY(!r.falhou);
}

void TstManutencaoTabelas::erroDeInstrucaoVoltaComoResposta()
{
    // A connection that was never opened makes the statement fail, and ExecutaOperacao hands that
    // failure back as a RespostaTabela marked failed and damaged, with a message to show.
    platform::Connection semConexao;
    platform::Query q(semConexao);
    const RespostaTabela r = ExecutaOperacao(q, OperacaoTabela::Verificar, QStringLiteral("itens"));
    QVERIFY(r.falhou);
    QVERIFY(r.danificada);
    QVERIFY(!r.mensagem.isEmpty());
}

void TstManutencaoTabelas::analisarMarcaDanificadaEAltDRepara()
{
    Banco banco;
    banco.danifica(QStringLiteral("itens"));
    TFormManutencaoMySQL form(banco.dmp);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The repair-damaged button stays hidden until an analysis has found a damaged table.
    QVERIFY(!form.ButRepararDanificados->isVisible());

    // A key click is an animated click: the run starts a moment later and ends within one event.
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    QTableWidget *grade = form.StringGridBase1;
    QTRY_COMPARE(form.GroupBox1->title(), QStringLiteral(" Base 1 - Analizar"));
    QCOMPARE(form.windowTitle(), QStringLiteral(">>> Manutenção nos Bancos de Dados"));
    // Column 2 holds the table name and column 1 the mark. Every table gets a row, InnoDB ones
    // included, and only the cut-short itens carries ->.
    QMap<QString, QString> marcas, esperadas;
    for (int linha = 0; linha < grade->rowCount(); ++linha)
        marcas.insert(celula(grade, linha, 2), celula(grade, linha, 1));
    for (const QString &tabela : banco.motores().keys())
        esperadas.insert(tabela, tabela == QLatin1String("itens") ? QStringLiteral("->") : QString());
    // The quoted name must be among the expected rows, so the map comparison below also proves the
    // grid listed it under its real name.
    QVERIFY(esperadas.contains(QStringLiteral("nota`s")));
    QCOMPARE(grade->rowCount(), esperadas.size());
    QCOMPARE(marcas, esperadas);
    QCOMPARE(form.tabelasDanificadas(), QStringList{"itens"});
    QVERIFY(form.ButRepararDanificados->isVisible());
    QVERIFY(form.LabelRepararDanificados->isVisible());

    // Alt+D repairs only what the analysis marked. The grid is rebuilt with that single table and
    // OK in column 3, the mark is cleared, and the button is hidden again.
    QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(form.GroupBox1->title(), QStringLiteral(" Base 1 - Reparar Danificados"));
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(celula(grade, 0, 2), QStringLiteral("itens"));
    QCOMPARE(celula(grade, 0, 3), QStringLiteral("OK"));
    QCOMPARE(celula(grade, 0, 1), QString());
    QVERIFY(form.tabelasDanificadas().isEmpty());
    QVERIFY(!form.ButRepararDanificados->isVisible());

    // The repair kept all 5000 rows, and the index on nome still finds 'item 4321' at id 4321; a
    // fresh check then no longer reports damage.
    QCOMPARE(banco.valor("SELECT COUNT(*) FROM itens"), QByteArray("5000"));
    QCOMPARE(banco.valor("SELECT id FROM itens WHERE nome = 'item 4321'"), QByteArray("4321"));
    QVERIFY(!ExecutaOperacao(banco.dmp.ZeosQuery1, OperacaoTabela::Verificar, QStringLiteral("itens")).danificada);
}

void TstManutencaoTabelas::repararTodosMostraNotaDoInnoDb()
{
    Banco banco;
    // The form is never shown and the click finishes the repair before it returns, so the grid is
    // read with no waiting; isHidden is used below because isVisible is false on an unshown form
    // anyway.
    TFormManutencaoMySQL form(banco.dmp);
    form.ButRepararTodos->click();

    QTableWidget *grade = form.StringGridBase1;
    QCOMPARE(form.GroupBox1->title(), QStringLiteral(" Base 1 - Reparar Todos"));
    const QMap<QString, QString> motores = banco.motores();
    QVERIFY(motores.values().contains(QStringLiteral("InnoDB")));
    QCOMPARE(grade->rowCount(), motores.size());
    for (int linha = 0; linha < grade->rowCount(); ++linha) {
        const QString tabela = celula(grade, linha, 2);
        // InnoDB tables answer with the engine note and MyISAM ones with OK. As in the note-only
        // data row, the note leaves no mark and keeps the repair-damaged button hidden.
        const QString esperado = motores.value(tabela) == QLatin1String("InnoDB")
                                     ? QStringLiteral("The storage engine for the table doesn't support repair")
                                     : QStringLiteral("OK");
        QCOMPARE(celula(grade, linha, 3), esperado);
        QCOMPARE(celula(grade, linha, 1), QString());
    }
    QVERIFY(form.ButRepararDanificados->isHidden());
}

void TstManutencaoTabelas::automaticaReparaSoAsDanificadasEFecha()
{
    Banco banco;
    banco.danifica(QStringLiteral("itens"));
    TFormManutencaoMySQLAnalizar form(banco.dmp);
    QList<int> progresso;
    // Records every value the bar takes, so the steps can be checked after the form has closed.
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { progresso << v; });
    form.show();
    // Showing the form starts the automatic run, which closes the form at its end; repairing itens
    // can take a while, hence the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 30000);

    // Only the tables that do not recover by themselves are looked at.
    const int n = static_cast<int>(banco.motores().values().size() - banco.motores().values().count(QStringLiteral("InnoDB")));
    // Of the tables here only itens and nota`s are MyISAM, so n is 2.
    QCOMPARE(n, 2);
    QCOMPARE(form.resultado().tabelas, n);
    QCOMPARE(form.resultado().reparadas, QStringList{"itens"});
    QVERIFY(form.resultado().problemas.isEmpty());
    QCOMPARE(progresso.size(), n + 1);   // one step per table, then back to 0
    // With n = 2 each step adds 100 / 2 = 50, so the bar reads 50, then 100, then resets to 0.
    // That is three values, the last two being {100, 0}.
    QCOMPARE(progresso.first(), 100 / n);
    QCOMPARE(progresso.mid(n - 1), (QList<int>{100, 0}));
    QCOMPARE(form.windowTitle(), QStringLiteral(">>> Analizando Tabelas..."));
    QCOMPARE(banco.valor("SELECT id FROM itens WHERE nome = 'item 4321'"), QByteArray("4321"));
    QVERIFY(!ExecutaOperacao(banco.dmp.ZeosQuery1, OperacaoTabela::Verificar, QStringLiteral("itens")).danificada);
}

void TstManutencaoTabelas::automaticaAvisaOQueNaoConsertouEFecha()
{
    Banco banco;
    // A view whose base table is dropped has no engine, so the automatic run checks it; the check
    // fails and a repair cannot help it.
    banco.run("CREATE TABLE some (id INT) ENGINE=MyISAM");
    banco.run("CREATE VIEW vista AS SELECT id FROM some");
    banco.run("DROP TABLE some");
    TFormManutencaoMySQLAnalizar form(banco.dmp);
    form.show();
    // Created after show and before executa, so the timer is already running when executa opens
    // its message box and blocks in it.
    FechaCaixas caixas;
    // executa is called directly and returns only after the run and its message box are done, so
    // the checks below need no waiting.
    form.executa();

    QVERIFY(!form.isVisible());
    // vista is listed among the tables acted on and also as the one problem, and the single box
    // names it with the server's Operation failed text.
    QCOMPARE(form.resultado().reparadas, QStringList{"vista"});
    QCOMPARE(form.resultado().problemas.size(), 1);
    QCOMPARE(caixas.textos.size(), 1);
    QVERIFY2(caixas.textos[0].contains(QStringLiteral("vista: Operation failed")), qPrintable(caixas.textos[0]));
}

VEXA_TEST_MAIN(TstManutencaoTabelas)
#include "tst_manutencaotabelas.moc"
