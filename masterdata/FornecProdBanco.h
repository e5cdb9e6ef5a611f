#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class TDMP;

// The supplier-product links (comprf): a product has at most one supplier.

// The links of one supplier ("CODFOR") or one product ("CODPRO"), the
// parameter nCodigo, with the supplier's name and the product's description,
// in the order of the other side's code.
QString SqlVinculos(const QString &colunaFixa, const QString &colunaOrdem);

// Whether `produto` is already linked to `fornecedor`.
bool VinculoExiste(TDMP &dmp, long long produto, long long fornecedor);

// The supplier's code of `produto`'s link, when it has one.
std::optional<QString> FornecedorDoProduto(TDMP &dmp, long long produto);

// Whether any link names `codigo` in `coluna` ("CODFOR" or "CODPRO").
bool TemVinculos(TDMP &dmp, const QString &coluna, const QVariant &codigo);
