/*
 * Reads and writes one long text column of one row on the data module's work query, with the row
 * found by one key column. The key is bound through LigaChaveTexto. Each call closes the query
 * before setting its statement, so it never reads a result an earlier look-up left open. The
 * update returns true at once when it changes a row; otherwise a second statement checks that the
 * row still exists.
 */
#include "masterdata/MemoBanco.h"

#include "foundation/UDMPrincipal.h"
#include "masterdata/SqlTabela.h"

namespace {

// Shared by the read, the update's check and the existence test, so all of them find the row by
// the same key column and parameter cMemoVal.
QString onde(const CampoMemo &memo)
{
    return QStringLiteral("%1 where %2=:cMemoVal").arg(Identificador(memo.tabela), Identificador(memo.colunaChave));
}

}   // namespace

std::optional<QString> LeMemo(TDMP &dmp, const CampoMemo &memo)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select %1 from %2").arg(Identificador(memo.coluna), onde(memo)));
    LigaChaveTexto(q.param(QStringLiteral("cMemoVal")), memo.valorChave);
    q.open();
    std::optional<QString> texto;
    if (!q.isEmpty())
        texto = q.value().asString();
    q.close();
    return texto;
}

bool GravaMemo(TDMP &dmp, const CampoMemo &memo, const QString &texto)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Update %1 Set %2=:NovoValor where %3=:cMemoVal")
                 .arg(Identificador(memo.tabela), Identificador(memo.coluna), Identificador(memo.colunaChave)));
    q.param(QStringLiteral("NovoValor")).setText(texto);
    LigaChaveTexto(q.param(QStringLiteral("cMemoVal")), memo.valorChave);
    q.execSql();
    if (q.rowsAffected() != 0)
        return true;
    // No row changed: the text was already stored, or the row is gone.
    q.close();
    // Same where-clause as the update, so true means the row exists and its text was already the
    // one given.
    q.setSql(QStringLiteral("Select 1 from ") + onde(memo));
    LigaChaveTexto(q.param(QStringLiteral("cMemoVal")), memo.valorChave);
    q.open();
    const bool existe = !q.isEmpty();
    q.close();
    return existe;
}
