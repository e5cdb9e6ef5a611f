#pragma once

#include "foundation/Aparencia.h"
#include "foundation/ArquivoConfiguracao.h"
#include "foundation/Relatorio.h"

#include <QString>

// The process-wide values: the installation's, as the configuration file
// gives them (Filial, SenhaMySQL, HostMySQL, the folders, the caption), and
// the session's (set by the start sequence, the login and the windows that
// hand a choice to the next one).
struct SessionState : ValoresConfiguracao {
    QString CorFoco = aparencia::kCorFoco;

    // Session
    int CodEstacao = 0;
    int CodUsuario = 0;
    int CodLogon = 0;
    QString NickUsuario;
    QString StatusConexao;
    bool LoginOK = false;
    int TentativasSenha = 0;
    QString OpcaoSaida;
    QString NovaSenhaCifrada;
    QString ParametroForm;

    // The code chosen in the last picker: emptied when a picker opens, empty
    // when it was closed without a choice.
    QString CodigoEscolhido;

    // The row and long-text column the memo editor shows: table, key column,
    // key value as text, memo column, and the record's name for the caption.
    QString MemoTabela;
    QString MemoCampoChave;
    QString MemoValorChave;
    QString MemoCampo;
    QString MemoTitulo;

    // The product picker lists only the products linked to this supplier;
    // 0 lists every product.
    int FiltroFornecedor = 0;

    // The supplier-product link window: "Fornecedor" shows the suppliers of
    // one product, "Produtos" the products of one supplier; the code of that
    // product or supplier, and its name for the caption.
    QString VinculoModo;
    int VinculoCodigo = 0;
    QString VinculoNome;

    // The offer the list hands to the header, items, distribution and
    // history windows; how the header window opens ("Insert" or "Edit");
    // the list's period text when a distribution may send several offers.
    int PedidoAtual = 0;
    // The associate of the confirmation the console hands to its dialogs,
    // and the offer's date as text for the supplier listing.
    int AssociadoAtual = 0;
    QString DataPedidoAtual;
    QString ModoPedido;
    QString PeriodoEnvio;

    // The quantity and exchange handed to the quantity dialog and back.
    double QuantidadeItem = 0;
    double TrocaItem = 0;

    // The report being written and shown (one at a time).
    EstadoRelatorio Relatorio;

    // Filial "0000", or any text whose integer value is 0, is the central.
    bool ehCentral() const { return Filial.trimmed().toInt() == 0; }
    QString nomeBanco() const { return QStringLiteral("VexaQV") + Filial; }
};
