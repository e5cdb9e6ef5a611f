#pragma once

#include "foundation/ChaveInstalacao.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class TDMP;

// The exchange keys: each installation's own Ed25519 key pair (signing; its
// X25519 form seals; ChaveInstalacao.h), the central's public key a store
// checks offers with, and the stores' public keys the central registers one
// by one.

// The table of the stores' keys at the central (cadass keeps its layout).
inline const QString kTabelaChaves = QStringLiteral("chaveass");

// Every store key the central holds, by associate code (one query).
QHash<int, QByteArray> ChavesAssociados(TDMP &dmp);

// The key registered for one store, with when it was registered.
struct ChaveRegistrada {
    QByteArray publica;
    QString impressao;
    QDateTime data;
};
std::optional<ChaveRegistrada> ChaveDoAssociado(TDMP &dmp, int codigo);

// Registers (or replaces) store `codigo`'s key, with its fingerprint and
// the moment; the caller has had the operator confirm it.
void RegistraChaveAssociado(TDMP &dmp, int codigo, const QByteArray &publica);
// Several at once, all or none (the setup's option, the tests).
void RegistraChavesAssociados(TDMP &dmp, const QList<std::pair<int, QByteArray>> &chaves);
