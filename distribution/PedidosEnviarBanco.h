#pragma once

#include "distribution/PeriodoPedidos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TDMP;

namespace platform {
class Connection;
}

// The statements of a distribution's choices: the offer candidates of a
// period, the associates to serve, and their marks SIT (1 = take, 0 = leave
// out). Both tables belong to the session alone. They run on the data
// module's work queries and throw platform::DbError when the server refuses.

// Whether the offer has any item.
bool PedidoTemItens(TDMP &dmp, int nroPed);

// Whether the offer needs no re-send: logged for all, or for every
// associate but this installation (`proprio`).
bool PedidoEnviadoATodos(TDMP &dmp, int nroPed, int proprio);

// The candidate offers of a period run.
QString TabelaCandidatosEnvio();
// Fills the candidate table afresh with the unsent offers of the period that
// give lines, one row each, all marked; no period means every date.
void CriaCandidatosEnvio(TDMP &dmp, std::optional<PeriodoPedidos> periodo, const QDate &hoje);
// How many, and which (by number), candidates are marked.
int ContaCandidatosMarcados(TDMP &dmp);
QList<int> CandidatosMarcados(TDMP &dmp);
// The candidates as their selection grid reads them.
QString SqlCandidatosEnvio();

// The associates a run may serve.
QString TabelaAssociadosEnvio();
// Fills the associates table afresh, all unmarked: every associate, or for
// an offer already logged (a re-send) only those without a row. Gives
// whether it is a re-send.
bool CriaAssociadosEnvio(TDMP &dmp, int nroPed);
// The associates as their selection grid reads them.
QString SqlAssociadosEnvio();
// The chosen codes in code order: every listed one (`todos`), or the marked
// ones but this installation (`proprio`).
QList<int> AssociadosEscolhidos(TDMP &dmp, bool todos, int proprio);

// A mark of the table `tabela` (candidates or associates), whose key column
// is `chave`: one row's, or every row's.
void MarcaLinhaEnvio(TDMP &dmp, const QString &tabela, const QString &chave, qint64 valor, int sit);
void MarcaTodasEnvio(TDMP &dmp, const QString &tabela, int sit);

// Drops a session table; a lost connection took it with it already.
void DescartaTabelaEnvio(platform::Connection &conexao, const QString &tabela) noexcept;
