/*
 * Maps the list's period choices to their texts and start dates, and assembles the offer list's
 * statement. The kPeriodos table drives every period lookup. ItensPeriodo and PeriodoDoTexto walk
 * it by text, and descricao walks it by value. InicioPeriodo turns an entry's day count into a
 * date. MontaConsultaPedidos adds the period condition, the sent-state condition and the chosen
 * order clause to a fixed select.
 */
#include "distribution/PeriodoPedidos.h"

namespace {

struct Periodo {
    PeriodoPedidos periodo;
    const char16_t *texto;
    int diasAtras;   // -1: no condition
    bool soODia;     // only that day, not from it on
};

// Table order is the combo's order. The first entry, Hoje, is also what descricao falls back to.
const Periodo kPeriodos[] = {
    {PeriodoPedidos::Hoje, u"Hoje", 0, true},
    {PeriodoPedidos::Ultimos5Dias, u"Últimos 5 dias", 5, false},
    {PeriodoPedidos::Ultimos15Dias, u"Últimos 15 dias", 15, false},
    {PeriodoPedidos::UltimoMes, u"Último Mês", 30, false},
    {PeriodoPedidos::UltimoAno, u"Último Ano", 365, false},
    {PeriodoPedidos::TodoPeriodo, u"Todo Período", -1, false},
};

const Periodo &descricao(PeriodoPedidos p)
{
    for (const Periodo &d : kPeriodos) {
        if (d.periodo == p)
            return d;
    }
    // Reached only for a value missing from the table, which then behaves as Hoje.
    return kPeriodos[0];
}

}   // namespace

std::vector<ItemPeriodo> ItensPeriodo()
{
    std::vector<ItemPeriodo> itens;
    for (const Periodo &d : kPeriodos)
        itens.push_back({d.periodo, QString::fromUtf16(d.texto)});
    return itens;
}

std::optional<PeriodoPedidos> PeriodoDoTexto(const QString &texto)
{
    for (const Periodo &d : kPeriodos) {
        // Exact match, case and accents included. Any text not in the table gives nothing.
        if (texto == QString::fromUtf16(d.texto))
            return d.periodo;
    }
    return std::nullopt;
}

const std::vector<OrdemPedidos> &OrdensPedidos()
{
    // Every order ends with A.NROPED as its last key, so rows equal on the earlier keys still come
    // out in a fixed order.
    static const std::vector<OrdemPedidos> ordens = {
        {QStringLiteral("Nº Pedido"), QStringLiteral("A.NROPED Asc"), QStringLiteral("NROPED")},
        {QStringLiteral("Data"), QStringLiteral("A.DATA Desc, A.NROPED Asc"), QStringLiteral("DATA")},
        {QStringLiteral("Fornec."), QStringLiteral("A.CODFOR Asc, A.DATA Desc, A.NROPED Asc"), QStringLiteral("CODFOR")},
        {QStringLiteral("Nome"), QStringLiteral("B.NOME Asc, A.DATA Desc, A.NROPED Asc"), QStringLiteral("NOME")},
    };
    return ordens;
}

const OrdemPedidos *OrdemDoRotulo(const QString &rotulo)
{
    for (const OrdemPedidos &o : OrdensPedidos()) {
        if (o.rotulo == rotulo)
            return &o;
    }
    return nullptr;
}

std::optional<QDate> InicioPeriodo(PeriodoPedidos periodo, const QDate &hoje)
{
    const Periodo &d = descricao(periodo);
    if (d.diasAtras < 0)
        return std::nullopt;
    // With Ultimos5Dias and hoje on the 20th of a month, the start is the 15th. Hoje gives hoje
    // itself.
    return hoje.addDays(-d.diasAtras);
}

ConsultaPedidos MontaConsultaPedidos(PeriodoPedidos periodo, EstadoPedidos estado, const OrdemPedidos &ordem, const QDate &hoje)
{
    ConsultaPedidos c;
    // Inner joins: offers whose supplier or payment condition no longer exists are left out of the
    // list. The header read of the items window keeps them.
    c.sql = QStringLiteral("Select A.NROPED, A.DATA, A.CODFOR, B.NOME, A.PAGTO, C.DESCRICAO, A.PRAZO, A.RETORNO, "
                           "A.PERCENT, A.ENVIADO from pedcab A, comfor B, auxpgt C "
                           "Where ((A.CODFOR=B.CODIGO) and (A.PAGTO=C.CODIGO))");
    c.data = InicioPeriodo(periodo, hoje);
    if (c.data)
        c.sql += descricao(periodo).soODia ? QStringLiteral(" AND (A.DATA=:Data)") : QStringLiteral(" AND (A.DATA>=:Data)");
    switch (estado) {
    case EstadoPedidos::Enviados:
        c.sql += QStringLiteral(" AND (ENVIADO=\"S\")");
        break;
    case EstadoPedidos::NaoEnviados:
        c.sql += QStringLiteral(" AND (ENVIADO=\"N\")");
        break;
    case EstadoPedidos::Todos:
        break;
    }
    // The order clause is appended as text, unbound.
    c.sql += QStringLiteral(" Order By ") + ordem.ordem;
    return c;
}
