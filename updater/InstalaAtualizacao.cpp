/*
 * Installs an update archive from the program folder without any window. It waits for the main
 * program to end, then reads the signature and the archive into memory once. The package is
 * checked with ConferePacote, and the installed program must answer a lower version. The archive
 * is unpacked into a per-run temporary folder, and the new executable must answer its signed
 * version. The old executable is then backed up and replaced through a temporary name and rename.
 * Each failing step returns through `falha` with its Situacao. Refusals, failed self-tests and a
 * program without a version remove the archive and signature. Read, unpack and copy failures leave
 * them in place for another try.
 */
#include "updater/InstalaAtualizacao.h"

#include "platform/zip/ZipArchive.h"
#include "shell/Atualizacao.h"
#include "shell/InstanciaUnica.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Owner read, write and execute, plus read and execute for group and others: the 0755 mode.
const QFileDevice::Permissions kPermissoesPrograma = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther;

ResultadoAtualizacao falha(ResultadoAtualizacao r, ResultadoAtualizacao::Situacao s, const QString &motivo)
{
    r.situacao = s;
    r.motivo = motivo;
    return r;
}

// Copies `origem` to `destino` through a temporary name in the destination's
// folder, flushed and then renamed over it: the destination is either the
// old file or the whole new one.
bool copiaSegura(const QString &origem, const QString &destino, QFileDevice::Permissions permissoes, QString *erro)
{
    // The temporary sits in the destination's own folder so the rename stays on one file system; a
    // leftover from an earlier run is removed first.
    const QString temporario = destino + QStringLiteral(".novo");
    QFile::remove(temporario);
    QFile in(origem);
    QFile out(temporario);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (ok && !in.atEnd()) {
        // Copied in 1 MiB blocks; an empty block before the end means the read failed.
        const QByteArray bloco = in.read(1 << 20);
        ok = !bloco.isEmpty() && out.write(bloco) == bloco.size();
    }
    // Permissions are set on the temporary before the rename, so the file is executable from the
    // moment it appears under its final name.
    ok = ok && in.error() == QFileDevice::NoError && out.flush() && out.setPermissions(permissoes);
    // The reason is taken before close, preferring the output's error over the input's.
    const QString motivo = out.error() != QFileDevice::NoError ? out.errorString() : in.errorString();
    out.close();
    // Close can still fail while writing the last buffered bytes, so its error is checked too.
    ok = ok && out.error() == QFileDevice::NoError;
    // rename(2) replaces the destination in one step.
    if (ok && std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0)
        ok = false;
    if (!ok) {
        // On failure only the temporary is removed; the destination keeps its old content.
        QFile::remove(temporario);
        if (erro)
            *erro = QStringLiteral("não foi possível gravar %1 (%2)").arg(QDir::toNativeSeparators(destino), motivo);
    }
    return ok;
}

void removeArquivos(const QDir &pasta)
{
    // Only the archive and its signature are removed here; the file with the archive's name is
    // removed by the updater window.
    for (const QString &n : {kArquivoAtualizacao, kAssinaturaAtualizacao})
        QFile::remove(pasta.filePath(n));
}

}   // namespace

quint64 VersaoDoPrograma(const QString &executavel, const QString &pasta, int limiteMs)
{
    // A missing or non-executable file answers 0 without anything being started.
    if (!QFileInfo(executavel).isExecutable())
        return 0;
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(executavel, {QStringLiteral("--versao")});
    // On timeout the process is killed and given up to 2 s to end, and it counts as no answer.
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished(2000);
        return 0;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return 0;
    bool ok = false;
    // Standard output is trimmed and parsed as an unsigned number. For example, "12034\n" gives
    // 12034, while any other text gives 0.
    const quint64 v = p.readAllStandardOutput().trimmed().toULongLong(&ok);
    return ok ? v : 0;
}

ResultadoAtualizacao InstalaAtualizacao(const OpcoesAtualizacao &opcoes)
{
    using S = ResultadoAtualizacao::Situacao;
    ResultadoAtualizacao r;
    const QDir pasta(opcoes.pasta);
    const QString arquivo = pasta.filePath(kArquivoAtualizacao);
    // No archive: the default result, SemArquivo, with nothing touched.
    if (!QFileInfo::exists(arquivo))
        return r;
    {
        // At most 200 bytes of the stored name are read; when the file is absent, `r.nome` stays
        // empty.
        QFile nome(pasta.filePath(kNomeAtualizacao));
        if (nome.open(QIODevice::ReadOnly))
            r.nome = QString::fromUtf8(nome.read(200)).trimmed();
    }

    // The main program must be gone before its file is touched; it is not
    // waited for without end.
    const auto aberto = opcoes.programaAberto ? opcoes.programaAberto
                                              : [&opcoes] { return InstanciaUnica::isRunning(InstanciaUnica::nomePara(opcoes.pasta)); };
    // With the defaults of 120000 ms and 500 ms, the program is polled about 240 times. The
    // message then reports 120 seconds.
    QDeadlineTimer prazo(opcoes.esperaMaximaMs);
    while (aberto()) {
        if (prazo.hasExpired())
            return falha(r, S::ProgramaAberto,
                         QStringLiteral("O Quorvane continua aberto após %1 segundos de espera.\rFeche-o e abra o VexaUpdate "
                                        "novamente para instalar a atualização.")
                             .arg(opcoes.esperaMaximaMs / 1000));
        QThread::msleep(static_cast<unsigned long>(opcoes.intervaloMs));
    }

    // One copy, read once: the signature is checked over these bytes and
    // they are what is unpacked; the file is not opened by name again.
    QFile sig(pasta.filePath(kAssinaturaAtualizacao));
    // A missing signature file gives an empty array, which goes to the check as it is.
    const QByteArray assinatura = sig.open(QIODevice::ReadOnly) ? sig.read(kTamanhoMaximoAssinatura) : QByteArray();
    sig.close();
    QByteArray conteudo;
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return falha(r, S::Falha,
                         QStringLiteral("o arquivo %1 não pôde ser lido (%2)").arg(QDir::toNativeSeparators(arquivo), f.errorString()));
        // The size is checked before readAll, so an oversized archive is never loaded; it is
        // refused and removed.
        if (f.size() > kTamanhoMaximoAtualizacao) {
            removeArquivos(pasta);
            return falha(r, S::Recusada,
                         QStringLiteral("o arquivo tem %1 bytes, e o limite é de %2 bytes").arg(f.size()).arg(kTamanhoMaximoAtualizacao));
        }
        conteudo = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return falha(r, S::Falha,
                         QStringLiteral("o arquivo %1 não pôde ser lido (%2)").arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    }
    // The content is identified before the check, so a refused archive still carries what the
    // window records about it.
    r.conteudo = IdentificaConteudo(r.nome, conteudo, assinatura);
    const ConferenciaPacote conf = ConferePacote(conteudo, assinatura, opcoes.chavePublica);
    if (!conf.ok) {
        removeArquivos(pasta);
        return falha(r, S::Recusada, conf.motivo);
    }
    r.versao = conf.versao;
    const QString atual = pasta.filePath(kExecutavel);
    const quint64 instalada = VersaoDoPrograma(atual, opcoes.pasta, opcoes.autotesteMs);
    // Without the version in place any signed archive, an older one too,
    // would go in: nothing is installed until the program is put back.
    if (instalada == 0) {
        removeArquivos(pasta);
        return falha(r, S::ProgramaSemVersao, TextoProgramaSemVersao(atual));
    }
    // An equal version is refused as well. For example, with 500 installed and 500 signed, the
    // archive is removed.
    if (conf.versao <= instalada) {
        removeArquivos(pasta);
        return falha(r, S::Recusada, QStringLiteral("a versão %1 não é mais nova que a instalada (%2)").arg(conf.versao).arg(instalada));
    }

    // Unpacked into a folder of this run beside the program, so that the
    // final rename stays on one file system and nothing stale is picked up.
    pasta.mkpath(QStringLiteral("Temp"));
    // The Xs are replaced by a unique suffix. The folder is removed when `temp` goes out of scope,
    // on every return below.
    QTemporaryDir temp(pasta.filePath(QStringLiteral("Temp/VexaUpdate-XXXXXX")));
    if (!temp.isValid())
        return falha(r, S::Falha, QStringLiteral("não foi possível criar a pasta %1").arg(pasta.filePath(QStringLiteral("Temp"))));
    QString erro;
    if (!platform::zipExtractAll(conteudo, temp.path(), &erro))
        return falha(r, S::Falha, QStringLiteral("o arquivo de atualização não pôde ser descompactado: %1").arg(erro));
    const QString novo = QDir(temp.path()).filePath(kExecutavel);
    // Setting permissions fails when the archive did not contain the executable, which is reported
    // as such.
    if (!QFile::setPermissions(novo, kPermissoesPrograma))
        return falha(r, S::Falha, QStringLiteral("o arquivo de atualização não trouxe o programa"));

    // The new program must start and tell the version it was signed as
    // before it may replace the old one.
    const quint64 respondida = VersaoDoPrograma(novo, opcoes.pasta, opcoes.autotesteMs);
    // For example, with 501 signed, a program that does not start answers 0. That counts as a
    // failed self-test and removes the archive.
    if (respondida != conf.versao) {
        removeArquivos(pasta);
        return falha(r, S::AutotesteFalhou,
                     QStringLiteral("a nova versão não passou no autoteste (respondeu %1 em vez de %2)").arg(respondida).arg(conf.versao));
    }

    if (QFileInfo::exists(atual)) {
        pasta.mkpath(QStringLiteral("Backup"));
        // A failed backup stops the install before the program in place is touched.
        if (!copiaSegura(atual, pasta.filePath(QStringLiteral("Backup/") + kExecutavel), kPermissoesPrograma, &erro))
            return falha(r, S::Falha, erro);
    }
    if (!copiaSegura(novo, atual, kPermissoesPrograma, &erro))
        return falha(r, S::Falha, erro);
    // Only after the replacement succeeded are the archive and its signature removed.
    removeArquivos(pasta);
    r.situacao = S::Instalada;
    return r;
}

QString TextoProgramaSemVersao(const QString &programa)
{
    return QStringLiteral("O programa instalado (%1) não informou a sua versão; nenhuma atualização é instalada sobre ele.\r"
                          "Reinstale o programa pelo pacote de instalação ou copie-o manualmente para esta pasta.")
        .arg(QDir::toNativeSeparators(programa));
}

bool RecusaDefinitiva(const ResultadoAtualizacao &r)
{
    // Only Recusada and AutotesteFalhou count. Falha, ProgramaAberto and ProgramaSemVersao leave
    // the archive to be tried again or handled by hand.
    return r.situacao == ResultadoAtualizacao::Situacao::Recusada || r.situacao == ResultadoAtualizacao::Situacao::AutotesteFalhou;
}

QString TextoResultadoAtualizacao(const ResultadoAtualizacao &r)
{
    using S = ResultadoAtualizacao::Situacao;
    // Instalada and SemArquivo show nothing, and the two program cases carry a complete message
    // already. The rest are wrapped with their reason.
    switch (r.situacao) {
    case S::Instalada:
    case S::SemArquivo:
        return {};
    case S::ProgramaAberto:
    case S::ProgramaSemVersao:
        return r.motivo;
    case S::Recusada:
        return QStringLiteral("A atualização foi recusada e não foi instalada:\r%1.").arg(r.motivo);
    case S::AutotesteFalhou:
    case S::Falha:
        return QStringLiteral("A atualização não pôde ser instalada:\r%1.\rO programa anterior continua instalado.").arg(r.motivo);
    }
    return {};
}
