// One copy per installation: the guard the main program and the updater share.
#include "tests/support/TestMain.h"

#include "shell/InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Tests the one-copy guard. A first InstanciaUnica that acquires a name holds a socket file under
// the temp folder, a second with that name is refused, and notifyRunning reaches the holder as an
// activationRequested signal. Destroying the holder removes the file, after which isRunning and
// notifyRunning fail and a new copy acquires. A leftover socket file with no listener does not
// block a new copy, and nomePara gives every spelling of one folder tried here the same name.
class TstInstanciaUnica : public QObject {
    Q_OBJECT

    static QString nomeTeste(const char *sufixo)
    {
        // The process id keeps concurrent runs of this test apart, and the suffix keeps its
        // functions apart, so no run meets another's socket.
        return QStringLiteral("tst-instancia-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(sufixo));
    }

private slots:
    void secondCopyIsRefusedAndWakesTheFirst()
    {
        const QString nome = nomeTeste("dupla");
        {
            InstanciaUnica primeira(nome);
            QVERIFY(primeira.tryAcquire());
            QSignalSpy ativar(&primeira, &InstanciaUnica::activationRequested);

            InstanciaUnica segunda(nome);
            QVERIFY(!segunda.tryAcquire());
            QVERIFY(InstanciaUnica::isRunning(nome));
            // The pause lets anything isRunning sent reach the first copy's loop, so a zero count
            // shows the check alone asks for no activation.
            QTest::qWait(100);
            QCOMPARE(ativar.count(), 0);   // finding the first copy asks nothing of it

            QVERIFY(InstanciaUnica::notifyRunning(nome));
            // The notice arrives through the event loop, so the count is polled rather than read
            // once.
            QTRY_COMPARE(ativar.count(), 1);
        }
        // Gone with its copy: the updater's wait ends, a new start runs.
        QVERIFY(!InstanciaUnica::isRunning(nome));
        QVERIFY(!InstanciaUnica::notifyRunning(nome));
        InstanciaUnica nova(nome);
        QVERIFY(nova.tryAcquire());
    }

    void staleSocketOfACrashedCopyDoesNotBlock()
    {
        const QString nome = nomeTeste("orfao");
        const QString caminho = QDir::tempPath() + QLatin1Char('/') + nome;
        {
            InstanciaUnica viva(nome);
            QVERIFY(viva.tryAcquire());
            QVERIFY(QFile::exists(caminho));
        }
        // Destruction removes the file, so a crashed copy's leftover has to be made by hand below.
        QVERIFY(!QFile::exists(caminho));

        // What a killed copy leaves: the socket file with nobody listening.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(caminho);
        // The zeroed address keeps a terminating zero only while the path is shorter than
        // sun_path.
        QVERIFY(size_t(path.size()) < sizeof(addr.sun_path));
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        // Binding creates the socket file; closing without listening leaves it with nobody behind
        // it.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(caminho));

        InstanciaUnica nova(nome);
        QVERIFY(nova.tryAcquire());
        QSignalSpy ativar(&nova, &InstanciaUnica::activationRequested);
        QVERIFY(InstanciaUnica::notifyRunning(nome));
        QTRY_COMPARE(ativar.count(), 1);
    }

    // A central and a store on one desktop run side by side; one
    // installation, however its folder is written, runs once.
    void guardIsPerInstallationFolder()
    {
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        const QDir d(raiz.path());
        QVERIFY(d.mkpath(QStringLiteral("central")) && d.mkpath(QStringLiteral("loja 0007")));
        QVERIFY(QFile::link(d.filePath(QStringLiteral("loja 0007")), d.filePath(QStringLiteral("atalho"))));

        InstanciaUnica central(InstanciaUnica::nomePara(d.filePath(QStringLiteral("central"))));
        InstanciaUnica loja(InstanciaUnica::nomePara(d.filePath(QStringLiteral("loja 0007"))));
        QVERIFY(central.tryAcquire());
        QVERIFY(loja.tryAcquire());

        // The same path again, one through .. with a trailing slash, and the symbolic link must
        // all map to the store's taken name.
        for (const QString &outraForma : {d.filePath(QStringLiteral("loja 0007")), d.filePath(QStringLiteral("central/../loja 0007/")),
                                          d.filePath(QStringLiteral("atalho"))}) {
            InstanciaUnica segunda(InstanciaUnica::nomePara(outraForma));
            QVERIFY2(!segunda.tryAcquire(), qPrintable(outraForma));
        }
        // The name must have no slash, since it becomes a file name in the temp folder.
        QVERIFY(!InstanciaUnica::nomePara(d.filePath(QStringLiteral("central"))).contains(QLatin1Char('/')));
    }
};

VEXA_TEST_MAIN(TstInstanciaUnica)
#include "tst_instanciaunica.moc"
