#pragma once

#include "foundation/InstallSettings.h"

#include <QByteArray>
#include <QString>

// The text cipher of the configuration file and of the FTP and e-mail
// passwords. Mode "C" enciphers, "D" deciphers; any other mode, or an empty
// text, gives an empty text. The cipher works on the bytes of
// BytesTextoCifra and reads them back with TextoBytesCifra.
QString CriptografaTexto(const QString &modo, const QString &texto, const QByteArray &chaveTexto);

// The bytes a text is enciphered as: the 8-bit code page, as the Windows
// program wrote them, so that its files and rows stay interchangeable; UTF-8
// only for a text the page cannot carry (or would read back otherwise).
QByteArray BytesTextoCifra(const QString &texto);

// Deciphered bytes as text: valid UTF-8 is UTF-8 (values written by the
// builds that enciphered UTF-8, and any text the page cannot carry),
// anything else the code page.
QString TextoBytesCifra(const QByteArray &bytes);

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
