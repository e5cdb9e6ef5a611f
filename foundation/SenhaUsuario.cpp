/*
 * Creates and checks user password values with libxcrypt. New passwords are hashed with yescrypt.
 * ConfereSenha recognises a stored hash by its exact form and recomputes it using the stored value
 * as setting. It treats anything else as legacy cipher text: it turns that back into the old
 * single-byte form with BytesLatin1Servidor and deciphers it with the installation's CipherKeys.
 * RegraSenhaQuebrada checks new passwords, while SenhaRegraAntiga and ConfereSenhaUsuario
 * upper-case the typed text for passwords set under the old rule.
 */
#include "foundation/SenhaUsuario.h"
#include "foundation/Cifras.h"

#include <QRegularExpression>

#include <crypt.h>
#include <cstring>

QString HashSenha(const QString &senha)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // Cost 0 asks for the library's default yescrypt parameters, and with no random bytes given
    // the library draws the salt itself. A failure gives an empty string.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting))
        return {};
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    const QByteArray utf8 = senha.toUtf8();
    const char *hash = crypt_rn(utf8.constData(), setting, &data, sizeof data);
    // crypt signals failure with a result beginning with "*", so both that and a null result give
    // an empty string.
    if (!hash || hash[0] == '*')
        return {};
    return QString::fromLatin1(hash);
}

QByteArray BytesLatin1Servidor(const QString &texto)
{
    // The server's latin1 is Windows-1252: 0x80 to 0x9F hold these letters
    // (the five it leaves undefined map to the same code point).
    static const char16_t alto[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QByteArray bytes;
    bytes.reserve(texto.size());
    // This iterates over UTF-16 units, so a character outside the Basic Multilingual Plane gives
    // two "?" bytes.
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        char byte = '?';
        // Code points below 0x80 and from 0xA0 to 0xFF become their own byte; for example "é"
        // (U+00E9) becomes 0xE9. Any other character is looked up in the table, where entry i
        // gives byte 0x80 + i, and a character not found there becomes "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (alto[i] == u)
                    byte = static_cast<char>(0x80 + i);
        }
        bytes.append(byte);
    }
    return bytes;
}

bool SenhaEhHash(const QString &armazenada)
{
    // yescrypt: "$y$", its parameters, the salt and 43 characters of hash.
    static const QRegularExpression forma(QStringLiteral("^\\$y\\$[./0-9A-Za-z]+\\$[./0-9A-Za-z]{1,86}\\$[./0-9A-Za-z]{43}$"));
    return forma.match(armazenada).hasMatch();
}

QString RegraSenhaQuebrada(const QString &senha)
{
    // Length is counted in code points, so a character that needs two UTF-16 units counts once
    // against the 8-to-64 range.
    const QList<uint> letras = senha.toUcs4();
    if (letras.size() < kSenhaMinima || letras.size() > kSenhaMaxima)
        return QStringLiteral("A senha deve ter de %1 a %2 caracteres.").arg(kSenhaMinima).arg(kSenhaMaxima);
    for (const uint c : letras) {
        const QChar::Category categoria = QChar::category(static_cast<char32_t>(c));
        // Blanks and invisible characters cannot be told apart when typed masked.
        if (QChar::isSpace(static_cast<char32_t>(c)) || categoria == QChar::Other_Control || categoria == QChar::Other_Format ||
            categoria == QChar::Other_Surrogate || categoria == QChar::Other_PrivateUse || categoria == QChar::Other_NotAssigned)
            return QStringLiteral("A senha deve conter somente letras, dígitos e símbolos, sem espaços.");
    }
    return {};
}

bool SenhaRegraAntiga(const QString &armazenada, const QString &marcaTroca)
{
    // Anything not in hash form is legacy cipher, so it falls under the old rule whatever the mark
    // says.
    return !SenhaEhHash(armazenada) || marcaTroca == QLatin1String("S");
}

bool ConfereSenhaUsuario(const QString &digitada, const QString &armazenada, bool regraAntiga, const CipherKeys &chaves)
{
    // Upper-casing the typed text reproduces what the old upper-casing field stored.
    return ConfereSenha(regraAntiga ? digitada.toUpper() : digitada, armazenada, chaves);
}

bool ConfereSenha(const QString &digitada, const QString &armazenada, const CipherKeys &chaves)
{
    if (SenhaEhHash(armazenada)) {
        crypt_data data;
        std::memset(&data, 0, sizeof data);
        const QByteArray utf8 = digitada.toUtf8();
        const QByteArray stored = armazenada.toLatin1();
        // The stored hash serves as the setting, so crypt reuses its parameters and salt, and
        // matching input reproduces it exactly.
        const char *hash = crypt_rn(utf8.constData(), stored.constData(), &data, sizeof data);
        if (!hash || hash[0] == '*')
            return false;
        // Equal lengths here; compare every byte so timing says nothing.
        const size_t n = std::strlen(hash);
        if (n != static_cast<size_t>(stored.size()))
            return false;
        unsigned char diff = 0;
        for (size_t i = 0; i < n; ++i)
            diff |= static_cast<unsigned char>(hash[i] ^ stored[static_cast<qsizetype>(i)]);
        return diff == 0;
    }
    // Legacy rows: the cipher works on single bytes, as the old program stored them.
    const QByteArray plain = DecifraSenha(BytesLatin1Servidor(armazenada), chaves);
    // An empty typed password never matches, even when the stored value deciphers to nothing.
    return !digitada.isEmpty() && plain == digitada.toLatin1();
}
