#pragma once

#include "masterdata/ConfigCadastro.h"

class QWidget;
class TDMP;

// TFormFornecProd: the supplier-product links (comprf), in the mode the
// caller sets in Sessao.VinculoModo: "Fornecedor" for the supplier of the
// product Sessao.VinculoCodigo, "Produtos" for the products of the supplier
// Sessao.VinculoCodigo. A product has at most one supplier.
ConfigCadastro ConfigFornecProd(TDMP &dmp);
void MostraFornecProd(TDMP &dmp, QWidget *parent);

// The link of PanelOutros that shows this window for the current record:
// mode "Produtos" from a supplier, "Fornecedor" from a product; the record's
// name for the caption is its column `colunaNome`.
Ligacao LigacaoVinculo(const QString &nome, const QString &texto, const QString &modo, const QString &colunaNome);

// The check before deleting a supplier ("CODFOR") or a product ("CODPRO"):
// while comprf links the current record, `mensagem` and no deletion.
std::function<bool(TFormCadastro &)> SemVinculos(const QString &coluna, const QString &mensagem);

// What the supplier and product windows share: the code generated at the
// first save in the always disabled EditCodigo (the first field), edit from
// the grid's double-click with the focus in `foco`, deletion confirmed by
// TFormExclusao and refused with `mensagem` while comprf links the record by
// `colunaVinculo`.
void ConfiguraComVinculos(ConfigCadastro &c, const QString &tabela, const QString &foco, const QString &colunaVinculo,
                          const QString &mensagem);
