#pragma once

#include "foundation/UDMPrincipal.h"
#include "platform/net/FtpSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The MariaDB server the tests talk to. Under CTest it is the one the suite
// started (VEXA_TEST_SERVERS names its folder); a test run by hand starts its
// own and stops it when the process ends.
class TestMariaDb {
public:
    static TestMariaDb &shared();
    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    unsigned port() const { return port_; }
    QString dataDir() const { return dataDir_; }

    // A root connection without a database, for checks from outside.
    std::unique_ptr<platform::Connection> rootConnection(const QString &database = {}) const;

private:
    TestMariaDb();
    ~TestMariaDb();
    unsigned port_ = 0;
    QString dataDir_;
    QString ownFolder_;   // set when this process started the server
};

// An FTP server over TLS on loopback (vsftpd's anonymous account, password
// "troca") whose root is a folder the test can read, its certificate signed
// by the private CA caFile(). shared() is the suite's; a test that stops the
// server while the program works starts one of its own, signed alike.
class TestFtp {
public:
    static TestFtp &shared();
    // A server of this test's own, in a fresh folder.
    TestFtp();
    ~TestFtp();
    TestFtp(const TestFtp &) = delete;
    TestFtp &operator=(const TestFtp &) = delete;

    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    unsigned port() const { return port_; }
    QString root() const { return root_; }
    static QString user() { return QStringLiteral("anonymous"); }
    static QString password() { return QStringLiteral("troca"); }
    // The CA every test FTP server's certificate is signed by.
    static QString caFile();
    // How a session made by hand talks to these servers.
    static platform::FtpSecurity security() { return {false, caFile()}; }
    // A new empty folder under the root, for one test's exchange area.
    QString newFolder(const QString &hint);
    void stop();
    // Starts a stopped server of this test's own again, on its port and folder.
    void start();

private:
    explicit TestFtp(const QString &suiteFolder);
    unsigned port_ = 0;
    QString root_;
    QString ownFolder_;
};

// An FTP server on loopback whose users misbehave as real servers do
// (tools/lib/faultftp.py): each logs in with password "troca" and sees
// root() as "/". Started for the process on first use.
class TestFaultFtp {
public:
    static TestFaultFtp &shared();
    ~TestFaultFtp();
    TestFaultFtp(const TestFaultFtp &) = delete;
    TestFaultFtp &operator=(const TestFaultFtp &) = delete;

    QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString root() const { return root_; }
    static QString password() { return QStringLiteral("troca"); }
    // It speaks plain FTP only.
    static platform::FtpSecurity security() { return {true, {}}; }
    // Users: "vexa" behaves; "recusa" refuses listings (425); "rnto" refuses
    // a rename onto an existing name (553); "lento" moves data at 2 KB/s;
    // "cai" drops the line at the end of the next transfer once armDrop()
    // was called; "casa" logs in to the folder /casa; "semsize" does not
    // know SIZE (502).
    void armDrop();
    bool dropArmed() const;
    // A new empty folder under `parent` of the root, for one test's exchange area.
    QString newFolder(const QString &hint, const QString &parent = {});

private:
    TestFaultFtp();
    unsigned port_ = 0;
    QString root_;
    QString folder_;
};

// The time page: the current moment, or the date and time a test fixes.
class TestTimePage {
public:
    static TestTimePage &shared();
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    // A page showing `data` ("dd/mm/yy") and `hora` ("hh:mm:ss" plus a flag).
    QString url(const QString &data, const QString &hora) const;
    QString urlWithoutMarkers() const { return url() + QStringLiteral("?sem=1"); }

private:
    TestTimePage();
    unsigned port_ = 0;
};

// An SMTP server on loopback in plain text with AUTH LOGIN (user "vexa",
// password "correio") that writes each accepted message to a folder as
// NNNNNN.eml, its envelope beside it in NNNNNN.json.
class TestSmtp {
public:
    static TestSmtp &shared();
    // A server of this test's own, in a fresh folder.
    TestSmtp();
    ~TestSmtp();
    TestSmtp(const TestSmtp &) = delete;
    TestSmtp &operator=(const TestSmtp &) = delete;

    unsigned port() const { return port_; }
    QString mailFolder() const { return mail_; }
    static QString user() { return QStringLiteral("vexa"); }
    static QString password() { return QStringLiteral("correio"); }
    // The messages received so far, oldest first (full paths of the .eml files).
    QStringList messages() const;
    // Removes every message received so far.
    void clear();
    void stop();

private:
    explicit TestSmtp(const QString &suiteFolder);
    unsigned port_ = 0;
    QString mail_;
    QString ownFolder_;
};

// A CUPS server on loopback with the queue "VexaPDF", whose jobs the
// cups-pdf backend writes as PDF files into pdfFolder(). shared() is the
// suite's under CTest, else one of this process's own; either way it sets
// CUPS_SERVER, so call it before anything in the process asks CUPS for a
// printer (libcups keeps the first server it used). Needs root: the backend
// runs only as root.
class TestCups {
public:
    static TestCups &shared();
    // cupsd is on this machine: without it a test run by hand may skip.
    static bool installed();
    ~TestCups();
    TestCups(const TestCups &) = delete;
    TestCups &operator=(const TestCups &) = delete;

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    static QString queue() { return QStringLiteral("VexaPDF"); }
    QString pdfFolder() const { return pdf_; }
    // The PDF files written so far (full paths, by name).
    QStringList pdfs() const;
    void clear();
    // Waits until the queue holds no job still to print; false after `ms`.
    bool waitIdle(int ms = 60000) const;
    // How many jobs of the queue have ended (printed, aborted or cancelled).
    int endedJobs() const;

private:
    explicit TestCups(const QString &suiteFolder);
    unsigned port_ = 0;
    QString pdf_;
    QString ownFolder_;
};

// A throwaway installation made by the setup routine: database
// "VexaQV" + number on the shared server and a folder with its Config/.
// The associate number is claimed with a lock file so that tests running in
// parallel never share a database; the central (0) waits for its turn.
class TestInstallation {
public:
    // The password "VEXA" gets unless a test names its own.
    static QString senhaPadrao() { return QStringLiteral("Vexa#teste1"); }

    explicit TestInstallation(int associado = -1, const QString &senhaAdmin = senhaPadrao());
    ~TestInstallation();

    int associado() const { return associado_; }
    QString filial() const { return QStringLiteral("%1").arg(associado_, 4, 10, QLatin1Char('0')); }
    QString database() const { return QStringLiteral("VexaQV") + filial(); }
    QString dir() const { return folder_.path(); }

    // A data module that has read this installation's configuration and connected.
    std::unique_ptr<TDMP> dataModule() const;
    // A root connection to this installation's database.
    std::unique_ptr<platform::Connection> connection() const;

    // Every installation has its exchange key, made by the setup; signatures
    // are optional until comChaves wires the group.
    QByteArray chavePublica() const;
    // Wires the keys as a group's setup does: each store gets the central's
    // public key, the central registers every store's key, and all of them
    // require signatures. Call it before dataModule(), which reads the settings.
    static void comChaves(const TestInstallation &central, const QList<const TestInstallation *> &lojas);

private:
    int associado_ = -1;
    int lockFd_ = -1;
    QTemporaryDir folder_;
};

// Points an installation's communication parameters at an FTP folder
// (`pasta`, from the server's root), the password enciphered as the
// installation keeps it.
void ApontaTroca(platform::Connection &c, const TDMP &dmp, const QString &hostPort, const QString &pasta,
                 const QString &usuario = TestFtp::user(), const QString &senha = TestFtp::password());
