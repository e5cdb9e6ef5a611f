/*
 * Reads the code typed in one field of a record window, runs a one-row query with it as parameter
 * `Codigo`, and copies chosen columns into chosen window fields. Number fields take the column as
 * a value and every other field takes it as text.
 */
#include "distribution/CopiaCampos.h"

#include "masterdata/ConsultaTrabalho.h"
#include "masterdata/PainelDados.h"
#include "masterdata/UFormCadastro.h"
#include "platform/db/Query.h"

void CopiaCampos(TFormCadastro &janela, const QString &sql, const QString &campoCodigo,
                 const std::vector<std::pair<QString, QString>> &camposEColunas)
{
    // A blank or non-numeric entry converts to 0, and 0 is still sent as the parameter.
    const long long codigo = janela.texto(campoCodigo).trimmed().toLongLong();
    ConsultaTrabalho(&janela, janela.dmp(), sql, {{QStringLiteral("Codigo"), codigo}}, [&](platform::Query &q) {
        if (q.isEmpty())
            return;
        for (const auto &[campo, coluna] : camposEColunas) {
            const platform::Field f = q.field(coluna);
            // Numbers in the field's display format, as the saved record shows them.
            if (const PainelDados::Entrada *e = janela.PanelDados->entrada(campo); e && e->campo.tipo == TipoCampo::Numero && !f.isNull())
                janela.defineValor(campo, f.asFloat());
            else
                janela.defineTexto(campo, f.asString());
        }
    });
}
