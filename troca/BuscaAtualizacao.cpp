#include "troca/BuscaAtualizacao.h"

#include "troca/AreaTroca.h"
#include "InstallSettings.h"
#include "UDMPrincipal.h"
#include "crypto/Assinatura.h"
#include "net/FtpSession.h"
#include "zip/ZipArchive.h"

#include <QCoreApplication>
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
const qint64 kTamanhoMaximoPacote = qint64(512) << 20;
const qint64 kTamanhoMaximoAssinatura = 4096;

std::optional<QByteArray> chaveDecodificada(const QString &base64)
{
    const auto r = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != 32)
        return std::nullopt;
    return r.decoded;
}

QString nomeBase(const QString &entrada) { return entrada.section(u'/', -1); }

bool gravaTexto(const QString &caminho, const QByteArray &texto)
{
    QSaveFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && f.flush() && f.commit();
}

}   // namespace

QString ChaveAtualizacao(const QString &installDir)
{
    const QString caminho = installSettingsPath(installDir);
    if (!QFile::exists(caminho))
        return {};
    return QSettings(caminho, QSettings::IniFormat).value("Atualizacao/ChavePublica").toString().trimmed();
}

bool GravaChaveAtualizacao(const QString &installDir, const QString &chave)
{
    const QString caminho = installSettingsPath(installDir);
    {
        QSettings ini(caminho, QSettings::IniFormat);
        ini.setValue("Atualizacao/ChavePublica", chave.trimmed());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
}

ConferenciaPacote ConferePacote(const QString &arquivo, const QByteArray &assinatura, const QString &chavePublica)
{
    ConferenciaPacote r;
    const std::optional<QByteArray> chave = chaveDecodificada(chavePublica);
    if (!chave) {
        r.motivo = QStringLiteral("a chave pública de atualização desta instalação não está configurada ou é inválida");
        return r;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kTamanhoMaximoPacote) {
        r.motivo = QStringLiteral("o arquivo não pôde ser lido");
        return r;
    }
    const QByteArray conteudo = f.readAll();
    const auto sig = QByteArray::fromBase64Encoding(assinatura.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || !platform::verifyEd25519(conteudo, sig.decoded, *chave)) {
        r.motivo = QStringLiteral("a assinatura não confere: o arquivo não foi publicado pelo fornecedor ou foi alterado");
        return r;
    }
    QString erro;
    const std::optional<QStringList> nomes = platform::zipEntryNames(arquivo, &erro);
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
    const std::optional<QByteArray> versao = platform::zipReadEntry(arquivo, entradaVersao, 64, &erro);
    bool ok = false;
    r.versao = versao ? versao->trimmed().toULongLong(&ok) : 0;
    if (!ok || r.versao == 0) {
        r.motivo = versao ? QStringLiteral("a versão informada no arquivo é inválida") : erro;
        return r;
    }
    r.ok = true;
    return r;
}

bool InstaladoPorPacote(const QString &pastaPrograma)
{
    const QString executavel = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    if (executavel.startsWith(QLatin1String("/usr/")) || executavel == u"/usr")
        return true;
    return !QFileInfo(pastaPrograma).isWritable();
}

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
    const ListagemTroca listagem = ListaTroca(sessao, {kMascaraAtualizacoes, kMascaraAssinaturas});
    if (!listagem.ok) {
        r.conectou = false;
        r.motivo = listagem.motivo;
        r.falha = listagem.falha;
        return r;
    }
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
        if (!versao || *versao <= opcoes.versaoInstalada)
            continue;
        if (nome.size() > kTamanhoNomeLog) {
            r.recusados << QStringLiteral("%1: o nome tem mais de %2 caracteres").arg(nome).arg(kTamanhoNomeLog);
            continue;
        }
        candidatos.append({nome, *versao});
    }
    if (candidatos.isEmpty())
        return r;
    if (!chaveDecodificada(opcoes.chavePublica)) {
        // Nothing is recorded: once the key is set, the archives are taken.
        r.recusados << QStringLiteral("%1: a chave pública de atualização desta instalação não está configurada "
                                      "(Config/Quorvane.ini, [Atualizacao] ChavePublica)")
                           .arg(candidatos.first().nome);
        return r;
    }
    std::sort(candidatos.begin(), candidatos.end(), [](const Candidato &a, const Candidato &b) { return a.versao > b.versao; });

    const QDir pasta(opcoes.pastaPrograma);
    const QString destino = pasta.filePath(kArquivoAtualizacao);
    const QString destinoAssinatura = pasta.filePath(kAssinaturaAtualizacao);
    const QString parcial = destino + QStringLiteral(".parcial");
    const QString parcialAssinatura = destinoAssinatura + QStringLiteral(".parcial");
    const auto limpa = [&] {
        QFile::remove(parcial);
        QFile::remove(parcialAssinatura);
    };
    for (qsizetype i = 0; i < candidatos.size(); ++i) {
        if (progresso)
            progresso(static_cast<int>((i * 100 + 100) / candidatos.size()));
        const Candidato &c = candidatos[i];
        // A refused archive is refused for every station; an installed one only here.
        if (JaRecebido(dmp, c.nome) || (!opcoes.ignoraRegistro && AtualizacaoInstalada(dmp, opcoes.codEstacao, c.nome)))
            continue;
        // Its signature is not there yet: the publisher is still putting it
        // in place. Nothing older is taken meanwhile, and the next check tries again.
        if (!listados.contains(c.nome + QStringLiteral(".sig"))) {
            r.pendentes << c.nome;
            break;
        }
        limpa();
        if (!sessao.get(c.nome, parcial, kTamanhoMaximoPacote) ||
            !sessao.get(c.nome + QStringLiteral(".sig"), parcialAssinatura, kTamanhoMaximoAssinatura)) {
            limpa();
            // Not a file to take: named, and the next older one is tried.
            if (sessao.failure() == platform::FtpFailure::NotPlainFile || sessao.failure() == platform::FtpFailure::TooLarge) {
                r.recusados << sessao.errorText();
                continue;
            }
            r.conectou = false;
            r.motivo = sessao.errorText();
            r.falha = sessao.failure();
            return r;
        }
        QFile sig(parcialAssinatura);
        const QByteArray assinatura = sig.open(QIODevice::ReadOnly) ? sig.read(4096) : QByteArray();
        sig.close();
        ConferenciaPacote conf = ConferePacote(parcial, assinatura, opcoes.chavePublica);
        if (conf.ok && conf.versao != c.versao) {
            conf.ok = false;
            conf.motivo = QStringLiteral("a versão assinada (%1) não é a do nome").arg(conf.versao);
        }
        if (!conf.ok) {
            limpa();
            RegistraRecebido(dmp, c.nome, QDate::currentDate());
            r.recusados << QStringLiteral("%1: %2").arg(c.nome, conf.motivo);
            continue;
        }
        QFile::remove(destino);
        QFile::remove(destinoAssinatura);
        if (!QFile::rename(parcialAssinatura, destinoAssinatura) || !QFile::rename(parcial, destino) ||
            !gravaTexto(pasta.filePath(kNomeAtualizacao), c.nome.toUtf8())) {
            limpa();
            QFile::remove(destino);
            continue;
        }
        r.baixada = true;
        r.nome = c.nome;
        r.versao = c.versao;
        break;
    }
    return r;
}
