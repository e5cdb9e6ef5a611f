/*
 * Creates, reads and prints the installation's exchange key. The key file holds only the private
 * key from generateEd25519, as one Base64 line. Reading treats that line as the seed and derives
 * the public half from it each time. Creating and reading share installKeyPath. ChaveDeTexto is
 * the one parser for the key file and for public keys arriving from elsewhere, so any text it
 * accepts prints back unchanged through TextoChave.
 */
#include "foundation/ChaveInstalacao.h"

#include "foundation/InstallSettings.h"
#include "platform/crypto/Assinatura.h"
#include "platform/file/SafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Seed and public key are both this many bytes. In Base64, 32 bytes are 43 characters plus one
// '=', which is the shape ChaveDeTexto's pattern requires.
constexpr int kTamanhoChave = 32;

}   // namespace

std::optional<ChaveInstalacao> LeChaveInstalacao(const QString &installDir, QString *erro)
{
    const QString caminho = installKeyPath(installDir);
    QFile f(caminho);
    if (!f.exists())
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("A chave da instalação \"%1\" não pôde ser lida: %2.").arg(caminho, f.errorString());
        return std::nullopt;
    }
    // Only the first 256 bytes are examined. The trailing newline that CriaChaveInstalacao writes
    // is removed by the trim inside ChaveDeTexto.
    const auto semente = ChaveDeTexto(QString::fromLatin1(f.read(256)));
    // A well-formed text whose seed publicKeyOf rejects gets the same message as a malformed one.
    const auto publica = semente ? platform::publicKeyOf(*semente) : std::nullopt;
    if (!publica) {
        if (erro)
            *erro = QStringLiteral("O arquivo \"%1\" não contém uma chave da instalação válida.").arg(caminho);
        return std::nullopt;
    }
    return ChaveInstalacao{*semente, *publica};
}

bool CriaChaveInstalacao(const QString &installDir, QString *erro)
{
    // An existing file is never replaced. The result is whether it reads as a valid key, so a
    // damaged file makes creation fail with the read error in erro.
    if (QFile::exists(installKeyPath(installDir)))
        return LeChaveInstalacao(installDir, erro).has_value();
    const auto par = platform::generateEd25519();
    if (!par) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gerar a chave da instalação.");
        return false;
    }
    return platform::writeFileSafely(installKeyPath(installDir), TextoChave(par->privateKey).toLatin1() + '\n', erro,
                                     platform::SafeFile::Access::OwnerOnly);
}

QString TextoChave(const QByteArray &publica) { return QString::fromLatin1(publica.toBase64()); }

std::optional<QByteArray> ChaveDeTexto(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9+/]{43}=$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const QByteArray chave = QByteArray::fromBase64(t.toLatin1());
    // One text per key: a second spelling of the same bytes is no key.
    if (chave.size() != kTamanhoChave || TextoChave(chave) != t)
        return std::nullopt;
    return chave;
}

QString ImpressaoChave(const QByteArray &publica)
{
    // Of the 64 hex digits of the SHA-256, left(16) keeps 64 bits; they are uppercased, and mid
    // splits them into four groups of four.
    const QString hex = QString::fromLatin1(QCryptographicHash::hash(publica, QCryptographicHash::Sha256).toHex().left(16).toUpper());
    return QStringList{hex.mid(0, 4), hex.mid(4, 4), hex.mid(8, 4), hex.mid(12, 4)}.join(QLatin1Char(' '));
}
