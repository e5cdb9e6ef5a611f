#pragma once

#include "foundation/UDMPrincipal.h"

#include <QString>
#include <QStringList>

// The connection log and the workstations: what the start sequence, the
// login and every way out of a session do with `estacoes` and `logon`.

// Finds this workstation in `estacoes` by name and address, registering it
// when new, and sets Sessao.CodEstacao.
int RegistraEstacao(TDMP &dmp, const QString &nomeEstacao, const QString &ip);

// Closes a session this workstation left marked connected (a crash or a
// power loss), unless the station allows several sessions.
void FechaSessaoPendente(TDMP &dmp);

// Closes the current session's `logon` row; nothing when not "ON-LINE".
void RegistraSaida(TDMP &dmp);

// Temporary tables are "auxrel", "gratmp" or "pedtmp" followed by at least
// one more character.
bool EhTabelaTemporaria(const QString &nome);

// Drops every temporary table when nobody is connected anywhere; returns the
// tables dropped.
QStringList RemoveTabelasTemporarias(TDMP &dmp);

// The nicks the login offers: "VEXA" first, then the others by nick.
QStringList ListaUsuarios(TDMP &dmp);

struct TentativaLogin {
    enum class Resultado { Ok, UsuarioInexistente, SenhaIncorreta };
    Resultado resultado = Resultado::UsuarioInexistente;
    int codigo = 0;   // usuarios.CODIGO when the nick exists
    QString nick;
    bool jaOnline = false;     // the user already has a session marked connected
    bool trocaSenha = false;   // the password follows the old capitals-only rule: ask for a new one
};

// Checks nick and password. A password of the old rule is compared
// upper-cased, as its field typed it; a row still holding the legacy cipher
// is rewritten as a hash once the password matched, still marked for change.
TentativaLogin ConfereLogin(TDMP &dmp, const QString &nick, const QString &senha);

// Writes the new `logon` row for the user and starts the session:
// CodUsuario, NickUsuario, CodLogon, StatusConexao "ON-LINE", LoginOK.
void AbreSessao(TDMP &dmp, const TentativaLogin &login);
