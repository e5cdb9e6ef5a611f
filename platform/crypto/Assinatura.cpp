/*
 * Signs, verifies and generates Ed25519 keys through libcrypto's EVP interface, using raw byte
 * keys. Each EVP object sits in a unique_ptr with its free function, so every early return
 * releases it. privateKey rebuilds a key from its 32 raw bytes, and rawPublic reads the 32-byte
 * public half back out. Key generation, signing and public-key derivation each go through one or
 * both of these helpers.
 */
#include "platform/crypto/Assinatura.h"

#include <openssl/evp.h>

#include <memory>

namespace platform {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const auto *bytes(const QByteArray &a) { return reinterpret_cast<const unsigned char *>(a.constData()); }

Key privateKey(const QByteArray &raw)
{
    // Any length but 32 gives an empty Key, which every caller tests before use, so OpenSSL is
    // never handed a short buffer.
    if (raw.size() != 32)
        return Key(nullptr, &EVP_PKEY_free);
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(raw), 32), &EVP_PKEY_free);
}

std::optional<QByteArray> rawPublic(EVP_PKEY *key)
{
    QByteArray out(32, '\0');
    size_t n = 32;
    // n is both input and output: OpenSSL writes back the length it produced, so a result other
    // than 32 is refused as well.
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(out.data()), &n) != 1 || n != 32)
        return std::nullopt;
    return out;
}

}   // namespace

bool verifyEd25519(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    // The lengths are checked first, so a malformed signature or key returns false before any
    // OpenSSL object is created.
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), 32), &EVP_PKEY_free);
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // With no digest, Ed25519 hashes the message itself, so the whole message goes to a single
    // EVP_DigestVerify call with no update steps.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), bytes(signature), 64, bytes(message), static_cast<size_t>(message.size())) == 1;
}

std::optional<Ed25519KeyPair> generateEd25519()
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY *gerada = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &gerada) != 1)
        return std::nullopt;
    Key key(gerada, &EVP_PKEY_free);
    Ed25519KeyPair par;
    par.privateKey = QByteArray(32, '\0');
    size_t n = 32;
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(par.privateKey.data()), &n) != 1 || n != 32)
        return std::nullopt;
    const auto pub = rawPublic(key.get());
    if (!pub)
        return std::nullopt;
    par.publicKey = *pub;
    return par;
}

std::optional<QByteArray> publicKeyOf(const QByteArray &raw)
{
    Key key = privateKey(raw);
    return key ? rawPublic(key.get()) : std::nullopt;
}

std::optional<QByteArray> signEd25519(const QByteArray &message, const QByteArray &raw)
{
    Key key = privateKey(raw);
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    QByteArray sig(64, '\0');
    size_t n = 64;
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(sig.data()), &n, bytes(message), static_cast<size_t>(message.size())) !=
            1 ||
        n != 64)
        return std::nullopt;
    return sig;
}

}   // namespace platform
