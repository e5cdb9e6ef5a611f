/*
 * Runs work-query look-ups for a window inside ExecutaProtegido, so a server refusal shows its box
 * over the window. The caller then sees only false or an empty optional. That outcome stays
 * distinct from a query that ran and found no row.
 */
#include "masterdata/ConsultaTrabalho.h"

#include "foundation/ExecutaProtegido.h"
#include "platform/db/Query.h"

bool ConsultaTrabalho(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros,
                      const std::function<void(platform::Query &)> &le)
{
    return ExecutaProtegido(janela, [&] { LeTrabalho(dmp, sql, parametros, le); });
}

std::optional<bool> ExisteLinha(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros)
{
    bool existe = false;
    if (!ConsultaTrabalho(janela, dmp, sql, parametros, [&](platform::Query &q) { existe = !q.isEmpty(); }))
        return std::nullopt;
    return existe;
}

bool PrimeiroValor(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros, const QString &coluna,
                   std::optional<QString> *valor)
{
    // Cleared before the query runs, so both a refusal and an empty result leave no stale value
    // behind.
    valor->reset();
    return ConsultaTrabalho(janela, dmp, sql, parametros, [&](platform::Query &q) {
        if (!q.isEmpty())
            *valor = q.field(coluna).asString();
    });
}
