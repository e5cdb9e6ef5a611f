#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// Money and quantities as the listings print and add them. A value is
// rounded on its decimal text, half away from zero (1.115 gives 1,12), into
// a whole number of hundredths or thousandths, so totals add exactly the
// figures that were printed and no figure goes through a locale and back.

// `valor` rounded to `casas` decimals (0 to 6), as a count of 10^-casas units.
qint64 EmUnidades(double valor, int casas);

// A count of 10^-casas units as text with `separador`, no thousands separator.
QString TextoUnidades(qint64 unidades, int casas, QChar separador);

// The workstation's decimal separator (pt_BR: comma).
QChar SeparadorDecimal();

// "0.00", "0.000" and "0.0" with the workstation's decimal separator.
QString FormataDecimal(double valor, int casas);

// "0000000": seven digits with leading zeros, longer numbers as they are.
QString FormataCodigo(qint64 codigo, int digitos = 7);
