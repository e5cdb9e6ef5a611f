/*
 * Keeps an ini file's entries in a map and writes them back in the text QSettings reads. le loads
 * every key through QSettings; texto groups the keys by the part before the first slash and
 * escapes names and values; grava writes that text through writeFileSafely. A value is kept either
 * as a string list or as text, so whatever type QSettings reads becomes a string.
 */
#include "foundation/ArquivoIni.h"

#include "platform/file/SafeFile.h"

#include <QFile>
#include <QSettings>

namespace {

bool digitoHex(QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Always quoted: blanks at the ends, ",", ";" and "=" then need no care.
QByteArray valorIni(const QString &valor)
{
    QByteArray out = "\"";
    // QSettings reads a leading "@" as a type mark; "@@" stands for "@".
    if (valor.startsWith(u'@'))
        out += '@';
    bool hexAntes = false;
    for (const QChar c : valor) {
        // The characters \x01 then 'a' are written as \x1 followed by \x61, because a literal a
        // right after \x1 would be read as part of that escape.
        if (hexAntes && digitoHex(c)) {
            // A hex escape reads every hex digit that follows it.
            out += "\\x" + QByteArray::number(c.unicode(), 16);
            continue;
        }
        hexAntes = false;
        switch (c.unicode()) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Other control characters, DEL among them, are hex-escaped; every other character
            // goes out as UTF-8.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                out += "\\x" + QByteArray::number(c.unicode(), 16);
                hexAntes = true;
            } else {
                out += QString(c).toUtf8();
            }
        }
    }
    return out + '"';
}

QByteArray nomeIni(const QString &nome)
{
    QByteArray out;
    for (const QChar c : nome) {
        const char16_t u = c.unicode();
        // Letters, digits and _ - . / are kept as they are. Other characters become percent codes
        // in upper-case hex: a space becomes %20 and é becomes %E9, while characters beyond
        // Latin-1 take %U and four digits.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.' || u == '/')
            out += static_cast<char>(u);
        else if (u < 0x100)
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

}   // namespace

bool ArquivoIni::le(const QString &caminho, QString *erro)
{
    entradas_.clear();
    // A missing file is not an error: the map stays empty, and a later grava creates the file.
    if (!QFile::exists(caminho))
        return true;
    QSettings ini(caminho, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        if (erro)
            *erro = QStringLiteral("O arquivo %1 não pôde ser lido: %2.")
                        .arg(caminho, ini.status() == QSettings::AccessError ? QStringLiteral("sem permissão de leitura")
                                                                             : QStringLiteral("não está no formato esperado"));
        return false;
    }
    for (const QString &chave : ini.allKeys()) {
        const QVariant v = ini.value(chave);
        // Anything other than a string list is kept as its text, so texto writes it as one quoted
        // string.
        entradas_.insert(chave, v.typeId() == QMetaType::QStringList ? v : QVariant(v.toString()));
    }
    return true;
}

QByteArray ArquivoIni::texto() const
{
    // Keys without a group belong to QSettings' [General].
    QMap<QString, QList<std::pair<QString, QVariant>>> grupos;
    for (auto it = entradas_.cbegin(); it != entradas_.cend(); ++it) {
        // Only the first slash separates the group; the rest, later slashes included, is the name.
        const qsizetype barra = it.key().indexOf(u'/');
        if (barra < 0)
            grupos[QStringLiteral("General")].append({it.key(), it.value()});
        else
            grupos[it.key().left(barra)].append({it.key().mid(barra + 1), it.value()});
    }
    QByteArray out;
    for (auto g = grupos.cbegin(); g != grupos.cend(); ++g) {
        // Groups are separated by a blank line and come in the map's key order, so [General] sits
        // among them alphabetically.
        if (!out.isEmpty())
            out += '\n';
        out += '[' + nomeIni(g.key()) + "]\n";
        for (const auto &[nome, valor] : g.value()) {
            out += nomeIni(nome) + '=';
            // A one-item list is written as that item alone, and an empty list as "".
            if (valor.typeId() == QMetaType::QStringList && valor.toStringList().size() > 1) {
                QByteArrayList itens;
                for (const QString &item : valor.toStringList())
                    itens << valorIni(item);
                out += itens.join(", ");
            } else {
                out += valorIni(valor.typeId() == QMetaType::QStringList ? valor.toStringList().value(0) : valor.toString());
            }
            out += '\n';
        }
    }
    return out;
}

bool ArquivoIni::grava(const QString &caminho, QString *erro) const
{
    // The keys in it decipher every password of the installation.
    return platform::writeFileSafely(caminho, texto(), erro, platform::SafeFile::Access::OwnerOnly);
}
