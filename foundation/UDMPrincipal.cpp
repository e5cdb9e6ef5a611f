/*
 * Builds the data module around the install directory and the configuration reader it is given.
 * DataModuleCreate reads the install settings and the configuration file into Sessao. It must run
 * before Conecta, which takes host, Filial and password from Sessao. DataServidor and HoraServidor
 * ask the server through ZeosQuery1 for its date and time.
 */
#include "foundation/UDMPrincipal.h"

#include "platform/DateText.h"

#include <QDir>

TDMP::TDMP(LeitorConfiguracao programa, const QString &installDir)
    : programa_(programa), installDir_(installDir.isEmpty() ? QDir::currentPath() : installDir)
{
}

bool TDMP::DataModuleCreate(QString *erro)
{
    // Settings is loaded first because its keys are passed to the configuration read.
    Settings = InstallSettings::load(installSettingsPath(installDir_));
    const LeituraConfiguracao leitura = LeConfiguracao(CaminhoArquivoConfiguracao(installDir_), programa_, Settings.chaves);
    if (!leitura.ok) {
        if (erro)
            *erro = leitura.erro;
        return false;
    }
    // Only the configuration part of Sessao is replaced; the session fields (station, user, login)
    // keep their values.
    static_cast<ValoresConfiguracao &>(Sessao) = leitura.valores;
    return true;
}

void TDMP::Conecta()
{
    ZeosConnection.setHostName(Sessao.HostMySQL);
    ZeosConnection.setDatabase(Sessao.nomeBanco());
    if (!Sessao.SenhaMySQL.isEmpty())
        ZeosConnection.setPassword(Sessao.SenhaMySQL);
    else
        ZeosConnection.clearPassword();
    // Disconnecting first means a second call reconnects with the current values.
    ZeosConnection.disconnect();
    ZeosConnection.connect();
}

QDate TDMP::DataServidor()
{
    // ZeosQuery1 is shared, so whatever result it held is closed here.
    ZeosQuery1.close();
    ZeosQuery1.setSql(QStringLiteral("Select DATE_FORMAT(CURRENT_DATE,\"%d/%m/%y\")"));
    ZeosQuery1.open();
    return platform::parseDate(ZeosQuery1.value().asString());
}

QString TDMP::HoraServidor()
{
    ZeosQuery1.close();
    ZeosQuery1.setSql(QStringLiteral("Select CURRENT_TIME"));
    ZeosQuery1.open();
    return ZeosQuery1.value().asString();
}
