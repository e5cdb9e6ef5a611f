#include "shell/InstanciaUnica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray kAtivar = QByteArrayLiteral("ativar\n");
constexpr int kEsperaMs = 1000;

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

QString InstanciaUnica::nomePara(const QString &pastaInstalacao)
{
    QString caminho = QFileInfo(pastaInstalacao).canonicalFilePath();
    if (caminho.isEmpty())
        caminho = QDir::cleanPath(QDir(pastaInstalacao).absolutePath());
    // A digest, not the path: the name becomes a socket file in the temporary
    // folder, whose path length is limited.
    const QByteArray resumo = QCryptographicHash::hash(caminho.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("TFormQuorvane-") + QString::fromLatin1(resumo);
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
