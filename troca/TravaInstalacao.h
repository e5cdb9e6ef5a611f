#pragma once

#include <QString>
#include <optional>

class TDMP;

// A named lock of the installation on the database server, held by one
// station at a time while a run that must not overlap itself goes on (a
// distribution, a receive). Released when it goes out of scope, or by the
// server when the connection is lost.
class TravaInstalacao {
public:
    // `funcao` tells the runs apart: "distribuicao", "recebimento".
    TravaInstalacao(TDMP &dmp, const QString &funcao);
    ~TravaInstalacao();
    TravaInstalacao(const TravaInstalacao &) = delete;
    TravaInstalacao &operator=(const TravaInstalacao &) = delete;

    // Nothing when obtained; else the station that holds it ("a estação X",
    // or "outra estação" when it cannot be named). Waits up to `segundos`
    // for it.
    std::optional<QString> obtem(int segundos = 0);

    // The lock is session state: a connection opened again has lost it.
    bool mantida() const;

    // Asks the server whether this session still holds the lock (a
    // connection dropped since has lost it) and takes it again when it is
    // free. Nothing when held; else the station that took it meanwhile.
    std::optional<QString> confirma();

private:
    TDMP &dmp_;
    QString nome_;
    bool obtida_ = false;
    int reconexoes_ = 0;
};

// Where a run goes on, from what obtem() gives: "na estação X" or "em outra
// estação", to follow "em andamento".
QString LocalDaTrava(const QString &quem);
