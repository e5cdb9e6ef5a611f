#pragma once

#include "InstallSettings.h"

#include <QByteArray>
#include <QString>

// The text cipher of the configuration file and of the FTP and e-mail
// passwords. Mode "C" enciphers, "D" deciphers; any other mode, or an empty
// text, gives an empty text. Texts travel as UTF-8 bytes.
QString CriptografaTexto(const QString &modo, const QString &texto, const QByteArray &chaveTexto);

// True when `texto` is hexadecimal digits, at least one pair, as mode "C"
// writes (a last odd digit is ignored, as the cipher does).
bool TextoCifradoValido(const QString &texto);

// The legacy cipher of user passwords: each byte maps to one byte.
QByteArray CifraSenha(const QByteArray &texto, std::uint32_t chaveInicial, std::uint32_t multiplicador, std::uint32_t somador);
QByteArray DecifraSenha(const QByteArray &texto, std::uint32_t chaveInicial, std::uint32_t multiplicador, std::uint32_t somador);

inline QByteArray CifraSenha(const QByteArray &texto, const CipherKeys &k)
{
    return CifraSenha(texto, k.chaveInicial, k.multiplicador, k.somador);
}
inline QByteArray DecifraSenha(const QByteArray &texto, const CipherKeys &k)
{
    return DecifraSenha(texto, k.chaveInicial, k.multiplicador, k.somador);
}
