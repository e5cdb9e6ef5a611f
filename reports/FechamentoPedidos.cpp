/*
 * Records offers closed once their deadline passes (pedfech), reads the closed ones with counts
 * from related tables, and mails one supplier's listing for a closed offer. FechaPedidosVencidos
 * closes what is due, then re-reads every offer still waiting and either records why it waits or
 * calls EnviaPedidoEncerrado. That function locks the installation, records kept mails first,
 * re-reads the offer and sends through EnviaListagemFornecedor. Moments travel as text in one
 * fixed format, so the SQL side and QDateTime parsing agree.
 */
#include "reports/FechamentoPedidos.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"
#include "reports/EnvioFornecedores.h"
#include "reports/Valores.h"
#include "troca/TravaInstalacao.h"

namespace {

// Matches the DATE_FORMAT pattern in leEncerrados' select, so leMomento parses what the query
// writes.
const QString kFormatoMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString momento(const QDateTime &d) { return d.toString(kFormatoMomento); }

QDateTime leMomento(const platform::Query &q, const char *coluna)
{
    // A null or unparsable column gives an invalid QDateTime.
    return QDateTime::fromString(q.field(QLatin1String(coluna)).asString(), kFormatoMomento);
}

// The last deadline of an offer's sends; a send made before deadlines were
// recorded has none and does not count.
const QString kPrazo = QStringLiteral("MAX(TIMESTAMP(F.DTVALID, IFNULL(F.HRVALID, '00:00:00')))");

QString letraSituacao(SituacaoFechamento s)
{
    switch (s) {
    case SituacaoFechamento::Enviado:
        return QStringLiteral("E");
    case SituacaoFechamento::SemLinhas:
        return QStringLiteral("N");
    case SituacaoFechamento::Aguardando:
        break;
    }
    // Aguardando, and any value not listed, is stored as "R".
    return QStringLiteral("R");
}

SituacaoFechamento situacaoDaLetra(const QString &letra)
{
    // Any other letter, including an empty one, reads as Aguardando.
    if (letra == u"E")
        return SituacaoFechamento::Enviado;
    if (letra == u"N")
        return SituacaoFechamento::SemLinhas;
    return SituacaoFechamento::Aguardando;
}

// The closed offers with their counts; `onde` narrows them.
QList<PedidoEncerrado> leEncerrados(TDMP &dmp, const QString &onde, const std::function<void(platform::Query &)> &parametros)
{
    // The rows are copied into the list and the query is closed before returning. This lets
    // callers run marca (on ZeosQuery2) while walking the list.
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // `onde` is spliced in as SQL text, so bound values go through `parametros`. The left joins
    // let an offer without pedcab read with supplier 0 and an empty name. RETIDAS counts pedpend
    // rows in 'P' or 'R', ENVIADAS counts distinct associates in pedmail, and LINHAS counts
    // pedconf rows with a non-zero quantity or exchange.
    q.setSql(QStringLiteral(
                 "Select X.NROPED, DATE_FORMAT(X.PRAZO, '%Y-%m-%d %H:%i:%s') As PRAZO, "
                 "DATE_FORMAT(X.MOMENTO, '%Y-%m-%d %H:%i:%s') As MOMENTO, X.SITUACAO, X.MOTIVO, IFNULL(C.CODFOR, 0) As CODFOR, C.DATA, "
                 "IFNULL(F.NOME, '') As NOME, IFNULL(F.EMAIL, '') As EMAIL, "
                 "(Select Count(*) from pedrec R Where R.NROPED=X.NROPED) As CONFIRMACOES, "
                 "(Select Count(*) from pedpend D Where D.NROPED=X.NROPED and D.SITUACAO In ('P', 'R')) As RETIDAS, "
                 "(Select Count(Distinct M.CODASS) from pedmail M Where M.NROPED=X.NROPED) As ENVIADAS, "
                 "(Select Count(*) from pedconf P Where P.NROPED=X.NROPED and (P.QUANTIDADE<>0 or P.TROCA<>0)) As LINHAS "
                 "from pedfech X Left Join pedcab C On C.NROPED=X.NROPED Left Join comfor F On F.CODIGO=C.CODFOR "
                 "Where %1 Order By X.PRAZO, X.NROPED")
                 .arg(onde));
    // `parametros` is optional; PedidosEncerrados passes none.
    if (parametros)
        parametros(q);
    q.open();
    QList<PedidoEncerrado> lista;
    for (; !q.eof(); q.next()) {
        PedidoEncerrado p;
        p.nroPed = q.field(QStringLiteral("NROPED")).asInteger();
        p.prazo = leMomento(q, "PRAZO");
        p.encerrado = leMomento(q, "MOMENTO");
        p.situacao = situacaoDaLetra(q.field(QStringLiteral("SITUACAO")).asString());
        p.motivo = q.field(QStringLiteral("MOTIVO")).asString();
        p.codFor = q.field(QStringLiteral("CODFOR")).asInteger();
        p.data = q.field(QStringLiteral("DATA")).asDate();
        p.fornecedor = q.field(QStringLiteral("NOME")).asString().trimmed();
        p.email = q.field(QStringLiteral("EMAIL")).asString().trimmed();
        p.confirmacoes = static_cast<int>(q.field(QStringLiteral("CONFIRMACOES")).asInteger());
        p.retidas = static_cast<int>(q.field(QStringLiteral("RETIDAS")).asInteger());
        p.enviadas = static_cast<int>(q.field(QStringLiteral("ENVIADAS")).asInteger());
        p.linhas = static_cast<int>(q.field(QStringLiteral("LINHAS")).asInteger());
        lista << p;
    }
    q.close();
    return lista;
}

std::optional<PedidoEncerrado> leEncerrado(TDMP &dmp, qint64 nroPed)
{
    const QList<PedidoEncerrado> l = leEncerrados(dmp, QStringLiteral("X.NROPED=:Pedido"),
                                                  [nroPed](platform::Query &q) { q.param(QStringLiteral("Pedido")).setInteger(nroPed); });
    if (l.isEmpty())
        return std::nullopt;
    return l.front();
}

void marca(TDMP &dmp, qint64 nroPed, SituacaoFechamento s, const QString &motivo)
{
    platform::Query &q = dmp.ZeosQuery2;
    q.close();
    // ENVIO takes the current time only when the status is 'E'; any other status keeps the earlier
    // value.
    q.setSql(QStringLiteral("Update pedfech Set SITUACAO=:Situacao, MOTIVO=:Motivo, "
                            "ENVIO=If(:Situacao='E', Now(), ENVIO) Where NROPED=:Pedido"));
    q.param(QStringLiteral("Situacao")).setText(letraSituacao(s));
    // At most 255 characters of the reason are stored.
    q.param(QStringLiteral("Motivo")).setText(motivo.left(255));
    q.param(QStringLiteral("Pedido")).setInteger(nroPed);
    q.execSql();
    q.close();
}

QString nomePedido(qint64 nroPed) { return QStringLiteral("Pedido %1").arg(FormataCodigo(nroPed)); }

}   // namespace

QString TextoSituacaoFechamento(SituacaoFechamento s)
{
    switch (s) {
    case SituacaoFechamento::Enviado:
        return QStringLiteral("Enviado ao fornecedor");
    case SituacaoFechamento::SemLinhas:
        return QStringLiteral("Sem confirmações");
    case SituacaoFechamento::Aguardando:
        break;
    }
    return QStringLiteral("Aguardando revisão");
}

QList<PedidoEncerrado> EncerraPedidosVencidos(TDMP &dmp, const QDateTime &agora)
{
    // One statement finds and records them; a station closing the same
    // offers at the same moment finds them recorded (the key) and skips them.
    platform::Query &q = dmp.ZeosQuery2;
    q.close();
    // Each offer's deadline is the MAX over its pedftp rows. Rows with no DTVALID are filtered
    // out, and only offers whose pedcab has ENVIADO='S' are taken. Example with agora 10:20: the
    // limit is 10:05, so a deadline of 10:05 closes and 10:06 waits. The status is 'R' when a
    // confirmed line has a quantity or exchange, otherwise 'N'.
    q.setSql(QStringLiteral("Insert Ignore Into pedfech (NROPED, PRAZO, MOMENTO, SITUACAO) "
                            "Select F.NROPED, %1, :Agora, "
                            "If(Exists(Select 1 from pedconf P Where P.NROPED=F.NROPED and (P.QUANTIDADE<>0 or P.TROCA<>0)), 'R', 'N') "
                            "from pedftp F Join pedcab C On C.NROPED=F.NROPED and C.ENVIADO='S' "
                            "Where F.DTVALID Is Not Null and Not Exists (Select 1 from pedfech X Where X.NROPED=F.NROPED) "
                            "Group By F.NROPED Having %1 <= :Limite")
                 .arg(kPrazo));
    q.param(QStringLiteral("Agora")).setText(momento(agora));
    q.param(QStringLiteral("Limite")).setText(momento(agora.addSecs(-60LL * kFolgaEncerramentoMinutos)));
    q.execSql();
    // When nothing was inserted, the second query is skipped and the list is empty.
    const bool algum = q.rowsAffected() > 0;
    q.close();
    if (!algum)
        return {};
    // Reads back the rows recorded with this same moment, to the second.
    return leEncerrados(dmp, QStringLiteral("X.MOMENTO=:Agora"),
                        [&agora](platform::Query &c) { c.param(QStringLiteral("Agora")).setText(momento(agora)); });
}

QList<PedidoEncerrado> PedidosEncerrados(TDMP &dmp, bool todos)
{
    return leEncerrados(dmp, todos ? QStringLiteral("1=1") : QStringLiteral("X.SITUACAO='R'"), {});
}

std::optional<QString> ImpedeEnvioAutomatico(const PedidoEncerrado &p)
{
    // The checks run in order, so only the first reason shows. Example: a waiting offer with 2
    // held files and no address reports "2 confirmações retidas".
    if (p.situacao != SituacaoFechamento::Aguardando)
        return TextoSituacaoFechamento(p.situacao);
    if (p.retidas > 0)
        return p.retidas == 1 ? QStringLiteral("1 confirmação retida para o operador")
                              : QStringLiteral("%1 confirmações retidas para o operador").arg(p.retidas);
    if (p.enviadas > 0)
        return QStringLiteral("o fornecedor já recebeu e-mail deste pedido");
    if (p.email.isEmpty())
        return QStringLiteral("fornecedor sem endereço de e-mail");
    return std::nullopt;
}

bool EnviaPedidoEncerrado(TDMP &dmp, qint64 nroPed, QString *erro)
{
    // The timer's close and the operator's click must not both mail.
    TravaInstalacao trava(dmp, QStringLiteral("fechamento"));
    // A returned value means the lock is held elsewhere; its text says where.
    if (const std::optional<QString> quem = trava.obtem(5)) {
        *erro = QStringLiteral("O envio de pedidos encerrados está em andamento %1.").arg(LocalDaTrava(*quem));
        return false;
    }
    // A mail that left earlier and was not recorded is recorded first, never sent again.
    QStringList naoRegistrados;
    // No files are excluded, so every kept mail is tried; if any stays unrecorded, nothing new is
    // sent.
    RegistraEmailsGuardados(dmp, {}, &naoRegistrados);
    if (!naoRegistrados.isEmpty()) {
        *erro = QStringLiteral("Há e-mails enviados ainda não registrados: %1").arg(naoRegistrados.join(QStringLiteral("; ")));
        return false;
    }
    const std::optional<PedidoEncerrado> p = leEncerrado(dmp, nroPed);
    if (!p) {
        *erro = QStringLiteral("O %1 não está encerrado.").arg(nomePedido(nroPed));
        return false;
    }
    // An offer already sent counts as success without mailing.
    if (p->situacao == SituacaoFechamento::Enviado)
        return true;
    if (p->linhas == 0) {
        *erro = QStringLiteral("O %1 não tem quantidades confirmadas: não há o que enviar.").arg(nomePedido(nroPed));
        return false;
    }
    FiltroListagemFornecedores filtro;
    // The filter is narrowed to this one offer and its date, so the listing carries only it.
    filtro.PedIni = filtro.PedFim = nroPed;
    filtro.DataIni = filtro.DataFim = p->data;
    SecaoFornecedor secao;
    secao.CodFor = p->codFor;
    secao.Nome = p->fornecedor;
    secao.Email = p->email;
    std::vector<EnvioFornecedor> envios = EnviosDaListagem({secao});
    ParametrosEmail parametros = LeParametrosEmail(dmp);
    // An empty configured subject becomes "Pedido N".
    if (parametros.assunto.trimmed().isEmpty())
        parametros.assunto = nomePedido(nroPed);
    platform::SmtpSession sessao(parametros.smtp);
    EnvioFornecedor &envio = envios.front();
    if (!EnviaListagemFornecedor(dmp, filtro, parametros, sessao, envio)) {
        *erro = QStringLiteral("%1: %2").arg(p->fornecedor, envio.Erro);
        return false;
    }
    // The offer is marked sent only after the send and its recording succeed.
    marca(dmp, nroPed, SituacaoFechamento::Enviado, QStringLiteral("Enviado a %1").arg(envio.Para));
    return true;
}

ResultadoFechamento FechaPedidosVencidos(TDMP &dmp, const QDateTime &agora, bool envioAutomatico)
{
    ResultadoFechamento r;
    r.encerrados = EncerraPedidosVencidos(dmp, agora);
    // Every offer still waiting is looked at again: one held file dealt with
    // since the last run lets it go now.
    for (const PedidoEncerrado &p : PedidosEncerrados(dmp)) {
        const QString nome = nomePedido(p.nroPed);
        // With automatic sending off, every waiting offer gets the same reason and is never mailed
        // here.
        std::optional<QString> motivo = envioAutomatico ? ImpedeEnvioAutomatico(p) : QStringLiteral("envio automático desligado");
        if (motivo) {
            r.aguardando << QStringLiteral("%1: aguardando revisão (%2)").arg(nome, *motivo);
            // The row is written only when the reason changed, so repeated runs do not rewrite it.
            if (p.motivo != *motivo)
                marca(dmp, p.nroPed, SituacaoFechamento::Aguardando, *motivo);
            continue;
        }
        QString erro;
        // A failure leaves the offer waiting, so the next run tries again. The error goes only
        // into `falhas`, not into MOTIVO.
        if (EnviaPedidoEncerrado(dmp, p.nroPed, &erro))
            r.enviados << QStringLiteral("%1: enviado a %2 (%3)").arg(nome, p.fornecedor, p.email);
        else
            r.falhas << QStringLiteral("%1: %2").arg(nome, erro);
    }
    return r;
}
