/*
 * Finds, fetches and checks the newest program update in the exchange area and leaves it in the
 * program folder. BuscaAtualizacao lists archives and signatures and keeps those whose version is
 * above the installed one. It tries them newest first: size check, signature fetch, lookup of past
 * refusals in auxrec, fetch under a limit, ConferePacote, then a move into place; the first that
 * passes ends the search. Refusals are recorded in auxrec and installed archives in auxatu. The
 * database helpers share dmp.ZeosQuery1, and each closes it before setting its SQL.
 */
#include "troca/BuscaAtualizacao.h"

#include "foundation/ArquivoIni.h"
#include "foundation/InstallSettings.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Assinatura.h"
#include "platform/net/FtpSession.h"
#include "platform/zip/ZipArchive.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <algorithm>

namespace {

// The log's column is this wide: a longer name would be cut there and never
// be found again, so it would be fetched at every check.
const int kTamanhoNomeLog = 50;
// Reasons are cut to this many characters before being stored in auxrec.
const int kTamanhoMotivo = 255;

std::optional<QByteArray> chaveDecodificada(const QString &base64)
{
    // Strict decoding: any character outside Base64 fails, and the result must be exactly 32
    // bytes, the size of an Ed25519 public key.
    const auto r = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != 32)
        return std::nullopt;
    return r.decoded;
}

// The part after the last slash: "bin/x" gives "x". A name without a slash is returned whole.
QString nomeBase(const QString &entrada) { return entrada.section(u'/', -1); }

// A file no larger than `limite`, read whole; nothing when it cannot be read.
std::optional<QByteArray> leLimitado(const QString &caminho, qint64 limite)
{
    QFile f(caminho);
    // The size is checked before reading, so a file over the limit is never loaded into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > limite)
        return std::nullopt;
    QByteArray dados = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return dados;
}

bool gravaTexto(const QString &caminho, const QByteArray &texto)
{
    QSaveFile f(caminho);
    // QSaveFile replaces the target only on commit(), which here comes after a complete write and
    // flush. Any failure leaves the old file as it was.
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && f.flush() && f.commit();
}

}   // namespace

QString ChaveAtualizacao(const QString &installDir)
{
    const QString caminho = installSettingsPath(installDir);
    // Without the settings file the key is empty, and QSettings is not used at all.
    if (!QFile::exists(caminho))
        return {};
    return QSettings(caminho, QSettings::IniFormat).value("Atualizacao/ChavePublica").toString().trimmed();
}

bool GravaChaveAtualizacao(const QString &installDir, const QString &chave)
{
    // Through the checked write: QSettings::sync() reports success on a file
    // a full disk cut short, and the rest of the file must survive.
    const QString caminho = installSettingsPath(installDir);
    ArquivoIni ini;
    QString erro;
    // A file that cannot be read ends here with false and nothing written, so its other entries
    // are not lost.
    if (!ini.le(caminho, &erro))
        return false;
    ini.define(kChaveAtualizacaoIni, chave.trimmed());
    return ini.grava(caminho, &erro);
}

ConferenciaPacote ConferePacote(const QString &arquivo, const QByteArray &assinatura, const QString &chavePublica)
{
    QFile f(arquivo);
    // A file over kTamanhoMaximoAtualizacao is refused before readAll, the same way as one that
    // cannot be opened.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kTamanhoMaximoAtualizacao) {
        ConferenciaPacote r;
        r.motivo = QStringLiteral("o arquivo não pôde ser lido");
        return r;
    }
    return ConferePacote(f.readAll(), assinatura, chavePublica);
}

ConferenciaPacote ConferePacote(const QByteArray &conteudo, const QByteArray &assinatura, const QString &chavePublica)
{
    ConferenciaPacote r;
    // The checks run in order: key, signature over the whole bytes, entry names, presence of the
    // program and of the version entry, then the version's value. The first that fails sets
    // motivo, and r.ok stays false.
    const std::optional<QByteArray> chave = chaveDecodificada(chavePublica);
    if (!chave) {
        r.motivo = QStringLiteral("a chave pública de atualização desta instalação não está configurada ou é inválida");
        return r;
    }
    const auto sig = QByteArray::fromBase64Encoding(assinatura.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || !platform::verifyEd25519(conteudo, sig.decoded, *chave)) {
        r.motivo = QStringLiteral("a assinatura não confere: o arquivo não foi publicado pelo fornecedor ou foi alterado");
        return r;
    }
    QString erro;
    const std::optional<QStringList> nomes = platform::zipEntryNames(conteudo, &erro);
    if (!nomes) {
        r.motivo = erro;
        return r;
    }
    QString entradaVersao;
    bool temExecutavel = false;
    for (const QString &n : *nomes) {
        if (!platform::zipEntryNameIsSafe(n)) {
            r.motivo = QStringLiteral("a entrada \"%1\" sairia da pasta do programa").arg(n);
            return r;
        }
        // When several entries share the version entry's base name, the last one listed is the one
        // read.
        if (nomeBase(n) == kEntradaVersao)
            entradaVersao = n;
        temExecutavel = temExecutavel || nomeBase(n) == kExecutavel;
    }
    if (!temExecutavel) {
        r.motivo = QStringLiteral("o arquivo não contém o programa %1").arg(kExecutavel);
        return r;
    }
    if (entradaVersao.isEmpty()) {
        r.motivo = QStringLiteral("o arquivo não informa a sua versão");
        return r;
    }
    // At most 64 bytes are read from the version entry. Example: " 1205\n" trims to "1205" and
    // gives 1205, while "abc" or "0" is refused.
    const std::optional<QByteArray> versao = platform::zipReadEntry(conteudo, entradaVersao, 64, &erro);
    bool ok = false;
    r.versao = versao ? versao->trimmed().toULongLong(&ok) : 0;
    if (!ok || r.versao == 0) {
        r.motivo = versao ? QStringLiteral("a versão informada no arquivo é inválida") : erro;
        return r;
    }
    r.ok = true;
    return r;
}

QString Sha256Hex(const QByteArray &dados)
{
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

ConteudoAtualizacao IdentificaConteudo(const QString &nome, const QByteArray &conteudo, const QByteArray &assinatura)
{
    return {nome, Sha256Hex(conteudo), Sha256Hex(assinatura), conteudo.size()};
}

bool AtualizacaoRecusada(TDMP &dmp, int codEstacao, const ConteudoAtualizacao &conteudo)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // Before the archive is fetched only its size is known, so the match uses TAMANHO; afterwards
    // the content hash is set and SHA256 is used instead. RegistraAtualizacaoRecusada stores both,
    // so either lookup finds a recorded refusal.
    const bool porHash = !conteudo.sha256.isEmpty();
    q.setSql(QStringLiteral("Select 1 from auxrec Where CODESTACAO=:CodEstacao and ARQUIVO=:Arquivo and ASSINATURA=:Assinatura and ") +
             (porHash ? QStringLiteral("SHA256=:Sha256") : QStringLiteral("TAMANHO=:Tamanho")));
    q.param(QStringLiteral("CodEstacao")).setInteger(codEstacao);
    q.param(QStringLiteral("Arquivo")).setText(conteudo.nome);
    q.param(QStringLiteral("Assinatura")).setText(conteudo.sha256Assinatura);
    if (porHash)
        q.param(QStringLiteral("Sha256")).setText(conteudo.sha256);
    else
        q.param(QStringLiteral("Tamanho")).setInteger(conteudo.tamanho);
    q.open();
    const bool achou = !q.isEmpty();
    q.close();
    return achou;
}

void RegistraAtualizacaoRecusada(TDMP &dmp, int codEstacao, const ConteudoAtualizacao &conteudo, const QString &motivo)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // With Insert Ignore, a row that the table's keys already hold is skipped instead of failing
    // the statement.
    q.setSql(QStringLiteral("Insert Ignore Into auxrec (CODESTACAO, ARQUIVO, SHA256, ASSINATURA, TAMANHO, DATA, MOTIVO) "
                            "Values (:CodEstacao, :Arquivo, :Sha256, :Assinatura, :Tamanho, :Data, :Motivo)"));
    q.param(QStringLiteral("CodEstacao")).setInteger(codEstacao);
    q.param(QStringLiteral("Arquivo")).setText(conteudo.nome);
    q.param(QStringLiteral("Sha256")).setText(conteudo.sha256);
    q.param(QStringLiteral("Assinatura")).setText(conteudo.sha256Assinatura);
    q.param(QStringLiteral("Tamanho")).setInteger(conteudo.tamanho);
    q.param(QStringLiteral("Data")).setDate(QDate::currentDate());
    q.param(QStringLiteral("Motivo")).setText(motivo.left(kTamanhoMotivo));
    q.execSql();
}

bool InstaladoPorPacote(const QString &pastaPrograma)
{
    const QString pasta = QDir(pastaPrograma).canonicalPath();
    // A program under /usr, or in a folder this process cannot write to, counts as installed by a
    // package. A folder that does not exist has an empty canonical path and is not writable, so it
    // counts too.
    if (pasta.startsWith(QLatin1String("/usr/")) || pasta == u"/usr")
        return true;
    return !QFileInfo(pastaPrograma).isWritable();
}

bool ProgramaInstaladoPorPacote() { return InstaladoPorPacote(QCoreApplication::applicationDirPath()); }

bool AtualizacaoInstalada(TDMP &dmp, int codEstacao, const QString &nome)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from auxatu Where CODESTACAO=:CodEstacao and ARQUIVO=:Arquivo"));
    q.param(QStringLiteral("CodEstacao")).setInteger(codEstacao);
    q.param(QStringLiteral("Arquivo")).setText(nome);
    q.open();
    const bool achou = !q.isEmpty();
    q.close();
    return achou;
}

void RegistraAtualizacaoInstalada(TDMP &dmp, int codEstacao, const QString &nome)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Insert Ignore Into auxatu (CODESTACAO, ARQUIVO, DATA) Values (:CodEstacao, :Arquivo, :Data)"));
    q.param(QStringLiteral("CodEstacao")).setInteger(codEstacao);
    q.param(QStringLiteral("Arquivo")).setText(nome);
    q.param(QStringLiteral("Data")).setDate(QDate::currentDate());
    q.execSql();
}

// Fields of OpcoesBusca not set here keep the struct's defaults.
OpcoesBusca OpcoesBuscaLocal(TDMP &dmp, const QString &pastaPrograma)
{
    OpcoesBusca o;
    o.pastaPrograma = pastaPrograma;
    o.chavePublica = ChaveAtualizacao(dmp.installDir());
    o.versaoInstalada = NumeroVersao();
    o.codEstacao = dmp.Sessao.CodEstacao;
    return o;
}

ResultadoBusca BuscaAtualizacao(TDMP &dmp, platform::FtpSession &sessao, const OpcoesBusca &opcoes,
                                const std::function<void(int)> &progresso)
{
    ResultadoBusca r;
    // A failed listing is treated as a session failure: conectou is false and nothing else is
    // tried.
    const ListagemTroca listagem = ListaTroca(sessao, {kMascaraAtualizacoes, kMascaraAssinaturas});
    if (!listagem.ok) {
        r.conectou = false;
        r.motivo = listagem.motivo;
        r.falha = listagem.falha;
        return r;
    }
    // Kept as a set, to test for each archive whether its ".sig" was listed beside it.
    const QSet<QString> listados(listagem.nomes.begin(), listagem.nomes.end());
    for (const QString &nome : listagem.ignorados)
        r.recusados << QStringLiteral("%1: o nome não tem a forma QV + versão + .zip").arg(nome);
    struct Candidato {
        QString nome;
        quint64 versao;
    };
    QList<Candidato> candidatos;
    for (const QString &nome : listagem.nomes) {
        const std::optional<quint64> versao = VersaoDoNome(nome);
        // Names without a version, and versions not above the installed one, are dropped without a
        // report.
        if (!versao || *versao <= opcoes.versaoInstalada)
            continue;
        if (nome.size() > kTamanhoNomeLog) {
            r.recusados << QStringLiteral("%1: o nome tem mais de %2 caracteres").arg(nome).arg(kTamanhoNomeLog);
            continue;
        }
        candidatos.append({nome, *versao});
    }
    // With no candidate, the key is not checked and nothing is reported.
    if (candidatos.isEmpty())
        return r;
    if (!chaveDecodificada(opcoes.chavePublica)) {
        // Nothing is recorded: once the key is set, the archives are taken.
        r.recusados << QStringLiteral("%1: a chave pública de atualização desta instalação não está configurada "
                                      "(Config/Quorvane.ini, [Atualizacao] ChavePublica)")
                           .arg(candidatos.first().nome);
        return r;
    }
    // Newest first: the loop stops at the first archive that passes, so an older one is taken only
    // when every newer one was skipped or refused.
    std::sort(candidatos.begin(), candidatos.end(), [](const Candidato &a, const Candidato &b) { return a.versao > b.versao; });

    const QDir pasta(opcoes.pastaPrograma);
    const QString destino = pasta.filePath(kArquivoAtualizacao);
    const QString destinoAssinatura = pasta.filePath(kAssinaturaAtualizacao);
    const QString parcial = destino + QStringLiteral(".parcial");
    const QString parcialAssinatura = destinoAssinatura + QStringLiteral(".parcial");
    const auto limpa = [&] {
        DescartaArquivoTrabalho(parcial);
        DescartaArquivoTrabalho(parcialAssinatura);
    };
    // The session or this folder failed: the check ends there.
    const auto interrompe = [&](const QString &motivo, platform::FtpFailure falha) {
        limpa();
        r.conectou = false;
        r.motivo = motivo;
        r.falha = falha;
        return r;
    };
    // Only this file is no archive to take (a folder, over the limit).
    const auto soEsteArquivo = [&] {
        // These two failures concern only the file asked for, so the candidate goes to recusados
        // and the next one is tried. Any other failure stops the check.
        return sessao.failure() == platform::FtpFailure::NotPlainFile || sessao.failure() == platform::FtpFailure::TooLarge;
    };
    for (qsizetype i = 0; i < candidatos.size(); ++i) {
        // Progress counts the candidate being started: with 4 candidates it reports 25, 50, 75 and
        // 100.
        if (progresso)
            progresso(static_cast<int>((i * 100 + 100) / candidatos.size()));
        const Candidato &c = candidatos[i];
        if (!opcoes.ignoraRegistro && AtualizacaoInstalada(dmp, opcoes.codEstacao, c.nome))
            continue;
        const QString nomeAssinatura = c.nome + QStringLiteral(".sig");
        // The publisher is still putting it in place: an older one may be
        // taken meanwhile, and the next check looks at this one again.
        if (!listados.contains(nomeAssinatura)) {
            r.pendentes << c.nome;
            continue;
        }
        // Partial files left by an earlier candidate or an earlier run are removed before each
        // attempt.
        limpa();
        // Asked before the fetch: an archive over the limit is not written
        // here at all. A server without SIZE leaves it to the fetch's limit.
        const std::optional<qint64> tamanho = sessao.size(c.nome);
        // A missing size stops the check only on a connection failure. Otherwise the fetch goes on
        // and relies on the get's own limit.
        if (!tamanho && sessao.failure() == platform::FtpFailure::Connection)
            return interrompe(sessao.errorText(), sessao.failure());
        if (tamanho && *tamanho > opcoes.tamanhoMaximo) {
            r.recusados << QStringLiteral("%1: o arquivo tem %2 bytes, e o limite é de %3 bytes")
                               .arg(c.nome)
                               .arg(*tamanho)
                               .arg(opcoes.tamanhoMaximo);
            continue;
        }
        // The signature is fetched before the archive: it is small, and together with the size it
        // lets a past refusal be found without fetching the archive.
        if (!sessao.get(nomeAssinatura, parcialAssinatura, kTamanhoMaximoAssinatura)) {
            if (!soEsteArquivo())
                return interrompe(sessao.errorText(), sessao.failure());
            limpa();
            r.recusados << sessao.errorText();
            continue;
        }
        const std::optional<QByteArray> assinatura = leLimitado(parcialAssinatura, kTamanhoMaximoAssinatura);
        if (!assinatura)
            return interrompe(QStringLiteral("não foi possível ler %1").arg(QDir::toNativeSeparators(parcialAssinatura)),
                              platform::FtpFailure::Local);
        // The size is -1 when SIZE gave nothing; the lookup just below then does not run.
        ConteudoAtualizacao conteudo{c.nome, {}, Sha256Hex(*assinatura), tamanho.value_or(-1)};
        // Refused here before with this signature and size: not fetched again.
        if (tamanho && AtualizacaoRecusada(dmp, opcoes.codEstacao, conteudo)) {
            limpa();
            continue;
        }
        if (!sessao.get(c.nome, parcial, opcoes.tamanhoMaximo)) {
            if (!soEsteArquivo())
                return interrompe(sessao.errorText(), sessao.failure());
            limpa();
            r.recusados << sessao.errorText();
            continue;
        }
        // Read once: the bytes checked are the bytes kept.
        const std::optional<QByteArray> bytes = leLimitado(parcial, opcoes.tamanhoMaximo);
        if (!bytes)
            return interrompe(QStringLiteral("não foi possível ler %1").arg(QDir::toNativeSeparators(parcial)),
                              platform::FtpFailure::Local);
        conteudo = IdentificaConteudo(c.nome, *bytes, *assinatura);
        // Checked again by content hash: a refusal recorded when SIZE was unavailable can only be
        // found this way.
        if (AtualizacaoRecusada(dmp, opcoes.codEstacao, conteudo)) {
            limpa();
            continue;
        }
        ConferenciaPacote conf = ConferePacote(*bytes, *assinatura, opcoes.chavePublica);
        // Example: a name carrying version 1205 with a signed version entry of 1204 is refused and
        // recorded, so the signed version must agree with the name.
        if (conf.ok && conf.versao != c.versao) {
            conf.ok = false;
            conf.motivo = QStringLiteral("a versão assinada (%1) não é a do nome").arg(conf.versao);
        }
        if (!conf.ok) {
            limpa();
            RegistraAtualizacaoRecusada(dmp, opcoes.codEstacao, conteudo, conf.motivo);
            r.recusados << QStringLiteral("%1: %2").arg(c.nome, conf.motivo);
            continue;
        }
        // Kept whole or the check fails naming the file: an old archive
        // left beside the new signature would be taken for the new one.
        QString naoGuardado;
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        const auto substitui = [&](const QString &de, const QString &para) {
            QFile antigo(para);
            if (antigo.exists() && !antigo.remove()) {
                naoGuardado = QStringLiteral("não foi possível remover %1 (%2)").arg(QDir::toNativeSeparators(para), antigo.errorString());
                return false;
            }
            QFile novo(de);
            if (!novo.rename(para)) {
                naoGuardado = QStringLiteral("não foi possível renomear %1 para %2 (%3)")
                                  .arg(QDir::toNativeSeparators(de), QDir::toNativeSeparators(para), novo.errorString());
                return false;
            }
            return true;
        };
        const QString nomeGuardado = pasta.filePath(kNomeAtualizacao);
        // The signature is moved first, then the archive. If either step fails, both targets are
        // removed, so no archive is left beside a signature that is not its own.
        if (!substitui(parcialAssinatura, destinoAssinatura) || !substitui(parcial, destino)) {
            DescartaArquivoTrabalho(destino);
            DescartaArquivoTrabalho(destinoAssinatura);
            return interrompe(QStringLiteral("a atualização %1 não pôde ser guardada: %2").arg(c.nome, naoGuardado),
                              platform::FtpFailure::Local);
        }
        // The name file is written last, through QSaveFile. If that fails, both the archive and
        // the signature just placed are removed.
        if (!gravaTexto(nomeGuardado, c.nome.toUtf8())) {
            DescartaArquivoTrabalho(destino);
            DescartaArquivoTrabalho(destinoAssinatura);
            return interrompe(QStringLiteral("a atualização %1 não pôde ser guardada: não foi possível gravar %2")
                                  .arg(c.nome, QDir::toNativeSeparators(nomeGuardado)),
                              platform::FtpFailure::Local);
        }
        // r.baixada is set only here, and the loop ends with the first archive kept.
        r.baixada = true;
        r.nome = c.nome;
        r.versao = c.versao;
        break;
    }
    return r;
}
