#include "CopiaCampos.h"

#include "ConsultaTrabalho.h"
#include "UFormCadastro.h"
#include "db/Query.h"

void CopiaCampos(TFormCadastro &janela, const QString &sql, const QString &campoCodigo,
                 const std::vector<std::pair<QString, QString>> &camposEColunas)
{
    const long long codigo = janela.texto(campoCodigo).trimmed().toLongLong();
    ConsultaTrabalho(&janela, janela.dmp(), sql, {{QStringLiteral("Codigo"), codigo}}, [&](platform::Query &q) {
        if (q.isEmpty())
            return;
        for (const auto &[campo, coluna] : camposEColunas)
            janela.defineTexto(campo, q.field(coluna).asString());
    });
}
