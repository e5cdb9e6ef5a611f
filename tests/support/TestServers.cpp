#include "TestServers.h"
#include "Instalacao.h"
#include "db/SqlName.h"

#include <QCoreApplication>
#include <QDir>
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
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

TestMariaDb &TestMariaDb::shared()
{
    static TestMariaDb server;
    return server;
}

TestMariaDb::TestMariaDb()
{
    QString folder = qEnvironmentVariable("VEXA_TEST_SERVERS");
    if (folder.isEmpty() || !QFile::exists(folder + QStringLiteral("/mariadb/port"))) {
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
    if (!ownFolder_.isEmpty()) {
        QProcess::execute(toolsDir() + QStringLiteral("/test-servers"), {QStringLiteral("stop"), ownFolder_});
        QDir(ownFolder_).removeRecursively();
    }
}

std::unique_ptr<platform::Connection> TestMariaDb::rootConnection(const QString &database) const
{
    auto c = std::make_unique<platform::Connection>();
    c->setHostName(hostPort());
    c->setDatabase(database);
    c->connect();
    return c;
}

TestInstallation::TestInstallation(int associado, const QString &senhaAdmin)
{
    TestMariaDb &server = TestMariaDb::shared();
    const QString locks = QDir::tempPath() + QStringLiteral("/vexa-test-locks-%1").arg(server.port());
    QDir().mkpath(locks);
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
        claim(associado, true);
    } else {
        const int start = 1 + static_cast<int>(QCoreApplication::applicationPid() % 9000);
        for (int i = 0; i < 9999 && associado_ < 0; ++i)
            claim(1 + (start - 1 + i) % 9999, false);
    }
    if (associado_ < 0)
        throw std::runtime_error("no free associate number for a test installation");

    // A database left behind by a test that crashed is not ours to keep.
    server.rootConnection()->run("DROP DATABASE IF EXISTS " + platform::quoteIdentifier(database().toUtf8()));

    OpcoesInstalacao op;
    op.host = server.hostPort();
    op.associado = associado_;
    op.dir = folder_.path();
    op.senhaAdmin = senhaAdmin;
    op.dirDados = server.dataDir();
    op.settings.hostTroca = QStringLiteral("127.0.0.1");
    const ResultadoInstalacao r = CriaInstalacao(op);
    if (!r.ok)
        throw std::runtime_error(("test installation failed: " + r.erro).toStdString());
}

TestInstallation::~TestInstallation()
{
    try {
        TestMariaDb::shared().rootConnection()->run("DROP DATABASE IF EXISTS " + platform::quoteIdentifier(database().toUtf8()));
    } catch (...) {
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

std::unique_ptr<TDMP> TestInstallation::dataModule() const
{
    auto dmp = std::make_unique<TDMP>(LeitorConfiguracao::Principal, dir());
    QString erro;
    if (!dmp->DataModuleCreate(&erro))
        throw std::runtime_error(erro.toStdString());
    dmp->Conecta();
    return dmp;
}

std::unique_ptr<platform::Connection> TestInstallation::connection() const
{
    return TestMariaDb::shared().rootConnection(database());
}
