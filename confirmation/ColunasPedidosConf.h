#pragma once

#include "masterdata/ConfigCadastro.h"

// The offer header columns shown by the confirmation windows; the
// reimbursement column's title differs between them.
std::vector<ColunaGrade> ColunasCabecalhoConf(const QString &tituloReembolso);

// The product columns of an offer.
std::vector<ColunaGrade> ColunasItensConf();
