/*
 * Turns doubles into exact integer counts of decimal units by rounding their nine-decimal text,
 * and writes such counts and zero-padded codes as text.
 */
#include "reports/Valores.h"

#include <QLocale>

#include <cmath>

namespace {

constexpr int kCasasTexto = 9;

qint64 potencia10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}   // namespace

qint64 EmUnidades(double valor, int casas)
{
    // NaN and infinities give 0.
    if (!std::isfinite(valor))
        return 0;
    casas = qBound(0, casas, 6);
    // Nine decimals are the value as the user typed it (a double carries
    // 15 to 17 significant digits), so 1.115 reads "1.115000000", never
    // the 1.11499999... that the binary value holds.
    const QString texto = QString::number(std::fabs(valor), 'f', kCasasTexto);
    const qsizetype ponto = texto.indexOf(u'.');
    const qint64 inteiro = texto.left(ponto).toLongLong();
    const qint64 fracao = texto.mid(ponto + 1).toLongLong();
    const qint64 divisor = potencia10(kCasasTexto - casas);
    // For 2.675 with casas 2: inteiro 2, fracao 675000000, divisor 10^7, so 267 units. The
    // remainder 5000000 doubled reaches the divisor, giving 268. The sign is put back after
    // rounding, so -2.675 gives -268.
    qint64 unidades = inteiro * potencia10(casas) + fracao / divisor;
    if ((fracao % divisor) * 2 >= divisor)
        ++unidades;
    return valor < 0 ? -unidades : unidades;
}

QString TextoUnidades(qint64 unidades, int casas, QChar separador)
{
    const bool negativo = unidades < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the smallest qint64.
    const quint64 absoluto = negativo ? quint64(0) - quint64(unidades) : quint64(unidades);
    QString texto = QString::number(absoluto);
    if (casas > 0) {
        // Short counts are zero-padded so that one digit stays before the separator: 5 with casas
        // 2 gives "005" and then "0,05".
        if (texto.size() <= casas)
            texto = QString(casas + 1 - texto.size(), u'0') + texto;
        texto.insert(texto.size() - casas, separador);
    }
    return negativo && absoluto != 0 ? u'-' + texto : texto;
}

QChar SeparadorDecimal()
{
    const QString ponto = QLocale().decimalPoint();
    return ponto.isEmpty() ? QChar(u',') : ponto.at(0);
}

QString FormataDecimal(double valor, int casas) { return TextoUnidades(EmUnidades(valor, casas), casas, SeparadorDecimal()); }

QString FormataCodigo(qint64 codigo, int digitos)
{
    const QString texto = QString::number(codigo);
    return texto.size() >= digitos ? texto : QString(digitos - texto.size(), u'0') + texto;
}
