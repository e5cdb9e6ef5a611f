#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TDMP;

// The products (genpro) and their four barcodes.

// The products in the ascending order of `ordem`; with a supplier (the
// parameter nCodFor), only those linked to it.
QString SqlProdutos(const QStringList &ordem, bool doFornecedor);

struct ProdutoBarras {
    QString codigo;
    QString barras1;
};

// The first product that has `barras` exactly in any of its four barcode
// columns; with a supplier (not 0), only among the products linked to it.
std::optional<ProdutoBarras> ProdutoPorBarras(TDMP &dmp, const QString &barras, long long fornecedor = 0);
