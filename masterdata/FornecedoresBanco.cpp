/*
 * Reads a supplier's name from comfor by its code on the work query, giving nothing when no row
 * has that code.
 */
#include "masterdata/FornecedoresBanco.h"

#include "masterdata/CadastrosBanco.h"
#include "platform/db/Query.h"

std::optional<QString> NomeFornecedor(TDMP &dmp, long long codigo)
{
    std::optional<QString> nome;
    LeTrabalho(dmp, SqlDescricao(QStringLiteral("comfor"), QStringLiteral("NOME")), {{QStringLiteral("nCodigo"), codigo}},
               [&](platform::Query &q) {
                   if (!q.isEmpty())
                       nome = q.value().asString();
               });
    return nome;
}
