#pragma once
// What the exchange benchmarks share: vsftpd on loopback run as the
// launching user (anonymous with write rights, as a real group runs it),
// a stopwatch and the memory peak.
#include "foundation/ChaveInstalacao.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Assinatura.h"
#include "tests/support/CaminhosTeste.h"
#include "tests/support/TestServers.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <sys/resource.h>

namespace bancada {

long picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The high-water mark of the resident memory (VmHWM), which
// ZeraPicoMemoria brings back to the present size.
inline long picoMemoriaAtualKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline void ZeraPicoMemoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

bool esperaPorta(unsigned porta)
{
    for (int i = 0; i < 100; ++i) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import socket,sys; s=socket.socket(); "
                                                                                          "sys.exit(s.connect_ex(('127.0.0.1',%1)))")
                                                                               .arg(porta)});
        p.waitForFinished();
        if (p.exitCode() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

unsigned portaLivre()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                                                  "print(s.getsockname()[1])")});
    p.waitForFinished();
    return p.readAllStandardOutput().trimmed().toUInt();
}

// vsftpd as the launching user, anonymous with write rights, as a real
// group runs it. It offers TLS with a certificate signed by the tests' CA,
// which the tests' installations trust, and takes plain FTP as well, so that
// one server measures both.
struct Vsftpd {
    QTemporaryDir pasta;
    QProcess processo;
    unsigned porta = portaLivre();
    QString raiz() const { return pasta.filePath(QStringLiteral("ftp")); }
    static QString ca() { return TestFtp::caFile(); }
    // The stock curl client's options for the same TLS.
    static QStringList curlTls() { return {QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), ca()}; }

    bool inicia()
    {
        const QString certificado = QStringLiteral(". '" VEXA_SOURCE_DIR "/tools/lib/servers.sh' && server_cert '%1' '%2'")
                                        .arg(pasta.path(), QFileInfo(ca()).absolutePath());
        if (QProcess::execute(QStringLiteral("bash"), {QStringLiteral("-c"), certificado}) != 0)
            return false;
        QDir().mkpath(raiz() + QStringLiteral("/troca"));
        QDir().mkpath(raiz() + QStringLiteral("/vazia"));
        QFile(raiz() + QStringLiteral("/troca")).setPermissions(QFileDevice::Permissions(0x7777));
        QFile conf(pasta.filePath(QStringLiteral("vsftpd.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write(QStringLiteral("listen=YES\nlisten_address=127.0.0.1\nlisten_port=%1\nrun_as_launching_user=YES\n"
                                  "anonymous_enable=YES\nno_anon_password=YES\nanon_root=%2\nlocal_enable=NO\n"
                                  "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                                  "anon_other_write_enable=YES\nanon_umask=022\nsecure_chroot_dir=%2/vazia\n"
                                  "seccomp_sandbox=NO\nbackground=NO\n"
                                  "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=NO\nforce_anon_data_ssl=NO\n"
                                  "ssl_ciphers=HIGH\nrsa_cert_file=%3/server.pem\nrsa_private_key_file=%3/server.key\n")
                       .arg(porta)
                       .arg(raiz())
                       .arg(pasta.path())
                       .toUtf8());
        conf.close();
        processo.start(QStringLiteral("vsftpd"), {conf.fileName()});
        return processo.waitForStarted() && esperaPorta(porta);
    }
    ~Vsftpd()
    {
        processo.kill();
        processo.waitForFinished();
    }
};

// The exchange as a group runs it once moved over (TLS, every file signed,
// signatures required) or as it ran before (plain FTP, no keys, nothing
// signed), set in an installation's data module. The installation's key is
// kept beside while plain, so that nothing it puts is signed.
inline void ModoTroca(TDMP &dmp, const QString &installDir, bool seguro)
{
    dmp.Settings.trocaTextoSimples = !seguro;
    dmp.Settings.assinaturaTroca = seguro ? InstallSettings::Assinatura::Obrigatoria : InstallSettings::Assinatura::Opcional;
    const QString chave = installKeyPath(installDir);
    const QString guardada = chave + QStringLiteral(".bancada");
    if (seguro && QFile::exists(guardada))
        QFile::rename(guardada, chave);
    else if (!seguro && QFile::exists(chave))
        QFile::rename(chave, guardada);
}

// A key pair of no installation: the central or a store of the benchmark.
inline ChaveInstalacao ChaveBancada()
{
    const auto par = platform::generateEd25519();
    if (!par)
        qFatal("no key pair");
    return {par->privateKey, par->publicKey};
}

template <typename F>
double segundos(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

}   // namespace bancada
