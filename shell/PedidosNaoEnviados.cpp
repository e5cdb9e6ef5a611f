#include "shell/PedidosNaoEnviados.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Query.h"

QList<int> PedidosComQuantidadesNaoEnviados(TDMP &dmp)
{
    // A query of its own: the window under the exit dialog may hold the shared ones.
    platform::Query q(dmp.ZeosConnection);
    q.setSql(QStringLiteral("Select Distinct NROPED from pedconf Where CODASS=0 and SITUACAO=0 and "
                            "(QUANTIDADE<>0 or TROCA<>0) Order By NROPED"));
    q.open();
    QList<int> pedidos;
    for (; !q.eof(); q.next())
        pedidos << static_cast<int>(q.value().asInteger());
    return pedidos;
}
