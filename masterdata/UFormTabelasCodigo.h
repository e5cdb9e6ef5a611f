#pragma once

#include "masterdata/ConfigCadastro.h"

class QWidget;
class TDMP;

// The six code tables that products, suppliers and offers refer to. Each has
// a maintenance window in the code-table form and a picker.
enum class TabelaCodigo { Tributacao, Reducao, Entrega, Pagto, TipPagto, FormaReembolso };

ConfigCadastro ConfigTabelaCodigo(TabelaCodigo tabela);
ConfigEscolha ConfigEscolheTabelaCodigo(TabelaCodigo tabela);

// TFormTributacao, TFormReducao, TFormEntrega, TFormPagto, TFormTipPagto, TFormFormaReembolso.
void MostraTributacao(TDMP &dmp, QWidget *parent);
void MostraReducao(TDMP &dmp, QWidget *parent);
void MostraEntrega(TDMP &dmp, QWidget *parent);
void MostraPagto(TDMP &dmp, QWidget *parent);
void MostraTipPagto(TDMP &dmp, QWidget *parent);
void MostraFormaReembolso(TDMP &dmp, QWidget *parent);

// The pickers TFormEscolheTributacao ... TFormEscolheFormaReembolso, for the
// "..." buttons (BotaoEscolha::escolha).
ConfigEscolha ConfigEscolheTributacao(TDMP &dmp);
ConfigEscolha ConfigEscolheReducao(TDMP &dmp);
ConfigEscolha ConfigEscolheEntrega(TDMP &dmp);
ConfigEscolha ConfigEscolhePagto(TDMP &dmp);
ConfigEscolha ConfigEscolheTipPagto(TDMP &dmp);
ConfigEscolha ConfigEscolheFormaReembolso(TDMP &dmp);
