#include "TabelasTroca.h"

#include "UDMPrincipal.h"

void CriaTabelasTroca(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery2;
    q.close();
    q.setSql(QStringLiteral("CREATE TABLE IF NOT EXISTS pedarq (DATA date NOT NULL, SEQUENCIA int(3) NOT NULL, "
                            "ARQUIVO varchar(50) NOT NULL, PRIMARY KEY (DATA, SEQUENCIA)) ENGINE=InnoDB "
                            "COMMENT=\"Arquivos enviados à área de troca\""));
    q.execSql();
    q.close();
}
