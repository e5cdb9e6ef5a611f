/*
 * Keeps `estacoes` and `logon` in step with this workstation's session through the data module's
 * two shared queries, ZeosQuery1 and ZeosQuery2. RegistraEstacao must run first, because
 * FechaSessaoPendente and AbreSessao read the Sessao.CodEstacao it sets. ConfereLogin comes before
 * AbreSessao, which takes its result, and RegistraSaida closes what AbreSessao opened. New keys
 * for both tables come from one read-highest-then-insert helper that retries collisions.
 */
#include "shell/SessaoUsuario.h"

#include "platform/db/SqlName.h"
#include "shell/FechaLogon.h"

#include "foundation/Cifras.h"
#include "foundation/SenhaUsuario.h"

namespace {

// Keys are the highest + 1, read just before the insert. Two workstations
// doing it at the same instant collide on the primary key; the loser reads
// the new highest and tries again instead of failing the login.
template <typename Insert>
int insertWithNextKey(platform::Query &read, const QString &maxSql, Insert insert)
{
    // At most five tries: attempts 0 to 3 retry on a duplicate key, and attempt 4 rethrows it; any
    // other database error is rethrown at once.
    for (int attempt = 0;; ++attempt) {
        read.close();
        read.setSql(maxSql);
        read.open();
        // COALESCE turns an empty table into 0, so the first key is 1; with a highest COD of 7 the
        // insert tries 8.
        const int key = static_cast<int>(read.value().asInteger()) + 1;
        try {
            insert(key);
            return key;
        } catch (const platform::DbError &e) {
            if (!e.isDuplicateKey() || attempt >= 4)
                throw;
        }
    }
}

}   // namespace

int RegistraEstacao(TDMP &dmp, const QString &nomeEstacao, const QString &ip)
{
    auto &q1 = dmp.ZeosQuery1;
    auto find = [&] {
        q1.close();
        q1.setSql(QStringLiteral("Select * from estacoes where ESTACAO=:Estacao and IP=:Ip"));
        q1.param(QStringLiteral("Estacao")).setText(nomeEstacao);
        q1.param(QStringLiteral("Ip")).setText(ip);
        q1.open();
    };
    find();
    if (q1.isEmpty()) {
        insertWithNextKey(q1, QStringLiteral("Select COALESCE(MAX(COD), 0) from estacoes"), [&](int cod) {
            auto &q2 = dmp.ZeosQuery2;
            q2.close();
            q2.setSql(QStringLiteral("INSERT INTO estacoes (COD, ESTACAO, IP, MULTIPLOS) VALUES (:COD, :ESTACAO, :IP, :MULTIPLOS)"));
            q2.param(QStringLiteral("COD")).setInteger(cod);
            q2.param(QStringLiteral("ESTACAO")).setText(nomeEstacao);
            q2.param(QStringLiteral("IP")).setText(ip);
            q2.param(QStringLiteral("MULTIPLOS")).setText(QStringLiteral("N"));
            q2.execSql();
        });
        // Looked up again because the key helper reads the highest COD into this same query,
        // replacing the lookup's result.
        find();
    }
    // Read from the row found, so an existing station keeps its code and a new one gets the code
    // just inserted.
    dmp.Sessao.CodEstacao = static_cast<int>(q1.field(QStringLiteral("COD")).asInteger());
    return dmp.Sessao.CodEstacao;
}

void FechaSessaoPendente(TDMP &dmp)
{
    auto &q1 = dmp.ZeosQuery1;
    q1.close();
    q1.setSql(QStringLiteral("Select * from estacoes where COD=:CodEstacao"));
    q1.param(QStringLiteral("CodEstacao")).setInteger(dmp.Sessao.CodEstacao);
    q1.open();
    // A station with no row in `estacoes` counts as not allowing several sessions.
    const bool multiplos = !q1.isEmpty() && q1.field(QStringLiteral("MULTIPLOS")).asString() == QLatin1String("S");

    auto &q2 = dmp.ZeosQuery2;
    q2.close();
    q2.setSql(QStringLiteral("Select * from logon where CODESTACAO=:CodEstacao and CONECTADO=\"S\""));
    q2.param(QStringLiteral("CodEstacao")).setInteger(dmp.Sessao.CodEstacao);
    q2.open();
    if (multiplos || q2.isEmpty())
        return;
    // Only the first connected row found is closed.
    FechaLogon(dmp, static_cast<int>(q2.field(QStringLiteral("CODLOGON")).asInteger()));
}

void RegistraSaida(TDMP &dmp)
{
    // A second call, or a call before login, does nothing, since the status becomes OFF-LINE once
    // the row is closed.
    if (dmp.Sessao.StatusConexao != QLatin1String("ON-LINE"))
        return;
    FechaLogon(dmp, dmp.Sessao.CodLogon);
    dmp.Sessao.StatusConexao = QStringLiteral("OFF-LINE");
}

bool EhTabelaTemporaria(const QString &nome)
{
    // Six-character prefixes plus the length test: "auxrel" alone is kept, "auxrel1" is dropped.
    return nome.size() >= 7 && (nome.startsWith(QLatin1String("auxrel")) || nome.startsWith(QLatin1String("gratmp")) ||
                                nome.startsWith(QLatin1String("pedtmp")));
}

QStringList RemoveTabelasTemporarias(TDMP &dmp)
{
    auto &q1 = dmp.ZeosQuery1;
    q1.close();
    q1.setSql(QStringLiteral("Select COUNT(*) from logon where CONECTADO=\"S\""));
    q1.open();
    // Any session marked connected on any station may still use its temporary tables, so none is
    // dropped then.
    if (q1.value().asInteger() > 0)
        return {};
    q1.close();
    q1.setSql(QStringLiteral("SHOW TABLES"));
    q1.open();
    QStringList dropped;
    for (; !q1.eof(); q1.next()) {
        const QString nome = q1.value().asString();
        if (!EhTabelaTemporaria(nome))
            continue;
        dmp.ZeosQuery2.close();
        // The name comes from the server's table list and is quoted as an identifier before it
        // goes into the statement.
        dmp.ZeosQuery2.setSql(QStringLiteral("DROP TABLE ") + platform::quoteIdentifier(nome));
        dmp.ZeosQuery2.execSql();
        dropped << nome;
    }
    return dropped;
}

QStringList ListaUsuarios(TDMP &dmp)
{
    // Put first by hand and excluded from the query, so it appears once even when it also has a
    // row.
    QStringList nicks{QStringLiteral("VEXA")};
    auto &q1 = dmp.ZeosQuery1;
    q1.close();
    q1.setSql(QStringLiteral("Select NICK from usuarios Where NICK<>\"VEXA\" Order By NICK Asc"));
    q1.open();
    for (; !q1.eof(); q1.next())
        nicks << q1.value().asString();
    return nicks;
}

TentativaLogin ConfereLogin(TDMP &dmp, const QString &nick, const QString &senha)
{
    TentativaLogin out;
    auto &q1 = dmp.ZeosQuery1;
    q1.close();
    q1.setSql(QStringLiteral("Select * from usuarios where NICK=:Nome"));
    q1.param(QStringLiteral("Nome")).setText(nick.trimmed());
    q1.open();
    // An unknown nick returns the defaults, UsuarioInexistente with code 0.
    if (q1.isEmpty())
        return out;
    out.codigo = static_cast<int>(q1.field(QStringLiteral("CODIGO")).asInteger());
    out.nick = q1.field(QStringLiteral("NICK")).asString();
    const QString armazenada = q1.field(QStringLiteral("SENHA")).asString();
    out.trocaSenha = SenhaRegraAntiga(armazenada, q1.field(QStringLiteral("TROCASENHA")).asString());
    if (!ConfereSenhaUsuario(senha, armazenada, out.trocaSenha, dmp.Settings.chaves)) {
        out.resultado = TentativaLogin::Resultado::SenhaIncorreta;
        return out;
    }
    out.resultado = TentativaLogin::Resultado::Ok;
    // When the stored value is already a hash the string stays empty and nothing is written;
    // otherwise it is the hash of the upper-cased password.
    if (const QString hash = SenhaEhHash(armazenada) ? QString() : HashSenha(senha.toUpper()); !hash.isEmpty()) {
        // Only the value just checked: another station may have changed it since.
        auto &q2 = dmp.ZeosQuery2;
        q2.close();
        // TROCASENHA is set to "S" so the user is still asked for a new password.
        q2.setSql(QStringLiteral("Update usuarios set SENHA=:Senha, TROCASENHA=\"S\" where CODIGO=:Codigo and SENHA=:Antiga"));
        q2.param(QStringLiteral("Senha")).setText(hash);
        q2.param(QStringLiteral("Codigo")).setInteger(out.codigo);
        q2.param(QStringLiteral("Antiga")).setText(armazenada);
        q2.execSql();
    }
    auto &q2 = dmp.ZeosQuery2;
    q2.close();
    q2.setSql(QStringLiteral("Select COUNT(*) from logon where CODUSUARIO=:CodUsuario and CONECTADO=\"S\""));
    q2.param(QStringLiteral("CodUsuario")).setInteger(out.codigo);
    q2.open();
    // Counted only after a matching password; a wrong password leaves jaOnline false.
    out.jaOnline = q2.value().asInteger() > 0;
    return out;
}

void AbreSessao(TDMP &dmp, const TentativaLogin &login)
{
    dmp.Sessao.CodUsuario = login.codigo;
    dmp.Sessao.NickUsuario = login.nick;
    // Server date and time are read once, before the insert, so a retried insert writes the same
    // entry time.
    const QDate data = dmp.DataServidor();
    const QString hora = dmp.HoraServidor();
    const int codLogon = insertWithNextKey(dmp.ZeosQuery1, QStringLiteral("Select COALESCE(MAX(CODLOGON), 0) from logon"), [&](int key) {
        auto &q2 = dmp.ZeosQuery2;
        q2.close();
        q2.clearSql();
        q2.addSql(QStringLiteral("INSERT INTO logon (CODLOGON, CODUSUARIO, CODESTACAO, HORAENT, DTENT, CONECTADO) "));
        q2.addSql(QStringLiteral("VALUES (:CODLOGON, :CODUSUARIO, :CODESTACAO, :HORAENT, :DTENT, :CONECTADO)"));
        q2.param(QStringLiteral("CODLOGON")).setInteger(key);
        q2.param(QStringLiteral("CODUSUARIO")).setInteger(login.codigo);
        q2.param(QStringLiteral("CODESTACAO")).setInteger(dmp.Sessao.CodEstacao);
        q2.param(QStringLiteral("HORAENT")).setText(hora);
        q2.param(QStringLiteral("DTENT")).setDate(data);
        q2.param(QStringLiteral("CONECTADO")).setText(QStringLiteral("S"));
        q2.execSql();
    });
    // If the insert throws, CodLogon, StatusConexao and LoginOK stay as they were, though
    // CodUsuario and NickUsuario are already written.
    dmp.Sessao.CodLogon = codLogon;
    dmp.Sessao.StatusConexao = QStringLiteral("ON-LINE");
    dmp.Sessao.LoginOK = true;
}
