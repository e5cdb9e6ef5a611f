/*
 * Reads and writes the installation's configuration file: one enciphered line per value, in the
 * order of the targets array. LeConfiguracao deciphers with mode "D" and GravaConfiguracao
 * enciphers with "C", both using chaves.chaveTexto. readLines splits on LF and drops a trailing
 * CR, so the CRLF lines that GravaConfiguracao writes read back whole.
 */
#include "foundation/ArquivoConfiguracao.h"
#include "foundation/Cifras.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CaminhoArquivoConfiguracao(const QString &installDir) { return QDir(installDir).filePath(QStringLiteral("Config/Vexa001.Dat")); }

namespace {

QStringList readLines(QFile &file)
{
    QStringList lines;
    const QByteArray all = file.readAll();
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Each line is read as Latin-1, the same encoding GravaConfiguracao writes with toLatin1.
        lines << QString::fromLatin1(line);
    }
    // A final line end does not open another line.
    if (!lines.isEmpty() && lines.last().isEmpty() && all.endsWith('\n'))
        lines.removeLast();
    return lines;
}

bool ensureDirectory(const QString &path, QString *erro)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    // mkdir creates one level only, so a missing parent directory makes this fail.
    if (QDir().mkdir(path))
        return true;
    *erro = QStringLiteral("Não foi possível criar o diretório \"%1\".\rVerifique as configurações da instalação.").arg(path);
    return false;
}

}   // namespace

LeituraConfiguracao LeConfiguracao(const QString &path, LeitorConfiguracao leitor, const CipherKeys &chaves)
{
    LeituraConfiguracao out;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        out.erro = MensagemArquivoViolado();
        return out;
    }
    const QStringList lines = readLines(file);
    file.close();

    // The updater reads only the first three targets, which are in file order.
    const int count = leitor == LeitorConfiguracao::Principal ? 7 : 3;
    QString *targets[7] = {&out.valores.Filial,    &out.valores.SenhaMySQL,    &out.valores.HostMySQL,         &out.valores.DirTemporario,
                           &out.valores.DirPadrao, &out.valores.DirDadosMySQL, &out.valores.LegendaConfirmacao};
    bool damaged = false;
    QStringList badLines;
    for (int i = 0; i < count; ++i) {
        const QString line = i < lines.size() ? lines[i].trimmed() : QString();
        const bool optional = i == 1 || i == 6;
        if (line.isEmpty()) {
            targets[i]->clear();
            damaged = damaged || !optional;
            continue;
        }
        if (!TextoCifradoValido(line)) {
            damaged = true;
            badLines << QString::number(i + 1);
            continue;
        }
        *targets[i] = CriptografaTexto(QStringLiteral("D"), line, chaves.chaveTexto);
    }
    if (damaged) {
        out.erro = MensagemArquivoViolado();
        if (!badLines.isEmpty())
            out.erro += QStringLiteral("\r(%1 %2 do arquivo %3 não é texto cifrado)")
                            .arg(badLines.size() == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"),
                                 badLines.join(QStringLiteral(", ")), QDir::toNativeSeparators(path));
        return out;
    }
    if (leitor == LeitorConfiguracao::Principal) {
        // If the temporary directory cannot be made, the default one is not tried; out.erro holds
        // that first failure and ok stays false.
        if (!ensureDirectory(out.valores.DirTemporario, &out.erro) || !ensureDirectory(out.valores.DirPadrao, &out.erro))
            return out;
    }
    out.ok = true;
    return out;
}

bool GravaConfiguracao(const QString &path, const ValoresConfiguracao &v, const CipherKeys &chaves, QString *erro)
{
    QString linha7;
    {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly)) {
            const QStringList lines = readLines(old);
            if (lines.size() >= 7)
                linha7 = lines[6].trimmed();
        }
    }
    if (!v.LegendaConfirmacao.isEmpty())
        linha7 = CriptografaTexto(QStringLiteral("C"), v.LegendaConfirmacao, chaves.chaveTexto);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Filial is written as a number padded to four digits: " 7" becomes 0007, and text that is not
    // a number becomes 0000.
    const QString filial = QStringLiteral("%1").arg(v.Filial.trimmed().toInt(), 4, 10, QLatin1Char('0'));
    const QString values[6] = {filial, v.SenhaMySQL, v.HostMySQL, v.DirTemporario, v.DirPadrao, v.DirDadosMySQL};
    QByteArray conteudo;
    for (const QString &value : values)
        conteudo += CriptografaTexto(QStringLiteral("C"), value, chaves.chaveTexto).toLatin1() + "\r\n";
    if (!linha7.isEmpty())
        conteudo += linha7.toLatin1() + "\r\n";
    // It holds the database password: readable by its owner only.
    return platform::writeFileSafely(path, conteudo, erro, platform::SafeFile::Access::OwnerOnly);
}
