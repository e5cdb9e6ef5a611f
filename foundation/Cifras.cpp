/*
 * Holds two unrelated ciphers. The text cipher is a byte chain: a random starting byte is written
 * first as two hex digits. Each plaintext byte is then added to the previous output byte modulo
 * 255 and XORed with the next key byte, so every output depends on all before it and one text
 * enciphers differently each time. Deciphering walks the chain back. BytesTextoCifra and
 * TextoBytesCifra choose the byte form of the text on the way in and out. The password cipher XORs
 * with a 32-bit running state that advances by multiply-add after every byte.
 */
#include "foundation/Cifras.h"
#include "foundation/CodigoPagina.h"

#include <QRandomGenerator>
#include <QStringDecoder>

namespace {

const char hexDigits[] = "0123456789ABCDEF";

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

void appendHex(QString &out, int v)
{
    out += QLatin1Char(hexDigits[(v >> 4) & 15]);
    out += QLatin1Char(hexDigits[v & 15]);
}

}   // namespace

QString CriptografaTexto(const QString &modo, const QString &texto, const QByteArray &chave)
{
    if (texto.isEmpty() || chave.isEmpty())
        return {};
    const qsizetype keyLen = chave.size();
    if (modo == QLatin1String("C")) {
        const QByteArray bytes = BytesTextoCifra(texto);
        int s = static_cast<int>(QRandomGenerator::global()->bounded(256));
        QString out;
        out.reserve(2 + 2 * bytes.size());
        appendHex(out, s);
        qsizetype p = 0;
        for (const char ch : bytes) {
            // p cycles 1..keyLen, so a 3-byte key is used as key[0], key[1], key[2], key[0], and
            // so on.
            p = p % keyLen + 1;
            const int b = static_cast<unsigned char>(ch);
            // With s = 250, b = 10 and a key byte of 0: 260 % 255 = 5, so v = 5, and the next byte
            // chains on s = 5.
            const int v = ((s + b) % 255) ^ static_cast<unsigned char>(chave[p - 1]);
            appendHex(out, v);
            s = v;
        }
        return out;
    }
    if (modo == QLatin1String("D")) {
        if (texto.size() < 2)
            return {};
        const int h0 = hexValue(texto[0]), h1 = hexValue(texto[1]);
        if (h0 < 0 || h1 < 0)
            return {};
        // The first pair is only the random starting byte and yields no output.
        int s = h0 * 16 + h1;
        QByteArray out;
        qsizetype p = 0;
        // An odd last digit fails i + 1 < size and is dropped. The first non-hex pair ends the
        // text, keeping what was deciphered before it.
        for (qsizetype i = 2; i + 1 < texto.size(); i += 2) {
            const int a = hexValue(texto[i]), b = hexValue(texto[i + 1]);
            if (a < 0 || b < 0)
                break;
            const int v = a * 16 + b;
            p = p % keyLen + 1;
            const int t = v ^ static_cast<unsigned char>(chave[p - 1]);
            // Undoes the modulo-255 sum: with s = 250 and t = 5, t is not above s, so c = 5 - 250
            // + 255 = 10, the byte from the example above.
            const int c = t > s ? t - s : t - s + 255;
            out += static_cast<char>(c);
            s = v;
        }
        return TextoBytesCifra(out);
    }
    return {};
}

QByteArray BytesTextoCifra(const QString &texto)
{
    QByteArray pagina = ParaCodigoPagina(texto);
    // A letter outside the page, or page bytes that happen to form UTF-8
    // ("Ã©"), would not read back: those texts go as UTF-8, which does.
    if (TextoBytesCifra(pagina) == texto)
        return pagina;
    return texto.toUtf8();
}

QString TextoBytesCifra(const QByteArray &bytes)
{
    // With Stateless, hasError covers this single call. ConvertInitialBom keeps a leading
    // byte-order mark as a character, so the round-trip check sees it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return DoCodigoPagina(bytes);
}

bool TextoCifradoValido(const QString &texto)
{
    // An odd last digit is ignored by the cipher, and so by the reader.
    if (texto.size() < 2)
        return false;
    for (const QChar c : texto)
        if (hexValue(c) < 0)
            return false;
    return true;
}

namespace {

QByteArray runPasswordCipher(const QByteArray &texto, std::uint32_t k, std::uint32_t mult, std::uint32_t add, bool enciphering)
{
    QByteArray out(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const std::uint32_t b = static_cast<unsigned char>(texto[i]);
        // Each output byte is the input XORed with bits 8 to 15 of the state.
        const std::uint32_t o = b ^ ((k >> 8) & 255u);
        out[i] = static_cast<char>(o);
        // The state always advances by the enciphered byte: the output when enciphering, the input
        // when deciphering. Both directions therefore pass through the same states, and equal keys
        // undo each other.
        const std::uint32_t e = enciphering ? o : b;
        k = (k + e) * mult + add;   // unsigned: wraps at 32 bits
    }
    return out;
}

}   // namespace

QByteArray CifraSenha(const QByteArray &texto, std::uint32_t chaveInicial, std::uint32_t multiplicador, std::uint32_t somador)
{
    return runPasswordCipher(texto, chaveInicial, multiplicador, somador, true);
}

QByteArray DecifraSenha(const QByteArray &texto, std::uint32_t chaveInicial, std::uint32_t multiplicador, std::uint32_t somador)
{
    return runPasswordCipher(texto, chaveInicial, multiplicador, somador, false);
}
