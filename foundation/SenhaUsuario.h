#pragma once

#include "InstallSettings.h"

#include <QString>

// User passwords are kept as salted one-way hashes in crypt(3) form
// ("$y$..." yescrypt). Rows written before that hold the legacy reversible
// cipher; they are still accepted and are rewritten as a hash after the next
// successful login.
QString HashSenha(const QString &senha);

// True when `armazenada` is a hash rather than legacy cipher text.
bool SenhaEhHash(const QString &armazenada);

// Compares a typed password with the stored value, hash or legacy cipher.
bool ConfereSenha(const QString &digitada, const QString &armazenada, const CipherKeys &chaves);

// A text read from a column the old server kept in latin1 (Windows-1252),
// back as the bytes the old program wrote: every letter to its one byte.
QByteArray BytesLatin1Servidor(const QString &texto);
