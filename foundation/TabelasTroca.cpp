#include "TabelasTroca.h"

#include "UDMPrincipal.h"

// As the rest of the upgrade: the test on ZeosQuery1, the change on
// ZeosQuery2, and nothing changed on a database that has it already.
void CriaTabelasTroca(TDMP &dmp)
{
    platform::Query &teste = dmp.ZeosQuery1;
    teste.close();
    teste.setSql(QStringLiteral("Show Tables Like \"pedarq\""));
    teste.open();
    const bool existe = !teste.isEmpty();
    teste.close();
    if (existe)
        return;
    platform::Query &altera = dmp.ZeosQuery2;
    altera.close();
    altera.setSql(QStringLiteral("CREATE TABLE pedarq (DATA date NOT NULL, SEQUENCIA int(3) NOT NULL, "
                                 "ARQUIVO varchar(50) NOT NULL, PRIMARY KEY (DATA, SEQUENCIA)) ENGINE=InnoDB "
                                 "COMMENT=\"Arquivos enviados à área de troca\""));
    altera.execSql();
    altera.close();
}

QStringList NomesTabelasTroca() { return {QStringLiteral("pedarq")}; }
