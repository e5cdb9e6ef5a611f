#pragma once

#include "masterdata/ConfigCadastro.h"

#include <vector>

// Address and contacts, kept alike for associates (cadass) and suppliers
// (comfor): "Endereço" to "E-mail".
std::vector<CampoCadastro> CamposEndereco();
