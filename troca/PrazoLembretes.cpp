/*
 * Parses the reminder lead-time list and picks the reminder due before a deadline: the smallest
 * lead whose window has opened, whatever the list's order.
 */
#include "troca/PrazoLembretes.h"

#include <algorithm>

std::optional<QList<int>> LeAntecedencias(const QString &texto)
{
    QList<int> horas;
    if (texto.trimmed().isEmpty())
        return horas;
    for (const QString &parte : texto.split(u';')) {
        const QString numero = parte.trimmed();
        // Digits only: "+2", "2h" or "1e1" are no hours a clerk meant.
        if (numero.isEmpty() || numero.size() > 3 || !std::all_of(numero.cbegin(), numero.cend(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        const int h = numero.toInt();
        // Three digits at most keep toInt in range; 0 and 721 to 999 are still refused here.
        if (h < 1 || h > kAntecedenciaMaxima)
            return std::nullopt;
        if (!horas.contains(h))
            horas << h;
    }
    std::sort(horas.begin(), horas.end(), std::greater<int>());
    return horas;
}

std::optional<int> AntecedenciaDevida(const QDateTime &prazo, const QDateTime &agora, const QList<int> &antecedencias)
{
    if (!prazo.isValid() || !agora.isValid() || !(agora < prazo))
        return std::nullopt;
    std::optional<int> devida;
    // With leads 24 and 2, ten hours before the deadline only 24 has opened. One hour before, both
    // have opened, and 2, the smaller, wins.
    for (const int h : antecedencias)
        if (prazo.addSecs(-qint64(h) * 3600) <= agora && (!devida || h < *devida))
            devida = h;
    return devida;
}
