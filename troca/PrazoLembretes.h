#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The reminders before an offer's deadline: how many hours before it each
// one goes (genpar LEMBRETES, "24;2"), and which of them is due now.

// The longest lead time a reminder may have: a month.
inline constexpr int kAntecedenciaMaxima = 720;

// The lead times of a LEMBRETES text: whole hours from 1 to 720 separated by
// ";", blanks around them allowed; largest first, each once. An empty text
// means no reminders (an empty list). Nothing when the text has another form.
std::optional<QList<int>> LeAntecedencias(const QString &texto);

// The reminder due at `agora` for a deadline: the smallest lead time whose
// window [prazo - horas, prazo) holds `agora`. A store first reached inside
// the 2-hour window gets that one only, never a missed 24-hour one late.
// Nothing before every window and from the deadline on.
std::optional<int> AntecedenciaDevida(const QDateTime &prazo, const QDateTime &agora, const QList<int> &antecedencias);
