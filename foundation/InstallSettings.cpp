/*
 * Builds the deployment settings from built-in defaults, overlays them with the INI file under an
 * installation's Config folder, and writes them back. load copies a base, which is standard() when
 * none is given, and replaces each value the file holds, so a missing file returns the base
 * untouched. save first reads the existing file through ArquivoIni, then sets its own entries and
 * writes the whole file back, so entries it does not know stay. The exchange key file Troca.chave
 * lies in the same folder, and when it is present it changes the default signature rule that load
 * applies.
 */
#include "foundation/InstallSettings.h"
#include "foundation/ArquivoIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

InstallSettings InstallSettings::standard()
{
    // hostTroca stays empty here, and the optional fields keep their in-class defaults.
    InstallSettings s;
    s.chaves.chaveTexto = "E2N9 754KQDD36T0UC11IWIJ25M80DHG3ON7YGXCCD2KSXIBWKJ12L242Y8N8AEZKLOS2JXM6ZRA7HLLATO54EQIM3653H";
    s.chaves.chaveInicial = 4711;
    s.chaves.multiplicador = 31337;
    s.chaves.somador = 20201;
    s.pastaTroca = QStringLiteral("apeevqem/JGAoxjgdbe");
    s.contatoSuporte = QStringLiteral("Suporte Vexa: suporte@vexa.com.br");
    s.emailSuporte = QStringLiteral("suporte@vexa.com.br");
    return s;
}

QString installSettingsPath(const QString &installDir) { return QDir(installDir).filePath(QStringLiteral("Config/Quorvane.ini")); }

namespace {
const QString kArquivoChave = QStringLiteral("Troca.chave");
}

// This is derived from the settings path rather than from installDir, so the key lands in the very
// folder that load checks for it.
QString installKeyPath(const QString &installDir) { return QFileInfo(installSettingsPath(installDir)).dir().filePath(kArquivoChave); }

QString textoAssinatura(InstallSettings::Assinatura a)
{
    return a == InstallSettings::Assinatura::Opcional ? QStringLiteral("opcional") : QStringLiteral("obrigatoria");
}

// Uses standard() as the base, so every key missing from the file keeps the built-in value.
InstallSettings InstallSettings::load(const QString &path) { return load(path, standard()); }

InstallSettings InstallSettings::load(const QString &path, const InstallSettings &base)
{
    // Copied first so that an absent file returns base as it stands.
    InstallSettings s = base;
    if (!QFile::exists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    s.chaves.chaveTexto = ini.value("Cifra/ChaveTexto", QString::fromLatin1(s.chaves.chaveTexto)).toString().toLatin1();
    // An entry that is present but empty would leave no text key at all, so it falls back to
    // base's key.
    if (s.chaves.chaveTexto.isEmpty())
        s.chaves.chaveTexto = base.chaves.chaveTexto;
    s.chaves.chaveInicial = ini.value("Cifra/ChaveInicial", s.chaves.chaveInicial).toUInt();
    s.chaves.multiplicador = ini.value("Cifra/Multiplicador", s.chaves.multiplicador).toUInt();
    s.chaves.somador = ini.value("Cifra/Somador", s.chaves.somador).toUInt();
    s.hostTroca = ini.value("Troca/HostFTP", s.hostTroca).toString();
    s.pastaTroca = ini.value("Troca/PastaFTP", s.pastaTroca).toString();
    s.contatoSuporte = ini.value("Suporte/Contato", s.contatoSuporte).toString();
    s.emailSuporte = ini.value("Suporte/Email", s.emailSuporte).toString();
    s.emailTextoSimples = ini.value("Email/TextoSimples", s.emailTextoSimples).toBool();
    s.portasImpressora = ini.value("Impressao/Portas", s.portasImpressora).toString();
    s.envioAutomatico = ini.value("Pedidos/EnvioAutomatico", s.envioAutomatico).toBool();
    s.trocaCertificadoCA = ini.value("Troca/CertificadoCA", s.trocaCertificadoCA).toString();
    s.trocaTextoSimples = ini.value("Troca/TextoSimples", s.trocaTextoSimples).toBool();
    s.chaveCentral = ini.value("Troca/ChaveCentral", s.chaveCentral).toString();
    // An installation made before it had keys signs nothing and can check
    // nothing: it goes on as a group still moving until its setup says
    // otherwise. Anything but the exact word for that mode requires signatures.
    const bool temChave = QFile::exists(QFileInfo(path).dir().filePath(kArquivoChave));
    // This is the default used when Troca/Assinatura is missing. It is base's rule when the file
    // names one or the key file exists, and Opcional otherwise. Example: no entry and no
    // Troca.chave gives "opcional"; no entry but a key file present keeps base's rule, which is
    // Obrigatoria from standard().
    const Assinatura padrao = ini.contains("Troca/Assinatura") || temChave ? s.assinaturaTroca : Assinatura::Opcional;
    const QString assinatura = ini.value("Troca/Assinatura", textoAssinatura(padrao)).toString().trimmed().toLower();
    // The value is compared after trimming and lower-casing, so " Opcional " reads as Opcional,
    // while a misspelling such as "opcinal" reads as Obrigatoria.
    s.assinaturaTroca = assinatura == QLatin1String("opcional") ? Assinatura::Opcional : Assinatura::Obrigatoria;
    return s;
}

bool InstallSettings::save(const QString &path, QString *error) const
{
    // Creates the Config folder first, so a fresh installation's file has somewhere to go.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Entries of others (the update key) stay as they are.
    ArquivoIni ini;
    if (!ini.le(path, error))
        return false;
    ini.define("Cifra/ChaveTexto", QString::fromLatin1(chaves.chaveTexto));
    ini.define("Cifra/ChaveInicial", QString::number(chaves.chaveInicial));
    ini.define("Cifra/Multiplicador", QString::number(chaves.multiplicador));
    ini.define("Cifra/Somador", QString::number(chaves.somador));
    ini.define("Troca/HostFTP", hostTroca);
    ini.define("Troca/PastaFTP", pastaTroca);
    ini.define("Suporte/Contato", contatoSuporte);
    ini.define("Suporte/Email", emailSuporte);
    // The optional entries are written only when they differ from the defaults load starts from,
    // so an untouched installation's file does not list them; envioAutomatico is never written.
    if (emailTextoSimples)
        ini.define("Email/TextoSimples", QStringLiteral("true"));
    if (!portasImpressora.isEmpty())
        ini.define("Impressao/Portas", portasImpressora);
    if (!trocaCertificadoCA.isEmpty())
        ini.define("Troca/CertificadoCA", trocaCertificadoCA);
    if (trocaTextoSimples)
        ini.define("Troca/TextoSimples", QStringLiteral("true"));
    if (!chaveCentral.isEmpty())
        ini.define("Troca/ChaveCentral", chaveCentral);
    // The signature rule is always written, so the next load takes it from the file rather than
    // deducing it from the key file.
    ini.define("Troca/Assinatura", textoAssinatura(assinaturaTroca));
    return ini.grava(path, error);
}
