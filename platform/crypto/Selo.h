#pragma once

#include <QByteArray>
#include <optional>

namespace platform {

// Sealing through libsodium: a message only the holder of a key can open,
// from a sender who needs nothing but the receiver's public key
// (crypto_box_seal). The keys are the Ed25519 ones the exchange signs with
// (raw 32-byte public key and 32-byte seed); their X25519 forms are derived
// here, so an installation keeps one key pair.

// The sealed form of `message` for the holder of `ed25519PublicKey`;
// nothing when the key is not a valid public key.
std::optional<QByteArray> sealFor(const QByteArray &message, const QByteArray &ed25519PublicKey);

// The message inside `sealed` when it was sealed for `ed25519Seed`'s key
// pair and is whole; nothing otherwise.
std::optional<QByteArray> openSealed(const QByteArray &sealed, const QByteArray &ed25519Seed);

// What sealing adds to a message's size.
qsizetype sealOverhead();

}   // namespace platform
