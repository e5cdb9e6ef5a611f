#pragma once

#include "confirmation/RecebimentoPedidos.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QThread;
class QTimer;
class TDMP;

// A store's receive of offers every few minutes while the clerk's program
// is open: the window's own run, on a thread and a database connection of
// its own, so the window never waits for it. It takes the installation's
// receive lock like any other receive: when another station, the receive
// window or a timer run is receiving, the round is skipped and the next one
// tries again. What a round brings is told through the signals; nothing here
// shows a window.

// An offer a round brought, as the notification names it.
struct PedidoNovo {
    int numero = 0;
    QString fornecedor;
    std::optional<QDateTime> prazo;   // none when the offer carries no valid deadline
};

// "Novo pedido 123 — FORNECEDOR X, prazo até 18/12/2026 17:00".
QString TextoPedidoNovo(const PedidoNovo &p);

// What a round ends in, for the signals and the tests.
struct RodadaFundo {
    ResultadoRecebimento resultado;
    QList<PedidoNovo> novos;   // by number
    // The installation's own database failed the round (no connection):
    // the text to tell, in place of the run's.
    QString falhaBanco;
    // INTERVALORECEBE as read after the round; none when it could not be read.
    std::optional<int> intervaloMinutos;
};

// The note a round leaves for the clerk: a failure, or the files refused,
// one line each; empty when all went well. A round skipped for the lock
// leaves none (nothing to tell).
struct AvisoRodada {
    QString texto;
    // What makes two notes the same one: the kind of failure, not the
    // server's words (which count milliseconds), nor the counts of offers;
    // the refused files by name and reason.
    QString chave;
};
std::optional<AvisoRodada> AvisoDaRodada(const RodadaFundo &r);

// Minutes between two rounds (genpar INTERVALORECEBE); 0 for none. A
// database from before the column reads as the default.
int LeIntervaloRecebimento(TDMP &dmp);
inline constexpr int kIntervaloRecebimentoPadrao = 10;

Q_DECLARE_METATYPE(PedidoNovo)
Q_DECLARE_METATYPE(RodadaFundo)

class RecebimentoFundo : public QObject {
    Q_OBJECT
public:
    // `dmp` is the program's: read here on the window's thread, never from
    // the round's. `pastaPrograma` is where an update archive goes.
    RecebimentoFundo(TDMP &dmp, const QString &pastaPrograma, QObject *parent = nullptr);
    // Waits for a round in flight.
    ~RecebimentoFundo() override;

    // Milliseconds in a minute of INTERVALORECEBE: tests make the minutes short.
    int msPorMinuto = 60000;

    // Reads the interval and starts the rounds, the first one interval from now.
    // Nothing when it is 0.
    void inicia();
    // No more rounds; waits for the one in flight, if any.
    void para();
    // Starts a round now unless one is in flight; false then.
    bool rodaAgora();

    bool ativo() const;         // rounds are scheduled
    bool emAndamento() const;   // a round is in flight
    // An update archive waits in the program folder for the updater.
    bool atualizacaoBaixada() const { return atualizacao_; }
    // The last note told; empty when all is well.
    QString avisoAtual() const { return aviso_; }

signals:
    // A round brought offers this store did not have.
    void pedidosRecebidos(const QList<PedidoNovo> &novos);
    // The note changed (a failure, refused files); empty: all is well again.
    // Not sent again for the same note.
    void avisoMudou(const QString &texto);
    // A round fetched a program update; told once.
    void atualizacaoDisponivel();
    // Every round, busy ones included.
    void rodadaTerminada(const RodadaFundo &rodada);

private:
    void agenda();
    void terminou();

    TDMP &dmp_;
    QString pastaPrograma_;
    QTimer *timer_ = nullptr;
    QThread *thread_ = nullptr;
    RodadaFundo rodada_;   // written by the round's thread, read once it ended
    int minutos_ = kIntervaloRecebimentoPadrao;
    bool parado_ = true;    // no round is scheduled
    bool calado_ = false;   // on the way out: a round's end tells nothing
    bool atualizacao_ = false;
    QString aviso_;
    QString chaveAviso_;
};
