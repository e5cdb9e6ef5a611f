#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The signature beside an offer, observations or confirmation file in the
// exchange area ("<name>.sig"). Anyone with the FTP login can put a file
// there; only the one who holds the key can sign it. The signature covers
// the file's SHA-512, the name it was put under (it cannot be replayed
// under another name, nor for another store) and the moment it was sent:
//
//   QV-ASSINATURA 1
//   arquivo <name>
//   sha512 <128 hex digits, lower case>
//   envio <yyyy-MM-ddTHH:mm:ssZ>
//   assinatura <Base64 Ed25519 signature of the four lines above, each with its line feed>
//
// Each line ends in a line feed; a text of any other form is refused whole.

struct AssinaturaTroca {
    QString arquivo;
    QByteArray resumo;   // SHA-512, raw 64 bytes
    QDateTime envio;     // UTC, whole seconds
    QByteArray assinatura;
};

// The largest signature text a receiver fetches.
inline constexpr qint64 kTamanhoMaximoAssinaturaTroca = 1024;

// The SHA-512 of a file in one streaming pass; nothing when it cannot be read.
std::optional<QByteArray> ResumoArquivoTroca(const QString &caminho);

// What the signature signs: its first four lines.
QByteArray ConteudoAssinado(const AssinaturaTroca &a);
QByteArray TextoAssinaturaTroca(const AssinaturaTroca &a);
// The signature in a text of exactly that form; nothing for any other text.
std::optional<AssinaturaTroca> LeAssinaturaTroca(const QByteArray &texto);

// The signature text of a file whose SHA-512 is `resumo`, to be put as
// `nome` at `envio`, made with the installation's seed; nothing when the
// seed is not a key.
std::optional<QByteArray> AssinaResumoTroca(const QByteArray &resumo, const QString &nome, const QByteArray &semente,
                                            const QDateTime &envio);

// Signs `caminho`, to be put as `nome` at `envio`, with the installation's
// seed and writes the signature to `destino` through a checked replace.
// Gives the reason it could not, or an empty text.
QString AssinaArquivoTroca(const QString &caminho, const QString &nome, const QByteArray &semente, const QDateTime &envio,
                           const QString &destino);
// Why a file could not be signed: unreadable, or the seed is no key.
QString TextoArquivoNaoAssinado(const QString &caminho);
QString TextoChaveNaoAssina(const QString &nome);

struct ConferenciaAssinatura {
    enum class Situacao {
        Valida,
        Ausente,    // no signature beside the file
        SemChave,   // signed, but there is no key to check it with
        Invalida,   // `motivo` says why
    };
    Situacao situacao = Situacao::Invalida;
    QString motivo;
    QDateTime envio;     // the signed send time, when valid
    QByteArray resumo;   // the file's SHA-512 (empty when it could not be read)
};

// Checks the file `caminho`, listed as `nome`, against the signature text in
// `caminhoAssinatura` (empty: none came) with `chave`, the public key of the
// one who must have made it (empty: none known). `dono` names him in a
// refusal ("da Central", "do associado 5"). `resumo`: the file's SHA-512
// when it was hashed as it arrived (empty: the file is read for it).
ConferenciaAssinatura ConfereAssinaturaTroca(const QString &caminho, const QString &nome, const QString &caminhoAssinatura,
                                             const QByteArray &chave, const QString &dono, const QByteArray &resumo = {});

// What a receiver does with a checked file. `exigida`: a signature is
// required (the group is past the move, or the sender's key is known).
struct DecisaoAssinatura {
    bool carrega = false;
    QString nota;     // loaded, with this note for the run's summary
    QString recusa;   // refused, for this reason
};
DecisaoAssinatura DecideAssinatura(const ConferenciaAssinatura &c, bool exigida);

// The summary's note of a file loaded without a signature.
inline const QString kNotaSemAssinatura = QStringLiteral("carregado sem assinatura");
