#pragma once

#include <QByteArray>
#include <optional>

namespace platform {

// Ed25519 signatures through OpenSSL's libcrypto. Keys are the raw 32-byte
// forms, signatures the raw 64 bytes; the files and settings that carry
// them hold Base64 text.

bool verifyEd25519(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

struct Ed25519KeyPair {
    QByteArray privateKey;
    QByteArray publicKey;
};
std::optional<Ed25519KeyPair> generateEd25519();
std::optional<QByteArray> publicKeyOf(const QByteArray &privateKey);
std::optional<QByteArray> signEd25519(const QByteArray &message, const QByteArray &privateKey);

}   // namespace platform
