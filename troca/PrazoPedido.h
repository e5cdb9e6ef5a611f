#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Connection;
}

// The deadline the central sent with an offer: the send to the store
// itself, else the send to every store (CODASS 0). Nothing when the offer
// was not sent to it, or was sent before sends kept their deadline.
std::optional<QDateTime> PrazoPedido(platform::Connection &conexao, int nroPed, int codass);

// The latest deadline of the offers each of `nomes` carries (as the send to
// every store logged it). A name the log does not know, or one whose offers
// have no deadline recorded, is absent.
QHash<QString, QDateTime> PrazosArquivos(platform::Connection &conexao, const QStringList &nomes);
