#pragma once

#include "masterdata/ConfigCadastro.h"

class QWidget;
class TDMP;

// TFormFornecedores: the suppliers (comfor) with the commercial terms every
// offer of theirs starts from.
ConfigCadastro ConfigFornecedores(TDMP &dmp);
void MostraFornecedores(TDMP &dmp, QWidget *parent);

// TFormEscolheFornecedor: picks a supplier's CODIGO.
ConfigEscolha EscolhaFornecedor(TDMP &dmp);
