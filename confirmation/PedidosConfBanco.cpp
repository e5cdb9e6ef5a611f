/*
 * Builds the SQL text of the confirmation window's header, product and pending lists over pedconf,
 * and runs the small reads and writes its dialogs make. Every database call here shares
 * dmp.ZeosQuery1: it closes the query before setting new SQL and again after reading, so each call
 * leaves it closed for the next one. Closing expired offers and saving a typed quantity both skip
 * offers listed in pedenv through kForaDoEnvio. Typed text becomes a number in LeQuantidade, and
 * ConfereDigitado pairs that number with its refusal message.
 */
#include "confirmation/PedidosConfBanco.h"

#include "confirmation/OpcoesConf.h"

#include "distribution/ValoresPedido.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <cmath>

namespace {

// Distinct applies to the whole selected row, so an offer's product rows collapse into one only
// because its header columns repeat on each of them.
const char *const kColunasCabecalho =
    "Select Distinct(NROPED), DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, "
    "COD_REEMBOLSO, DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, SITUACAO, CODASS from pedconf ";

// Nome, and any value outside the four listed, falls through to the name order. A trailing NROPED
// keeps offers with equal dates or names in a fixed order.
QString ordemSql(OrdemConf o)
{
    switch (o) {
    case OrdemConf::Pedido:
        return QStringLiteral("NROPED");
    case OrdemConf::Data:
        return QStringLiteral("DATA, NOME, NROPED");
    case OrdemConf::Fornecedor:
        return QStringLiteral("CODFOR, DATA, NROPED");
    case OrdemConf::Nome:
        break;
    }
    return QStringLiteral("NOME, DATA, NROPED");
}

}   // namespace

ConsultaConf MontaConsultaConf(PeriodoConf periodo, ExibicaoConf exibicao, OrdemConf ordem, int filial, const QDate &hoje)
{
    QString filtro;
    if (exibicao == ExibicaoConf::NaoEnviados || exibicao == ExibicaoConf::Vencidos)
        filtro = QStringLiteral("0");
    else if (exibicao == ExibicaoConf::Enviados)
        filtro = QString::number(filial);
    const QString s = ordemSql(ordem);
    // Only Vencidos shows rows with SITUACAO 1. Every other state keeps to SITUACAO 0.
    const QString situacao = exibicao == ExibicaoConf::Vencidos ? QStringLiteral("SITUACAO=1") : QStringLiteral("SITUACAO=0");
    ConsultaConf c;
    c.sql = QString::fromLatin1(kColunasCabecalho) + u'\n';
    const QString porAssociado = filtro.isEmpty() ? QString() : QStringLiteral(" and (CODASS=%1)").arg(filtro);
    c.data = InicioPeriodoConf(periodo, hoje);
    // When InicioPeriodoConf gives no date, the statement has no Data parameter and the caller has
    // nothing to bind.
    if (c.data)
        c.sql += QStringLiteral("Where (DTENVIO%1:Data)%2 and %3 Order By %4").arg(ComparacaoPeriodo(periodo), porAssociado, situacao, s);
    else
        c.sql += filtro.isEmpty() ? QStringLiteral("Where %1 Order By %2").arg(situacao, s)
                                  : QStringLiteral("Where CODASS=%1 and %2 Order By %3").arg(filtro, situacao, s);
    return c;
}

// The scalar subselect gives QTDANTCENT as null for products that have no row in pedcorloja.
QString MontaConsultaItens(FiltroItens filtro, OrdemItens ordem)
{
    // QTDANTCENT: the quantity the store sent, on a product the central corrected.
    QString sql = QStringLiteral("Select NROPED, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, "
                                 "DTINICIAL, DTFINAL, CODASS, (Select C.QTDANT from pedcorloja C Where C.NROPED=pedconf.NROPED and "
                                 "C.CODPRO=pedconf.CODPRO) As QTDANTCENT from pedconf Where NROPED=:NroPed");
    if (filtro == FiltroItens::Confirmados)
        sql += QStringLiteral(" and QUANTIDADE>0");
    else if (filtro == FiltroItens::NaoConfirmados)
        sql += QStringLiteral(" and QUANTIDADE=0");
    sql += QStringLiteral(" Order By ");
    switch (ordem) {
    case OrdemItens::Produto:
        return sql + QStringLiteral("NROPED, CODPRO");
    case OrdemItens::Ean:
        return sql + QStringLiteral("NROPED, BARRAS1");
    case OrdemItens::Descricao:
        break;
    }
    return sql + QStringLiteral("NROPED, DESCRICAO");
}

// These are the header list's columns without SITUACAO, because every row here has SITUACAO 0. An
// empty ordem puts a line break before Where and uses the Data order.
QString ConsultaPendentes(std::optional<OrdemConf> ordem)
{
    QString sql =
        QStringLiteral("Select Distinct(NROPED), DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, "
                       "COD_REEMBOLSO, DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, CODASS from pedconf ");
    if (!ordem)
        return sql + QStringLiteral("\nWhere CODASS=0 and SITUACAO=0 Order By DATA, NOME, NROPED");
    return sql + QStringLiteral("Where CODASS=0 and SITUACAO=0 Order By ") + ordemSql(*ordem);
}

int ContaPendentes(TDMP &dmp)
{
    // The count of the distinct offers, as the list of pending offers shows them.
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select COUNT(Distinct NROPED) from pedconf Where CODASS=0 and SITUACAO=0"));
    q.open();
    const int n = static_cast<int>(q.value().asInteger());
    q.close();
    return n;
}

namespace {

// The work query with the offer bound as `NroPed`: whether it gives a row.
bool temLinha(TDMP &dmp, const QString &sql, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(sql);
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    // Only whether a row exists is read. The rows themselves are not fetched.
    const bool tem = !q.isEmpty();
    q.close();
    return tem;
}

}   // namespace

// CODIGO comes back as the database's text, not as the int that was asked for.
std::optional<AssociadoConf> LeAssociadoConf(TDMP &dmp, int codigo)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select CODIGO, NOME, ABREV from cadass Where CODIGO=:Codigo"));
    q.param(QStringLiteral("Codigo")).setInteger(codigo);
    q.open();
    std::optional<AssociadoConf> a;
    if (!q.isEmpty())
        a = AssociadoConf{q.field(QStringLiteral("CODIGO")).asString(), q.field(QStringLiteral("NOME")).asString(),
                          q.field(QStringLiteral("ABREV")).asString()};
    q.close();
    return a;
}

bool TemObservacao(TDMP &dmp, int nroPed)
{
    // Limit 1 stops at the first matching row.
    return temLinha(dmp, QStringLiteral("Select NROPED from pedobs Where NROPED=:NroPed Limit 1"), nroPed);
}

// With several observation rows, only the first row's OBS is returned. With none, the result is an
// empty string.
QString ObservacaoPedido(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select OBS from pedobs Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    const QString obs = q.isEmpty() ? QString() : q.field(QStringLiteral("OBS")).asString();
    q.close();
    return obs;
}

bool TemQuantidadeDigitada(TDMP &dmp, int nroPed)
{
    // A row counts when either its quantity or its exchange is nonzero.
    return temLinha(dmp, QStringLiteral("Select NROPED from pedconf Where NROPED=:NroPed and (QUANTIDADE<>0 or TROCA<>0) Limit 1"), nroPed);
}

// One condition, inside one transaction, both selects the rows under lock and closes them. A date
// after DTVALID closes the offer; on the same date only a later time does. Example: with a
// deadline at 18:00:00, the offer is still open at 18:00:00 and closed at 18:00:01.
Encerramento EncerraVencidosAvisando(TDMP &dmp, const QDate &data, const QTime &hora)
{
    const QString vencido = QStringLiteral("((:Data>DTVALID) OR ((:Data=DTVALID) and (:Hora>HRVALID))) and (SITUACAO=0) and "
                                           "(CODASS=0) and ") +
                            kForaDoEnvio;
    const auto ligaMomento = [&](platform::Query &q) {
        q.param(QStringLiteral("Data")).setDate(data);
        // The time is bound as HH:mm:ss text, the same form as HRVALID, so the comparison with
        // HRVALID works on that text.
        q.param(QStringLiteral("Hora")).setText(hora.toString(QStringLiteral("HH:mm:ss")));
    };
    Encerramento e;
    platform::Transaction unidade(dmp.ZeosConnection);
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // Locked, so that a station closing them at the same time waits and then
    // finds nothing left to report.
    q.setSql(QStringLiteral("Select NROPED, MAX(NOME), SUM(QUANTIDADE<>0 or TROCA<>0) from pedconf Where ") + vencido +
             QStringLiteral(" Group By NROPED Order By NROPED For Update"));
    ligaMomento(q);
    q.open();
    for (; !q.eof(); q.next()) {
        // The SUM of the boolean counts the offer's product rows that have a quantity or an
        // exchange.
        const int quantidades = static_cast<int>(q.field(2).asInteger());
        // Offers with nothing typed are closed without being reported.
        if (quantidades > 0)
            e.comQuantidades.append({static_cast<int>(q.field(0).asInteger()), q.field(1).asString(), quantidades});
    }
    q.close();
    // The update repeats the condition on the rows that are already locked, so it closes what the
    // select saw.
    q.setSql(QStringLiteral("Update pedconf Set SITUACAO=1 Where ") + vencido);
    ligaMomento(q);
    q.execSql();
    // linhas counts product rows, not offers.
    e.linhas = static_cast<int>(q.rowsAffected());
    unidade.commit();
    return e;
}

// Drops the list of offers and keeps only the row count.
int EncerraVencidos(TDMP &dmp, const QDate &data, const QTime &hora) { return EncerraVencidosAvisando(dmp, data, hora).linhas; }

QList<PrazoAberto> PrazosAbertos(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // MIN takes the earliest deadline among the offer's product rows.
    q.setSql(QStringLiteral("Select NROPED, MIN(TIMESTAMP(DTVALID, HRVALID)), MAX(NOME) from pedconf Where SITUACAO=0 and CODASS=0 and ") +
             kForaDoEnvio + QStringLiteral(" Group By NROPED"));
    q.open();
    QList<PrazoAberto> prazos;
    for (; !q.eof(); q.next()) {
        const QDateTime prazo = QDateTime::fromString(QString::fromLatin1(q.field(1).raw()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A deadline whose text does not parse in the yyyy-MM-dd HH:mm:ss layout leaves that offer
        // out of the list.
        if (prazo.isValid())
            prazos.append({static_cast<int>(q.field(0).asInteger()), q.field(2).asString(), prazo});
    }
    q.close();
    return prazos;
}

// At the central (codass given) any associate's row is written and the call gives true. At a
// store, only a row that is still open and unsent may change.
bool GravaQuantidade(TDMP &dmp, int nroPed, int codPro, std::optional<int> codass, double quantidade, double troca)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // At a store the row must still be unsent: another station may have sent
    // the offer since the grid was read, and the central holds what it sent.
    q.setSql(codass ? QStringLiteral("Update pedconf Set QUANTIDADE=:Quantidade, TROCA=:Troca Where NROPED=:NroPed "
                                     "and CODPRO=:CodPro and CODASS=:CodAss")
                    : QStringLiteral("Update pedconf Set QUANTIDADE=:Quantidade, TROCA=:Troca Where NROPED=:NroPed "
                                     "and CODPRO=:CodPro and CODASS=0 and SITUACAO=0 and ") +
                          kForaDoEnvio);
    q.param(QStringLiteral("Quantidade")).setFloat(quantidade);
    q.param(QStringLiteral("Troca")).setFloat(troca);
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.param(QStringLiteral("CodPro")).setInteger(codPro);
    if (codass)
        q.param(QStringLiteral("CodAss")).setInteger(*codass);
    q.execSql();
    q.close();
    if (codass)
        return true;
    // Nothing changed: the same values, or the offer is no longer open.
    q.setSql(QStringLiteral("Select COUNT(*) from pedconf Where NROPED=:NroPed and CODPRO=:CodPro and CODASS=0 and "
                            "SITUACAO=0 and ") +
             kForaDoEnvio);
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.param(QStringLiteral("CodPro")).setInteger(codPro);
    q.open();
    // This is true while the row still matches the open, unsent condition, even when the update
    // changed nothing.
    const bool aberta = q.value().asInteger() > 0;
    q.close();
    return aberta;
}

// Blank or all-space text gives 0. Otherwise the text must pass ValidaValor with "F" and then
// parse as a finite number in the workstation's locale. For example, "1,5" gives 1.5 under a
// locale whose decimal separator is a comma.
std::optional<double> LeQuantidade(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    if (!ValidaValor(texto, QStringLiteral("F")))
        return std::nullopt;
    bool ok = false;
    const double v = QLocale().toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Text that is not a number gives the value 0 with `invalido` as the refusal. Otherwise the
// refusal is whatever ConfereQuantidade gives for the parsed value.
Digitado ConfereDigitado(const QString &texto, const QString &campo, const QString &invalido, const QString &produto)
{
    const std::optional<double> valor = LeQuantidade(texto);
    if (!valor)
        return {0, invalido};
    return {*valor, ConfereQuantidade(campo, *valor, produto)};
}
