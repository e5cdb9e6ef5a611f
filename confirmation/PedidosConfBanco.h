#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class TDMP;

// The associate's offers in pedconf, without any window: the statements of
// the confirmation window and the writes its dialogs make.

enum class PeriodoConf { Hoje, Ultimos7, Ultimos30, Todo };
// Vencidos: offers closed by their deadline before the store sent them, kept
// to be looked at.
enum class ExibicaoConf { NaoEnviados, Enviados, Todos, Vencidos };
enum class OrdemConf { Pedido, Data, Fornecedor, Nome };
enum class FiltroItens { Todos, Confirmados, NaoConfirmados };
enum class OrdemItens { Produto, Ean, Descricao };

// One row per offer: the header columns repeat on every product row.
struct ConsultaConf {
    QString sql;
    std::optional<QDate> data;   // to bind as `Data`
};

// The header list for the period (counted back from `hoje`, the
// workstation's date), the state shown and the order. `filial` is the
// installation's number; the filter and the order are constants of the
// program or that number, never typed text.
ConsultaConf MontaConsultaConf(PeriodoConf periodo, ExibicaoConf exibicao, OrdemConf ordem, int filial, const QDate &hoje);

// The products of one offer (parameter `NroPed`), filtered and ordered.
QString MontaConsultaItens(FiltroItens filtro, OrdemItens ordem);

// The pending offers (in force and not sent), in the order of the list of
// pending offers: `ordem` empty gives the first loading's order.
QString ConsultaPendentes(std::optional<OrdemConf> ordem);

// How many offers are still to be sent.
int ContaPendentes(TDMP &dmp);

// An associate's row in cadass; nothing when there is none.
struct AssociadoConf {
    QString codigo;   // as the database gives it
    QString nome;
    QString abrev;
};
std::optional<AssociadoConf> LeAssociadoConf(TDMP &dmp, int codigo);

// Whether the central attached observations to the offer, and their text
// (the first row's; empty without).
bool TemObservacao(TDMP &dmp, int nroPed);
QString ObservacaoPedido(TDMP &dmp, int nroPed);

// Whether some product of the offer has a quantity or an exchange typed.
bool TemQuantidadeDigitada(TDMP &dmp, int nroPed);

// An offer whose confirmation is on its way (table pedenv) counts as sent
// for edits and for the expiry: its file is being written from its rows.
inline const QString kForaDoEnvio = QStringLiteral("NROPED Not In (Select NROPED from pedenv)");

// What the store is told when typing on an offer past its deadline.
inline const QString kMensagemVencido = QStringLiteral("Pedido já passou da Validade de Entrega!");

// An offer closed by its deadline while quantities were typed in it.
struct PedidoVencido {
    int nroPed = 0;
    QString nome;          // the supplier's name on the offer
    int quantidades = 0;   // products with a quantity or an exchange
};

struct Encerramento {
    int linhas = 0;   // product rows closed
    QList<PedidoVencido> comQuantidades;
};

// Closes the unsent offers whose deadline passed at `data` `hora` (the time
// page's moment): an offer stays in force during its deadline's second.
// Only this call's closing is reported: an offer another station closed
// first is that station's news.
Encerramento EncerraVencidosAvisando(TDMP &dmp, const QDate &data, const QTime &hora);
// The same, giving how many product rows were closed.
int EncerraVencidos(TDMP &dmp, const QDate &data, const QTime &hora);

// The deadline of each offer still waiting for the store.
struct PrazoAberto {
    int nroPed = 0;
    QString nome;
    QDateTime prazo;
};
QList<PrazoAberto> PrazosAbertos(TDMP &dmp);

// The quantity and exchange of one product of an offer. At a store only an
// unsent offer's row changes (`codass` empty): false when the offer was sent
// meanwhile from another station, or is being sent. At the central `codass` names the
// associate whose line changes.
bool GravaQuantidade(TDMP &dmp, int nroPed, int codPro, std::optional<int> codass, double quantidade, double troca);

// A quantity or exchange as typed: blanks are 0; anything that is not a
// finite number the column can hold is refused.
std::optional<double> LeQuantidade(const QString &texto);

// A quantity or exchange as typed for `produto` (`campo`: "Quantidade" or
// "Troca"): the value, or the message refusing it (`invalido` when the text
// is no number).
struct Digitado {
    double valor = 0;
    QString recusa;
};
Digitado ConfereDigitado(const QString &texto, const QString &campo, const QString &invalido, const QString &produto);
