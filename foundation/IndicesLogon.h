#pragma once

class TDMP;

// The indexes of the connection log that the start sequence and the login
// search by (this station's open session, any open session, the user's open
// session): added where missing, so that neither
// slows down as the log grows over the years. Tests run on ZeosQuery1,
// changes on ZeosQuery2; throws platform::DbError.
void CriaIndicesLogon(TDMP &dmp);
