/*
 * Builds the SQL texts of the record windows, with every table and column name passed through
 * Identificador, and runs look-ups on the data module's single work query. LeTrabalho is the one
 * reading path: it closes whatever that query held, sets the statement, binds each named value,
 * opens it and hands it to the caller's reader. The query is closed again however the reader ends.
 * The Sql builders only return text; the parameter they name, nCodigo, is bound later by the
 * caller.
 */
#include "masterdata/CadastrosBanco.h"

#include "foundation/UDMPrincipal.h"
#include "masterdata/SqlTabela.h"

void LeTrabalho(TDMP &dmp, const QString &sql, const ParametrosConsulta &parametros, const std::function<void(platform::Query &)> &le)
{
    platform::Query &q = dmp.ZeosQuery1;
    // Closing first drops a result an earlier reader of the shared query may have left open.
    q.close();
    // Closed however the reading ends, so the next look-up starts clean.
    struct Fecha {
        platform::Query &q;
        ~Fecha() { q.close(); }
    } fecha{q};
    q.setSql(sql);
    for (const auto &[nome, valor] : parametros)
        LigaValor(q.param(nome), valor);
    q.open();
    le(q);
}

QString SqlOrdenado(const QString &tabela, const QStringList &ordem, Colunas colunas)
{
    // With Colunas::Grade the select list stays the placeholder "{colunas}" for the record set to
    // fill. For example, tabela cadass and ordem {NOME} give "Select {colunas} from cadass Order
    // By NOME Asc", with each name as Identificador returns it.
    QString sql = QStringLiteral("Select %1 from %2")
                      .arg(colunas == Colunas::Grade ? QStringLiteral("{colunas}") : QStringLiteral("*"), Identificador(tabela));
    if (ordem.isEmpty())
        return sql;
    QStringList partes;
    for (const QString &coluna : ordem)
        partes << Identificador(coluna) + QStringLiteral(" Asc");
    return sql + QStringLiteral(" Order By ") + partes.join(QStringLiteral(", "));
}

QString SqlDescricao(const QString &tabela, const QString &coluna, const QString &chave)
{
    return QStringLiteral("Select %1 from %2 Where %3=:nCodigo").arg(Identificador(coluna), Identificador(tabela), Identificador(chave));
}

QString SqlCodigoExiste(const QString &tabela, const QString &chave)
{
    return QStringLiteral("Select 1 from %1 Where %2=:nCodigo").arg(Identificador(tabela), Identificador(chave));
}

QString SqlMaiorCodigo(const QString &tabela, const QString &chave)
{
    const QString coluna = Identificador(chave);
    // The maximum is aliased to the key column's own name, so the caller reads it under the same
    // name as the key.
    return QStringLiteral("Select MAX(%1) AS %1 from %2").arg(coluna, Identificador(tabela));
}
