/*
 * Builds, parses, makes and checks the Ed25519 signature texts that go with exchange files.
 * ConteudoAssinado gives the four signed lines and TextoAssinaturaTroca adds the signature line.
 * LeAssinaturaTroca accepts only a text that rebuilds itself byte for byte. AssinaArquivoTroca
 * hashes, signs and writes. ConfereAssinaturaTroca sorts a received file into one of four
 * situations, and DecideAssinatura turns that into load or refuse.
 */
#include "troca/AssinaturaTroca.h"

#include "platform/crypto/Assinatura.h"
#include "platform/file/SafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QByteArray kVersao = "QV-ASSINATURA 1";
// Has no fractional seconds, so a signing time must be whole seconds to come back unchanged from
// the text.
const QString kFormatoEnvio = QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'");

}   // namespace

std::optional<QByteArray> ResumoArquivoTroca(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash resumo(QCryptographicHash::Sha512);
    // Block by block: a large offer never sits in memory whole.
    if (!resumo.addData(&f))
        return std::nullopt;
    return resumo.result();
}

QByteArray ConteudoAssinado(const AssinaturaTroca &a)
{
    // The digest is written as lower-case hex, 128 digits for SHA-512's 64 bytes, which is what
    // the reader's pattern demands.
    return kVersao + "\narquivo " + a.arquivo.toLatin1() + "\nsha512 " + a.resumo.toHex() + "\nenvio " +
           a.envio.toUTC().toString(kFormatoEnvio).toLatin1() + '\n';
}

QByteArray TextoAssinaturaTroca(const AssinaturaTroca &a) { return ConteudoAssinado(a) + "assinatura " + a.assinatura.toBase64() + '\n'; }

std::optional<AssinaturaTroca> LeAssinaturaTroca(const QByteArray &texto)
{
    // 86 Base64 characters plus "==" encode exactly 64 bytes, the size of an Ed25519 signature.
    // The name must be 1 to 80 characters from a restricted set.
    static const QRegularExpression forma(QStringLiteral("^QV-ASSINATURA 1\\narquivo ([A-Za-z0-9_.-]{1,80})\\nsha512 ([0-9a-f]{128})\\n"
                                                         "envio ([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z)\\n"
                                                         "assinatura ([A-Za-z0-9+/]{86}==)\\n$"));
    if (texto.size() > kTamanhoMaximoAssinaturaTroca)
        return std::nullopt;
    const QRegularExpressionMatch m = forma.match(QString::fromLatin1(texto));
    if (!m.hasMatch())
        return std::nullopt;
    AssinaturaTroca a;
    a.arquivo = m.captured(1);
    a.resumo = QByteArray::fromHex(m.captured(2).toLatin1());
    const QString envio = m.captured(3);
    // An impossible date or time, such as day 30 of month 02, parses as invalid and is refused
    // below.
    a.envio = QDateTime(QDate::fromString(envio.left(10), Qt::ISODate), QTime::fromString(envio.mid(11, 8), Qt::ISODate), QTimeZone::utc());
    a.assinatura = QByteArray::fromBase64(m.captured(4).toLatin1());
    if (!a.envio.isValid() || a.assinatura.size() != 64)
        return std::nullopt;
    // Exactly one text per signature: what is read writes back the same.
    if (TextoAssinaturaTroca(a) != texto)
        return std::nullopt;
    return a;
}

std::optional<QByteArray> AssinaResumoTroca(const QByteArray &resumo, const QString &nome, const QByteArray &semente,
                                            const QDateTime &envio)
{
    AssinaturaTroca a;
    a.arquivo = nome;
    // Cut to whole seconds in UTC, so the signed line equals what a reader rebuilds from the text;
    // with milliseconds kept, verification would fail.
    a.envio = QDateTime::fromSecsSinceEpoch(envio.toSecsSinceEpoch(), QTimeZone::utc());
    a.resumo = resumo;
    const std::optional<QByteArray> assinatura = platform::signEd25519(ConteudoAssinado(a), semente);
    if (!assinatura)
        return std::nullopt;
    a.assinatura = *assinatura;
    return TextoAssinaturaTroca(a);
}

QString AssinaArquivoTroca(const QString &caminho, const QString &nome, const QByteArray &semente, const QDateTime &envio,
                           const QString &destino)
{
    const std::optional<QByteArray> resumo = ResumoArquivoTroca(caminho);
    if (!resumo)
        return TextoArquivoNaoAssinado(caminho);
    const std::optional<QByteArray> texto = AssinaResumoTroca(*resumo, nome, semente, envio);
    if (!texto)
        return TextoChaveNaoAssina(nome);
    QString erro;
    if (!platform::writeFileSafely(destino, *texto, &erro))
        return erro;
    return {};
}

QString TextoArquivoNaoAssinado(const QString &caminho)
{
    return QStringLiteral("O arquivo %1 não pôde ser lido para ser assinado.").arg(caminho);
}

QString TextoChaveNaoAssina(const QString &nome)
{
    return QStringLiteral("O arquivo %1 não pôde ser assinado: a chave da instalação não é válida.").arg(nome);
}

ConferenciaAssinatura ConfereAssinaturaTroca(const QString &caminho, const QString &nome, const QString &caminhoAssinatura,
                                             const QByteArray &chave, const QString &dono, const QByteArray &resumo)
{
    using S = ConferenciaAssinatura::Situacao;
    ConferenciaAssinatura c;
    const auto invalida = [&](const QString &motivo) {
        c.situacao = S::Invalida;
        c.motivo = motivo;
        return c;
    };
    // A digest passed by the caller is used as is; otherwise the file is hashed here. This runs
    // first, so the result carries the digest even when the signature is absent or cannot be
    // checked.
    if (!resumo.isEmpty())
        c.resumo = resumo;
    else if (const std::optional<QByteArray> lido = ResumoArquivoTroca(caminho))
        c.resumo = *lido;
    else
        return invalida(QStringLiteral("o arquivo recebido não pôde ser lido"));
    if (caminhoAssinatura.isEmpty()) {
        c.situacao = S::Ausente;
        return c;
    }
    QFile f(caminhoAssinatura);
    if (!f.open(QIODevice::ReadOnly))
        return invalida(QStringLiteral("a assinatura recebida não pôde ser lida"));
    // One byte over the limit is read, so LeAssinaturaTroca's size check refuses an oversized text
    // instead of seeing it cut.
    const std::optional<AssinaturaTroca> a = LeAssinaturaTroca(f.read(kTamanhoMaximoAssinaturaTroca + 1));
    if (!a)
        return invalida(QStringLiteral("a assinatura não tem a forma de uma assinatura do sistema"));
    // The name is checked before the key, so a signature made for another file is refused even
    // when no key is known.
    if (a->arquivo != nome)
        return invalida(QStringLiteral("a assinatura é do arquivo %1, não deste").arg(a->arquivo));
    if (chave.isEmpty()) {
        c.situacao = S::SemChave;
        c.motivo = QStringLiteral("não há chave %1 para conferir a assinatura").arg(dono);
        return c;
    }
    // The signature is verified over the four lines rebuilt from the parsed fields, and then the
    // signed digest is compared with the file's. A valid signature over a different digest is
    // still refused.
    if (!platform::verifyEd25519(ConteudoAssinado(*a), a->assinatura, chave))
        return invalida(QStringLiteral("a assinatura não confere com a chave %1").arg(dono));
    if (a->resumo != c.resumo)
        return invalida(QStringLiteral("o conteúdo do arquivo não é o que foi assinado"));
    c.situacao = S::Valida;
    c.envio = a->envio;
    return c;
}

// Example: SemChave with exigida false loads the file with a note quoting motivo, while with
// exigida true the same motivo becomes the refusal. Invalida refuses in both cases.
DecisaoAssinatura DecideAssinatura(const ConferenciaAssinatura &c, bool exigida)
{
    using S = ConferenciaAssinatura::Situacao;
    DecisaoAssinatura d;
    switch (c.situacao) {
    case S::Valida:
        d.carrega = true;
        break;
    case S::Ausente:
        if (exigida)
            d.recusa = QStringLiteral("o arquivo não tem assinatura");
        else
            d = {true, kNotaSemAssinatura, {}};
        break;
    case S::SemChave:
        if (exigida)
            d.recusa = c.motivo;
        else
            d = {true, QStringLiteral("carregado sem conferir a assinatura (%1)").arg(c.motivo), {}};
        break;
    case S::Invalida:
        d.recusa = c.motivo;
        break;
    }
    return d;
}
