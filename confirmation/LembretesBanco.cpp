/*
 * Database side of the deadline reminders. It reads genpar's time page and lead times, and lists
 * the associates still owing an answer to an offer whose deadline falls within a window. It also
 * reads and writes pedlemb, where each reminder is keyed by offer, associate and lead time.
 * Moments travel as text in kFormatoMomento both ways. RegistraLembrete claims a reminder before
 * it goes, either by inserting it or by retaking a failed one. ConcluiLembrete then finishes only
 * a row still in the sending state, so the two are called in that order.
 */
#include "confirmation/LembretesBanco.h"

#include "confirmation/ConfCentBanco.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace {

// The same format serves to write parameters and to parse columns; a column in another format
// parses to an invalid QDateTime.
const QString kFormatoMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString textoMomento(const QDateTime &m) { return m.toString(kFormatoMomento); }

QDateTime momento(const platform::Field &f)
{
    // A NULL column gives a null QDateTime instead of a parse; the raw bytes are read as Latin-1.
    return f.isNull() ? QDateTime() : QDateTime::fromString(QString::fromLatin1(f.raw()), kFormatoMomento);
}

// Binds the three key parameters by name, so every statement using it must declare nNroPed,
// nCodAss and nAntecedencia.
void chave(platform::Query &q, const ChaveLembrete &c)
{
    q.param(QStringLiteral("nNroPed")).setInteger(c.nroPed);
    q.param(QStringLiteral("nCodAss")).setInteger(c.codass);
    q.param(QStringLiteral("nAntecedencia")).setInteger(c.antecedencia);
}

int inteiro(const platform::Query &q, const char *coluna) { return static_cast<int>(q.field(QLatin1String(coluna)).asInteger()); }
QString texto(const platform::Query &q, const char *coluna) { return q.field(QLatin1String(coluna)).asString(); }

}   // namespace

// Hashes the same three fields that operator== compares, so equal keys fall into the same QHash
// bucket.
size_t qHash(const ChaveLembrete &c, size_t semente) { return qHashMulti(semente, c.nroPed, c.codass, c.antecedencia); }

std::optional<ConfiguracaoLembretes> LeConfiguracaoLembretes(platform::Connection &conexao)
{
    platform::Query q(conexao);
    q.setSql(QStringLiteral("Select URLHORA, LEMBRETES from genpar"));
    q.open();
    // Without any genpar row the caller gets nullopt.
    if (q.isEmpty())
        return std::nullopt;
    // URLHORA is trimmed; LEMBRETES is passed as typed, for the caller to parse.
    return ConfiguracaoLembretes{texto(q, "URLHORA").trimmed(), texto(q, "LEMBRETES")};
}

QList<AssociadoALembrar> AssociadosALembrar(platform::Connection &conexao, const QDateTime &agora, const QDateTime &limite)
{
    // The store's own send decides its deadline, else the send to every
    // store (CODASS 0), as the store itself reads it. Only offers with a
    // deadline still ahead are joined to the associates at all.
    platform::Query q(conexao);
    // The inner query pairs each pedftp row with every associate it applies to, keeps one PRAZO
    // per offer and associate, and considers only offers with some pedftp deadline after :cAgora.
    // The outer query keeps PRAZO in (agora, limite] and drops pairs already in pedconf. Example:
    // a store with its own send due at 10:00 and a general send due at 12:00 gets 10:00.
    q.setSql(QStringLiteral("Select D.NROPED, D.CODASS, D.PRAZO, A.ABREV, A.NOME, A.EMAIL, A.TELEFONES, C.CODFOR, F.NOME As FORNECEDOR "
                            "from (Select G.NROPED, A.CODIGO As CODASS, COALESCE(MAX(If(G.CODASS=A.CODIGO, "
                            "Timestamp(G.DTVALID, G.HRVALID), NULL)), MAX(If(G.CODASS=0, Timestamp(G.DTVALID, G.HRVALID), NULL))) "
                            "As PRAZO from pedftp G Join cadass A On (G.CODASS=0 or G.CODASS=A.CODIGO) Where A.CODIGO<>0 and ") +
             CondicaoAssociadoAtivo(QStringLiteral("A")) +
             QStringLiteral(" and G.DTVALID Is Not Null and G.HRVALID Is Not Null and G.NROPED In (Select NROPED from pedftp "
                            "Where Timestamp(DTVALID, HRVALID)>:cAgora) Group By G.NROPED, A.CODIGO) D "
                            "Join cadass A On A.CODIGO=D.CODASS Left Join pedcab C On C.NROPED=D.NROPED "
                            "Left Join comfor F On F.CODIGO=C.CODFOR "
                            "Where D.PRAZO>:cAgora and D.PRAZO<=:cLimite and "
                            "Not Exists (Select 1 from pedconf P Where P.NROPED=D.NROPED and P.CODASS=D.CODASS) "
                            "Order By D.NROPED, D.CODASS"));
    q.param(QStringLiteral("cAgora")).setText(textoMomento(agora));
    q.param(QStringLiteral("cLimite")).setText(textoMomento(limite));
    q.open();
    QList<AssociadoALembrar> lista;
    // Rows stay in the statement's order, offer then associate, which executa relies on to collect
    // the distinct offers.
    for (; !q.eof(); q.next())
        lista.append({inteiro(q, "NROPED"), inteiro(q, "CODASS"), momento(q.field(QStringLiteral("PRAZO"))), texto(q, "ABREV"),
                      texto(q, "NOME"), texto(q, "EMAIL").trimmed(), texto(q, "TELEFONES"), inteiro(q, "CODFOR"), texto(q, "FORNECEDOR")});
    return lista;
}

QHash<ChaveLembrete, QChar> SituacoesLembretes(platform::Connection &conexao, const QList<int> &pedidos)
{
    QHash<ChaveLembrete, QChar> situacoes;
    // An empty list returns at once, since "In ()" would not be valid SQL.
    if (pedidos.isEmpty())
        return situacoes;
    // One placeholder per offer keeps the numbers bound as parameters rather than written into the
    // text. Example: three offers give In (:nPed0, :nPed1, :nPed2).
    QStringList marcas;
    for (qsizetype i = 0; i < pedidos.size(); ++i)
        marcas << QStringLiteral(":nPed%1").arg(i);
    platform::Query q(conexao);
    q.setSql(QStringLiteral("Select NROPED, CODASS, ANTECEDENCIA, SITUACAO from pedlemb Where NROPED In (%1)")
                 .arg(marcas.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < pedidos.size(); ++i)
        q.param(QStringLiteral("nPed%1").arg(i)).setInteger(pedidos[i]);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString s = texto(q, "SITUACAO");
        // Only SITUACAO's first character counts. An empty one becomes a null QChar, which callers
        // treat the same as a key with no record.
        situacoes.insert({inteiro(q, "NROPED"), inteiro(q, "CODASS"), inteiro(q, "ANTECEDENCIA")}, s.isEmpty() ? QChar() : s.at(0));
    }
    return situacoes;
}

bool RegistraLembrete(platform::Connection &conexao, const ChaveLembrete &c, bool tentadoAntes, const QDateTime &momento,
                      const QDateTime &prazo, const QString &email, QChar situacao, const QString &motivo)
{
    platform::Query q(conexao);
    // A retry updates only a row still in the failed state 'F', so of two runs retrying the same
    // reminder only one changes it. A new reminder uses Insert Ignore, which skips a key already
    // present.
    if (tentadoAntes)
        q.setSql(QStringLiteral("Update pedlemb Set MOMENTO=:cMomento, PRAZO=:cPrazo, EMAIL=:cEmail, SITUACAO=:cSituacao, "
                                "MOTIVO=:cMotivo Where NROPED=:nNroPed and CODASS=:nCodAss and ANTECEDENCIA=:nAntecedencia and "
                                "SITUACAO='F'"));
    else
        // A row another run wrote meanwhile is left alone: no second mail.
        q.setSql(QStringLiteral("Insert Ignore Into pedlemb (NROPED, CODASS, ANTECEDENCIA, MOMENTO, PRAZO, EMAIL, SITUACAO, MOTIVO) Values "
                                "(:nNroPed, :nCodAss, :nAntecedencia, :cMomento, :cPrazo, :cEmail, :cSituacao, :cMotivo)"));
    chave(q, c);
    q.param(QStringLiteral("cMomento")).setText(textoMomento(momento));
    q.param(QStringLiteral("cPrazo")).setText(textoMomento(prazo));
    q.param(QStringLiteral("cEmail")).setText(email.left(50));
    q.param(QStringLiteral("cSituacao")).setText(QString(situacao));
    q.param(QStringLiteral("cMotivo")).setText(motivo.left(255));
    q.execSql();
    // True only when exactly one row changed. An ignored insert, or an update of a row that is no
    // longer 'F', affects none, which tells the caller another run holds the reminder.
    return q.rowsAffected() == 1;
}

void ConcluiLembrete(platform::Connection &conexao, const ChaveLembrete &c, QChar situacao, const QString &motivo)
{
    platform::Query q(conexao);
    // Only a row still 'E' is finished, so a reminder already concluded or never claimed is left
    // untouched; no result is reported.
    q.setSql(QStringLiteral("Update pedlemb Set SITUACAO=:cSituacao, MOTIVO=:cMotivo Where NROPED=:nNroPed and CODASS=:nCodAss and "
                            "ANTECEDENCIA=:nAntecedencia and SITUACAO='E'"));
    chave(q, c);
    q.param(QStringLiteral("cSituacao")).setText(QString(situacao));
    q.param(QStringLiteral("cMotivo")).setText(motivo.left(255));
    q.execSql();
}

QList<LembreteRegistrado> LembretesRegistrados(platform::Connection &conexao, std::optional<int> nroPed, const QDateTime &desde)
{
    platform::Query q(conexao);
    // The Left Joins keep reminders whose associate, offer or supplier row is missing. Within an
    // offer and associate the order is by moment, then by the larger lead time first.
    q.setSql(QStringLiteral("Select L.NROPED, L.CODASS, L.ANTECEDENCIA, L.MOMENTO, L.PRAZO, L.EMAIL, L.SITUACAO, L.MOTIVO, A.ABREV, "
                            "A.NOME, A.TELEFONES, F.NOME As FORNECEDOR from pedlemb L Left Join cadass A On A.CODIGO=L.CODASS "
                            "Left Join pedcab C On C.NROPED=L.NROPED Left Join comfor F On F.CODIGO=C.CODFOR Where ") +
             (nroPed ? QStringLiteral("L.NROPED=:nNroPed") : QStringLiteral("L.PRAZO>=:cDesde")) +
             QStringLiteral(" Order By L.NROPED, L.CODASS, L.MOMENTO, L.ANTECEDENCIA Desc"));
    // Only the parameter that the chosen Where clause uses is bound.
    if (nroPed)
        q.param(QStringLiteral("nNroPed")).setInteger(*nroPed);
    else
        q.param(QStringLiteral("cDesde")).setText(textoMomento(desde));
    q.open();
    QList<LembreteRegistrado> lista;
    for (; !q.eof(); q.next()) {
        LembreteRegistrado l;
        l.chave = {inteiro(q, "NROPED"), inteiro(q, "CODASS"), inteiro(q, "ANTECEDENCIA")};
        l.momento = momento(q.field(QStringLiteral("MOMENTO")));
        l.prazo = momento(q.field(QStringLiteral("PRAZO")));
        l.email = texto(q, "EMAIL");
        const QString s = texto(q, "SITUACAO");
        // As in SituacoesLembretes, only the first character counts, and an empty value becomes a
        // null QChar.
        l.situacao = s.isEmpty() ? QChar() : s.at(0);
        l.motivo = texto(q, "MOTIVO");
        l.abrev = texto(q, "ABREV");
        l.nome = texto(q, "NOME");
        l.telefones = texto(q, "TELEFONES");
        l.fornecedor = texto(q, "FORNECEDOR");
        lista.append(l);
    }
    return lista;
}
