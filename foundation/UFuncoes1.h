#pragma once

#include <QColor>
#include <QString>

class QObject;
class QWidget;

// Value checks used by the entry forms. Blank text is never valid. Modes:
// "N" an integer, "F" a number with the process decimal separator, "D" a
// date "dd/mm/yy" that exists, "T" a time of day; any other mode is false.
bool ValidaValor(const QString &texto, const QString &modo);

// Fixed-width text for the listings.
// `maiusculas` 1 turns a..z into capitals (accented letters stay as they are);
// a `largura` above 0 fills with blanks on the right or cuts to that width.
QString FormataTexto(const QString &texto, int maiusculas, int largura);
// Fills a shorter text with `caractere` on the right (`lado` 1) or on the
// left (`lado` 2) up to `largura`; anything else returns the text unchanged.
QString CompletaTexto(const QString &texto, QChar caractere, int largura, int lado);
// Blanks in front up to `largura`; a longer text keeps its first characters.
QString AlinhaDireita(const QString &texto, int largura);

// The workstation as the station register records it: the first IPv4 address
// of an interface that is up and not the loopback ("127.0.0.1" when there is
// none), and the host name cut to 15 characters.
QString IPLocal();
QString NomeEstacao();

// A colour written as the platform's number, blue-green-red from the high
// byte down: "$00F0F1D7" (hexadecimal) or "14608359" (decimal). An empty or
// malformed text gives an invalid QColor.
QColor CorDelphi(const QString &texto);
QColor CorDelphi(quint32 valor);

// Sets a property of a component from its text. The text is converted by
// the property's type: integers, characters (first one), enumerations and
// flags (by key name, any case), bool ("True"/"False"), floating point (process
// decimal separator), texts, QVariant and 64-bit integers. "Color" on a widget
// is the background of its entry area (palette base): a colour number as for
// CorDelphi, or "clWindow" for the style's normal window colour.
enum class ResultadoPropriedade {
    Definida,
    NaoAchada,          // no such property, or it cannot be written
    TipoNaoSuportado,   // a type this program does not convert to
    ValorInvalido,      // the text does not convert to the property's type
};
ResultadoPropriedade AplicaPropriedade(QObject *componente, const QString &propriedade, const QString &valor);

// AplicaPropriedade, telling the user what went wrong: "Propriedade não achada",
// "Este tipo não é suportado por este programa", or the value that does not fit.
void DefinePropriedade(QObject *componente, const QString &propriedade, const QString &valor);
