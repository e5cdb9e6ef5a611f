#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The offer list's statement: which offers (period of the offer date, sent
// or not) and in which order. It is always put together from the fixed
// pieces below; the only value that varies, the first date of the period,
// is bound as the parameter `Data`, never written into the text.

enum class PeriodoPedidos { Hoje, Ultimos5Dias, Ultimos15Dias, UltimoMes, UltimoAno, TodoPeriodo };
enum class EstadoPedidos { Todos, Enviados, NaoEnviados };

// The items of ComboBoxPeriodo: each period with its text, in list order.
struct ItemPeriodo {
    PeriodoPedidos periodo;
    QString texto;
};
std::vector<ItemPeriodo> ItensPeriodo();
std::optional<PeriodoPedidos> PeriodoDoTexto(const QString &texto);

// A column of ComboBoxPesquisa: its text, the order it gives the list and the
// column searched while typing.
struct OrdemPedidos {
    QString rotulo;
    QString ordem;
    QString coluna;
};
const std::vector<OrdemPedidos> &OrdensPedidos();
const OrdemPedidos *OrdemDoRotulo(const QString &rotulo);

// The first offer date of the period counted back from `hoje` (the
// workstation's date); nothing for "Todo Período", which has no condition.
std::optional<QDate> InicioPeriodo(PeriodoPedidos periodo, const QDate &hoje);

struct ConsultaPedidos {
    QString sql;
    std::optional<QDate> data;   // to bind as `Data`
};
ConsultaPedidos MontaConsultaPedidos(PeriodoPedidos periodo, EstadoPedidos estado, const OrdemPedidos &ordem, const QDate &hoje);
