#pragma once

#include "troca/LinhasOferta.h"

#include <QString>
#include <QtGlobal>

// The figures of an offer, checked where they are typed: each check gives
// the message for the user, empty when the value may be stored. Only the
// range is checked here; whether a text is a number at all the forms ask
// first, with their own messages.

// The largest quantity or exchange a store may ask for: the one the central
// accepts in a received confirmation.
inline constexpr double kQuantidadeMaxima = kQuantidadeMaximaLinha;

// A cost or suggested sale price (`campo` is its caption, "Custo" or
// "Sug. Venda"): not negative.
QString ConferePreco(const QString &campo, double valor);

// The leaflet dates as typed ("dd/mm/yy"): the last day not before the first.
QString ConfereDatasEncarte(const QString &inicial, const QString &final);

// A quantity or exchange (`campo`: "Quantidade" or "Troca") typed for
// `produto` (code and description): from 0 to kQuantidadeMaxima.
QString ConfereQuantidade(const QString &campo, double valor, const QString &produto);

// A product as the messages name it: "123 - ARROZ TIPO 1 5KG".
QString IdentificaProduto(qint64 codigo, const QString &descricao);
