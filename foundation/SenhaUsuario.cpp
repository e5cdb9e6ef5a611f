#include "SenhaUsuario.h"
#include "Cifras.h"

#include <crypt.h>
#include <cstring>

QString HashSenha(const QString &senha)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting))
        return {};
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    const QByteArray utf8 = senha.toUtf8();
    const char *hash = crypt_rn(utf8.constData(), setting, &data, sizeof data);
    if (!hash || hash[0] == '*')
        return {};
    return QString::fromLatin1(hash);
}

bool SenhaEhHash(const QString &armazenada) { return armazenada.startsWith(u'$'); }

bool ConfereSenha(const QString &digitada, const QString &armazenada, const CipherKeys &chaves)
{
    if (SenhaEhHash(armazenada)) {
        crypt_data data;
        std::memset(&data, 0, sizeof data);
        const QByteArray utf8 = digitada.toUtf8();
        const QByteArray stored = armazenada.toLatin1();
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
    const QByteArray plain = DecifraSenha(armazenada.toLatin1(), chaves);
    return !digitada.isEmpty() && plain == digitada.toLatin1();
}
