#pragma once

#include "UDMPrincipal.h"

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
    QString ownFolder_;  // set when this process started the server
};

// A throwaway installation made by the setup routine: database
// "VexaQV" + number on the shared server and a folder with its Config/.
// The associate number is claimed with a lock file so that tests running in
// parallel never share a database; the central (0) waits for its turn.
class TestInstallation {
public:
    explicit TestInstallation(int associado = -1, const QString &senhaAdmin = QStringLiteral("vexa"));
    ~TestInstallation();

    int associado() const { return associado_; }
    QString filial() const { return QStringLiteral("%1").arg(associado_, 4, 10, QLatin1Char('0')); }
    QString database() const { return QStringLiteral("VexaQV") + filial(); }
    QString dir() const { return folder_.path(); }

    // A data module that has read this installation's configuration and connected.
    std::unique_ptr<TDMP> dataModule() const;
    // A root connection to this installation's database.
    std::unique_ptr<platform::Connection> connection() const;

private:
    int associado_ = -1;
    int lockFd_ = -1;
    QTemporaryDir folder_;
};
