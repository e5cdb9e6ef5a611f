#include "InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

InstallSettings InstallSettings::standard()
{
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

InstallSettings InstallSettings::load(const QString &path)
{
    InstallSettings s = standard();
    if (!QFile::exists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    s.chaves.chaveTexto = ini.value("Cifra/ChaveTexto", QString::fromLatin1(s.chaves.chaveTexto)).toString().toLatin1();
    if (s.chaves.chaveTexto.isEmpty())
        s.chaves.chaveTexto = standard().chaves.chaveTexto;
    s.chaves.chaveInicial = ini.value("Cifra/ChaveInicial", s.chaves.chaveInicial).toUInt();
    s.chaves.multiplicador = ini.value("Cifra/Multiplicador", s.chaves.multiplicador).toUInt();
    s.chaves.somador = ini.value("Cifra/Somador", s.chaves.somador).toUInt();
    s.hostTroca = ini.value("Troca/HostFTP", s.hostTroca).toString();
    s.pastaTroca = ini.value("Troca/PastaFTP", s.pastaTroca).toString();
    s.contatoSuporte = ini.value("Suporte/Contato", s.contatoSuporte).toString();
    s.emailSuporte = ini.value("Suporte/Email", s.emailSuporte).toString();
    s.emailTextoSimples = ini.value("Email/TextoSimples", false).toBool();
    s.portasImpressora = ini.value("Impressao/Portas", s.portasImpressora).toString();
    return s;
}

bool InstallSettings::save(const QString &path, QString *error) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.clear();
        ini.setValue("Cifra/ChaveTexto", QString::fromLatin1(chaves.chaveTexto));
        ini.setValue("Cifra/ChaveInicial", chaves.chaveInicial);
        ini.setValue("Cifra/Multiplicador", chaves.multiplicador);
        ini.setValue("Cifra/Somador", chaves.somador);
        ini.setValue("Troca/HostFTP", hostTroca);
        ini.setValue("Troca/PastaFTP", pastaTroca);
        ini.setValue("Suporte/Contato", contatoSuporte);
        ini.setValue("Suporte/Email", emailSuporte);
        if (emailTextoSimples)
            ini.setValue("Email/TextoSimples", true);
        if (!portasImpressora.isEmpty())
            ini.setValue("Impressao/Portas", portasImpressora);
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("Não foi possível gravar %1.").arg(path);
            return false;
        }
    }
    // The keys decipher every password of the installation.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
