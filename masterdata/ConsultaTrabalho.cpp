#include "masterdata/ConsultaTrabalho.h"

#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/SqlTabela.h"

bool ConsultaTrabalho(QWidget *janela, TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros,
                      const std::function<void(platform::Query &)> &le)
{
    platform::Query &q = dmp.ZeosQuery1;
    const bool ok = ExecutaProtegido(janela, [&] {
        q.close();
        q.setSql(sql);
        for (const auto &[nome, valor] : parametros)
            LigaValor(q.param(nome), valor);
        q.open();
        le(q);
    });
    q.close();
    return ok;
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
    valor->reset();
    return ConsultaTrabalho(janela, dmp, sql, parametros, [&](platform::Query &q) {
        if (!q.isEmpty())
            *valor = q.field(coluna).asString();
    });
}
