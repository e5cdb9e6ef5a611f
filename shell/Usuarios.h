#pragma once

#include <QString>
#include <QVector>

class TDMP;

// The users of an installation without a window: the list, a new user and a
// new password. Passwords reach these functions already hashed.
struct Usuario {
    int codigo = 0;
    QString nick;
    QString senha;              // as stored: a hash, or legacy cipher text
    bool regraAntiga = false;   // set under the capitals-only rule: compared upper-cased, to be changed
};

QVector<Usuario> ListaCadastroUsuarios(TDMP &dmp);

bool NickCadastrado(TDMP &dmp, const QString &nick);

// Adds a user with the next free code. Another station may take that code
// between the read and the insert: the unique key refuses the row and the
// next code is tried. Returns the code given, or 0 when the nick is taken.
int IncluiUsuario(TDMP &dmp, const QString &nick, const QString &senhaHash);

// A password chosen under the current rules: its owner is no longer asked
// for a new one.
void GravaSenhaUsuario(TDMP &dmp, int codigo, const QString &senhaHash);

// Which field a refused password concerns.
enum class CampoSenha { Nenhum, Senha, Confirma };

// The password rules (RegraSenhaQuebrada), typed twice alike. Gives the
// message of the first rule broken, or an empty text.
QString ConfereNovaSenha(const QString &senha, const QString &confirma, CampoSenha *campo);
