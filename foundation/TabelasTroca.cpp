#include "foundation/TabelasTroca.h"

#include "foundation/UDMPrincipal.h"

namespace {

struct TabelaTroca {
    const char *nome;
    const char *criacao;
};

const TabelaTroca kTabelas[] = {
    {"pedarq", "CREATE TABLE pedarq (DATA date NOT NULL, CODASS int(7) NOT NULL default 0, SEQUENCIA int(3) NOT NULL, "
               "ARQUIVO varchar(50) NOT NULL, PRIMARY KEY (DATA, CODASS, SEQUENCIA)) ENGINE=InnoDB "
               "COMMENT=\"Arquivos enviados à área de troca\""},
    // The offers each name put carries: a period run puts several in one file.
    {"pedarqped", "CREATE TABLE pedarqped (ARQUIVO varchar(50) NOT NULL, NROPED int(7) NOT NULL, "
                  "PRIMARY KEY (ARQUIVO, NROPED), KEY NROPED (NROPED)) ENGINE=InnoDB "
                  "COMMENT=\"Pedidos de cada arquivo enviado\""},
    // ORIGEM "A" loaded from a file, "M" made by hand; ALTERADO "S" once the
    // central corrected, added to or deleted it.
    {"pedrec", "CREATE TABLE pedrec (NROPED int(7) NOT NULL, CODASS int(7) NOT NULL, ORIGEM char(1) NOT NULL default 'A', "
               "ARQUIVO varchar(50) default NULL, TAMANHO bigint default NULL, HASH char(64) default NULL, "
               "ALTERADO char(1) NOT NULL default 'N', DATA date default NULL, HORA time default NULL, "
               "ENVIO datetime default NULL, PRIMARY KEY (NROPED, CODASS)) ENGINE=InnoDB COMMENT=\"Confirmações recebidas na central\""},
    // At the central: confirmation files held for the operator (sent after
    // the deadline, or corrections it cannot take by itself), by name and
    // content, with the copy kept. SITUACAO "P" waiting, "R" refused and
    // waiting to be discarded, "A" accepted, "D" discarded: a content dealt
    // with once is not announced again.
    {"pedpend", "CREATE TABLE pedpend (ARQUIVO varchar(50) NOT NULL, HASH char(64) NOT NULL, NROPED int(7) NOT NULL, "
                "CODASS int(7) NOT NULL, TAMANHO bigint NOT NULL, MOTIVO varchar(255) NOT NULL default '', "
                "MOMENTO datetime NOT NULL, COPIA varchar(255) NOT NULL default '', SITUACAO char(1) NOT NULL default 'P', "
                "PRIMARY KEY (ARQUIVO, HASH), KEY SITUACAO (SITUACAO)) ENGINE=InnoDB "
                "COMMENT=\"Confirmações retidas para o operador\""},
    // Exchange files refused for their signature, by name, content,
    // signature and reason: the same refusal is told once.
    {"recass", "CREATE TABLE recass (ARQUIVO varchar(60) NOT NULL, RESUMO char(64) NOT NULL, DATA date default NULL, "
               "PRIMARY KEY (ARQUIVO, RESUMO)) ENGINE=InnoDB COMMENT=\"Arquivos da troca recusados pela assinatura\""},
    // At a store: the offers whose confirmation is on its way to the
    // exchange area, and which station sends it.
    {"pedenv", "CREATE TABLE pedenv (NROPED int(7) NOT NULL, ESTACAO varchar(50) NOT NULL default '', "
               "MOMENTO datetime NOT NULL, PRIMARY KEY (NROPED)) ENGINE=InnoDB COMMENT=\"Confirmações sendo enviadas\""},
    // At the central: the offers closed after their deadline. SITUACAO "R"
    // waits for the operator's review, "E" its supplier was mailed, "N" no
    // store confirmed a quantity.
    {"pedfech", "CREATE TABLE pedfech (NROPED int(7) NOT NULL, PRAZO datetime default NULL, MOMENTO datetime NOT NULL, "
                "SITUACAO char(1) NOT NULL default 'R', MOTIVO varchar(255) NOT NULL default '', ENVIO datetime default NULL, "
                "PRIMARY KEY (NROPED), KEY SITUACAO (SITUACAO)) ENGINE=InnoDB COMMENT=\"Pedidos encerrados após o prazo\""},
    // At the central: each reminder before an offer's deadline to a store
    // that has not answered, once per lead time (ANTECEDENCIA, hours).
    // SITUACAO "E" being sent (it may have left: never sent again), "S"
    // sent, "F" failed (tried again), "T" no address: for the phone round.
    // MOMENTO and PRAZO are the time page's.
    {"pedlemb", "CREATE TABLE pedlemb (NROPED int(7) NOT NULL, CODASS int(7) NOT NULL, ANTECEDENCIA int(4) NOT NULL, "
                "MOMENTO datetime NOT NULL, PRAZO datetime default NULL, EMAIL varchar(50) NOT NULL default '', "
                "SITUACAO char(1) NOT NULL default 'E', MOTIVO varchar(255) NOT NULL default '', "
                "PRIMARY KEY (NROPED, CODASS, ANTECEDENCIA), KEY PRAZO (PRAZO)) ENGINE=InnoDB "
                "COMMENT=\"Lembretes de prazo aos associados\""},
    // At the central: each confirmation it corrected, the version of its
    // latest correction and the latest one put in the exchange area for the
    // store (VERSAO > PUBLICADA: still to be published).
    {"pedcor", "CREATE TABLE pedcor (NROPED int(7) NOT NULL, CODASS int(7) NOT NULL, VERSAO int NOT NULL default 0, "
               "PUBLICADA int NOT NULL default 0, ARQUIVO varchar(50) default NULL, PRIMARY KEY (NROPED, CODASS)) ENGINE=InnoDB "
               "COMMENT=\"Correções da central a publicar\""},
    // At a store: the latest correction of the central loaded per offer, and
    // the quantity the store had sent for each product the central changed.
    {"pedcorrec", "CREATE TABLE pedcorrec (NROPED int(7) NOT NULL, VERSAO int NOT NULL, ARQUIVO varchar(50) NOT NULL, "
                  "DATA date default NULL, PRIMARY KEY (NROPED)) ENGINE=InnoDB COMMENT=\"Correções da central recebidas\""},
    {"pedcorloja", "CREATE TABLE pedcorloja (NROPED int(7) NOT NULL, CODPRO int(7) NOT NULL, QTDANT double NOT NULL default 0, "
                   "PRIMARY KEY (NROPED, CODPRO)) ENGINE=InnoDB COMMENT=\"Quantidades corrigidas pela central\""},
};

bool temColuna(platform::Query &teste, const char *tabela, const char *coluna)
{
    teste.close();
    teste.setSql(QStringLiteral("Show Fields from %1 Like \"%2\"").arg(QLatin1String(tabela), QLatin1String(coluna)));
    teste.open();
    const bool tem = !teste.isEmpty();
    teste.close();
    return tem;
}

void aplica(platform::Query &altera, const QStringList &comandos)
{
    for (const QString &sql : comandos) {
        altera.close();
        altera.setSql(sql);
        altera.execSql();
    }
    altera.close();
}

}   // namespace

// As the rest of the upgrade: the test on ZeosQuery1, the change on
// ZeosQuery2, and nothing changed on a database that has it already.
void CriaTabelasTroca(TDMP &dmp)
{
    for (const TabelaTroca &t : kTabelas) {
        platform::Query &teste = dmp.ZeosQuery1;
        teste.close();
        teste.setSql(QStringLiteral("Show Tables Like \"%1\"").arg(QLatin1String(t.nome)));
        teste.open();
        const bool existe = !teste.isEmpty();
        teste.close();
        if (existe)
            continue;
        platform::Query &altera = dmp.ZeosQuery2;
        altera.close();
        altera.setSql(QString::fromUtf8(t.criacao));
        altera.execSql();
        altera.close();
    }
    platform::Query &teste = dmp.ZeosQuery1;
    platform::Query &altera = dmp.ZeosQuery2;
    // A day's numbers are unique per extension: names for different stores
    // differ by it already. Older rows take the store from their name.
    if (!temColuna(teste, "pedarq", "CODASS"))
        aplica(altera, {QStringLiteral("ALTER TABLE pedarq ADD CODASS int(7) NOT NULL default 0 AFTER DATA, "
                                       "DROP PRIMARY KEY, ADD PRIMARY KEY (DATA, CODASS, SEQUENCIA)"),
                        QStringLiteral("Update pedarq Set CODASS=CAST(SUBSTRING_INDEX(ARQUIVO, '.', -1) AS UNSIGNED) "
                                       "Where ARQUIVO REGEXP '\\\\.[0-9]{4}$'")});
    // The deadline each send carried; sends before this column have none.
    if (!temColuna(teste, "pedftp", "DTVALID"))
        aplica(altera, {QStringLiteral("ALTER TABLE pedftp ADD DTVALID date default NULL, ADD HRVALID time default NULL")});
    // The signed send time (UTC) of the file a confirmation was loaded from:
    // an older one never replaces it.
    if (!temColuna(teste, "pedrec", "ENVIO"))
        aplica(altera, {QStringLiteral("ALTER TABLE pedrec ADD ENVIO datetime default NULL")});
}

QStringList NomesTabelasTroca()
{
    QStringList nomes;
    for (const TabelaTroca &t : kTabelas)
        nomes << QLatin1String(t.nome);
    return nomes;
}
