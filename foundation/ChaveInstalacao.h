#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The installation's own exchange key (Ed25519: it signs; its X25519 form
// opens what is sealed for it) in Config/Troca.chave, and the text forms a
// public key travels in. Here rather than in troca/ because the setup makes
// the key together with the rest of the installation.

struct ChaveInstalacao {
    QByteArray semente;   // 32 bytes, never leaves Config/
    QByteArray publica;   // 32 bytes
};

// The installation's key from Config/Troca.chave. Nothing, with no `erro`,
// when the installation has none; nothing with the file and the cause in
// `erro` when the file cannot be read or is not a key.
std::optional<ChaveInstalacao> LeChaveInstalacao(const QString &installDir, QString *erro);

// Makes the installation's key when it has none (owner-only from the first
// byte); an existing key is kept. False with the cause in `erro`.
bool CriaChaveInstalacao(const QString &installDir, QString *erro);

// A public key as settings, files and the associates window carry it (Base64).
QString TextoChave(const QByteArray &publica);
// The key in a text of exactly that form (spaces around it allowed).
std::optional<QByteArray> ChaveDeTexto(const QString &texto);

// A short fingerprint two people compare by phone: the first 16 hex digits
// of the key's SHA-256 in groups of four ("3F2A 91C0 77DE 0B14").
QString ImpressaoChave(const QByteArray &publica);
