/*
 * Builds the column lists for the confirmation grids: fourteen offer-header columns, whose
 * reimbursement caption comes from the caller, and ten product columns. Each entry pairs a field
 * name that the console's queries select with the caption shown, a number left at 0 for most
 * columns, and a format pattern that only the numeric columns PERCENT, CUSTO and VENDA carry.
 */
#include "confirmation/ColunasPedidosConf.h"

// The caption for DESC_REEMBOLSO is the only part that changes between calls. The other header
// columns stay the same, so both windows show the same order.
std::vector<ColunaGrade> ColunasCabecalhoConf(const QString &tituloReembolso)
{
    return {
        {QStringLiteral("NROPED"), QStringLiteral("Nº Pedido"), 0, {}},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 70, {}},
        {QStringLiteral("CODFOR"), QStringLiteral("Fornecedor"), 0, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 260, {}},
        {QStringLiteral("DTVALID"), QStringLiteral("Dt. Validade"), 0, {}},
        {QStringLiteral("HRVALID"), QStringLiteral("Hora Validade"), 0, {}},
        {QStringLiteral("DESC_PAGTO"), QStringLiteral("Cond. Pagamento"), 150, {}},
        {QStringLiteral("PRAZO"), QStringLiteral("Prazo"), 0, {}},
        {QStringLiteral("DESC_TPAGTO"), QStringLiteral("Tipo Pagamento"), 150, {}},
        {QStringLiteral("DESC_REEMBOLSO"), tituloReembolso, 200, {}},
        {QStringLiteral("RETORNO"), QStringLiteral("Retorno"), 0, {}},
        {QStringLiteral("PERCENT"), QStringLiteral("Percent."), 0, QStringLiteral("0.00")},
        {QStringLiteral("DTENVIO"), QStringLiteral("Dt. Envio"), 0, {}},
        {QStringLiteral("HRENVIO"), QStringLiteral("Hora Envio"), 0, {}},
    };
}

// Only CUSTO and VENDA get the thousands pattern. QUANTIDADE and TROCA have no pattern.
std::vector<ColunaGrade> ColunasItensConf()
{
    return {
        {QStringLiteral("CODPRO"), QStringLiteral("Produto"), 0, {}},
        {QStringLiteral("BARRAS1"), QStringLiteral("Cód. EAN"), 110, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250, {}},
        {QStringLiteral("CUSTO"), QStringLiteral("Custo"), 0, QStringLiteral("#,##0.00")},
        {QStringLiteral("VENDA"), QStringLiteral("Sug. Venda"), 0, QStringLiteral("#,##0.00")},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 0, {}},
        {QStringLiteral("TROCA"), QStringLiteral("Troca"), 0, {}},
        {QStringLiteral("ENCARTE"), QStringLiteral("Enc."), 0, {}},
        {QStringLiteral("DTINICIAL"), QStringLiteral("Dt. Inicial"), 0, {}},
        {QStringLiteral("DTFINAL"), QStringLiteral("Dt. Final"), 0, {}},
    };
}
