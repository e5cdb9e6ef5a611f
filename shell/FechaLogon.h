#pragma once

class TDMP;

// Closes the connection log row `codLogon`: the exit date and time from the
// database server, no longer connected. Throws platform::DbError.
void FechaLogon(TDMP &dmp, int codLogon);
