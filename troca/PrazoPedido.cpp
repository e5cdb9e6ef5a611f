/*
 * Reads offer deadlines from the send log pedftp: for one offer and store, or the latest per
 * distributed file by way of pedarqped. Both combine the date and hour columns into one moment.
 */
#include "troca/PrazoPedido.h"

#include "platform/db/Query.h"

namespace {

// An invalid date gives no moment; an hour not in HH:mm:ss form falls back to midnight.
QDateTime momento(const platform::Field &data, const platform::Field &hora)
{
    const QDate d = data.asDate();
    if (!d.isValid())
        return {};
    const QTime h = QTime::fromString(hora.asString(), QStringLiteral("HH:mm:ss"));
    return QDateTime(d, h.isValid() ? h : QTime(0, 0));
}

}   // namespace

std::optional<QDateTime> PrazoPedido(platform::Connection &conexao, int nroPed, int codass)
{
    platform::Query q(conexao);
    // Order By CODASS Desc puts the store's own row before the row for every store (0), and Limit
    // 1 keeps that one.
    q.setSql(QStringLiteral("Select DTVALID, HRVALID from pedftp Where NROPED=:nNroPed and CODASS IN (0, :nCodAss) "
                            "and DTVALID IS NOT NULL Order By CODASS Desc Limit 1"));
    q.param(QStringLiteral("nNroPed")).setInteger(nroPed);
    q.param(QStringLiteral("nCodAss")).setInteger(codass);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const QDateTime prazo = momento(q.field(0), q.field(1));
    return prazo.isValid() ? std::optional<QDateTime>(prazo) : std::nullopt;
}

QHash<QString, QDateTime> PrazosArquivos(platform::Connection &conexao, const QStringList &nomes)
{
    QHash<QString, QDateTime> prazos;
    if (nomes.isEmpty())
        return prazos;
    QStringList marcas;
    // One named placeholder per name, bound below, so the names never enter the SQL text.
    for (qsizetype i = 0; i < nomes.size(); ++i)
        marcas << QStringLiteral(":cNome%1").arg(i);
    // An offer of the file without a deadline (sent before they were kept)
    // leaves the whole file to its name's date.
    platform::Query q(conexao);
    // The left join keeps a file with no pedftp row. Its date is then null, so SUM counts one and
    // the file is skipped, like any file with a missing date or hour.
    q.setSql(QStringLiteral("Select A.ARQUIVO, MAX(TIMESTAMP(F.DTVALID, F.HRVALID)), "
                            "SUM(F.DTVALID IS NULL OR F.HRVALID IS NULL) from pedarqped A "
                            "Left Join pedftp F On F.NROPED=A.NROPED and F.CODASS=0 "
                            "Where A.ARQUIVO IN (%1) Group By A.ARQUIVO")
                 .arg(marcas.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < nomes.size(); ++i)
        q.param(QStringLiteral("cNome%1").arg(i)).setText(nomes[i]);
    q.open();
    for (; !q.eof(); q.next()) {
        if (q.field(2).asInteger() != 0 || q.field(1).isNull())
            continue;
        // The raw text is parsed in the server's datetime form; text that fails to parse leaves
        // the file out.
        const QDateTime prazo = QDateTime::fromString(QString::fromLatin1(q.field(1).raw()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (prazo.isValid())
            prazos.insert(QString::fromLatin1(q.field(0).raw()), prazo);
    }
    return prazos;
}
