/*
 * Converts between text and one byte per character. Below 0x80 and from 0xA0 to 0xFF, the byte
 * equals the character code. Only the 32 bytes in between go through kFaixa80, searched when
 * writing and indexed when reading.
 */
#include "foundation/CodigoPagina.h"

namespace {

// Bytes 0x80 to 0x9F; 0 where the page leaves the byte undefined.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] != 0 && kFaixa80[i] == c)
            return static_cast<char>(0x80 + i);
    // Any other character, including everything above 0xFF, is written as '?' and lost.
    return '?';
}

}   // namespace

QByteArray ParaCodigoPagina(QStringView texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto)
        bytes.append(byteDe(c.unicode()));
    return bytes;
}

QString DoCodigoPagina(const QByteArray &bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0)
            texto.append(kFaixa80[u - 0x80] != 0 ? QChar(kFaixa80[u - 0x80]) : QChar(u'?'));
        else
            texto.append(QChar(u));
    }
    return texto;
}
