/*
 * Reads and writes the usuarios table through the data module's single query object ZeosQuery1,
 * which each function closes before setting its own SQL. None of these functions may therefore run
 * while another user of that query has it open. A new user gets the next code, retried when that
 * key is already taken. A new password is checked against the rules before anything is stored.
 */
#include "shell/Usuarios.h"

#include "foundation/SenhaUsuario.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"

QVector<Usuario> ListaCadastroUsuarios(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from usuarios Order By NICK"));
    q.open();
    QVector<Usuario> lista;
    for (; !q.eof(); q.next()) {
        Usuario u{static_cast<int>(q.field(QStringLiteral("CODIGO")).asInteger()), q.field(QStringLiteral("NICK")).asString(),
                  q.field(QStringLiteral("SENHA")).asString()};
        // The stored password and its TROCASENHA flag decide whether the user is still under the
        // old rule.
        u.regraAntiga = SenhaRegraAntiga(u.senha, q.field(QStringLiteral("TROCASENHA")).asString());
        lista.push_back(u);
    }
    q.close();
    return lista;
}

bool NickCadastrado(TDMP &dmp, const QString &nick)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from usuarios Where NICK=:Nick"));
    q.param(QStringLiteral("Nick")).setText(nick);
    q.open();
    const bool achou = !q.isEmpty();
    q.close();
    return achou;
}

int IncluiUsuario(TDMP &dmp, const QString &nick, const QString &senhaHash)
{
    platform::Query &q = dmp.ZeosQuery1;
    // Each attempt rechecks the nick first, so a nick taken by another station in the meantime
    // yields 0 instead of another retry.
    for (int tentativa = 0; tentativa < 5; ++tentativa) {
        if (NickCadastrado(dmp, nick))
            return 0;
        q.close();
        // COALESCE makes the first code 1 on an empty table; with codes up to 7 the next code is
        // 8.
        q.setSql(QStringLiteral("Select COALESCE(MAX(CODIGO), 0) + 1 from usuarios"));
        q.open();
        const int codigo = static_cast<int>(q.value().asInteger());
        q.close();
        try {
            platform::Transaction unidade(dmp.ZeosConnection);
            q.setSql(QStringLiteral("Insert Into usuarios (CODIGO, NICK, SENHA, TROCASENHA) Values (:Codigo, :Nick, :Senha, \"N\")"));
            q.param(QStringLiteral("Codigo")).setInteger(codigo);
            q.param(QStringLiteral("Nick")).setText(nick);
            q.param(QStringLiteral("Senha")).setText(senhaHash);
            q.execSql();
            unidade.commit();
            return codigo;
        } catch (const platform::DbError &e) {
            // Refused whole: nothing was written, so asking again is safe.
            if (!e.isDuplicateKey())
                throw;
        }
    }
    // Reached after five duplicate-key refusals in a row.
    throw platform::DbError(QStringLiteral("Não foi possível obter um código livre para o novo usuário. Tente novamente."));
}

void GravaSenhaUsuario(TDMP &dmp, int codigo, const QString &senhaHash)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Update usuarios set SENHA=:Senha, TROCASENHA=\"N\" where CODIGO=:Codigo"));
    q.param(QStringLiteral("Senha")).setText(senhaHash);
    q.param(QStringLiteral("Codigo")).setInteger(codigo);
    q.execSql();
}

QString ConfereNovaSenha(const QString &senha, const QString &confirma, CampoSenha *campo)
{
    // campo is written on every path, so it must not be null.
    const auto falha = [campo](CampoSenha c, const QString &texto) {
        *campo = c;
        return texto;
    };
    if (senha.isEmpty())
        return falha(CampoSenha::Senha, QStringLiteral("Digite uma Nova Senha!"));
    // The checks run in order: "abc" against "abd" reports the confirmation field before any rule
    // is tested.
    if (senha != confirma)
        return falha(CampoSenha::Confirma, QStringLiteral("A Senha e a Confirmação de senha devem ser iguais!"));
    if (const QString regra = RegraSenhaQuebrada(senha); !regra.isEmpty())
        return falha(CampoSenha::Senha, regra);
    *campo = CampoSenha::Nenhum;
    return {};
}
