/*
 * Fixed tables behind the confirmation combos, each exposed as a span over a static array. The
 * period helpers look the chosen period's day count up in `kPeriodos`.
 */
#include "confirmation/OpcoesConf.h"

namespace {

// `dias` counts back from today. Example: on day 10, `Ultimos7` starts at day 3 and, with ">=",
// takes day 3 on; `Hoje` (0) takes day 10 alone with "=".
const OpcaoPeriodo kPeriodos[] = {
    {u"Hoje", PeriodoConf::Hoje, 0},
    {u"Últimos 7 dias", PeriodoConf::Ultimos7, 7},
    {u"Últimos 30 dias", PeriodoConf::Ultimos30, 30},
    {u"Todo Período", PeriodoConf::Todo, -1},
};

const OpcaoExibicao kExibicoes[] = {
    {u"Não Enviados", ExibicaoConf::NaoEnviados},
    {u"Enviados", ExibicaoConf::Enviados},
    {u"Todos os Pedidos", ExibicaoConf::Todos},
    {u"Vencidos", ExibicaoConf::Vencidos},
};

const OpcaoOrdem<OrdemConf> kOrdensCabecalho[] = {
    {u"Nº Pedido", u"NROPED", OrdemConf::Pedido},
    {u"Data", u"DATA", OrdemConf::Data},
    {u"Fornecedor", u"CODFOR", OrdemConf::Fornecedor},
    {u"Nome", u"NOME", OrdemConf::Nome},
};

const OpcaoOrdem<OrdemItens> kOrdensItens[] = {
    {u"Produto", u"CODPRO", OrdemItens::Produto},
    {u"Cód. EAN", u"BARRAS1", OrdemItens::Ean},
    {u"Descrição", u"DESCRICAO", OrdemItens::Descricao},
};

int diasDe(PeriodoConf periodo)
{
    for (const OpcaoPeriodo &p : kPeriodos) {
        if (p.valor == periodo)
            return p.dias;
    }
    return -1;
}

}   // namespace

std::span<const OpcaoPeriodo> OpcoesPeriodo() { return kPeriodos; }

std::optional<QDate> InicioPeriodoConf(PeriodoConf periodo, const QDate &hoje)
{
    const int dias = diasDe(periodo);
    if (dias < 0)
        return std::nullopt;
    return hoje.addDays(-dias);
}

QString ComparacaoPeriodo(PeriodoConf periodo) { return diasDe(periodo) == 0 ? QStringLiteral("=") : QStringLiteral(">="); }

std::span<const OpcaoExibicao> OpcoesExibicao() { return kExibicoes; }

std::span<const OpcaoOrdem<OrdemConf>> OrdensCabecalho() { return kOrdensCabecalho; }

std::span<const OpcaoOrdem<OrdemItens>> OrdensItens() { return kOrdensItens; }
