#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The time page: the date and hour that stamp offers and decide deadlines.

struct HoraServidor {
    QDate data;
    QTime hora;
    QString dataTexto() const;   // "dd/mm/yy"
    QString horaTexto() const;   // "hh:mm:ss"
};

// The date after "***Data:" ("dd/mm/yy") and the time after "***Hora:"
// ("hh:mm:ss" and a flag). The flag "S" marks daylight-saving time: one hour
// is taken off, moving the date back when that crosses midnight. Nothing
// when a marker is missing or its text is no date or time.
std::optional<HoraServidor> InterpretaPaginaHora(const QByteArray &pagina);

// Fetches the time page (no cache answers for it) and reads it; nothing when
// the page cannot be fetched or read, the reason in `erro`.
std::optional<HoraServidor> LeHoraServidor(const QString &url, QString *erro);
