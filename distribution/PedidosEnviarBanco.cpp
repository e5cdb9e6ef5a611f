/*
 * Keeps the send window's choices in two session temporary tables, one of candidate offers and one
 * of associates, each row carrying a SIT mark. A creation function fills its table with one
 * insert, the marking functions set SIT per row or for the whole table, and the readers turn
 * marked rows into number lists for the distribution. Every statement goes through the data
 * module's shared work query, closed before and after use. DescartaTabelaEnvio drops a table and
 * swallows any failure.
 */
#include "distribution/PedidosEnviarBanco.h"

#include "foundation/UDMPrincipal.h"

namespace {

// Expects the SQL and its parameters already set; it opens the query, reads the first column of
// each row and closes it.
QList<int> inteiros(platform::Query &q)
{
    QList<int> out;
    q.open();
    for (; !q.eof(); q.next())
        out << static_cast<int>(q.value().asInteger());
    q.close();
    return out;
}

// Drops first, so a table left in the same session by an earlier call is replaced with an empty
// one. Temporary tables are visible only to this connection.
void recria(platform::Connection &c, const QString &tabela, const QByteArray &colunas)
{
    const QByteArray nome = tabela.toUtf8();
    c.run("DROP TEMPORARY TABLE IF EXISTS " + nome);
    c.run("CREATE TEMPORARY TABLE " + nome + " (" + colunas + ") ENGINE=InnoDB");
}

}   // namespace

bool PedidoTemItens(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select COUNT(*) from pedite Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    const bool tem = q.value().asInteger() != 0;
    q.close();
    return tem;
}

bool PedidoEnviadoATodos(TDMP &dmp, int nroPed, int proprio)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select (Select COUNT(*) from pedftp Where NROPED=:NroPed and CODASS=0), "
                            "(Select COUNT(*) from cadass C Where C.CODIGO<>:Codigo and NOT EXISTS "
                            "(Select 1 from pedftp P Where P.NROPED=:NroPed and P.CODASS=C.CODIGO))"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.param(QStringLiteral("Codigo")).setInteger(proprio);
    q.open();
    // Counts as sent to all when the log has a row for code 0, or when every associate other than
    // `proprio` has a log row. For example, with three other associates and two of them logged,
    // the second count is 1, so the answer is false unless 0 is logged.
    const bool todos = q.field(0).asInteger() > 0 || q.field(1).asInteger() == 0;
    q.close();
    return todos;
}

QString TabelaCandidatosEnvio() { return QStringLiteral("pedtmp_pedidos"); }

void CriaCandidatosEnvio(TDMP &dmp, std::optional<PeriodoPedidos> periodo, const QDate &hoje)
{
    recria(dmp.ZeosConnection, TabelaCandidatosEnvio(),
           "`NROPED` INT, `DATA` DATE, `CODFOR` INT, `NOME` VARCHAR(40), `SIT` INT(1), PRIMARY KEY (`NROPED`)");
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // Lists only offers with ENVIADO N and at least one item whose codes exist in all five look-up
    // tables. Distinct collapses the item join to one row per offer, and every row starts marked
    // with SIT 1.
    q.setSql(QStringLiteral("Insert Into %1 (NROPED, DATA, CODFOR, NOME, SIT) Select Distinct A.NROPED, A.DATA, "
                            "A.CODFOR, C.NOME, 1 from pedcab A, pedite B, comfor C, auxpgt D, auxtpg E, auxree F "
                            "Where ((A.NROPED=B.NROPED) and (A.CODFOR=C.CODIGO) and (A.PAGTO=D.CODIGO) and "
                            "(A.TPAGTO=E.CODIGO) and (A.REEMBOLSO=F.CODIGO) and (A.ENVIADO=\"N\"))")
                 .arg(TabelaCandidatosEnvio()));
    // Without a period, or when the period has no start, every unsent offer is listed. Hoje
    // matches the exact date, and the other periods match from the start on.
    const std::optional<QDate> inicio = periodo ? InicioPeriodo(*periodo, hoje) : std::optional<QDate>();
    if (inicio) {
        q.addSql(*periodo == PeriodoPedidos::Hoje ? QStringLiteral("AND (A.DATA=:Data)") : QStringLiteral("AND (A.DATA>=:Data)"));
        q.param(QStringLiteral("Data")).setDate(*inicio);
    }
    q.execSql();
    q.close();
}

int ContaCandidatosMarcados(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select COUNT(Distinct NROPED) from %1 Where SIT=1").arg(TabelaCandidatosEnvio()));
    q.open();
    const int n = static_cast<int>(q.value().asInteger());
    q.close();
    return n;
}

QList<int> CandidatosMarcados(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select NROPED from %1 Where SIT=1 Order By NROPED").arg(TabelaCandidatosEnvio()));
    return inteiros(q);
}

QString SqlCandidatosEnvio()
{
    return QStringLiteral("Select NROPED, DATA, CODFOR, NOME, SIT from %1 Order By NROPED").arg(TabelaCandidatosEnvio());
}

QString TabelaAssociadosEnvio() { return QStringLiteral("pedtmp_associados"); }

bool CriaAssociadosEnvio(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select COUNT(*) from pedftp Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    // Any log row for the offer makes this a re-send.
    const bool reenvio = q.value().asInteger() > 0;
    q.close();

    // Filled by one statement: a re-send lists only the associates still to serve.
    recria(dmp.ZeosConnection, TabelaAssociadosEnvio(),
           "`CODIGO` INT (7), `NOME` VARCHAR (40), `ABREV` VARCHAR (6), `SIT` INT (1), PRIMARY KEY (`CODIGO`)");
    q.setSql(
        QStringLiteral("Insert Into %1 (CODIGO, NOME, ABREV, SIT) Select CODIGO, NOME, ABREV, 0 from cadass").arg(TabelaAssociadosEnvio()));
    // On a re-send, associates already logged for the offer are left out. Every row starts
    // unmarked with SIT 0.
    if (reenvio) {
        q.addSql(QStringLiteral("Where NOT EXISTS (Select 1 from pedftp P Where P.NROPED=:NroPed and "
                                "P.CODASS=cadass.CODIGO)"));
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    }
    q.execSql();
    q.close();
    return reenvio;
}

QString SqlAssociadosEnvio() { return QStringLiteral("Select * from %1 Order By CODIGO").arg(TabelaAssociadosEnvio()); }

QList<int> AssociadosEscolhidos(TDMP &dmp, bool todos, int proprio)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    if (todos) {
        q.setSql(QStringLiteral("Select CODIGO from %1 Order By CODIGO").arg(TabelaAssociadosEnvio()));
    } else {
        q.setSql(QStringLiteral("Select CODIGO from %1 Where SIT=1 and CODIGO<>:Codigo Order By CODIGO").arg(TabelaAssociadosEnvio()));
        q.param(QStringLiteral("Codigo")).setInteger(proprio);
    }
    return inteiros(q);
}

void MarcaLinhaEnvio(TDMP &dmp, const QString &tabela, const QString &chave, qint64 valor, int sit)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // The table and key column go into the statement text; only SIT and the key value are
    // parameters.
    q.setSql(QStringLiteral("Update %1 Set SIT=:nSit Where %2=:Chave").arg(tabela, chave));
    q.param(QStringLiteral("nSit")).setInteger(sit);
    q.param(QStringLiteral("Chave")).setInteger(valor);
    q.execSql();
    q.close();
}

void MarcaTodasEnvio(TDMP &dmp, const QString &tabela, int sit)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Update %1 Set SIT=:nSit").arg(tabela));
    q.param(QStringLiteral("nSit")).setInteger(sit);
    q.execSql();
    q.close();
}

void DescartaTabelaEnvio(platform::Connection &conexao, const QString &tabela) noexcept
{
    try {
        conexao.run("DROP TEMPORARY TABLE IF EXISTS " + tabela.toUtf8());
    } catch (...) {
        // A lost connection took the session's table with it.
    }
}
