/*
 * Holds a server-side named lock per function and database through the shared ZeosQuery3, and
 * names the station holding it. obtem takes the lock and records the reconnect count. mantida
 * compares that count, while confirma asks the server. The destructor releases the lock only if it
 * was obtained.
 */
#include "troca/TravaInstalacao.h"

#include "foundation/UDMPrincipal.h"

namespace {
const QString kAEstacao = QStringLiteral("a estação ");
const QString kOutraEstacao = QStringLiteral("outra estação");
constexpr int kEsperaSessaoPerdida = 3;   // seconds
}   // namespace

// "a estação X" becomes "na estação X"; anything else, such as "outra estação", gets "em " before
// it.
QString LocalDaTrava(const QString &quem)
{
    if (quem.startsWith(kAEstacao))
        return QStringLiteral("na estação ") + quem.mid(kAEstacao.size());
    return QStringLiteral("em ") + quem;
}

// The database name in the lock's name gives each database on one server its own lock.
TravaInstalacao::TravaInstalacao(TDMP &dmp, const QString &funcao)
    : dmp_(dmp), nome_(QStringLiteral("quorvane.") + funcao + u'.' + dmp.Sessao.nomeBanco())
{
}

TravaInstalacao::~TravaInstalacao()
{
    if (!obtida_)
        return;
    // Any error here is swallowed, so the destructor never throws.
    try {
        platform::Query &q = dmp_.ZeosQuery3;
        q.close();
        q.setSql(QStringLiteral("Select RELEASE_LOCK(:cNome)"));
        q.param(QStringLiteral("cNome")).setText(nome_);
        q.open();
        q.close();
    } catch (...) {
        // A lost connection has released it already.
    }
}

std::optional<QString> TravaInstalacao::obtem(int segundos)
{
    platform::Query &q = dmp_.ZeosQuery3;
    q.close();
    q.setSql(QStringLiteral("Select GET_LOCK(:cNome, :nSegundos)"));
    q.param(QStringLiteral("cNome")).setText(nome_);
    q.param(QStringLiteral("nSegundos")).setInteger(segundos);
    q.open();
    // Only 1 from GET_LOCK counts as taken; a timeout or an error leaves it not obtained.
    obtida_ = q.value().asInteger() == 1;
    // A later reconnect makes this count differ, which mantida reads as the lock being lost.
    reconexoes_ = dmp_.ZeosConnection.reconnectCount();
    if (obtida_)
        return std::nullopt;
    // Name the other station by the address its connection comes from.
    q.close();
    // IS_USED_LOCK gives the holder's connection id. Its host, "ip:port", is cut at the colon to
    // find the station registered with that IP.
    q.setSql(QStringLiteral("Select P.HOST, E.ESTACAO from information_schema.PROCESSLIST P "
                            "Left Join estacoes E On E.IP=SUBSTRING_INDEX(P.HOST, ':', 1) "
                            "Where P.ID=IS_USED_LOCK(:cNome)"));
    q.param(QStringLiteral("cNome")).setText(nome_);
    q.open();
    QString quem;
    if (!q.isEmpty()) {
        quem = q.field(QStringLiteral("ESTACAO")).asString();
        if (quem.isEmpty())
            quem = q.field(QStringLiteral("HOST")).asString().section(u':', 0, 0);
    }
    q.close();
    return quem.isEmpty() ? kOutraEstacao : kAEstacao + quem;
}

bool TravaInstalacao::mantida() const { return obtida_ && dmp_.ZeosConnection.reconnectCount() == reconexoes_; }

std::optional<QString> TravaInstalacao::confirma()
{
    platform::Query &q = dmp_.ZeosQuery3;
    q.close();
    // A free lock gives NULL from IS_USED_LOCK, which IFNULL turns into 0.
    q.setSql(QStringLiteral("Select IFNULL(IS_USED_LOCK(:cNome)=CONNECTION_ID(), 0)"));
    q.param(QStringLiteral("cNome")).setText(nome_);
    q.open();
    const bool mantem = q.value().asInteger() == 1;
    q.close();
    if (mantem)
        return std::nullopt;
    // The server lets a dropped session's locks go a moment after the drop:
    // our own lost session may still hold it.
    return obtem(kEsperaSessaoPerdida);
}
