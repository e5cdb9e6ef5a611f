/*
 * Carries the central's time forward from the last read on a monotonic count, turns a deadline
 * into whole seconds left and a h:mm:ss text, and gives each offer's deadline warnings once.
 */
#include "confirmation/RelogioPrazo.h"

#include <QElapsedTimer>

RelogioPrazo::RelogioPrazo()
{
    monotonico = [] {
        // One static timer, started on the first call, serves every clock built with this default,
        // so their marks share one origin.
        static QElapsedTimer desde = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return desde.elapsed();
    };
}

void RelogioPrazo::acerta(const QDateTime &horaPagina)
{
    // An invalid moment keeps the earlier base and mark.
    if (!horaPagina.isValid())
        return;
    base_ = horaPagina;
    marca_ = monotonico();
}

std::optional<QDateTime> RelogioPrazo::agora() const
{
    if (!acertado())
        return std::nullopt;
    return base_.addMSecs(monotonico() - marca_);
}

qint64 SegundosRestantes(const QDateTime &agora, const QDateTime &prazo)
{
    // Whole seconds: the deadline's second itself still counts as in force.
    const QDateTime inteiro = agora.addMSecs(-agora.time().msec());
    return inteiro.secsTo(prazo);
}

QString TextoRestante(qint64 segundos)
{
    // 3909 gives "1:05:09"; anything negative shows as "0:00:00".
    const qint64 s = qMax<qint64>(segundos, 0);
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> AvisosPrazo::confere(int nroPed, qint64 segundosRestantes)
{
    if (segundosRestantes < 0)
        return std::nullopt;
    std::optional<int> marca;
    // Every mark reached is tried and the last in array order wins: with {30, 5} and 240 s left
    // the mark is 5.
    for (const int minutos : kMinutosAvisos) {
        if (segundosRestantes <= qint64(minutos) * 60)
            marca = minutos;
    }
    if (!marca)
        return std::nullopt;
    const auto dado = avisado_.constFind(nroPed);
    // Silent when this mark or a nearer one was already given: 30 then 5 fire once each; an offer
    // first seen at 4 minutes gets only 5.
    if (dado != avisado_.cend() && *dado <= *marca)
        return std::nullopt;
    avisado_.insert(nroPed, *marca);
    return marca;
}
