#pragma once

#include "troca/CorrecaoCentral.h"
#include "troca/NomesTroca.h"

#include <QString>

class TDMP;

// A store takes the central's correction of its confirmation of one offer.

enum class DecisaoCorrecao {
    Carrega,    // newer than what the store holds: load it
    Superada,   // this version or a later one was loaded: nothing to load, only to log and remove
};
DecisaoCorrecao DecideCorrecao(TDMP &dmp, const NomeCorrecaoLido &nome);

// Loads a checked correction file (`caminho`, lines ending in a plain line
// feed; empty for a confirmation the central deleted) into the store's
// pedconf rows of the offer, within the caller's unit of work: the offer's
// products take the central's quantity and exchange (0 for a product no
// longer in it), a product the central added to the confirmation is added
// to the offer, and each product whose quantity changed keeps the quantity
// the store had sent, for the note (a product back at that quantity loses
// its note). Gives the reason of a refusal, or an empty text; a refusal
// leaves the caller's unit of work to be undone.
QString CarregaCorrecao(TDMP &dmp, const QString &caminho, const NomeCorrecaoLido &nome);
