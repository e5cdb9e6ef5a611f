#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace platform {
class Connection;
}
struct SessionState;

// The central's board of open offers without any window: who each offer
// went to and who answered, what its supplier has been confirmed so far and
// when the answers came in. Read on a connection of its own, so that a
// refresh runs beside the window.

struct PedidoPainel {
    int nroPed = 0;
    QDate data;
    int codFor = 0;
    QString fornecedor;
    QDateTime envio;   // the offer's first send
    QDateTime prazo;   // the latest deadline it was sent with
    // Associates it went to (a send for all reaches every associate in the
    // group): those that answered plus those "Sem resposta" lists.
    int enviados = 0;
    int respondidos = 0;
    int manuais = 0;         // of the answers, those made by hand at the central
    qint64 valor = 0;        // hundredths: the listing's line amounts added
    qint64 quantidade = 0;   // thousandths
};

// One moment confirmations of an offer arrived at (several at one second
// count together).
struct ChegadaPainel {
    int nroPed = 0;
    QDateTime momento;
    int quantas = 0;
};

struct DadosPainel {
    QDateTime agora;                 // the time page's moment the board was read for
    QList<PedidoPainel> pedidos;     // by deadline, nearest first
    QList<ChegadaPainel> chegadas;   // by offer and moment
};

// The offers sent whose latest deadline has not passed at `agora`, with those
// closed in the last `diasEncerrados` days (0: none), and their figures.
// Three grouped statements in one snapshot. Throws platform::DbError.
DadosPainel LePainel(platform::Connection &conexao, const QDateTime &agora, int diasEncerrados);

// What a worker thread needs to open a connection of its own.
struct AcessoBanco {
    QString host;
    QString banco;
    QString senha;
};
AcessoBanco AcessoDaSessao(const SessionState &sessao);

// The whole refresh, for a worker thread: its own connection, the time
// page named in the communication parameters, then LePainel. A failure
// comes back as a message for the window, `dados` then empty.
struct LeituraPainel {
    DadosPainel dados;
    QString erro;
};
LeituraPainel LePainelConectando(const AcessoBanco &acesso, int diasEncerrados);

// --- Figures from what was read ---------------------------------------------

struct TotalFornecedor {
    int codFor = 0;
    QString nome;
    int pedidos = 0;
    qint64 valor = 0;        // hundredths
    qint64 quantidade = 0;   // thousandths
};
// The offers' totals added per supplier, by name and then code.
QList<TotalFornecedor> TotaisPorFornecedor(const QList<PedidoPainel> &pedidos);

// The answers of `nroPed` in `faixas` equal stretches from `inicio` to
// `fim`: how many came in each. One that came earlier counts in the first,
// one that came later in the last.
struct FaixaChegada {
    QDateTime inicio;
    QDateTime fim;
    int quantas = 0;
};
QList<FaixaChegada> FaixasChegada(const QList<ChegadaPainel> &chegadas, int nroPed, const QDateTime &inicio, const QDateTime &fim,
                                  int faixas);

// The time left as the board shows it: "2 d 03:15", "1:05:09", "Encerrado".
QString TextoPrazoPainel(qint64 segundos);

// A count of hundredths or thousandths with the workstation's decimal
// separator and thousands grouped: "12.345,67".
QString TextoValorPainel(qint64 unidades, int casas);
