/*
 * Helpers shared by the forms: checks and conversions of typed text, fixed-width padding for the
 * listings, the workstation's address and name, colours in the platform's number form, and setting
 * a named property of any QObject from text. AplicaPropriedade looks a property up by exact name
 * and then in any case. It converts the text with converteValor according to the property's meta
 * type and writes it. DefinePropriedade wraps it and shows one message box per kind of failure.
 * Floating-point text always goes through textoParaDouble and so follows the process locale.
 */
#include "foundation/UFuncoes1.h"

#include "platform/DateText.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMetaProperty>
#include <QNetworkInterface>
#include <QPalette>
#include <QSysInfo>
#include <QWidget>

#include <cmath>

namespace {

// Numbers typed by the users follow the process locale (pt_BR: "1234,5").
// Thousands separators are refused, so "1.5" is not silently read as 15.
bool textoParaDouble(const QString &texto, double *valor)
{
    QLocale local;
    local.setNumberOptions(local.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = local.toDouble(texto.trimmed(), &ok);
    // Text that converts but is not finite is refused too, so callers only ever receive a real
    // number.
    if (!ok || !std::isfinite(v))
        return false;
    *valor = v;
    return true;
}

void mostraMensagem(const QString &texto)
{
    // The box is parented to the active window (none when no window is active) and titled with the
    // application's display name.
    QMessageBox::information(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), texto);
}

}   // namespace

bool ValidaValor(const QString &texto, const QString &modo)
{
    const QString t = texto.trimmed();
    // Blank or whitespace-only text fails in every mode, before the mode is looked at.
    if (t.isEmpty())
        return false;
    bool ok = false;
    if (modo == u"N") {
        // Base 10 with an optional sign: "-12" passes, while "12,0", "1e3" and anything outside
        // the int range fail.
        t.toInt(&ok, 10);
        return ok;
    }
    if (modo == u"F") {
        double v = 0;
        return textoParaDouble(t, &v);
    }
    if (modo == u"D")
        return platform::parseDate(t).isValid();
    if (modo == u"T")
        return platform::parseTime(t).isValid();
    return false;
}

QString FormataTexto(const QString &texto, int maiusculas, int largura)
{
    QString r = texto;
    // Only ASCII letters change: "ação" with 1 becomes "AçãO".
    if (maiusculas == 1) {
        for (QChar &c : r) {
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - (u'a' - u'A'));
        }
    }
    if (largura > 0) {
        // "abc" at width 5 becomes "abc  "; "abcdef" at width 4 becomes "abcd".
        if (r.size() < largura)
            r += QString(largura - r.size(), u' ');
        else
            r.truncate(largura);
    }
    return r;
}

QString CompletaTexto(const QString &texto, QChar caractere, int largura, int lado)
{
    // CompletaTexto("42", '0', 5, 2) gives "00042". A text already at the width or longer is
    // returned whole and is never cut.
    if (largura <= 0 || texto.size() >= largura || (lado != 1 && lado != 2))
        return texto;
    const QString enchimento(largura - texto.size(), caractere);
    return lado == 1 ? texto + enchimento : enchimento + texto;
}

QString AlinhaDireita(const QString &texto, int largura)
{
    // Unlike CompletaTexto, a longer text is cut: ("12345", 3) gives "123", while ("7", 3) gives "
    // 7".
    if (largura <= 0)
        return QString();
    if (texto.size() >= largura)
        return texto.left(largura);
    return QString(largura - texto.size(), u' ') + texto;
}

QString IPLocal()
{
    // A name lookup of the host gives 127.0.1.1 on Debian, so the interfaces
    // are asked directly.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        // Interfaces are taken in the order Qt lists them, and the first IPv4 entry that is not a
        // loopback wins; IPv6 addresses are skipped.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entradas = iface.addressEntries();
        for (const QNetworkAddressEntry &e : entradas) {
            const QHostAddress ip = e.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString NomeEstacao() { return QSysInfo::machineHostName().left(15); }

// The low byte is red, the next green, the third blue: "$00F0F1D7" gives red 0xD7, green 0xF1 and
// blue 0xF0.
QColor CorDelphi(quint32 valor) { return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF)); }

QColor CorDelphi(const QString &texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    qint64 v = 0;
    // A leading "$" means hexadecimal; anything else is read as decimal.
    if (t.startsWith(u'$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Only plain colours: the high byte, when set, names a system colour.
    if (!ok || t.size() < 2 || v < 0 || v > 0xFFFFFF)
        return QColor();
    return CorDelphi(quint32(v));
}

namespace {

bool textoParaBool(const QString &texto, bool *valor)
{
    // Only the words True and False are accepted, in any case and with surrounding blanks; "1" or
    // "yes" fail.
    if (texto.trimmed().compare(u"True", Qt::CaseInsensitive) == 0)
        *valor = true;
    else if (texto.trimmed().compare(u"False", Qt::CaseInsensitive) == 0)
        *valor = false;
    else
        return false;
    return true;
}

bool textoParaEnum(const QMetaEnum &enumerador, const QString &texto, int *valor)
{
    const QString t = texto.trimmed();
    // Flags are ORed: "AlignLeft|AlignTop" gives both values together. One unknown key fails the
    // whole text, and "|" alone gives no keys and fails.
    if (enumerador.isFlag()) {
        // "AlignLeft|AlignTop": every key must be known.
        int total = 0;
        const QStringList chaves = t.split(u'|', Qt::SkipEmptyParts);
        if (chaves.isEmpty())
            return false;
        for (const QString &chave : chaves) {
            int v = 0;
            bool achou = false;
            for (int i = 0; i < enumerador.keyCount(); ++i) {
                if (chave.trimmed().compare(QLatin1String(enumerador.key(i)), Qt::CaseInsensitive) == 0) {
                    v = enumerador.value(i);
                    achou = true;
                    break;
                }
            }
            if (!achou)
                return false;
            total |= v;
        }
        *valor = total;
        return true;
    }
    // For a plain enumeration a single key is matched in any case, and the first matching key
    // wins.
    for (int i = 0; i < enumerador.keyCount(); ++i) {
        if (t.compare(QLatin1String(enumerador.key(i)), Qt::CaseInsensitive) == 0) {
            *valor = enumerador.value(i);
            return true;
        }
    }
    return false;
}

// The property's text turned into its type; an invalid QVariant when the
// text does not fit, and `suportado` false for a type this program skips.
QVariant converteValor(const QMetaProperty &prop, const QString &texto, bool *suportado)
{
    *suportado = true;
    bool ok = false;
    if (prop.isEnumType()) {
        int v = 0;
        if (!textoParaEnum(prop.enumerator(), texto, &v))
            return {};
        return v;
    }
    switch (prop.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long: {
        // Short and Long are also read through toInt.
        const int v = texto.trimmed().toInt(&ok, 10);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong: {
        const uint v = texto.trimmed().toUInt(&ok, 10);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::LongLong: {
        const qlonglong v = texto.trimmed().toLongLong(&ok, 10);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::ULongLong: {
        const qulonglong v = texto.trimmed().toULongLong(&ok, 10);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::QChar:
        // Only the first character is kept: "Xyz" gives 'X', and empty text is invalid.
        return texto.isEmpty() ? QVariant() : QVariant(texto.at(0));
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        // Only the first character is taken, and only when it is ASCII: "é" gives an invalid
        // value.
        if (texto.isEmpty() || texto.at(0).unicode() > 0x7F)
            return {};
        return QVariant::fromValue(char(texto.at(0).toLatin1()));
    }
    case QMetaType::Bool: {
        bool v = false;
        return textoParaBool(texto, &v) ? QVariant(v) : QVariant();
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        double v = 0;
        return textoParaDouble(texto, &v) ? QVariant(v) : QVariant();
    }
    case QMetaType::QString:
        return texto;
    case QMetaType::QByteArray:
        // A byte-array property receives the UTF-8 bytes of the text.
        return texto.toUtf8();
    case QMetaType::QVariant:
        return QVariant(texto);
    default:
        *suportado = false;
        return {};
    }
}

ResultadoPropriedade aplicaCor(QWidget *widget, const QString &valor)
{
    QColor cor;
    // "clWindow" is the only named colour; it takes the Base colour the application palette gives
    // this widget. Any other text goes through CorDelphi.
    if (valor.trimmed().compare(u"clWindow", Qt::CaseInsensitive) == 0)
        cor = QApplication::palette(widget).color(QPalette::Base);
    else
        cor = CorDelphi(valor);
    if (!cor.isValid())
        return ResultadoPropriedade::ValorInvalido;
    // Only the Base role changes; the widget's other palette colours stay as they were.
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::Base, cor);
    widget->setPalette(paleta);
    return ResultadoPropriedade::Definida;
}

}   // namespace

ResultadoPropriedade AplicaPropriedade(QObject *componente, const QString &propriedade, const QString &valor)
{
    if (!componente || propriedade.trimmed().isEmpty())
        return ResultadoPropriedade::NaoAchada;

    const QMetaObject *meta = componente->metaObject();
    // The exact name is tried first; indexOfProperty needs it as Latin-1 bytes.
    int indice = meta->indexOfProperty(propriedade.toLatin1().constData());
    if (indice < 0) {
        // Property names are matched regardless of case, as the forms write them.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            if (propriedade.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0) {
                indice = i;
                break;
            }
        }
    }
    if (indice < 0) {
        auto *widget = qobject_cast<QWidget *>(componente);
        // With no property by that name, "Color" on a widget is still handled, through its
        // palette.
        if (widget && propriedade.compare(u"Color", Qt::CaseInsensitive) == 0)
            return aplicaCor(widget, valor);
        return ResultadoPropriedade::NaoAchada;
    }

    const QMetaProperty prop = meta->property(indice);
    // A read-only property is reported as NaoAchada, the same as a missing one.
    if (!prop.isWritable())
        return ResultadoPropriedade::NaoAchada;
    bool suportado = true;
    const QVariant convertido = converteValor(prop, valor, &suportado);
    if (!suportado)
        return ResultadoPropriedade::TipoNaoSuportado;
    // A failed conversion and a write the property refuses both give ValorInvalido.
    if (!convertido.isValid() || !prop.write(componente, convertido))
        return ResultadoPropriedade::ValorInvalido;
    return ResultadoPropriedade::Definida;
}

void DefinePropriedade(QObject *componente, const QString &propriedade, const QString &valor)
{
    // Each result maps to one message, and Definida shows nothing.
    switch (AplicaPropriedade(componente, propriedade, valor)) {
    case ResultadoPropriedade::Definida:
        break;
    case ResultadoPropriedade::NaoAchada:
        mostraMensagem(QStringLiteral("Propriedade não achada"));
        break;
    case ResultadoPropriedade::TipoNaoSuportado:
        mostraMensagem(QStringLiteral("Este tipo não é suportado por este programa"));
        break;
    case ResultadoPropriedade::ValorInvalido:
        mostraMensagem(QStringLiteral("\"%1\" não é um valor válido para a propriedade %2").arg(valor, propriedade));
        break;
    }
}
