/*
 * Seals and opens messages with libsodium's anonymous sealed boxes, after converting the caller's
 * Ed25519 keys into their X25519 forms. sodiumReady runs sodium_init once per process, and both
 * sealing and opening check it first. sealFor needs only the receiver's public key. openSealed
 * rebuilds the full key pair from the 32-byte seed.
 */
#include "platform/crypto/Selo.h"

#include <sodium.h>

namespace platform {

namespace {

bool sodiumReady()
{
    // sodium_init is safe to call more than once and from several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char *bytes(const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); }
unsigned char *bytes(QByteArray &b) { return reinterpret_cast<unsigned char *>(b.data()); }

}   // namespace

qsizetype sealOverhead() { return crypto_box_SEALBYTES; }

std::optional<QByteArray> sealFor(const QByteArray &message, const QByteArray &ed25519PublicKey)
{
    if (!sodiumReady() || ed25519PublicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    unsigned char x25519[crypto_box_PUBLICKEYBYTES];
    if (crypto_sign_ed25519_pk_to_curve25519(x25519, bytes(ed25519PublicKey)) != 0)
        return std::nullopt;
    // The output is exactly crypto_box_SEALBYTES longer than the message, because it carries an
    // ephemeral public key and an authentication tag besides the ciphertext.
    QByteArray sealed(message.size() + crypto_box_SEALBYTES, Qt::Uninitialized);
    if (crypto_box_seal(bytes(sealed), bytes(message), static_cast<unsigned long long>(message.size()), x25519) != 0)
        return std::nullopt;
    return sealed;
}

std::optional<QByteArray> openSealed(const QByteArray &sealed, const QByteArray &ed25519Seed)
{
    // A sealed text shorter than the overhead cannot be whole. Refusing it here keeps the size
    // subtraction below from going negative.
    if (!sodiumReady() || ed25519Seed.size() != crypto_sign_SEEDBYTES || sealed.size() < qsizetype(crypto_box_SEALBYTES))
        return std::nullopt;
    unsigned char edPublic[crypto_sign_PUBLICKEYBYTES];
    unsigned char edSecret[crypto_sign_SECRETKEYBYTES];
    unsigned char xPublic[crypto_box_PUBLICKEYBYTES];
    unsigned char xSecret[crypto_box_SECRETKEYBYTES];
    std::optional<QByteArray> result;
    if (crypto_sign_seed_keypair(edPublic, edSecret, bytes(ed25519Seed)) == 0 &&
        crypto_sign_ed25519_pk_to_curve25519(xPublic, edPublic) == 0 && crypto_sign_ed25519_sk_to_curve25519(xSecret, edSecret) == 0) {
        QByteArray message(sealed.size() - crypto_box_SEALBYTES, Qt::Uninitialized);
        if (crypto_box_seal_open(bytes(message), bytes(sealed), static_cast<unsigned long long>(sealed.size()), xPublic, xSecret) == 0)
            result = std::move(message);
    }
    // The secret keys are wiped on the success path and on every failure path, because result is
    // returned only after this point.
    sodium_memzero(edSecret, sizeof edSecret);
    sodium_memzero(xSecret, sizeof xSecret);
    return result;
}

}   // namespace platform
