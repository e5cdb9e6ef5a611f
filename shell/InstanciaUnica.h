#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One copy of the main program per installation. The first copy listens on
// a local socket named for the installation's folder; a later start in the
// same folder finds it there, asks it to come forward and ends, while another
// installation (a central beside a store) opens beside it. The updater waits
// on the same name until the main program of its folder is gone.
class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    explicit InstanciaUnica(const QString &nome, QObject *parent = nullptr);
    ~InstanciaUnica() override;

    // "TFormQuorvane" and a digest of the folder's canonical path: the same
    // folder reached through a link or ".." gives the same name.
    static QString nomePara(const QString &pastaInstalacao);

    QString nome() const { return nome_; }

    // True when this is the only copy: it now holds the name. A socket file
    // that a crashed copy left behind is removed and taken over.
    bool tryAcquire();

    // Is a copy holding `nome`? Asks nothing of it.
    static bool isRunning(const QString &nome);
    // Asks the copy holding `nome` to bring its window forward; false when
    // no copy answers.
    static bool notifyRunning(const QString &nome);

signals:
    // A later start asked this copy to come forward.
    void activationRequested();

private:
    void novaConexao();

    QString nome_;
    QLocalServer *server_ = nullptr;
};
