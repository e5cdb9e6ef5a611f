#pragma once

#include "foundation/ArquivoConfiguracao.h"
#include "foundation/InstallSettings.h"
#include "foundation/SessionState.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>

// The data module: the one database connection, the shared work queries and
// the session values, alive for the whole run of a program.
class TDMP {
public:
    // `installDir` is where "Config/" lies: the working directory of a real run.
    explicit TDMP(LeitorConfiguracao programa = LeitorConfiguracao::Principal, const QString &installDir = {});
    TDMP(const TDMP &) = delete;
    TDMP &operator=(const TDMP &) = delete;

    // Reads the configuration into the session values. On failure returns
    // false and leaves the box text in `erro`; the program shows it and ends.
    bool DataModuleCreate(QString *erro);

    // Connect steps: host, database "VexaQV" + Filial, password only when set.
    // Throws platform::DbError.
    void Conecta();

    // Date and time of the database server, for moments stored in the logs.
    QDate DataServidor();
    QString HoraServidor();

    QString installDir() const { return installDir_; }

    InstallSettings Settings;
    SessionState Sessao;
    platform::Connection ZeosConnection;
    platform::Query ZeosQuery1{ZeosConnection};
    platform::Query ZeosQuery2{ZeosConnection};
    platform::Query ZeosQuery3{ZeosConnection};

private:
    LeitorConfiguracao programa_;
    QString installDir_;
};
