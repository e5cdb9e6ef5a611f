#pragma once

#include "masterdata/ConfigCadastro.h"

#include <optional>

class QWidget;
class TDMP;

// TFormProdutos: the product catalogue (genpro) with its four barcodes.
ConfigCadastro ConfigProdutos(TDMP &dmp);
void MostraProdutos(TDMP &dmp, QWidget *parent);

// TFormEscolheProduto: picks a product's CODIGO; with Sessao.FiltroFornecedor
// set, only among the products linked to that supplier.
ConfigEscolha EscolhaProduto(TDMP &dmp);

// A barcode typed as a whole number of up to 13 digits, as stored: 13 digits
// with leading zeros. Nothing for any other text (letters, a fraction, more
// digits than the column holds), which could not be stored unchanged.
std::optional<QString> CodigoBarras13(const QString &texto);
