#include "InstanciaUnica.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace {

const QByteArray kAtivar = QByteArrayLiteral("ativar\n");
constexpr int kEsperaMs = 1000;

QString usuarioAtual()
{
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return env.isEmpty() ? QString::number(::geteuid()) : env;
}

// A copy answers when something accepts a connection on the name.
bool conecta(QLocalSocket &socket, const QString &nome)
{
    socket.connectToServer(nome);
    return socket.waitForConnected(kEsperaMs);
}

}   // namespace

InstanciaUnica::InstanciaUnica(const QString &nome, QObject *parent) : QObject(parent), nome_(nome) {}

InstanciaUnica::~InstanciaUnica()
{
    if (server_)
        server_->close();
}

QString InstanciaUnica::nomePadrao()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString nome = QStringLiteral("TFormQuorvane-%1-%2").arg(usuarioAtual(), display);
    // The name becomes a file name in the temporary folder.
    static const QRegularExpression fora(QStringLiteral("[^A-Za-z0-9._-]"));
    nome.replace(fora, QStringLiteral("_"));
    return nome;
}

bool InstanciaUnica::tryAcquire()
{
    if (server_ && server_->isListening())
        return true;
    if (!server_) {
        // No access options: with them Qt renames its socket over an existing
        // one, which would take the name from a copy that is running.
        server_ = new QLocalServer(this);
        connect(server_, &QLocalServer::newConnection, this, &InstanciaUnica::novaConexao);
    }
    if (server_->listen(nome_))
        return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    if (isRunning(nome_))
        return false;
    // Nobody answers on the name: the file is what a crashed copy left.
    QLocalServer::removeServer(nome_);
    return server_->listen(nome_);
}

bool InstanciaUnica::isRunning(const QString &nome)
{
    QLocalSocket socket;
    const bool ok = conecta(socket, nome);
    socket.abort();
    return ok;
}

bool InstanciaUnica::notifyRunning(const QString &nome)
{
    QLocalSocket socket;
    if (!conecta(socket, nome))
        return false;
    socket.write(kAtivar);
    socket.waitForBytesWritten(kEsperaMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kEsperaMs);
    return true;
}

void InstanciaUnica::novaConexao()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        auto le = [this, socket] {
            // A probe sends nothing; a later start sends the request line.
            while (socket->canReadLine())
                if (socket->readLine() == kAtivar)
                    emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, le);
        connect(socket, &QLocalSocket::disconnected, this, [socket, le] {
            le();
            socket->deleteLater();
        });
        le();
    }
}
