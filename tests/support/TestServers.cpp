/*
 * Starts, or reuses, the servers the tests run against (MariaDB, FTP, a fault-injecting FTP, a
 * time page, SMTP and CUPS) and builds throwaway installations on the MariaDB one. A server whose
 * folder under the suite folder (from VEXA_TEST_SERVERS) already has a port file is used as it is;
 * otherwise tools/test-servers starts one in a temporary folder named after the process id, which
 * the destructor stops and removes. Each server's port comes from the "port" file in its folder.
 * The shared instances are function-local statics, created on first use and torn down at process
 * exit. TestInstallation takes an associate number under a file lock, drops any database left
 * under that number, and creates the installation; comChaves then wires exchange keys between a
 * central and its stores.
 */
#include "tests/support/TestServers.h"
#include "tests/support/CaminhosTeste.h"

#include "foundation/Cifras.h"
#include "foundation/Instalacao.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlName.h"
#include "troca/ChavesTroca.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString toolsDir() { return QStringLiteral(VEXA_SOURCE_DIR "/tools"); }

QString readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty string, and an empty string's toUInt() is 0, so
    // a port read from such a file comes out as 0.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// The suite's server folder, or one this process started for itself.
QString suiteFolder()
{
    // Worked out once per process: a variable naming a folder without mariadb/port counts as no
    // suite folder, so each server then starts one of its own.
    static const QString folder = [] {
        const QString env = qEnvironmentVariable("VEXA_TEST_SERVERS");
        if (!env.isEmpty() && QFile::exists(env + QStringLiteral("/mariadb/port")))
            return env;
        return QString();
    }();
    return folder;
}

}   // namespace

TestMariaDb &TestMariaDb::shared()
{
    // Built on the first call; its destructor, which stops a server this process started, runs
    // only at process exit.
    static TestMariaDb server;
    return server;
}

TestMariaDb::TestMariaDb()
{
    QString folder = qEnvironmentVariable("VEXA_TEST_SERVERS");
    if (folder.isEmpty() || !QFile::exists(folder + QStringLiteral("/mariadb/port"))) {
        // A non-empty ownFolder_ marks that this object started the server and must stop it. The
        // pid in the name keeps concurrent test programs out of each other's folders.
        ownFolder_ = QDir::tempPath() + QStringLiteral("/vexa-test-%1").arg(QCoreApplication::applicationPid());
        folder = ownFolder_;
        const int rc = QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start"), folder});
        if (rc != 0)
            throw std::runtime_error("could not start the test MariaDB server");
    }
    port_ = readFile(folder + QStringLiteral("/mariadb/port")).toUInt();
    dataDir_ = QDir(folder + QStringLiteral("/mariadb/data")).absolutePath();
}

TestMariaDb::~TestMariaDb()
{
    // Only a server this process started is stopped and its folder removed; the suite's server is
    // left running.
    if (!ownFolder_.isEmpty()) {
        QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("stop"), ownFolder_});
        QDir(ownFolder_).removeRecursively();
    }
}

std::unique_ptr<platform::Connection> TestMariaDb::rootConnection(const QString &database) const
{
    // The connection is opened before it is returned, so a caller can run statements on it at
    // once.
    auto c = std::make_unique<platform::Connection>();
    c->setHostName(hostPort());
    c->setDatabase(database);
    c->connect();
    return c;
}

TestInstallation::TestInstallation(int associado, const QString &senhaAdmin)
{
    TestMariaDb &server = TestMariaDb::shared();
    // Lock files are kept per server port, so every program using one server competes for the same
    // associate numbers, while programs on different servers do not.
    const QString locks = QDir::tempPath() + QStringLiteral("/vexa-test-locks-%1").arg(server.port());
    QDir().mkpath(locks);
    // Opens (creating if needed) the number's lock file and takes an exclusive flock: with `wait`
    // it blocks until any holder lets go, otherwise it fails at once if the lock is held. The
    // descriptor stays open in lockFd_, because closing it would release the lock. A flock lock
    // also ends when its process dies, so a crashed test frees its number.
    auto claim = [&](int n, bool wait) {
        const QByteArray path = QStringLiteral("%1/%2.lock").arg(locks).arg(n).toLocal8Bit();
        const int fd = ::open(path.constData(), O_CREAT | O_RDWR, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        lockFd_ = fd;
        associado_ = n;
        return true;
    };
    if (associado >= 0) {
        // The result is not checked here: if the lock file cannot be opened, associado_ stays
        // negative and the throw below reports it.
        claim(associado, true);
    } else {
        // The pid spreads the starting point so concurrent programs usually try different numbers
        // first. Example: pid 12345 gives start 1 + 3345 = 3346; i then walks 3346…9999 and wraps
        // to 1…3345, trying each number once without waiting, and stops at the first it gets.
        const int start = 1 + static_cast<int>(QCoreApplication::applicationPid() % 9000);
        for (int i = 0; i < 9999 && associado_ < 0; ++i)
            claim(1 + (start - 1 + i) % 9999, false);
    }
    if (associado_ < 0)
        throw std::runtime_error("no free associate number for a test installation");

    // A database left behind by a test that crashed is not ours to keep.
    const QByteArray drop = "DROP DATABASE IF EXISTS " + platform::quoteIdentifier(database().toUtf8());
    // A server error is rethrown as runtime_error, carrying the statement and the server's
    // message.
    try {
        server.rootConnection()->run(drop);
    } catch (const platform::DbError &e) {
        throw std::runtime_error(("test installation failed: " + QString::fromUtf8(drop) + "\n   Server: " + e.message()).toStdString());
    }

    OpcoesInstalacao op;
    op.host = server.hostPort();
    op.associado = associado_;
    op.dir = folder_.path();
    op.senhaAdmin = senhaAdmin;
    // Exchange work files of its own: inside the server's data folder they
    // would land in (or create) another test's database folder.
    op.dirDados = folder_.path() + QStringLiteral("/dados");
    QDir().mkpath(op.dirDados);
    // Signatures are optional when the installation is created; comChaves makes them mandatory for
    // a central and its stores.
    op.settings.hostTroca = QStringLiteral("127.0.0.1");
    op.assinatura = InstallSettings::Assinatura::Opcional;
    // The same CA the test FTP servers are started with (caFolder passes its folder to start-ftp),
    // so the installation can verify their certificates.
    op.settings.trocaCertificadoCA = TestFtp::caFile();
    const ResultadoInstalacao r = CriaInstalacao(op);
    if (!r.ok)
        throw std::runtime_error(("test installation failed: " + r.erro).toStdString());
}

TestInstallation::~TestInstallation()
{
    // A destructor must not throw, so a failed drop is ignored. The drop comes before the lock is
    // closed, so whoever claims this number next never finds this database still in use.
    try {
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS " + platform::quoteIdentifier(database().toUtf8()));
    } catch (...) {
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

std::unique_ptr<TDMP> TestInstallation::dataModule() const
{
    // The caller owns the module. A creation error is thrown with its message; Conecta runs only
    // after creation succeeds.
    auto dmp = std::make_unique<TDMP>(LeitorConfiguracao::Principal, dir());
    QString erro;
    if (!dmp->DataModuleCreate(&erro))
        throw std::runtime_error(erro.toStdString());
    dmp->Conecta();
    return dmp;
}

std::unique_ptr<platform::Connection> TestInstallation::connection() const { return TestMariaDb::shared().rootConnection(database()); }

QByteArray TestInstallation::chavePublica() const
{
    QString erro;
    // The key is read from the installation's folder; an installation without one throws rather
    // than returning an empty key.
    const auto chave = LeChaveInstalacao(dir(), &erro);
    if (!chave)
        throw std::runtime_error(("no exchange key in a test installation: " + erro).toStdString());
    return chave->publica;
}

// Order matters: each store gets the central's public key and mandatory signatures, and its own
// public key is collected; only then is the central made mandatory and the stores' keys registered
// through a data module that lives just for that call. The first failing step throws, and the
// installations changed before it keep their changes.
void TestInstallation::comChaves(const TestInstallation &central, const QList<const TestInstallation *> &lojas)
{
    const QByteArray chaveCentral = central.chavePublica();
    QString erro;
    // falhou always throws, so no later step runs after a failure.
    const auto falhou = [&erro] { throw std::runtime_error(("wiring the exchange keys failed: " + erro).toStdString()); };
    QList<std::pair<int, QByteArray>> registros;
    for (const TestInstallation *loja : lojas) {
        if (!DefineChaveCentral(loja->dir(), chaveCentral, &erro) ||
            !DefineAssinatura(loja->dir(), InstallSettings::Assinatura::Obrigatoria, &erro))
            falhou();
        registros.append({loja->associado(), loja->chavePublica()});
    }
    if (!DefineAssinatura(central.dir(), InstallSettings::Assinatura::Obrigatoria, &erro))
        falhou();
    RegistraChavesAssociados(*central.dataModule(), registros);
}

QString TestFtp::caFile()
{
    // The suite's CA, or one of this process's own, removed when it ends.
    static const QString file = [] {
        // Worked out once: the suite's ftp-ca/ca.pem when there is a suite folder, else make-ca
        // into a pid-named folder. The nested static Own is built only on that branch, and its
        // destructor removes the folder at exit.
        if (!suiteFolder().isEmpty())
            return QDir(suiteFolder() + QStringLiteral("/ftp-ca")).absoluteFilePath(QStringLiteral("ca.pem"));
        static struct Own {
            QString folder = QDir::tempPath() + QStringLiteral("/vexa-test-ftpca-%1").arg(QCoreApplication::applicationPid());
            ~Own() { QDir(folder).removeRecursively(); }
        } own;
        if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("make-ca"), own.folder}) != 0)
            throw std::runtime_error("could not make the test FTP servers' CA");
        return own.folder + QStringLiteral("/ca.pem");
    }();
    return file;
}

namespace {

// Calling this may make the CA first, so a server started with it always has a CA folder to use.
QString caFolder() { return QFileInfo(TestFtp::caFile()).absolutePath(); }

}   // namespace

TestFtp &TestFtp::shared()
{
    static TestFtp server(suiteFolder());
    return server;
}

TestFtp::TestFtp(const QString &suiteFolder)
{
    QString folder = suiteFolder.isEmpty() ? QString() : suiteFolder + QStringLiteral("/ftp");
    if (folder.isEmpty() || !QFile::exists(folder + QStringLiteral("/port"))) {
        ownFolder_ = QDir::tempPath() + QStringLiteral("/vexa-test-ftp-%1").arg(QCoreApplication::applicationPid());
        folder = ownFolder_;
        if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-ftp"), folder, caFolder()}) != 0)
            throw std::runtime_error("could not start the test FTP server");
    }
    port_ = readFile(folder + QStringLiteral("/port")).toUInt();
    root_ = QDir(folder + QStringLiteral("/root")).absolutePath();
}

// A private server per object: the counter gives each instance in the process its own folder, and
// a leftover folder is removed first so a stale port file cannot be read. This object always owns
// its server, so its destructor stops it.
TestFtp::TestFtp()
{
    static int count = 0;
    ownFolder_ = QDir::tempPath() + QStringLiteral("/vexa-test-ftp-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
    QDir(ownFolder_).removeRecursively();
    if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-ftp"), ownFolder_, caFolder()}) != 0)
        throw std::runtime_error("could not start an FTP server");
    port_ = readFile(ownFolder_ + QStringLiteral("/port")).toUInt();
    root_ = QDir(ownFolder_ + QStringLiteral("/root")).absolutePath();
}

TestFtp::~TestFtp()
{
    if (!ownFolder_.isEmpty()) {
        stop();
        QDir(ownFolder_).removeRecursively();
    }
}

// Both stop and start act only on a server this object started; on the shared suite server they do
// nothing and do not throw.
void TestFtp::stop()
{
    if (!ownFolder_.isEmpty())
        QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("stop-ftp"), ownFolder_});
}

void TestFtp::start()
{
    if (!ownFolder_.isEmpty() &&
        QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-ftp"), ownFolder_, caFolder()}) != 0)
        throw std::runtime_error("could not start the FTP server again");
}

QString TestFtp::newFolder(const QString &hint)
{
    static int count = 0;
    // The name is unique across calls in this process and across processes sharing the root.
    // Example: hint "envio", pid 42, third call gives "envio_42_3". It is returned relative to
    // root_, and a failed mkpath is not reported.
    const QString name = QStringLiteral("%1_%2_%3").arg(hint).arg(QCoreApplication::applicationPid()).arg(++count);
    QDir(root_).mkpath(name);
    return name;
}

TestFaultFtp &TestFaultFtp::shared()
{
    static TestFaultFtp server;
    return server;
}

// This server is always started by this process; a suite folder is never reused for it.
TestFaultFtp::TestFaultFtp()
{
    folder_ = QDir::tempPath() + QStringLiteral("/vexa-test-faultftp-%1").arg(QCoreApplication::applicationPid());
    QDir(folder_).removeRecursively();
    if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-faultftp"), folder_}) != 0)
        throw std::runtime_error("could not start the fault FTP server");
    port_ = readFile(folder_ + QStringLiteral("/port")).toUInt();
    root_ = QDir(folder_ + QStringLiteral("/root")).absolutePath();
}

TestFaultFtp::~TestFaultFtp()
{
    QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("stop-faultftp"), folder_});
    QDir(folder_).removeRecursively();
}

void TestFaultFtp::armDrop()
{
    // Arming only creates the empty file "queda" in the server's folder; dropArmed reports whether
    // that file exists.
    QFile f(folder_ + QStringLiteral("/queda"));
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("could not arm the fault FTP server");
}

bool TestFaultFtp::dropArmed() const { return QFile::exists(folder_ + QStringLiteral("/queda")); }

// As TestFtp::newFolder, but it can create the folder under `parent`; the name returned does not
// include the parent.
QString TestFaultFtp::newFolder(const QString &hint, const QString &parent)
{
    static int count = 0;
    const QString name = QStringLiteral("%1_%2_%3").arg(hint).arg(QCoreApplication::applicationPid()).arg(++count);
    QDir(root_).mkpath(parent.isEmpty() ? name : parent + u'/' + name);
    return name;
}

TestTimePage &TestTimePage::shared()
{
    static TestTimePage page;
    return page;
}

TestTimePage::TestTimePage()
{
    // With no suite page, the page is started through servers.sh under bash. The static Stop is
    // built only on that branch and stops the page and removes its folder at process exit.
    QString folder = suiteFolder().isEmpty() ? QString() : suiteFolder() + QStringLiteral("/timepage");
    if (folder.isEmpty() || !QFile::exists(folder + QStringLiteral("/port"))) {
        folder = QDir::tempPath() + QStringLiteral("/vexa-test-hora-%1").arg(QCoreApplication::applicationPid());
        const QString script = QStringLiteral(". '%1/lib/servers.sh' && start_timepage '%2'").arg(toolsDir(), folder);
        if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), script}) != 0)
            throw std::runtime_error("could not start the time page");
        // Stopped with the process: the page's folder is named after it.
        static struct Stop {
            QString folder;
            ~Stop()
            {
                const QString s = QStringLiteral(". '%1/lib/servers.sh' && stop_server '%2'").arg(toolsDir(), folder);
                QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), s});
                QDir(folder).removeRecursively();
            }
        } stop{folder};
    }
    port_ = readFile(folder + QStringLiteral("/port")).toUInt();
}

QString TestTimePage::url(const QString &data, const QString &hora) const
{
    // `data` and `hora` are put into the query string as given, without percent-encoding.
    return url() + QStringLiteral("?data=%1&hora=%2").arg(data, hora);
}

TestSmtp &TestSmtp::shared()
{
    static TestSmtp server(suiteFolder());
    return server;
}

TestSmtp::TestSmtp(const QString &suiteFolder)
{
    QString folder = suiteFolder.isEmpty() ? QString() : suiteFolder + QStringLiteral("/smtp");
    // Same rule as the FTP server: the suite's smtp folder is reused only when it has a port file.
    if (folder.isEmpty() || !QFile::exists(folder + QStringLiteral("/port"))) {
        ownFolder_ = QDir::tempPath() + QStringLiteral("/vexa-test-smtp-%1").arg(QCoreApplication::applicationPid());
        folder = ownFolder_;
        if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-smtp"), folder}) != 0)
            throw std::runtime_error("could not start the test SMTP server");
    }
    port_ = readFile(folder + QStringLiteral("/port")).toUInt();
    mail_ = QDir(folder + QStringLiteral("/mail")).absolutePath();
}

TestSmtp::TestSmtp()
{
    static int count = 0;
    // As the private FTP server: a fresh numbered folder per instance, cleared first so no stale
    // port file is read.
    ownFolder_ = QDir::tempPath() + QStringLiteral("/vexa-test-smtp-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
    QDir(ownFolder_).removeRecursively();
    if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-smtp"), ownFolder_}) != 0)
        throw std::runtime_error("could not start an SMTP server");
    port_ = readFile(ownFolder_ + QStringLiteral("/port")).toUInt();
    mail_ = QDir(ownFolder_ + QStringLiteral("/mail")).absolutePath();
}

TestSmtp::~TestSmtp()
{
    if (!ownFolder_.isEmpty()) {
        stop();
        QDir(ownFolder_).removeRecursively();
    }
}

void TestSmtp::stop()
{
    if (!ownFolder_.isEmpty())
        QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("stop-smtp"), ownFolder_});
}

QStringList TestSmtp::messages() const
{
    QStringList out;
    const QDir dir(mail_);
    // Full paths of the received .eml files, sorted by name.
    for (const QString &n : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        out << dir.filePath(n);
    return out;
}

void TestSmtp::clear()
{
    QDir dir(mail_);
    // The .json files are removed along with the .eml ones; messages() lists only the latter.
    for (const QString &n : dir.entryList({QStringLiteral("*.eml"), QStringLiteral("*.json")}, QDir::Files))
        dir.remove(n);
}

TestCups &TestCups::shared()
{
    static TestCups server(suiteFolder());
    return server;
}

bool TestCups::installed()
{
    // True when cupsd is in /usr/sbin or anywhere on PATH.
    return QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd")) || !QStandardPaths::findExecutable(QStringLiteral("cupsd")).isEmpty();
}

TestCups::TestCups(const QString &suiteFolder)
{
    // The suite's server is started again if the fixture could not; a
    // running one is taken as it is.
    QString folder = suiteFolder.isEmpty() ? QString() : suiteFolder + QStringLiteral("/cups");
    if (folder.isEmpty()) {
        ownFolder_ = QDir::tempPath() + QStringLiteral("/vexa-test-cups-%1").arg(QCoreApplication::applicationPid());
        folder = ownFolder_;
    }
    if (QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("start-cups"), folder}) != 0)
        throw std::runtime_error(("could not start the test CUPS server, see " + folder + "/log").toStdString());
    port_ = readFile(folder + QStringLiteral("/port")).toUInt();
    pdf_ = QDir(folder + QStringLiteral("/pdf")).absolutePath();
    // Set in this process's environment, so CUPS clients run from here, child processes included,
    // talk to this server.
    qputenv("CUPS_SERVER", server().toUtf8());
}

TestCups::~TestCups()
{
    // Only a server started in this process's own folder is stopped; the suite's is left running.
    if (!ownFolder_.isEmpty()) {
        QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("stop-cups"), ownFolder_});
        QDir(ownFolder_).removeRecursively();
    }
}

QStringList TestCups::pdfs() const
{
    QStringList out;
    const QDir dir(pdf_);
    for (const QString &n : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out << dir.filePath(n);
    return out;
}

void TestCups::clear()
{
    for (const QString &f : pdfs())
        QFile::remove(f);
}

namespace {

QString lpstat(const QString &server, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("lpstat"), QStringList{QStringLiteral("-h"), server} + args);
    // A timeout of ten seconds, a crash or a non-zero exit all throw with lpstat's error output.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("lpstat failed: " + p.readAllStandardError()).toStdString());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}   // namespace

bool TestCups::waitIdle(int ms) const
{
    QElapsedTimer t;
    t.start();
    // Polls every 100 ms until `lpstat -o` prints nothing for the queue, that is until no job is
    // pending; false once `ms` has passed. Each check can throw through lpstat.
    while (!lpstat(server(), {QStringLiteral("-o"), queue()}).trimmed().isEmpty()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

int TestCups::endedJobs() const
{
    const QString out = lpstat(server(), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue()});
    // One line per completed job in the queue, so the count of non-empty lines is the number of
    // jobs.
    return static_cast<int>(out.split(u'\n', Qt::SkipEmptyParts).size());
}

void ApontaTroca(platform::Connection &c, const TDMP &dmp, const QString &hostPort, const QString &pasta, const QString &usuario,
                 const QString &senha)
{
    platform::Query q(c);
    // No Where clause, so every genpar row is pointed at this exchange. The password is stored
    // encrypted with the data module's text key, as Posto::parametros does.
    q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH=:p, USER=:u, PASS=:s"));
    q.param(QStringLiteral("f")).setText(hostPort);
    q.param(QStringLiteral("p")).setText(pasta);
    q.param(QStringLiteral("u")).setText(usuario);
    q.param(QStringLiteral("s")).setText(CriptografaTexto(QStringLiteral("C"), senha, dmp.Settings.chaves.chaveTexto));
    q.execSql();
}
