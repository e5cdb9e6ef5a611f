/*
 * Range checks for the figures of an offer. Each returns the message for the user, or an empty
 * string when the value may be kept. Numbers in the messages use the current locale's decimal
 * format.
 */
#include "distribution/ValoresPedido.h"

#include "platform/DateText.h"

#include <QLocale>
#include <cmath>

namespace {

QString numero(double valor, int casas) { return QLocale().toString(valor, 'f', casas); }

}   // namespace

QString ConferePreco(const QString &campo, double valor)
{
    // NaN and infinities fail isfinite, so they get the negative-price message too; 0 itself is
    // accepted.
    if (std::isfinite(valor) && valor >= 0)
        return {};
    return QStringLiteral("O campo %1 não pode ser negativo (%2): preencha-o com 0 ou mais.").arg(campo, numero(valor, 2));
}

QString ConfereDatasEncarte(const QString &inicial, const QString &final)
{
    const QDate de = platform::parseDate(inicial.trimmed());
    const QDate ate = platform::parseDate(final.trimmed());
    // An unreadable date on either side gives no message, so only two valid dates in the wrong
    // order are reported; the same day for both is accepted.
    if (!de.isValid() || !ate.isValid() || ate >= de)
        return {};
    return QStringLiteral("A Dt. Final do encarte (%1) é anterior à Dt. Inicial (%2): corrija uma das datas.")
        .arg(platform::formatDate(ate), platform::formatDate(de));
}

QString ConfereQuantidade(const QString &campo, double valor, const QString &produto)
{
    // Non-finite values are caught here, before the upper bound, which is itself allowed: a value
    // equal to kQuantidadeMaxima passes.
    if (!std::isfinite(valor) || valor < 0)
        return QStringLiteral("A %1 do produto %2 não pode ser negativa (%3).").arg(campo, produto, numero(valor, 3));
    if (valor > kQuantidadeMaxima)
        return QStringLiteral("A %1 do produto %2 passa do limite de %3 (digitado: %4).")
            .arg(campo, produto, numero(kQuantidadeMaxima, 3), numero(valor, 3));
    return {};
}

QString IdentificaProduto(qint64 codigo, const QString &descricao)
{
    return QStringLiteral("%1 - %2").arg(codigo).arg(descricao.trimmed());
}
