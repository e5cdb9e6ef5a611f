/*
 * Reads and writes the stores' public keys in the chaveass table through the shared query
 * dmp.ZeosQuery1. Each function closes that query before setting its own SQL, so none of them may
 * be called while a caller is still walking its rows. Keys are kept as text and turned back into
 * bytes with ChaveDeTexto. The batch registration runs the single registration inside one
 * transaction.
 */
#include "troca/ChavesTroca.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"

QHash<int, QByteArray> ChavesAssociados(TDMP &dmp)
{
    QHash<int, QByteArray> chaves;
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select CODIGO, CHAVE from chaveass"));
    q.open();
    // A row whose CHAVE text gives no key is skipped, so the hash can hold fewer entries than the
    // table has rows.
    for (; !q.eof(); q.next())
        if (const auto chave = ChaveDeTexto(q.field("CHAVE").asString()))
            chaves.insert(q.field("CODIGO").asInteger(), *chave);
    q.close();
    return chaves;
}

std::optional<ChaveRegistrada> ChaveDoAssociado(TDMP &dmp, int codigo)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select CHAVE, DATA from chaveass Where CODIGO=:cod"));
    q.param(QStringLiteral("cod")).setInteger(codigo);
    q.open();
    std::optional<ChaveRegistrada> r;
    // No row and a stored key that does not convert both give an empty result. DATA is read raw as
    // Latin-1 in "yyyy-MM-dd HH:mm:ss"; other text gives an invalid QDateTime, but the key is
    // still returned.
    if (!q.isEmpty())
        if (const auto chave = ChaveDeTexto(q.field("CHAVE").asString()))
            r = ChaveRegistrada{*chave, ImpressaoChave(*chave),
                                QDateTime::fromString(QString::fromLatin1(q.field("DATA").raw()), QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    q.close();
    return r;
}

void RegistraChaveAssociado(TDMP &dmp, int codigo, const QByteArray &publica)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // Replace into deletes a row that collides on a unique key before inserting, so with CODIGO as
    // that key a second registration overwrites the first key, fingerprint and date.
    q.setSql(QStringLiteral("Replace into chaveass (CODIGO, CHAVE, IMPRESSAO, DATA) values (:cod, :chave, :impressao, Now())"));
    q.param(QStringLiteral("cod")).setInteger(codigo);
    q.param(QStringLiteral("chave")).setText(TextoChave(publica));
    q.param(QStringLiteral("impressao")).setText(ImpressaoChave(publica));
    q.execSql();
}

void RegistraChavesAssociados(TDMP &dmp, const QList<std::pair<int, QByteArray>> &chaves)
{
    // Every row is written inside one transaction that is committed only after the last one, which
    // is what makes the batch all or none.
    platform::Transaction t(dmp.ZeosConnection);
    for (const auto &[codigo, publica] : chaves)
        RegistraChaveAssociado(dmp, codigo, publica);
    t.commit();
}
