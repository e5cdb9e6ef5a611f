/*
 * Reads auxpgt's PRAZO for a payment condition code through LeTrabalho, giving true only when a
 * row exists whose PRAZO is "S".
 */
#include "masterdata/TabelasCodigoBanco.h"

#include "masterdata/CadastrosBanco.h"
#include "platform/db/Query.h"

bool CondicaoComPrazo(TDMP &dmp, long long codigo)
{
    bool prazo = false;
    LeTrabalho(dmp, SqlDescricao(QStringLiteral("auxpgt"), QStringLiteral("PRAZO")), {{QStringLiteral("nCodigo"), codigo}},
               [&](platform::Query &q) { prazo = !q.isEmpty() && q.value().asString() == u"S"; });
    return prazo;
}
