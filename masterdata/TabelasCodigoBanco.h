#pragma once

class TDMP;

// The code tables (auxent, auxpgt, auxtpg, auxree, gentri, genred).

// Whether the payment condition `codigo` carries a term in days (its PRAZO
// is "S"); a code that is not in auxpgt carries none.
bool CondicaoComPrazo(TDMP &dmp, long long codigo);
