#pragma once

#include <QDateTime>
#include <QHash>
#include <functional>
#include <optional>

// The time page's moment carried forward between reads: read once, then
// counted on a monotonic clock, so that a workstation's clock being set
// (or wrong) never moves a deadline.
class RelogioPrazo {
public:
    // Milliseconds that only ever go forward; a test sets its own.
    std::function<qint64()> monotonico;

    RelogioPrazo();

    void acerta(const QDateTime &horaPagina);
    bool acertado() const { return base_.isValid(); }
    // The page's moment now; nothing before the first read.
    std::optional<QDateTime> agora() const;

private:
    QDateTime base_;
    qint64 marca_ = 0;
};

// Seconds left until the end of a deadline's second: 0 during that second,
// negative once the offer is closed.
qint64 SegundosRestantes(const QDateTime &agora, const QDateTime &prazo);

// "1:05:09", "0:04:59": the time left as the window shows it.
QString TextoRestante(qint64 segundos);

// Warnings at set minutes before a deadline, each given once per offer; an
// offer first seen already under the nearer mark gets only that one.
class AvisosPrazo {
public:
    // The minutes of the mark just crossed, nothing otherwise.
    std::optional<int> confere(int nroPed, qint64 segundosRestantes);

private:
    QHash<int, int> avisado_;   // offer -> the nearest mark already given
};

inline constexpr int kMinutosAvisos[] = {30, 5};
