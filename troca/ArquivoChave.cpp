/*
 * Writes, reads and moves a store's public key file through the exchange area.
 * ConteudoArquivoChave builds the two-line text that LeArquivoChave accepts. PoeArquivoChave
 * writes that text into a local folder, puts it over an already open FTP session and removes the
 * local copy; PoeChaveDaLoja does this with the installation's own key and store number.
 * BuscaChaveDaLoja goes the other way: it opens its own session, fetches the file under a size
 * limit, discards the local copy and hands the bytes to LeArquivoChave.
 */
#include "troca/ArquivoChave.h"

#include "foundation/ChaveInstalacao.h"
#include "foundation/UDMPrincipal.h"
#include "platform/file/SafeFile.h"
#include "platform/net/FtpSession.h"
#include "troca/AreaTroca.h"
#include "troca/NomesTroca.h"
#include "troca/ArquivoTroca.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Pads to at least four digits with zeros: 12 gives "0012". A number of five digits or more is
// kept whole, not cut.
QString codigoDe(int associado) { return QStringLiteral("%1").arg(associado, 4, 10, QLatin1Char('0')); }

// Every error path goes through here, so callers may pass a null erro when they need no message.
void defineErro(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

}   // namespace

QByteArray ConteudoArquivoChave(int associado, const QByteArray &publica)
{
    // Each line ends in a line feed, as the pattern in LeArquivoChave requires; for store 12 the
    // text starts with "Associado=0012".
    return "Associado=" + codigoDe(associado).toLatin1() + "\nChave=" + TextoChave(publica).toLatin1() + '\n';
}

std::optional<QByteArray> LeArquivoChave(const QByteArray &conteudo, int associado, const QString &nome, QString *erro)
{
    if (conteudo.size() > kTamanhoMaximoArquivoChave) {
        defineErro(erro, QStringLiteral("O arquivo de chave %1 é grande demais (%2 bytes) para ser um arquivo de chave do sistema.")
                             .arg(nome)
                             .arg(conteudo.size()));
        return std::nullopt;
    }
    // The whole content must match: exactly four digits, then 43 Base64 characters and one "=",
    // each line ending in a line feed, with nothing before or after.
    static const QRegularExpression forma(QStringLiteral("^Associado=([0-9]{4})\\nChave=([A-Za-z0-9+/]{43}=)\\n$"));
    const QRegularExpressionMatch m = forma.match(QString::fromLatin1(conteudo));
    // A text that fits the pattern but that ChaveDeTexto does not accept gets the same refusal as
    // a shape mismatch.
    const std::optional<QByteArray> chave = m.hasMatch() ? ChaveDeTexto(m.captured(2)) : std::nullopt;
    if (!chave) {
        defineErro(erro, QStringLiteral("O arquivo de chave %1 não tem a forma de um arquivo de chave do sistema "
                                        "(uma linha \"Associado=\" e uma linha \"Chave=\" com a chave pública).")
                             .arg(nome));
        return std::nullopt;
    }
    // Compared as numbers: the captured "0012" gives 12 and matches associado 12. A well-formed
    // file for another store is still refused.
    if (m.captured(1).toInt() != associado) {
        defineErro(
            erro,
            QStringLiteral("O arquivo de chave %1 é do associado %2, não do associado %3.").arg(nome, m.captured(1), codigoDe(associado)));
        return std::nullopt;
    }
    return chave;
}

bool PoeArquivoChave(platform::FtpSession &sessao, const QString &pastaLocal, int associado, const QByteArray &publica, QString *erro)
{
    const QString nome = NomeArquivoChave(associado);
    const QString local = QDir(pastaLocal).filePath(nome);
    if (!platform::writeFileSafely(local, ConteudoArquivoChave(associado, publica), erro))
        return false;
    const bool ok = sessao.put(local, nome);
    DescartaArquivoTrabalho(local);
    if (!ok)
        defineErro(erro, QStringLiteral("Não foi possível enviar a chave da loja (%1): %2").arg(nome, sessao.errorText()));
    return ok;
}

bool PoeChaveDaLoja(TDMP &dmp, platform::FtpSession &sessao, QString *erro)
{
    // An empty or non-numeric Filial also yields 0, which ends here with true and nothing put.
    const int associado = dmp.Sessao.Filial.trimmed().toInt();
    if (associado == 0)
        return true;
    QString motivo;
    const std::optional<ChaveInstalacao> chave = LeChaveInstalacao(dmp.installDir(), &motivo);
    if (!chave) {
        defineErro(erro, motivo);
        // No key and an empty reason means the installation has no key of its own, so the answer
        // is true and nothing is put. A non-empty reason means the key could not be read, so the
        // answer is false with that reason.
        return motivo.isEmpty();
    }
    const ResultadoTroca<QString> pasta = PastaLocalTroca(dmp, dmp.Sessao.Filial);
    if (!pasta) {
        defineErro(erro, pasta.falha().mensagem);
        return false;
    }
    return PoeArquivoChave(sessao, *pasta, associado, chave->publica, erro);
}

std::optional<QByteArray> BuscaChaveDaLoja(TDMP &dmp, int associado, QString *erro)
{
    const QString nome = NomeArquivoChave(associado);
    const QString contato = dmp.Settings.contatoSuporte;
    const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp);
    const ResultadoTroca<QString> pasta = PastaLocalTroca(dmp, dmp.Sessao.Filial);
    // Both lookups are checked before *p is used; the first failure found is the one reported.
    for (const std::optional<FalhaTroca> &f : {p.falhaOu(), pasta.falhaOu()})
        if (f) {
            defineErro(erro, f->mensagem);
            return std::nullopt;
        }
    platform::FtpSession sessao = SessaoTroca(*p);
    if (!ConectaAreaTroca(dmp, sessao)) {
        defineErro(erro, TextoFalhaTroca(kFalhaConexao, sessao.errorText(), contato, sessao.failure()));
        return std::nullopt;
    }
    const QString local = QDir(*pasta).filePath(nome);
    const bool recebido = sessao.get(nome, local, kTamanhoMaximoArquivoChave);
    // Taken before quit(), so the reported cause is the fetch's own.
    const platform::FtpFailure falha = sessao.failure();
    const QString motivo = sessao.errorText();
    sessao.quit();
    QByteArray conteudo;
    if (recebido) {
        QFile f(local);
        if (f.open(QIODevice::ReadOnly))
            conteudo = f.read(kTamanhoMaximoArquivoChave + 1);
    }
    DescartaArquivoTrabalho(local);
    if (!recebido) {
        if (falha == platform::FtpFailure::NotPlainFile)
            defineErro(erro, QStringLiteral("O arquivo de chave %1 não está na área de troca.\rCole a chave que a loja informar, ou peça "
                                            "que ela envie um pedido (a chave vai junto).")
                                 .arg(nome));
        else if (falha == platform::FtpFailure::TooLarge)
            defineErro(erro, QStringLiteral("O arquivo de chave %1 é grande demais para ser um arquivo de chave do sistema.").arg(nome));
        else
            defineErro(erro, TextoFalhaTroca(kFalhaRecepcao, motivo, contato, falha));
        return std::nullopt;
    }
    return LeArquivoChave(conteudo, associado, nome, erro);
}
