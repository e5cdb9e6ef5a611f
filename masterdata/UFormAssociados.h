#pragma once

#include "masterdata/ConfigCadastro.h"

class QWidget;
class TDMP;

// TFormAssociados: the member stores of the buying group (cadass).
ConfigCadastro ConfigAssociados(TDMP &dmp);
void MostraAssociados(TDMP &dmp, QWidget *parent);
