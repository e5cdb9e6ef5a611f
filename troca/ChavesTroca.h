#pragma once

#include "ChaveInstalacao.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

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
