/*
 * Builds the product queries: the ordered product list, either all products or only those linked
 * to a supplier through comprf, and the lookup of one product by any of its four barcodes. The
 * lookup runs through LeTrabalho and returns the code and first barcode of the matching product,
 * or nothing when none matches.
 */
#include "masterdata/ProdutosBanco.h"

#include "masterdata/CadastrosBanco.h"
#include "masterdata/SqlTabela.h"
#include "platform/db/Query.h"

QString SqlProdutos(const QStringList &ordem, bool doFornecedor)
{
    if (!doFornecedor)
        return SqlOrdenado(QStringLiteral("genpro"), ordem);
    QStringList colunas;
    for (const QString &c : ordem)
        colunas << QStringLiteral("A.") + Identificador(c) + QStringLiteral(" Asc");
    return QStringLiteral("Select A.{colunas} from genpro A, comprf B Where A.CODIGO=B.CODPRO and B.CODFOR=:nCodFor "
                          "Order By ") +
           colunas.join(QStringLiteral(", "));
}

std::optional<ProdutoBarras> ProdutoPorBarras(TDMP &dmp, const QString &barras, long long fornecedor)
{
    const QString qualquer = QStringLiteral("(A.BARRAS1=:Barras or A.BARRAS2=:Barras or A.BARRAS3=:Barras or A.BARRAS4=:Barras)");
    // The one `Barras` parameter serves all four barcode comparisons.
    ParametrosConsulta parametros = {{QStringLiteral("Barras"), barras}};
    QString sql = QStringLiteral("Select A.CODIGO, A.BARRAS1 from genpro A Where ") + qualquer;
    if (fornecedor != 0) {
        sql = QStringLiteral("Select A.CODIGO, A.BARRAS1 from genpro A, comprf B Where (A.CODIGO=B.CODPRO and B.CODFOR=:nCodFor) AND ") +
              qualquer;
        parametros.append({QStringLiteral("nCodFor"), fornecedor});
    }
    std::optional<ProdutoBarras> achado;
    // With `Limit 1` the database returns at most one row; an empty result leaves `achado` empty.
    LeTrabalho(dmp, sql + QStringLiteral(" Limit 1"), parametros, [&](platform::Query &q) {
        if (!q.isEmpty())
            achado = ProdutoBarras{q.field(QStringLiteral("CODIGO")).asString(), q.field(QStringLiteral("BARRAS1")).asString()};
    });
    return achado;
}
