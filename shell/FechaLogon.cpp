/*
 * Marks one connection-log row closed through the data module's shared query, stamping the exit
 * date and time from the database server rather than the workstation clock.
 */
#include "shell/FechaLogon.h"

#include "foundation/UDMPrincipal.h"

void FechaLogon(TDMP &dmp, int codLogon)
{
    const QDate data = dmp.DataServidor();
    const QString hora = dmp.HoraServidor();
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Update logon set HORASAI=:HoraSai, DTSAI=:DtSai, CONECTADO=\"N\" where CODLOGON=:CodLogon"));
    q.param(QStringLiteral("HoraSai")).setText(hora);
    q.param(QStringLiteral("DtSai")).setDate(data);
    q.param(QStringLiteral("CodLogon")).setInteger(codLogon);
    q.execSql();
}
