#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// An ini file in the form QSettings reads, written whole through a checked
// write instead of QSettings::sync(), which reports success on a file a
// full disk cut short. Keys are "Grupo/Nome" as QSettings names them.
class ArquivoIni {
public:
    // The entries a file holds; none when it is missing. False when the file
    // exists but cannot be read as an ini file.
    bool le(const QString &caminho, QString *erro);

    bool contem(const QString &chave) const { return entradas_.contains(chave); }
    QString valor(const QString &chave) const { return entradas_.value(chave).toString(); }
    void define(const QString &chave, const QString &valor) { entradas_.insert(chave, valor); }

    QByteArray texto() const;
    // Replaces the file, readable and writable by its owner only from the
    // first byte; a failure leaves the old file as it was.
    bool grava(const QString &caminho, QString *erro) const;

private:
    QMap<QString, QVariant> entradas_;   // QString, or QStringList for a list
};
