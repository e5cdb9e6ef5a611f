/*
 * Queries on the supplier-product links in comprf, each run on the shared work query through
 * LeTrabalho, with database errors left to the caller. One builds the grid statement for either
 * side's links, joined to the supplier's name and the product's description. The others test for
 * one given link, read a product's supplier code, or check whether any link names a code.
 */
#include "masterdata/FornecProdBanco.h"

#include "masterdata/CadastrosBanco.h"
#include "masterdata/SqlTabela.h"
#include "platform/db/Query.h"

QString SqlVinculos(const QString &colunaFixa, const QString &colunaOrdem)
{
    // Left joins keep a link whose supplier or product row is missing, with NOME or DESCRICAO
    // null. The fixed side is bound as nCodigo and the rows are ordered by the other side's code.
    return QStringLiteral("Select L.*, F.NOME, P.DESCRICAO from comprf L "
                          "Left Join comfor F On F.CODIGO=L.CODFOR Left Join genpro P On P.CODIGO=L.CODPRO "
                          "Where L.%1=:nCodigo Order By L.%2 Asc")
        .arg(Identificador(colunaFixa), Identificador(colunaOrdem));
}

bool VinculoExiste(TDMP &dmp, long long produto, long long fornecedor)
{
    // Stays false when the statement finds no row, so true needs a link with both codes at once.
    bool existe = false;
    LeTrabalho(dmp, QStringLiteral("Select 1 from comprf Where CODPRO=:nCodPro and CODFOR=:nCodFor"),
               {{QStringLiteral("nCodPro"), produto}, {QStringLiteral("nCodFor"), fornecedor}},
               [&](platform::Query &q) { existe = !q.isEmpty(); });
    return existe;
}

std::optional<QString> FornecedorDoProduto(TDMP &dmp, long long produto)
{
    std::optional<QString> fornecedor;
    LeTrabalho(dmp, QStringLiteral("Select CODFOR from comprf Where CODPRO=:nCodPro"), {{QStringLiteral("nCodPro"), produto}},
               [&](platform::Query &q) {
                   if (!q.isEmpty())
                       fornecedor = q.value().asString();
               });
    return fornecedor;
}

bool TemVinculos(TDMP &dmp, const QString &coluna, const QVariant &codigo)
{
    bool existe = false;
    // Limit 1 stops at the first matching link, since only whether one exists matters; the column
    // name goes through Identificador.
    LeTrabalho(dmp, QStringLiteral("Select 1 from comprf Where %1=:nCodigo Limit 1").arg(Identificador(coluna)),
               {{QStringLiteral("nCodigo"), codigo}}, [&](platform::Query &q) { existe = !q.isEmpty(); });
    return existe;
}
