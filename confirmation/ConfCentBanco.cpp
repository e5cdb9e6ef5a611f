/*
 * Reads and writes the central's confirmations. pedconf holds one row per offer, associate and
 * product. pedrec records whether a confirmation came from a file or was made by hand, and whether
 * the central changed it. pedcor counts correction versions for the store, and pedmail with
 * cadmail keeps the e-mails sent. Every statement runs on the shared dmp.ZeosQuery1, through
 * consulta and umValor or directly, so a caller must finish with one result before calling the
 * next helper here. The correction functions each open a platform::Transaction and commit at their
 * end, and some call others that open their own. MontaConsultaConfCent only builds SQL text; it
 * returns the period's start date for the :Data parameter the caller binds.
 */
#include "confirmation/ConfCentBanco.h"

#include "confirmation/OpcoesConf.h"

#include <QTimeZone>

#include "foundation/UDMPrincipal.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "troca/LinhasOferta.h"

namespace {

// One row per offer and associate; the associate's abbreviation joined to
// the distinct rows, not looked up per product row.
const char *const kCabecalhoCent =
    "Select D.*, A.ABREV from (Select Distinct(NROPED), DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, "
    "DESC_TPAGTO, COD_REEMBOLSO, DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, EMAIL, CODASS "
    "from pedconf ";
// An offer sent that nobody has answered yet has no pedconf rows: it gets
// one row of its own (associate 0, no answer date, the latest deadline
// sent), so that the central sees whom to call. Its period is the date of
// its latest send.
const char *const kSemRespostaCent =
    " Union All Select E.NROPED, C.DATA, C.CODFOR, F.NOME, C.PAGTO, P.DESCRICAO, C.PRAZO, C.TPAGTO, T.DESCRICAO, C.REEMBOLSO, "
    "R.DESCRICAO, C.RETORNO, C.PERCENT, NULL, NULL, Date(E.VALIDADE), Time(E.VALIDADE), 'N', 0 from (Select G.NROPED, "
    "MAX(Timestamp(G.DTVALID, G.HRVALID)) As VALIDADE from pedftp G Where Not Exists (Select 1 from pedconf X Where "
    "X.NROPED=G.NROPED) Group By G.NROPED";
// Closes the derived table E of unanswered offers. It fills their header from pedcab, with
// descriptions from comfor, auxpgt, auxtpg and auxree. The left joins keep an offer whose supplier
// or code has no description. Any Having text must be placed before this string, because the Group
// By ends kSemRespostaCent.
const char *const kSemRespostaJuncoes =
    ") E Join pedcab C On C.NROPED=E.NROPED Left Join comfor F On F.CODIGO=C.CODFOR Left Join auxpgt P On P.CODIGO=C.PAGTO "
    "Left Join auxtpg T On T.CODIGO=C.TPAGTO Left Join auxree R On R.CODIGO=C.REEMBOLSO";
// Closes the union D. The associate is joined only for a nonzero code, so the unanswered rows of
// associate 0 get no abbreviation. The text ends in Order By, so ordemCent must be appended to it.
const char *const kJuncaoAssociado = ") D Left Join cadass A On A.CODIGO=D.CODASS and D.CODASS<>0 Order By ";

// Each order puts CODASS right after its first key, so rows with the same first key are grouped by
// associate. Nome also covers any value that falls outside the switch.
QString ordemCent(OrdemConf o)
{
    switch (o) {
    case OrdemConf::Pedido:
        return QStringLiteral("NROPED, CODASS");
    case OrdemConf::Data:
        return QStringLiteral("DATA Desc, CODASS, NOME, NROPED");
    case OrdemConf::Fornecedor:
        return QStringLiteral("CODFOR, CODASS, DATA Desc, NROPED");
    case OrdemConf::Nome:
        break;
    }
    return QStringLiteral("NOME, CODASS, DATA Desc, NROPED");
}

// The work query with the confirmation's two parameters bound.
platform::Query &consulta(TDMP &dmp, const QString &sql, int nroPed, int codass)
{
    // The shared query is closed before its text changes, and the returned reference is only good
    // until the next helper runs. Every statement passed in names both :NroPed and :CodAss.
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(sql);
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.param(QStringLiteral("CodAss")).setInteger(codass);
    return q;
}

// Reads the first column of the first row. An empty result gives 0, so "no rows" and "a count of
// zero" read the same; FornecedorConfirmacao relies on this for its 0.
long long umValor(platform::Query &q)
{
    q.open();
    const long long v = q.isEmpty() ? 0 : q.value().asInteger();
    q.close();
    return v;
}

}   // namespace

// Example: with codass 5 and a period, the Where becomes "(DTENVIO op :Data) and (CODASS=5)". The
// Having becomes "Sum(G.CODASS In (0, 5))>0 and MAX(G.DATA) op :Data", where op is what
// ComparacaoPeriodo gives.
ConsultaConf MontaConsultaConfCent(PeriodoConf periodo, std::optional<int> codass, OrdemConf ordem, const QDate &hoje)
{
    // The associate is a number the program formats, never typed text.
    const QString filtro = codass ? QString::number(*codass) : QString();
    ConsultaConf c;
    QString confirmadas;
    // On the groups of pedftp rows of one unanswered offer.
    QStringList envios;
    // The unanswered branch filters groups, not rows. Summing the boolean In counts the offer's
    // sends that went to everyone (0) or to this associate, and one such send is enough.
    if (!filtro.isEmpty()) {
        confirmadas = QStringLiteral("(CODASS=%1)").arg(filtro);
        envios << QStringLiteral("Sum(G.CODASS In (0, %1))>0").arg(filtro);
    }
    c.data = InicioPeriodoConf(periodo, hoje);
    // Without a period, only the associate filter is left and it is written without parentheses.
    // With neither filter, both Where and Having are left out.
    if (c.data) {
        confirmadas.prepend(QStringLiteral("(DTENVIO%1:Data)").arg(ComparacaoPeriodo(periodo)) +
                            (filtro.isEmpty() ? QString() : QStringLiteral(" and ")));
        // A confirmation is tested on its own DTENVIO. An unanswered offer is tested on its latest
        // send date, since it has no answer date.
        envios << QStringLiteral("MAX(G.DATA)%1:Data").arg(ComparacaoPeriodo(periodo));
    } else if (!filtro.isEmpty()) {
        confirmadas = QStringLiteral("CODASS=") + filtro;
    }
    c.sql = QString::fromLatin1(kCabecalhoCent);
    // The Where belongs to the first select inside D. It must be added before the union text
    // starts its second branch.
    if (!confirmadas.isEmpty())
        c.sql += QStringLiteral("Where ") + confirmadas;
    c.sql += QLatin1String(kSemRespostaCent);
    if (!envios.isEmpty())
        c.sql += QStringLiteral(" Having ") + envios.join(QStringLiteral(" and "));
    c.sql += QLatin1String(kSemRespostaJuncoes) + QLatin1String(kJuncaoAssociado) + ordemCent(ordem);
    return c;
}

// Every order starts with NROPED, even though the Where fixes a single offer. Descricao also
// covers any value outside the switch.
QString MontaConsultaItensCent(OrdemItens ordem)
{
    const QString sql = QStringLiteral("Select NROPED, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, DTINICIAL, "
                                       "DTFINAL, CODASS from pedconf Where NROPED=:NroPed and CODASS=:CodAss Order By ");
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

// Lists every cadass row, including code 0 and excluded associates; AssociadosSemResposta filters
// those out. Codes are read as text for AssociadoConf.
QList<AssociadoConf> AssociadosPorAbreviatura(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select CODIGO, ABREV, NOME from cadass Order By ABREV Asc"));
    q.open();
    QList<AssociadoConf> lista;
    for (; !q.eof(); q.next())
        lista.append({q.field(QStringLiteral("CODIGO")).asString(), q.field(QStringLiteral("NOME")).asString(),
                      q.field(QStringLiteral("ABREV")).asString()});
    q.close();
    return lista;
}

// Each pedmail row marks when an e-mail went and points by CODIGO to its message in cadmail. The
// inner join drops pedmail rows whose message is missing, so this list can be shorter than the
// count from EmailsConfirmacao.
QList<EmailConfirmacao> HistoricoEmails(TDMP &dmp, int nroPed, int codass)
{
    platform::Query &q =
        consulta(dmp,
                 QStringLiteral("Select A.DATA, A.HORA, B.PARA, B.ASSUNTO, B.ANEXO, B.MENSSAGEM from pedmail A, cadmail B Where "
                                "A.NROPED=:NroPed and A.CODASS=:CodAss and A.CODIGO=B.CODIGO Order By A.DATA Asc, A.HORA Asc"),
                 nroPed, codass);
    q.open();
    QList<EmailConfirmacao> emails;
    for (; !q.eof(); q.next())
        emails.append({q.field(QStringLiteral("DATA")).asDate(), q.field(QStringLiteral("HORA")).asString(),
                       q.field(QStringLiteral("PARA")).asString(), q.field(QStringLiteral("ASSUNTO")).asString(),
                       q.field(QStringLiteral("ANEXO")).asString(), q.field(QStringLiteral("MENSSAGEM")).asString()});
    q.close();
    return emails;
}

// With no pedrec row, existe stays false and the other fields keep their defaults (tamanho -1,
// envio invalid). A null TAMANHO also gives -1, so an unknown size never reads as an empty file.
RegistroConfirmacao LeRegistroConfirmacao(TDMP &dmp, int nroPed, int codass, bool trava)
{
    platform::Query &q = consulta(dmp,
                                  QStringLiteral("Select ORIGEM, ARQUIVO, TAMANHO, HASH, ALTERADO, ENVIO from pedrec Where "
                                                 "NROPED=:NroPed and CODASS=:CodAss") +
                                      (trava ? QStringLiteral(" For Update") : QString()),
                                  nroPed, codass);
    q.open();
    RegistroConfirmacao r;
    if (!q.isEmpty()) {
        r.existe = true;
        r.origem = q.field(QStringLiteral("ORIGEM")).asString();
        r.arquivo = q.field(QStringLiteral("ARQUIVO")).asString();
        r.tamanho = q.field(QStringLiteral("TAMANHO")).isNull() ? -1 : q.field(QStringLiteral("TAMANHO")).asInteger();
        r.hash = q.field(QStringLiteral("HASH")).asString();
        r.alterado = q.field(QStringLiteral("ALTERADO")).asString() == u"S";
        if (!q.field(QStringLiteral("ENVIO")).isNull()) {
            // GravaRegistroArquivo stores ENVIO as UTC text. The parsed wall time is therefore
            // tagged as UTC, not read as local time. Text that does not parse leaves envio
            // invalid, the same as an unsigned file.
            const QDateTime envio =
                QDateTime::fromString(q.field(QStringLiteral("ENVIO")).asString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            r.envio = QDateTime(envio.date(), envio.time(), QTimeZone::utc());
        }
    }
    q.close();
    return r;
}

// The upsert turns the record into a file's ('A') and clears ALTERADO, whatever they held before.
// Example: loading an unsigned file over a record whose ENVIO is set keeps the old ENVIO, because
// COALESCE falls back to the stored value when the new one is null. This runs in no unit of work
// of its own.
void GravaRegistroArquivo(TDMP &dmp, int nroPed, int codass, const QString &arquivo, qint64 tamanho, const QString &hash,
                          const QDateTime &envio)
{
    platform::Query &q =
        consulta(dmp,
                 QStringLiteral("Insert Into pedrec (NROPED, CODASS, ORIGEM, ARQUIVO, TAMANHO, HASH, ALTERADO, DATA, HORA, ENVIO) "
                                "Values (:NroPed, :CodAss, 'A', :Arquivo, :Tamanho, :Hash, 'N', :Data, :Hora, :Envio) "
                                "On Duplicate Key Update ORIGEM='A', ARQUIVO=Values(ARQUIVO), TAMANHO=Values(TAMANHO), "
                                "HASH=Values(HASH), ALTERADO='N', DATA=Values(DATA), HORA=Values(HORA), "
                                "ENVIO=COALESCE(Values(ENVIO), ENVIO)"),
                 nroPed, codass);
    if (envio.isValid())
        q.param(QStringLiteral("Envio")).setText(envio.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    else
        q.param(QStringLiteral("Envio")).setNull();
    q.param(QStringLiteral("Arquivo")).setText(arquivo);
    q.param(QStringLiteral("Tamanho")).setInteger(tamanho);
    q.param(QStringLiteral("Hash")).setText(hash);
    // DATA and HORA are the station's own clock at load time, not times taken from the file.
    q.param(QStringLiteral("Data")).setDate(QDate::currentDate());
    q.param(QStringLiteral("Hora")).setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    q.execSql();
    // The store's own file now stands for the confirmation: the central's
    // earlier corrections went with the rows it replaced, and the store has
    // nothing to learn from it.
    consulta(dmp, QStringLiteral("Update pedcor Set PUBLICADA=VERSAO Where NROPED=:NroPed and CODASS=:CodAss"), nroPed, codass).execSql();
}

int LinhasConfirmacao(TDMP &dmp, int nroPed, int codass)
{
    return static_cast<int>(
        umValor(consulta(dmp, QStringLiteral("Select COUNT(*) from pedconf Where NROPED=:NroPed and CODASS=:CodAss"), nroPed, codass)));
}

// One row marked 'S' is enough to count the whole confirmation as e-mailed. With trava, Lock In
// Share Mode keeps the rows read from being changed by other sessions until the caller's
// transaction ends.
bool ConfirmacaoEnviadaPorEmail(TDMP &dmp, int nroPed, int codass, bool trava)
{
    return umValor(consulta(dmp,
                            QStringLiteral("Select COUNT(*) from pedconf Where NROPED=:NroPed and CODASS=:CodAss and EMAIL='S'") +
                                (trava ? QStringLiteral(" Lock In Share Mode") : QString()),
                            nroPed, codass)) > 0;
}

void ApagaLinhasConfirmacao(TDMP &dmp, int nroPed, int codass)
{
    consulta(dmp, QStringLiteral("Delete from pedconf Where NROPED=:NroPed and CODASS=:CodAss"), nroPed, codass).execSql();
}

// The e-mailed mark is read before it is cleared, so the result tells whether the supplier had the
// rows as they were. The pedrec upsert keeps the ORIGEM of an existing record and only sets
// ALTERADO. pedcor starts at version 1 and each correction adds one, so three corrections leave
// VERSAO 3, until GravaRegistroArquivo sets PUBLICADA to it.
bool RegistraCorrecao(TDMP &dmp, int nroPed, int codass)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    const bool enviado = ConfirmacaoEnviadaPorEmail(dmp, nroPed, codass);
    if (enviado)
        consulta(dmp, QStringLiteral("Update pedconf Set EMAIL='N' Where NROPED=:NroPed and CODASS=:CodAss"), nroPed, codass).execSql();
    // A confirmation without a record yet (made before the record existed)
    // counts as made by hand: a file listed for it later is left to the operator.
    consulta(dmp,
             QStringLiteral("Insert Into pedrec (NROPED, CODASS, ORIGEM, ALTERADO) Values (:NroPed, :CodAss, 'M', 'S') "
                            "On Duplicate Key Update ALTERADO='S'"),
             nroPed, codass)
        .execSql();
    // The store learns it at its next receive: the next version waits to be published.
    consulta(dmp,
             QStringLiteral("Insert Into pedcor (NROPED, CODASS, VERSAO) Values (:NroPed, :CodAss, 1) "
                            "On Duplicate Key Update VERSAO=VERSAO+1"),
             nroPed, codass)
        .execSql();
    unidade.commit();
    return enviado;
}

// IfNull makes a null compare as 0, so setting 0 on an empty quantity changes nothing. A product
// with no row is never igual, so GravaQuantidade still runs and the correction is recorded.
bool CorrigeQuantidade(TDMP &dmp, int nroPed, int codPro, int codass, double quantidade, double troca)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    // The same values again are no correction: the confirmation keeps its
    // e-mailed mark and is not counted as changed.
    platform::Query &q =
        consulta(dmp,
                 QStringLiteral("Select IfNull(QUANTIDADE, 0), IfNull(TROCA, 0) from pedconf Where NROPED=:NroPed and CODASS=:CodAss and "
                                "CODPRO=:CodPro"),
                 nroPed, codass);
    q.param(QStringLiteral("CodPro")).setInteger(codPro);
    q.open();
    const bool igual = !q.isEmpty() && q.field(0).asFloat() == quantidade && q.field(1).asFloat() == troca;
    q.close();
    if (igual)
        return false;
    GravaQuantidade(dmp, nroPed, codPro, codass, quantidade, troca);
    const bool enviado = RegistraCorrecao(dmp, nroPed, codass);
    unidade.commit();
    return enviado;
}

// RegistraCorrecao runs before the delete because it reads the e-mailed mark from the rows being
// removed. The pedcor version is raised even when the pedrec record is then deleted.
bool ExcluiConfirmacao(TDMP &dmp, int nroPed, int codass)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    const bool enviado = RegistraCorrecao(dmp, nroPed, codass);
    ApagaLinhasConfirmacao(dmp, nroPed, codass);
    // One made by hand leaves no trace; one loaded from a file keeps its
    // record, so that the same file listed again is not loaded again.
    consulta(dmp, QStringLiteral("Delete from pedrec Where NROPED=:NroPed and CODASS=:CodAss and ORIGEM='M'"), nroPed, codass).execSql();
    unidade.commit();
    return enviado;
}

// RegistraCorrecao again comes first, while the item's row still counts toward the e-mailed mark.
// Removing the last item leaves the pedrec record in place, unlike ExcluiConfirmacao.
bool ExcluiItemConfirmacao(TDMP &dmp, int nroPed, int codPro, int codass)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    const bool enviado = RegistraCorrecao(dmp, nroPed, codass);
    platform::Query &q =
        consulta(dmp, QStringLiteral("Delete from pedconf Where NROPED=:NroPed and CODPRO=:CodPro and CODASS=:CodAss"), nroPed, codass);
    q.param(QStringLiteral("CodPro")).setInteger(codPro);
    q.execSql();
    unidade.commit();
    return enviado;
}

// The count and the insert share one unit of work. Existing rows give nullopt, and nothing is
// written.
std::optional<int> CriaConfirmacaoManual(TDMP &dmp, int nroPed, int codass, const QDate &data, const QTime &hora)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    if (LinhasConfirmacao(dmp, nroPed, codass) > 0)
        return std::nullopt;
    // One statement for every item, in the offer's item order.
    platform::Query &q =
        consulta(dmp,
                 InsereEmPedconf() +
                     SelectLinhaOferta({QStringLiteral(":DtEnvio"), QStringLiteral(":HrEnvio"), QStringLiteral("NULL"),
                                        QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("'N'"),
                                        QStringLiteral("0"), QStringLiteral(":CodAss")}) +
                     JuncoesLinhaOferta() + QStringLiteral(" AND (A.NROPED=:NroPed) Order By A.NROPED Asc, B.SEQUENCIA Asc"),
                 nroPed, codass);
    q.param(QStringLiteral("DtEnvio")).setDate(data);
    q.param(QStringLiteral("HrEnvio")).setText(hora.toString(QStringLiteral("HH:mm:ss")));
    q.execSql();
    // Example: an offer of 12 items gives 12, and the record is written as 'M'. An existing
    // record, such as one kept from a deleted file confirmation, is turned to 'M' and unmarked.
    // With 0 rows, no record is written.
    const int linhas = static_cast<int>(q.rowsAffected());
    if (linhas > 0)
        consulta(dmp,
                 QStringLiteral("Insert Into pedrec (NROPED, CODASS, ORIGEM, ALTERADO) Values (:NroPed, :CodAss, 'M', 'N') "
                                "On Duplicate Key Update ORIGEM='M', ALTERADO='N'"),
                 nroPed, codass)
            .execSql();
    unidade.commit();
    return linhas;
}

bool ItemNaConfirmacao(TDMP &dmp, int nroPed, int codass, int codPro)
{
    platform::Query &q = consulta(
        dmp, QStringLiteral("Select COUNT(*) from pedconf Where NROPED=:NroPed and CODASS=:CodAss and CODPRO=:nCodPro"), nroPed, codass);
    q.param(QStringLiteral("nCodPro")).setInteger(codPro);
    return umValor(q) > 0;
}

// Without rows, umValor gives 0.
int FornecedorConfirmacao(TDMP &dmp, int nroPed, int codass)
{
    return static_cast<int>(umValor(
        consulta(dmp, QStringLiteral("Select CODFOR from pedconf Where NROPED=:NroPed and CODASS=:CodAss Limit 1"), nroPed, codass)));
}

std::optional<ProdutoItem> LeProdutoItem(TDMP &dmp, int codigo)
{
    // Uses the query directly, not consulta, because this statement has no :NroPed or :CodAss. An
    // unknown code gives nullopt.
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select BARRAS1, DESCRICAO, CUSTO, VENDA from genpro Where CODIGO=:Codigo"));
    q.param(QStringLiteral("Codigo")).setInteger(codigo);
    q.open();
    std::optional<ProdutoItem> p;
    if (!q.isEmpty())
        p = ProdutoItem{q.field(QStringLiteral("BARRAS1")).asString(), q.field(QStringLiteral("DESCRICAO")).asString(),
                        q.field(QStringLiteral("CUSTO")).asFloat(), q.field(QStringLiteral("VENDA")).asFloat()};
    q.close();
    return p;
}

// The new row copies the header columns, EMAIL and SITUACAO from the lowest-CODPRO row. That row
// is read after RegistraCorrecao cleared EMAIL, so the new item joins the others unmarked. If the
// confirmation has no rows, the select is empty and nothing is inserted, yet the correction has
// already been recorded.
std::optional<bool> InsereItemConfirmacao(TDMP &dmp, const ItemManual &item)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    if (ItemNaConfirmacao(dmp, item.nroPed, item.codass, item.codPro))
        return std::nullopt;
    const bool enviado = RegistraCorrecao(dmp, item.nroPed, item.codass);
    // The header columns as the confirmation's first row has them, the
    // e-mailed mark already cleared.
    platform::Query &q =
        consulta(dmp,
                 QStringLiteral("Insert Into pedconf (NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, "
                                "COD_REEMBOLSO, DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, CODPRO, BARRAS1, "
                                "DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, DTINICIAL, DTFINAL, EMAIL, SITUACAO, CODASS) "
                                "Select NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, COD_REEMBOLSO, "
                                "DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, :CodPro, :Barras, :Descricao, "
                                ":Custo, :Venda, :Quantidade, :Troca, :Encarte, :DtInicial, :DtFinal, EMAIL, SITUACAO, CODASS "
                                "from pedconf Where NROPED=:NroPed and CODASS=:CodAss Order By CODPRO Limit 1"),
                 item.nroPed, item.codass);
    q.param(QStringLiteral("CodPro")).setInteger(item.codPro);
    q.param(QStringLiteral("Barras")).setText(item.barras);
    q.param(QStringLiteral("Descricao")).setText(item.descricao);
    q.param(QStringLiteral("Custo")).setFloat(item.custo);
    q.param(QStringLiteral("Venda")).setFloat(item.venda);
    q.param(QStringLiteral("Quantidade")).setFloat(item.quantidade);
    q.param(QStringLiteral("Troca")).setFloat(item.troca);
    q.param(QStringLiteral("Encarte")).setText(item.encarte);
    q.param(QStringLiteral("DtInicial")).setDate(item.dtInicial);
    q.param(QStringLiteral("DtFinal")).setDate(item.dtFinal);
    q.execSql();
    unidade.commit();
    return enviado;
}

int EmailsConfirmacao(TDMP &dmp, int nroPed, int codass)
{
    return static_cast<int>(
        umValor(consulta(dmp, QStringLiteral("Select COUNT(*) from pedmail Where NROPED=:NroPed and CODASS=:CodAss"), nroPed, codass)));
}

// Example: "C" gives ((C.DTEXCLUSAO Is Null) or (C.DTEXCLUSAO="0000-00-00")). A zero date counts
// as not excluded, the same as a null.
QString CondicaoAssociadoAtivo(const QString &tabela)
{
    const QString coluna = tabela.isEmpty() ? QStringLiteral("DTEXCLUSAO") : tabela + QStringLiteral(".DTEXCLUSAO");
    return QStringLiteral("((%1 Is Null) or (%1=\"0000-00-00\"))").arg(coluna);
}

// A pedftp row of associate 0 is a send to all, so it counts for every code, including 0 itself.
bool PedidoEnviadoAoAssociado(TDMP &dmp, int nroPed, int codass)
{
    return umValor(consulta(dmp, QStringLiteral("Select COUNT(*) from pedftp Where NROPED=:NroPed and (CODASS=0 or CODASS=:CodAss)"),
                            nroPed, codass)) > 0;
}

// Reads on the shared query directly because only :NroPed is bound. The Exists tests join no rows,
// so each associate appears at most once.
QList<AssociadoSemResposta> AssociadosSemResposta(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // A send for all (CODASS 0 in the log) reaches every associate; the
    // central itself (code 0) never answers, and nobody calls a store that
    // left the group.
    q.setSql(QStringLiteral("Select C.CODIGO, C.ABREV, C.NOME, C.TELEFONES, C.CONTATO1 from cadass C Where C.CODIGO<>0 and ") +
             CondicaoAssociadoAtivo(QStringLiteral("C")) +
             QStringLiteral(" and (Exists (Select 1 from pedftp F Where F.NROPED=:NroPed and F.CODASS=0) or "
                            "Exists (Select 1 from pedftp F Where F.NROPED=:NroPed and F.CODASS=C.CODIGO)) and "
                            "Not Exists (Select 1 from pedconf P Where P.NROPED=:NroPed and P.CODASS=C.CODIGO) "
                            "Order By C.CODIGO"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    QList<AssociadoSemResposta> lista;
    for (; !q.eof(); q.next())
        lista.append({static_cast<int>(q.field(QStringLiteral("CODIGO")).asInteger()), q.field(QStringLiteral("ABREV")).asString(),
                      q.field(QStringLiteral("NOME")).asString(), q.field(QStringLiteral("TELEFONES")).asString(),
                      q.field(QStringLiteral("CONTATO1")).asString()});
    q.close();
    return lista;
}
