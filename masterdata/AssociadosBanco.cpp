/*
 * Reads an associate's name from cadass by its code on the data module's work query, giving
 * nothing when no row has that code.
 */
#include "masterdata/AssociadosBanco.h"

#include "masterdata/CadastrosBanco.h"
#include "platform/db/Query.h"

std::optional<QString> NomeAssociado(TDMP &dmp, int codigo)
{
    std::optional<QString> nome;
    LeTrabalho(dmp, SqlDescricao(QStringLiteral("cadass"), QStringLiteral("NOME")), {{QStringLiteral("nCodigo"), codigo}},
               [&](platform::Query &q) {
                   if (!q.isEmpty())
                       nome = q.value().asString();
               });
    return nome;
}
