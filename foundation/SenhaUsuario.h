#pragma once

#include "foundation/InstallSettings.h"

#include <QString>

// User passwords are kept as salted one-way hashes in crypt(3) form
// ("$y$..." yescrypt). Rows written before that hold the legacy reversible
// cipher; they are still accepted and are rewritten as a hash after the next
// successful login.
QString HashSenha(const QString &senha);

// True when `armazenada` has the exact form of the hashes this program
// writes. Legacy cipher text may begin with "$" too; it is never that long.
bool SenhaEhHash(const QString &armazenada);

// Compares a typed password with the stored value, hash or legacy cipher,
// exactly as given.
bool ConfereSenha(const QString &digitada, const QString &armazenada, const CipherKeys &chaves);

// Passwords chosen from now on: letters, digits and symbols, kept as typed.
// Capitals alone, the old rule, fall to an offline guess of the hashes.
constexpr int kSenhaMinima = 8;
constexpr int kSenhaMaxima = 64;

// The message naming the rule a new password breaks, or an empty text.
QString RegraSenhaQuebrada(const QString &senha);

// A password set under the old rule (legacy cipher, or a hash marked so in
// usuarios.TROCASENHA) was typed into a field that upper-cased it: it is
// still compared so, and its owner is asked for a new one.
bool SenhaRegraAntiga(const QString &armazenada, const QString &marcaTroca);
bool ConfereSenhaUsuario(const QString &digitada, const QString &armazenada, bool regraAntiga, const CipherKeys &chaves);

// A text read from a column the old server kept in latin1 (Windows-1252),
// back as the bytes the old program wrote: every letter to its one byte.
QByteArray BytesLatin1Servidor(const QString &texto);
