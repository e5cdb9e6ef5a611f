#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One copy of the main program per user and desktop. The first copy listens
// on a local socket named for the user and the display; a later start finds
// it there, asks it to come forward and ends. The updater waits on the same
// name until the main program is gone.
class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    explicit InstanciaUnica(const QString &nome = nomePadrao(), QObject *parent = nullptr);
    ~InstanciaUnica() override;

    // "TFormQuorvane", the user and the display ($DISPLAY, else $WAYLAND_DISPLAY).
    static QString nomePadrao();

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
