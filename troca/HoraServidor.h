#pragma once

#include "platform/net/FtpSession.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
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

// Its users wait for it with a window open: a page that has not answered
// in this many seconds counts as unreachable.
inline constexpr long LimiteHoraServidor = 5;
platform::NetLimits LimitesHoraServidor(long segundos = LimiteHoraServidor);

// Fetches the time page (no cache answers for it) and reads it; nothing when
// the page cannot be fetched or read, the reason in `erro`.
std::optional<HoraServidor> LeHoraServidor(const QString &url, QString *erro, const platform::NetLimits &limites = LimitesHoraServidor());

struct RespostaHora {
    std::optional<HoraServidor> hora;
    QString erro;   // why there is no hour
};

// LeHoraServidor on a thread of its own, so that the window goes on. The
// future is finished within the limits; cancelling it only drops the answer.
QFuture<RespostaHora> LeHoraServidorAssincrono(const QString &url, const platform::NetLimits &limites = LimitesHoraServidor());
