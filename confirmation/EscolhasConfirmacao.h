#pragma once

#include "masterdata/ConfigCadastro.h"

class TDMP;

// The pickers of the confirmations made by hand at the central.

// TFormEscolheAssociado: the associates not excluded, by name; never the
// central itself.
ConfigEscolha EscolhaAssociadoAtivo(TDMP &dmp);

// TFormEscolhePedido: the offers already sent to the associates, by number.
ConfigEscolha EscolhaPedidoEnviado(TDMP &dmp);
// The same, only those sent to `codass` or to all.
ConfigEscolha EscolhaPedidoEnviadoAo(TDMP &dmp, int codass);
