/*
 * Adds signatures to the file exchange, on both the sending and the receiving side. It reads the
 * central's key from the settings and signs and puts a file, uploading the detached signature
 * before the file itself. It fetches a signature the listing showed and removes a file together
 * with its signature. It records each refusal under a hash of content, signature and reason, so
 * that the same refusal is reported only once. PutAssinado reads the file for its digest only when
 * the caller passes none.
 */
#include "troca/TrocaAssinada.h"

#include "foundation/UDMPrincipal.h"
#include "platform/net/FtpSession.h"
#include "troca/ChavesTroca.h"
#include "troca/NomesTroca.h"
#include "troca/ArquivoTroca.h"

#include <QCryptographicHash>
#include <QFile>

std::optional<QByteArray> ChaveCentralLoja(const TDMP &dmp, QString *erro)
{
    // Text that is only blanks counts as no key: the result is nothing, and `erro` is left as it
    // was.
    const QString texto = dmp.Settings.chaveCentral.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> chave = ChaveDeTexto(texto);
    // `erro` is set only when there was text and it did not parse as a key.
    if (!chave && erro)
        *erro = QStringLiteral("o valor de [Troca] ChaveCentral não é uma chave válida");
    return chave;
}

bool AssinaturaObrigatoria(const TDMP &dmp) { return dmp.Settings.assinaturaTroca == InstallSettings::Assinatura::Obrigatoria; }

QString TextoSemChaveCentral(const QString &erro)
{
    return QStringLiteral("Esta instalação não pode conferir os arquivos da Central: %1.\rInforme a chave da Central em "
                          "[Troca] ChaveCentral (Config/Quorvane.ini). Nada foi carregado.")
        .arg(erro.isEmpty() ? QStringLiteral("falta a chave da Central ([Troca] ChaveCentral)") : erro);
}

bool PutAssinado(platform::FtpSession &sessao, const QString &local, const QString &nome, const QByteArray &semente, const QDateTime &envio,
                 FalhaPut *falha, const QByteArray &resumo)
{
    // Each failure path returns through this lambda: it fills `falha` only when the caller passed
    // one, and always yields false.
    const auto falhou = [&](const QString &motivo, platform::FtpFailure tipo) {
        if (falha)
            *falha = {motivo, tipo};
        return false;
    };
    std::optional<QByteArray> lido;
    // `lido` is assigned only when no digest was passed, so it is dereferenced below only in that
    // case.
    if (resumo.isEmpty() && !(lido = ResumoArquivoTroca(local)))
        return falhou(TextoArquivoNaoAssinado(local), platform::FtpFailure::Local);
    // The signature travels from memory: it is put once and needs no file here.
    const std::optional<QByteArray> assinatura = AssinaResumoTroca(resumo.isEmpty() ? *lido : resumo, nome, semente, envio);
    if (!assinatura)
        return falhou(TextoChaveNaoAssina(nome), platform::FtpFailure::Local);
    // The signature first: whoever sees the file finds its signature there.
    if (!sessao.putData(*assinatura, NomeAssinatura(nome)))
        return falhou(sessao.errorText(), sessao.failure());
    if (!sessao.put(local, nome)) {
        // The put's reason and kind are read before the remove, so the reported failure is the
        // put's and not the clean-up's.
        const QString motivo = sessao.errorText();
        const platform::FtpFailure tipo = sessao.failure();
        sessao.remove(NomeAssinatura(nome));
        return falhou(motivo, tipo);
    }
    return true;
}

bool RemoveComAssinatura(platform::FtpSession &sessao, const QString &nome)
{
    if (!sessao.remove(nome))
        return false;
    // The signature's removal result is ignored: the file is gone either way, and that alone
    // decides the return.
    sessao.remove(NomeAssinatura(nome));
    return true;
}

bool BuscaAssinatura(platform::FtpSession &sessao, const QString &nome, const QString &local, const QSet<QString> &listadas,
                     QString *caminho)
{
    // Cleared first, so every return leaves `caminho` empty unless a signature was actually
    // fetched.
    caminho->clear();
    if (!listadas.contains(NomeAssinatura(nome)))
        return true;
    const QString destino = local + kSufixoAssinatura;
    if (sessao.get(NomeAssinatura(nome), destino, kTamanhoMaximoAssinaturaTroca)) {
        *caminho = destino;
        return true;
    }
    // A partly written local copy is discarded before the failure kind is judged.
    DescartaArquivoTrabalho(destino);
    // Not a signature to take (a folder, too large, gone meanwhile): the
    // check finds none and decides.
    return sessao.failure() == platform::FtpFailure::NotPlainFile || sessao.failure() == platform::FtpFailure::TooLarge ||
           sessao.failure() == platform::FtpFailure::Refused;
}

bool RecusaNova(TDMP &dmp, const QString &nome, const QByteArray &resumo, const QString &caminhoAssinatura, const QString &motivo)
{
    // The fingerprint covers the content digest, the signature bytes and the reason. The same file
    // refused for another reason, or with another signature, gives a different row.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(resumo);
    // Reading one byte past the limit keeps an oversized signature distinct from one cut at the
    // limit. With no path or an unreadable file, the signature adds nothing to the hash.
    if (QFile f(caminhoAssinatura); !caminhoAssinatura.isEmpty() && f.open(QIODevice::ReadOnly))
        h.addData(f.read(kTamanhoMaximoAssinaturaTroca + 1));
    h.addData(motivo.toUtf8());
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Insert Ignore into recass (ARQUIVO, RESUMO, DATA) Values (:Arquivo, :Resumo, CURDATE())"));
    q.param(QStringLiteral("Arquivo")).setText(nome);
    q.param(QStringLiteral("Resumo")).setText(QString::fromLatin1(h.result().toHex()));
    q.execSql();
    // With Insert Ignore, a row that collides with one the table already holds is skipped, so
    // rowsAffected is 0 and the refusal counts as already told.
    return q.rowsAffected() > 0;
}
