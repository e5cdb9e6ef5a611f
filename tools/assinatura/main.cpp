// sign-update: the publisher's tool for update archives.
//
//   sign-update keygen KEY_FILE
//       Creates an Ed25519 key pair. The private key goes to KEY_FILE
//       (Base64, readable by its owner only; keep it off the workstations);
//       the public key is printed as the line for Config/Quorvane.ini.
//   sign-update sign --key KEY_FILE --program PATH [--version N] --out DIR
//       Packs the program as "Quorvane" with its version in "VERSAO" into
//       DIR/QV<N>.zip and writes the signature of the whole archive to
//       DIR/QV<N>.zip.sig. Without --version the program is asked
//       ("PATH --versao"). Put the archive first and the signature last into
//       the exchange folder: a station takes an archive only once its
//       signature is there.
#include "platform/crypto/Assinatura.h"
#include "platform/file/SafeFile.h"
#include "platform/zip/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {

int falha(const QString &texto)
{
    QTextStream(stderr) << "sign-update: " << texto << Qt::endl;
    return 1;
}

QString valor(const QStringList &args, const QString &opcao)
{
    const qsizetype i = args.indexOf(opcao);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int keygen(const QString &arquivo)
{
    if (QFile::exists(arquivo))
        return falha(QStringLiteral("%1 já existe; nada foi alterado.").arg(arquivo));
    const auto par = platform::generateEd25519();
    if (!par)
        return falha(QStringLiteral("não foi possível gerar a chave."));
    QString erro;
    if (!platform::writeFileSafely(arquivo, par->privateKey.toBase64() + '\n', &erro, platform::SafeFile::Access::OwnerOnly))
        return falha(erro);
    QTextStream(stdout) << "[Atualizacao]\nChavePublica=" << par->publicKey.toBase64() << Qt::endl;
    return 0;
}

int sign(const QStringList &args)
{
    const QString chaveArquivo = valor(args, QStringLiteral("--key"));
    const QString programa = valor(args, QStringLiteral("--program"));
    const QString saida = valor(args, QStringLiteral("--out"));
    QString versao = valor(args, QStringLiteral("--version"));
    if (chaveArquivo.isEmpty() || programa.isEmpty() || saida.isEmpty())
        return falha(QStringLiteral("uso: sign-update sign --key KEY_FILE --program PATH [--version N] --out DIR"));
    QFile chave(chaveArquivo);
    if (!chave.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("não foi possível ler %1.").arg(chaveArquivo));
    const auto privada = QByteArray::fromBase64Encoding(chave.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!privada || privada.decoded.size() != 32)
        return falha(QStringLiteral("%1 não contém uma chave Ed25519.").arg(chaveArquivo));
    if (versao.isEmpty()) {
        QProcess p;
        p.start(programa, {QStringLiteral("--versao")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return falha(QStringLiteral("%1 --versao não respondeu; informe --version.").arg(programa));
        versao = QString::fromLatin1(p.readAllStandardOutput().trimmed());
    }
    bool ok = false;
    const quint64 numero = versao.toULongLong(&ok);
    if (!ok || numero == 0 || versao.size() > 18)
        return falha(QStringLiteral("versão inválida: \"%1\" (somente dígitos).").arg(versao));
    QFile exe(programa);
    if (!exe.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("não foi possível ler %1.").arg(programa));
    const QByteArray conteudo = exe.readAll();
    const QString arquivo = QDir(saida).filePath(QStringLiteral("QV%1.zip").arg(numero));
    QString erro;
    if (!platform::zipCreate(
            arquivo, {{QStringLiteral("Quorvane"), conteudo}, {QStringLiteral("VERSAO"), QByteArray::number(numero) + '\n'}}, &erro))
        return falha(erro);
    QFile zip(arquivo);
    if (!zip.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("não foi possível ler %1.").arg(arquivo));
    const auto assinatura = platform::signEd25519(zip.readAll(), privada.decoded);
    if (!assinatura)
        return falha(QStringLiteral("não foi possível assinar %1.").arg(arquivo));
    if (!platform::writeFileSafely(arquivo + QStringLiteral(".sig"), assinatura->toBase64() + '\n', &erro))
        return falha(erro);
    QTextStream(stdout) << arquivo << Qt::endl << arquivo << ".sig" << Qt::endl;
    return 0;
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args[0] == u"keygen")
        return keygen(args[1]);
    if (!args.isEmpty() && args[0] == u"sign")
        return sign(args);
    return falha(
        QStringLiteral("uso: sign-update keygen KEY_FILE | sign-update sign --key KEY_FILE --program PATH [--version N] --out DIR"));
}
