/*
 * Runs the vexa-setup script as a separate process against the shared test MariaDB server and
 * checks what it leaves: databases, files under a temporary folder, Quorvane.ini values, the
 * installation key file, and rows read back through TDMP. Helpers start the script, list only this
 * test's databases, list files recursively and read single INI or SQL values. Refusal slots
 * snapshot databases and files before the run, then require exit code 1, the text "Nada foi
 * alterado" and both snapshots unchanged. cleanup drops VexaQV9990 to VexaQV9999 after every slot,
 * so each slot starts without them.
 */
#include "tests/support/CaminhosTeste.h"
#include "tests/support/LimiteArquivo.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/ArquivoConfiguracao.h"
#include "foundation/ChaveInstalacao.h"
#include "foundation/Cifras.h"
#include "foundation/Instalacao.h"
#include "foundation/SenhaUsuario.h"
#include "troca/ChavesTroca.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Associate numbers 9990 to 9999 belong to this test: TestInstallation does
// not hand them out, so parallel tests never meet these databases.

namespace {

// Result of one script run. exitCode stays -1 when the run timed out or did not exit normally, so
// such a run fails any comparison with 0 or 1.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// VEXA_BUILD_DIR is set to the folder above the test binary, where initTestCase expects
// bin/vexa-setup-bin. The wait lasts up to 120000 ms, which is two minutes.
Run setup(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEXA_BUILD_DIR", QCoreApplication::applicationDirPath() + "/..");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VEXA_SOURCE_DIR "/tools/vexa-setup"), args);
    Run r;
    // On a timeout the process is killed and its output is not read; only err carries a message.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = "vexa-setup did not finish";
        return r;
    }
    // After a crash the exit code has no meaning, so it is reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both streams are read whole after the process ends, as UTF-8, because the checked messages
    // contain accented Portuguese.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Only this test's databases: other tests create and drop theirs meanwhile.
QStringList databases()
{
    // The root connection lists every database on the shared server. The pattern keeps, in any
    // case, vexaqv9990 to vexaqv9999 plus vexaqv10000. For example, "VexaQV9993" passes and
    // "vexaqv0000" does not.
    const platform::ResultSet rs = *TestMariaDb::shared().rootConnection()->run("SHOW DATABASES").rows;
    static const QRegularExpression ours("^vexaqv(999\\d|10000)$", QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const auto &row : rs.rows)
        if (const QString name = QString::fromUtf8(*row[0]); ours.match(name).hasMatch())
            names << name;
    return names;
}

void dropOurs()
{
    auto c = TestMariaDb::shared().rootConnection();
    // IF EXISTS makes numbers never created harmless. Number 10000 is not dropped here.
    for (int n = 9990; n <= 9999; ++n)
        c->run(QStringLiteral("DROP DATABASE IF EXISTS VexaQV%1").arg(n).toUtf8());
}

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    // Hidden entries and subfolders are included, so even an empty folder or a dot file left
    // behind counts as a change.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // Sorting lets two listings of the same tree compare equal.
    out.sort();
    return out;
}

QString iniValue(const QString &dir, const QString &key)
{
    // The file is read afresh on every call. An absent key gives an empty string, which the slots
    // treat as "not set".
    return QSettings(dir + "/Config/Quorvane.ini", QSettings::IniFormat).value(key).toString();
}

bool ownerOnly(const QString &file)
{
    // True when no group or other read or write bit is set. Owner and execute bits are not
    // examined.
    return (QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)) ==
           QFile::Permissions();
}

void writeText(const QString &file, const QByteArray &text)
{
    QFile f(file);
    // A failed open records the failure and returns from this helper only.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The key --show-key prints: its first line.
QString shownKey(const Run &r) { return r.out.section(u'\n', -3, -3); }

QString single(platform::Connection &c, const QByteArray &sql)
{
    // Gives the first column of the first row. It gives an empty string when there is no row or
    // the value is SQL NULL.
    const platform::ResultSet rs = *c.run(sql).rows;
    return rs.rows.empty() || !rs.rows[0][0] ? QString() : QString::fromUtf8(*rs.rows[0][0]);
}

}   // namespace

class TstVexaSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The script needs the compiled binary in the build tree.
        QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + "/../bin/vexa-setup-bin"), "build the vexa-setup-bin target first");
        // Also runs before the first slot, so databases left by an earlier run do not skew the
        // snapshots.
        dropOurs();
    }
    // Runs after every slot and after every data row.
    void cleanup() { dropOurs(); }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("associate");
        QTest::addColumn<QString>("message");

        // situation selects what refusalsChangeNothing prepares, associate goes to --associate,
        // and message must appear on stderr.
        QTest::newRow("database exists") << "database"
                                         << "9990"
                                         << "já existe";
        // 10000 still matches the pattern in databases(), so a database created for it would show
        // in the comparison.
        QTest::newRow("associate 10000") << ""
                                         << "10000"
                                         << "Número de associado inválido";
        QTest::newRow("associate not a number") << ""
                                                << "abc"
                                                << "Número de associado inválido";
        QTest::newRow("associate negative") << ""
                                            << "-1"
                                            << "Número de associado inválido";
        QTest::newRow("server unreachable") << "unreachable"
                                            << "9991"
                                            << "Não foi possível conectar";
        QTest::newRow("folder already installed") << "installed"
                                                  << "9992"
                                                  << "já contém uma instalação";
        // The matching preparation passes a 15-character exchange password.
        QTest::newRow("FTP password too long") << "longpass"
                                               << "9993"
                                               << "14 caracteres";
        QTest::newRow("FTP CA file missing") << "noca"
                                             << "9993"
                                             << "nao_existe.pem não existe ou não pode ser lido";
        // "VEXA" has four characters, below the 8 in the expected message.
        QTest::newRow("VEXA password of the old rule") << "oldadmin"
                                                       << "9996"
                                                       << "A senha deve ter de 8 a 64 caracteres";
        QTest::newRow("malformed central key") << "badkey"
                                               << "9993"
                                               << "não é uma chave pública válida";
        QTest::newRow("central key file with another fingerprint") << "badkeyfile"
                                                                   << "9993"
                                                                   << "não é uma chave pública válida";
        // Number 0 is the central, which is given a central key here.
        QTest::newRow("central key at the central") << "centralkey"
                                                    << "0"
                                                    << "só é informada na instalação de um associado";
        QTest::newRow("unknown signature mode") << "mode"
                                                << "9993"
                                                << "Modo de assinatura inválido";
        QTest::newRow("a key file that is no key") << "ownkey"
                                                   << "9993"
                                                   << "não contém uma chave da instalação válida";
        QTest::newRow("store keys at a new installation") << "register"
                                                          << "9993"
                                                          << "vale para uma central já criada";
        // Fails after the database was made: it must be dropped again.
        QTest::newRow("folder cannot take Config") << "blocked"
                                                   << "9994"
                                                   << "não foi concluída";
    }

    void refusalsChangeNothing()
    {
        QFETCH(QString, situation);
        QFETCH(QString, associate);
        QFETCH(QString, message);

        // Only the folders and files a situation prepares exist under parent beforehand, so
        // filesUnder(parent) captures anything the script creates.
        QTemporaryDir parent;
        const QString dir = parent.filePath("inst");
        QString host = TestMariaDb::shared().hostPort();
        QStringList extra;
        if (situation == "database") {
            auto c = TestMariaDb::shared().rootConnection();
            c->run("CREATE DATABASE vexaqv9990");   // names compare without regard to case
            // The marker row lets the slot show afterwards that the existing database kept its
            // data.
            c->run("CREATE TABLE vexaqv9990.marca (x INT)");
            c->run("INSERT INTO vexaqv9990.marca VALUES (42)");
        } else if (situation == "unreachable") {
            host = "127.0.0.1:1";
        } else if (situation == "installed") {
            QDir().mkpath(dir + "/Config");
            // The Vexa001.Dat content with CRLF is compared byte for byte after the refusal.
            QFile f(dir + "/Config/Vexa001.Dat");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior\r\n");
        } else if (situation == "longpass") {
            extra << "--exchange-password"
                  << "123456789012345";
        } else if (situation == "noca") {
            extra << "--ftp-ca" << parent.filePath("nao_existe.pem");
        } else if (situation == "oldadmin") {
            extra << "--admin-password"
                  << "VEXA";
        } else if (situation == "badkey") {
            // chopped(2) drops the last two characters of a well-formed key text.
            extra << "--central-key" << TextoChave(QByteArray(32, 'k')).chopped(2);
        } else if (situation == "badkeyfile") {
            // The key text is followed by a fingerprint line of zeros, and the row expects the
            // file to be refused.
            writeText(parent.filePath("central.pub"),
                      TextoChave(QByteArray(32, 'k')).toLatin1() + "\nImpressão digital: 0000 0000 0000 0000\n");
            extra << "--central-key" << parent.filePath("central.pub");
        } else if (situation == "centralkey") {
            extra << "--central-key" << TextoChave(QByteArray(32, 'k'));
        } else if (situation == "mode") {
            extra << "--signatures"
                  << "sim";
        } else if (situation == "ownkey") {
            QDir().mkpath(dir + "/Config");
            writeText(dir + "/Config/Troca.chave", "não é uma chave\n");
        } else if (situation == "register") {
            extra << "--register-store-key"
                  << "5=" + TextoChave(QByteArray(32, 'k'));
        } else if (situation == "blocked") {
            QDir().mkpath(dir);
            QFile f(dir + "/Config");
            // Opening for writing creates an empty regular file named Config where the script
            // needs a folder.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The snapshots are taken after preparation, so the prepared state is the baseline.
        const QStringList dbsBefore = databases();
        const QStringList filesBefore = filesUnder(parent.path());

        // In the oldadmin row the extra --admin-password VEXA follows Segredo#1, and the row
        // expects the message about VEXA.
        const Run r = setup(QStringList{"--host", host, "--associate", associate, "--dir", dir, "--admin-password", "Segredo#1"} + extra);

        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.err.contains("Nada foi alterado"), qPrintable(r.err));
        QCOMPARE(databases(), dbsBefore);
        QCOMPARE(filesUnder(parent.path()), filesBefore);
        if (situation == "database")
            QCOMPARE(single(*TestMariaDb::shared().rootConnection(), "SELECT x FROM vexaqv9990.marca"), QString("42"));
        if (situation == "installed") {
            QFile f(dir + "/Config/Vexa001.Dat");
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("anterior\r\n"));
        }
    }

    // A group hands out its own Quorvane.ini before the setup: its keys are
    // the ones used and kept, only what it lacks is added.
    void groupSettingsFileKept()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Config/Quorvane.ini");
        // The pattern string is 42 characters. Repeated three times it becomes 126, and left(94)
        // keeps 94.
        const QByteArray chaveTexto = QByteArray("GRUPO 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(3).left(94);
        QDir().mkpath(dir.filePath("Config"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file has no Troca group, so anything found there afterwards was added by the
            // script.
            f.write("[Cifra]\nChaveTexto=" + chaveTexto +
                    "\nChaveInicial=1234\nMultiplicador=5678\nSomador=91011\n\n[Atualizacao]\nChavePublica=R1JVUE8=\n");
        }
        const Run r = setup({"--host", TestMariaDb::shared().hostPort(), "--associate", "9996", "--dir", dir.path(), "--admin-password",
                             "Segredo#1", "--exchange-password", "ftpgrupo", "--update-key", "R1JVUE8="});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        QSettings lido(ini, QSettings::IniFormat);
        QCOMPARE(lido.value("Cifra/ChaveTexto").toString().toLatin1(), chaveTexto);
        QCOMPARE(lido.value("Cifra/ChaveInicial").toUInt(), 1234u);
        QCOMPARE(lido.value("Cifra/Somador").toUInt(), 91011u);
        QCOMPARE(lido.value("Atualizacao/ChavePublica").toString(), QString("R1JVUE8="));
        // The absent PastaFTP is filled with the standard installation settings.
        QCOMPARE(lido.value("Troca/PastaFTP").toString(), InstallSettings::standard().pastaTroca);
        // The file existed before the run and must still end up owner-only.
        QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // What the setup enciphered opens with the group's keys.
        TDMP dmp(LeitorConfiguracao::Principal, dir.path());
        QString erro;
        QVERIFY2(dmp.DataModuleCreate(&erro), qPrintable(erro));
        QCOMPARE(dmp.Settings.chaves.chaveTexto, chaveTexto);
        dmp.Conecta();
        platform::Query &q = dmp.ZeosQuery1;
        q.setSql("Select PASS From genpar");
        q.open();
        // Deciphering PASS ("D") with the group's ChaveTexto returns the exchange password given
        // on the command line.
        QCOMPARE(CriptografaTexto("D", q.value().asString(), chaveTexto), QString("ftpgrupo"));
        q.setSql("Select SENHA From usuarios Where NICK = 'VEXA'");
        q.open();
        QVERIFY(ConfereSenha("Segredo#1", q.value().asString(), dmp.Settings.chaves));
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS VexaQV9996");
    }

    void anotherUpdateKeyRefused()
    {
        QTemporaryDir parent;
        const QString dir = parent.filePath("inst");
        // A group's file that carries only an update key.
        QDir().mkpath(dir + "/Config");
        {
            QFile f(dir + "/Config/Quorvane.ini");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Atualizacao]\nChavePublica=R1JVUE8=\n");
        }
        const QStringList dbsBefore = databases();
        const QStringList filesBefore = filesUnder(parent.path());
        const Run r = setup({"--host", TestMariaDb::shared().hostPort(), "--associate", "9997", "--dir", dir, "--admin-password",
                             "Segredo#1", "--update-key", "T1VUUkE="});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("já tem outra chave de atualização"), qPrintable(r.err));
        QVERIFY2(r.err.contains("Nada foi alterado"), qPrintable(r.err));
        QCOMPARE(databases(), dbsBefore);
        QCOMPARE(filesUnder(parent.path()), filesBefore);
    }

    // The disk fills up as the files are written: the database made before
    // is dropped, no file is left, and the message names the folder.
    void fullDiskLeavesNothing()
    {
        QTemporaryDir parent;
        const QString dir = parent.filePath("inst");
        const QStringList dbsBefore = databases();
        Run r;
        {
            // The limit object lives only for this block, which holds just the setup run, so later
            // checks run without it. ativo() must confirm it took effect.
            LimiteArquivo limite(16);
            QVERIFY(limite.ativo());
            r = setup({"--host", TestMariaDb::shared().hostPort(), "--associate", "9998", "--dir", dir, "--admin-password", "Segredo#1"});
        }
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(dir + "/Config"), qPrintable(r.err));
        QVERIFY2(r.err.contains("Nada foi alterado"), qPrintable(r.err));
        QCOMPARE(databases(), dbsBefore);
        // Not even the inst folder may remain.
        QCOMPARE(filesUnder(parent.path()), QStringList());
    }

    // Every installation gets its own key, owner-only, kept when the group
    // placed one; a store takes the central's key as text or from a file, and
    // is warned when it has none while signatures are required.
    void exchangeKeys_data()
    {
        QTest::addColumn<QString>("centralKey");   // "text", "file", "shown", or none
        QTest::addColumn<QString>("mode");         // --signatures, or none
        QTest::addColumn<bool>("keyPlaced");       // a key file in Config/ beforehand
        QTest::addColumn<QString>("expectedMode");
        QTest::addColumn<bool>("warned");
        // Each row: how the central key is given, the --signatures value, whether a key file is
        // placed, the Assinatura expected in the INI, and whether the warning appears.
        QTest::newRow("key as text") << "text"
                                     << "" << false << "obrigatoria" << false;
        QTest::newRow("key in a file") << "file"
                                       << "" << true << "obrigatoria" << false;
        QTest::newRow("key as the central shows it") << "shown"
                                                     << "" << false << "obrigatoria" << false;
        // No central key and no mode: signatures default to required, so the store is warned.
        QTest::newRow("no key, signatures required") << ""
                                                     << "" << false << "obrigatoria" << true;
        QTest::newRow("no key, group still moving") << ""
                                                    << "opcional" << true << "opcional" << false;
    }

    void exchangeKeys()
    {
        QFETCH(QString, centralKey);
        QFETCH(QString, mode);
        QFETCH(bool, keyPlaced);
        QFETCH(QString, expectedMode);
        QFETCH(bool, warned);

        QTemporaryDir parent;
        const QString dir = parent.filePath("loja");
        // 32 bytes of 'c' serve as the central's public key.
        const QByteArray central(32, 'c');
        std::optional<ChaveInstalacao> placed;
        // A key is created in Config beforehand and read back, so its public half can be compared
        // after the setup.
        if (keyPlaced) {
            QString erro;
            QVERIFY(QDir().mkpath(dir + "/Config"));
            QVERIFY2(CriaChaveInstalacao(dir, &erro), qPrintable(erro));
            placed = LeChaveInstalacao(dir, &erro);
            QVERIFY(placed);
        }
        QStringList extra;
        if (centralKey == "text") {
            // The spaces around the text are expected to be ignored, because the INI value is
            // compared with the bare TextoChave(central).
            extra << "--central-key"
                  << " " + TextoChave(central) + " ";
        } else if (centralKey == "file") {
            writeText(parent.filePath("central.pub"), TextoChave(central).toLatin1() + "\n");
            extra << "--central-key" << parent.filePath("central.pub");
        } else if (centralKey == "shown") {
            // The form TextoMostraChave produces must also be accepted from a file.
            writeText(parent.filePath("central.pub"), TextoMostraChave(central).toUtf8() + "\n");
            extra << "--central-key" << parent.filePath("central.pub");
        }
        if (!mode.isEmpty())
            extra << "--signatures" << mode;
        const Run r = setup(QStringList{"--host", TestMariaDb::shared().hostPort(), "--associate", "9993", "--dir", dir, "--admin-password",
                                        "Segredo#1", "--show-key"} +
                            extra);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        QString erro;
        const auto own = LeChaveInstalacao(dir, &erro);
        QVERIFY2(own, qPrintable(erro));
        QVERIFY(ownerOnly(dir + "/Config/Troca.chave"));
        // A key placed beforehand must be kept, not replaced.
        if (placed)
            QCOMPARE(own->publica, placed->publica);
        QCOMPARE(shownKey(r), TextoChave(own->publica));
        QVERIFY2(r.out.contains("Impressão digital: " + ImpressaoChave(own->publica)), qPrintable(r.out));
        // Whatever form it was given in, the central key is stored as TextoChave text. It stays
        // empty when none was given.
        QCOMPARE(iniValue(dir, "Troca/ChaveCentral"), centralKey.isEmpty() ? QString() : TextoChave(central));
        QCOMPARE(iniValue(dir, "Troca/Assinatura"), expectedMode);
        // The warning names both the missing key and the option to supply it, and only in the row
        // marked warned.
        QCOMPARE(r.err.contains("Sem a chave da central"), warned);
        QCOMPARE(r.err.contains("--central-key"), warned);

        // Asked again later, the same key.
        const Run shown = setup({"--dir", dir, "--show-key"});
        QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
        QCOMPARE(shownKey(shown), TextoChave(own->publica));
    }

    // An installation made before keys existed gets one when its key is asked
    // for, and goes on accepting unsigned files until told otherwise.
    void olderInstallationKeepsItsMode()
    {
        QTemporaryDir dir;
        const Run made = setup({"--host", TestMariaDb::shared().hostPort(), "--associate", "9994", "--dir", dir.path(), "--admin-password",
                                "Segredo#1", "--central-key", TextoChave(QByteArray(32, 'c'))});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        // Removing the key file and the Assinatura setting leaves the installation as one made
        // before keys existed.
        QVERIFY(QFile::remove(dir.filePath("Config/Troca.chave")));
        {
            // The scope makes QSettings write the removal back before the script reads the file.
            QSettings ini(dir.filePath("Config/Quorvane.ini"), QSettings::IniFormat);
            ini.remove("Troca/Assinatura");
        }
        const Run shown = setup({"--dir", dir.path(), "--show-key"});
        QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
        QString erro;
        const auto own = LeChaveInstalacao(dir.path(), &erro);
        QVERIFY2(own, qPrintable(erro));
        QCOMPARE(shownKey(shown), TextoChave(own->publica));
        // Asking for the key creates it, and the missing mode is written as opcional, not the
        // default for new installations.
        QCOMPARE(iniValue(dir.path(), "Troca/Assinatura"), QString("opcional"));

        // Only --signatures on an existing installation changes the mode.
        const Run required = setup({"--dir", dir.path(), "--signatures", "obrigatoria"});
        QVERIFY2(required.exitCode == 0, qPrintable(required.err));
        QCOMPARE(iniValue(dir.path(), "Troca/Assinatura"), QString("obrigatoria"));
        // Changing the mode keeps the same key.
        QCOMPARE(shownKey(setup({"--dir", dir.path(), "--show-key"})), TextoChave(own->publica));
    }

    // At an installation already made: the store takes the central's key
    // later, the central registers the stores' keys; each refuses what is
    // not its part, and a bad value changes nothing.
    void keysOfAnExistingInstallation()
    {
        TestInstallation centralLock(0);
        // Dropped so the script creates VexaQV0000 itself, instead of hitting the "database
        // exists" refusal.
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE VexaQV0000");
        QTemporaryDir centralDir, storeDir;
        const QString host = TestMariaDb::shared().hostPort();
        const Run central = setup({"--host", host, "--associate", "0", "--dir", centralDir.path(), "--admin-password", "Segredo#1"});
        QVERIFY2(central.exitCode == 0, qPrintable(central.err));
        // The central needs no central key, so it gets no warning. The store below does.
        QVERIFY2(!central.err.contains("aviso"), qPrintable(central.err));
        const Run store = setup({"--host", host, "--associate", "9995", "--dir", storeDir.path(), "--admin-password", "Segredo#1"});
        QVERIFY2(store.exitCode == 0, qPrintable(store.err));
        QVERIFY2(store.err.contains("Sem a chave da central"), qPrintable(store.err));

        const QString centralKey = shownKey(setup({"--dir", centralDir.path(), "--show-key"}));
        const QString storeKey = shownKey(setup({"--dir", storeDir.path(), "--show-key"}));
        // Both printed texts must parse back as keys.
        QVERIFY(ChaveDeTexto(centralKey) && ChaveDeTexto(storeKey));

        struct Refusal {
            QStringList args;
            QString message;
        };
        // Each entry must fail with exit code 1 and its message. The third entry pairs a valid
        // 9995 registration with a bad 9996 one, and the count check below shows that neither was
        // stored.
        const Refusal refusals[] = {
            {{"--dir", centralDir.path(), "--central-key", storeKey}, "só é informada na instalação de um associado"},
            {{"--dir", storeDir.path(), "--register-store-key", "9996=" + centralKey}, "Só a central registra"},
            {{"--dir", centralDir.path(), "--register-store-key", "9995=" + storeKey, "--register-store-key", "9996=abc"},
             "Loja 9996: A chave informada não é uma chave pública válida"},
            {{"--dir", centralDir.path(), "--register-store-key", "0=" + storeKey}, "Use N=CHAVE, N de 1 a 9999"},
            {{"--dir", storeDir.path(), "--central-key", "abc"}, "não é uma chave pública válida"},
            {{"--dir", centralDir.filePath("nada"), "--show-key"}, "não contém uma instalação"},
        };
        for (const Refusal &refusal : refusals) {
            const Run r = setup(refusal.args);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(refusal.message), qPrintable(r.err));
        }
        // After all the refusals the store still has no central key, and the central's chaveass
        // table is empty.
        QCOMPARE(iniValue(storeDir.path(), "Troca/ChaveCentral"), QString());
        QCOMPARE(single(*TestMariaDb::shared().rootConnection("VexaQV0000"), "SELECT COUNT(*) FROM chaveass"), QString("0"));

        const Run set = setup({"--dir", storeDir.path(), "--central-key", centralKey});
        QVERIFY2(set.exitCode == 0, qPrintable(set.err));
        QCOMPARE(iniValue(storeDir.path(), "Troca/ChaveCentral"), centralKey);
        const Run registered = setup({"--dir", centralDir.path(), "--register-store-key", "9995=" + storeKey});
        QVERIFY2(registered.exitCode == 0, qPrintable(registered.err));
        // On registration the output shows the registered key's fingerprint.
        QVERIFY2(registered.out.contains(ImpressaoChave(*ChaveDeTexto(storeKey))), qPrintable(registered.out));

        TDMP dmp(LeitorConfiguracao::Principal, centralDir.path());
        QString erro;
        QVERIFY2(dmp.DataModuleCreate(&erro), qPrintable(erro));
        dmp.Conecta();
        // The key stored for 9995 must equal the store's own public key.
        QCOMPARE(ChavesAssociados(dmp).value(9995), *ChaveDeTexto(storeKey));
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS VexaQV9995");
    }

    void centralAndAssociateOnOneServer()
    {
        // Holds the central's number so that parallel tests wait for it.
        TestInstallation centralLock(0);
        // Dropped so the script can create the central's database itself.
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE VexaQV0000");

        QTemporaryDir centralDir, storeDir;
        const QString host = TestMariaDb::shared().hostPort();
        // The FTP server's CA named from the current folder: kept by its full name.
        QTemporaryDir caDir;
        QFile ca(caDir.filePath("grupo-ca.pem"));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.close();
        const QString caRelativo = QDir::current().relativeFilePath(ca.fileName());
        // No --admin-password, so a random password is printed, and no --ftp-plain.
        const Run central = setup({"--host", host, "--associate", "0", "--dir", centralDir.path(), "--exchange-host", "ftp.grupo.example",
                                   "--update-key", "Q0hBVkU=", "--ftp-ca", caRelativo});
        QVERIFY2(central.exitCode == 0, qPrintable(central.err));
        // Created owner-only, the update key in it.
        const QString ini = centralDir.filePath("Config/Quorvane.ini");
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Atualizacao/ChavePublica").toString(), QString("Q0hBVkU="));
        QCOMPARE(InstallSettings::load(ini).trocaCertificadoCA, QFileInfo(ca.fileName()).absoluteFilePath());
        QVERIFY(!InstallSettings::load(ini).trocaTextoSimples);
        QCOMPARE(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        const Run store = setup({"--host", host, "--associate", "9995", "--dir", storeDir.path(), "--name", "Mercado Bom Preço",
                                 "--admin-password", "segredo-Loja1", "--exchange-host", "ftp.grupo.example", "--exchange-user", "loja",
                                 "--exchange-password", "abcdefghijklmn", "--time-url", "http://hora.example/hora.html", "--ftp-plain"});
        QVERIFY2(store.exitCode == 0, qPrintable(store.err));
        const InstallSettings loja = InstallSettings::load(storeDir.filePath("Config/Quorvane.ini"));
        QVERIFY(loja.trocaTextoSimples);
        QVERIFY(loja.trocaCertificadoCA.isEmpty());

        // Without --admin-password a random one is printed, and it logs in.
        const QRegularExpressionMatch printed = QRegularExpression("Senha do usuário VEXA: (\\S+)").match(central.out);
        QVERIFY2(printed.hasMatch(), qPrintable(central.out));
        // The printed random password has 12 characters.
        QCOMPARE(printed.captured(1).size(), 12);

        struct Expected {
            QString dir, filial, nome, senha, user, pass, url;
        };
        // filial is the four-digit associate text ("0000" for the central). Names are expected in
        // upper case, and the central's name is CENTRAL.
        const Expected cases[] = {
            {centralDir.path(), "0000", "CENTRAL", printed.captured(1), "", "", ""},
            {storeDir.path(), "9995", "MERCADO BOM PREÇO", "segredo-Loja1", "loja", "abcdefghijklmn", "http://hora.example/hora.html"},
        };
        for (const Expected &e : cases) {
            TDMP dmp(LeitorConfiguracao::Principal, e.dir);
            QString erro;
            QVERIFY2(dmp.DataModuleCreate(&erro), qPrintable(erro));
            QCOMPARE(dmp.Sessao.Filial, e.filial);
            QCOMPARE(dmp.Sessao.HostMySQL, host);
            // Both installations must record the host as given and the server's data folder.
            QCOMPARE(dmp.Sessao.DirDadosMySQL, TestMariaDb::shared().dataDir());
            QCOMPARE(dmp.Settings.hostTroca, QString("ftp.grupo.example"));
            dmp.Conecta();
            platform::Query &q = dmp.ZeosQuery1;
            q.setSql("Select NOME, DTINCLUSAO From cadass Where CODIGO = :n");
            // "0000" converts to 0 and "9995" to 9995, which are the CODIGO values looked up.
            q.param("n").setInteger(e.filial.toInt());
            q.open();
            QCOMPARE(q.field("NOME").asString(), e.nome);
            QCOMPARE(q.field("DTINCLUSAO").asDate(), QDate::currentDate());
            q.setSql("Select SENHA From usuarios Where NICK = 'VEXA'");
            q.open();
            QVERIFY(ConfereSenha(e.senha, q.value().asString(), dmp.Settings.chaves));
            q.setSql("Select * From genpar");
            q.open();
            QCOMPARE(q.field("FTP").asString(), QString("ftp.grupo.example"));
            QCOMPARE(q.field("USER").asString(), e.user);
            // The central was given no exchange user, password or time URL, so empty strings are
            // expected for it.
            QCOMPARE(CriptografaTexto("D", q.field("PASS").asString(), dmp.Settings.chaves.chaveTexto), e.pass);
            QCOMPARE(q.field("URLHORA").asString(), e.url);
        }
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS VexaQV9995");
    }
};

VEXA_TEST_MAIN(TstVexaSetup)
#include "tst_vexasetup.moc"
