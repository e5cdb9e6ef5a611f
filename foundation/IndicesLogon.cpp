/*
 * Walks a fixed list of indexes on the logon table. For each one it asks the server whether an
 * index of that name exists and adds it only when none does, so a second run changes nothing.
 */
#include "foundation/IndicesLogon.h"

#include "foundation/UDMPrincipal.h"

namespace {

struct IndiceLogon {
    const char *nome;
    const char *colunas;
};

const IndiceLogon kIndices[] = {
    {"IDX_LOGON_ESTACAO", "`CODESTACAO`, `CONECTADO`"},
    {"IDX_LOGON_USUARIO", "`CODUSUARIO`, `CONECTADO`"},
    {"IDX_LOGON_CONECTADO", "`CONECTADO`"},
};

}   // namespace

void CriaIndicesLogon(TDMP &dmp)
{
    platform::Query &teste = dmp.ZeosQuery1;
    platform::Query &altera = dmp.ZeosQuery2;
    for (const IndiceLogon &i : kIndices) {
        teste.close();
        teste.setSql(QStringLiteral("Show Index from logon Where Key_name=:cNome"));
        teste.param(QStringLiteral("cNome")).setText(QLatin1String(i.nome));
        teste.open();
        // Only the name is checked, so an index already under that name but with other columns is
        // left as it is.
        const bool existe = teste.recordCount() > 0;
        teste.close();
        if (existe)
            continue;
        altera.close();
        altera.setSql(QStringLiteral("ALTER TABLE `logon` ADD INDEX `%1` (%2)").arg(QLatin1String(i.nome), QLatin1String(i.colunas)));
        altera.execSql();
    }
}
