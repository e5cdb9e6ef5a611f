#pragma once

#include "troca/ChavesTroca.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the associates window says about a store's exchange key.

// The line under the buttons: the registered key's fingerprint and when it
// was registered, or that there is none.
QString TextoChaveAssociado(const std::optional<ChaveRegistrada> &registrada);

// The question before a key is registered: the fingerprint to compare with
// the store by phone, and the key it replaces when there is one.
QString PerguntaRegistroChave(int codigo, const QString &nome, const QByteArray &nova, const std::optional<ChaveRegistrada> &atual);
