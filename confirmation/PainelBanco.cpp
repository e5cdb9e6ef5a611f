#include "confirmation/PainelBanco.h"

#include "confirmation/ConfCentBanco.h"
#include "confirmation/RelogioPrazo.h"
#include "foundation/SessionState.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "troca/HoraServidor.h"

#include <QLocale>
#include <QMap>

#include <algorithm>

namespace {

const QString kFormatoMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The offers on the board, one row each: its first send, its latest
// deadline and whether one send went to every associate. A send logged
// before deadlines were recorded has none and is left out.
const QString kAbertos =
    QStringLiteral("(Select NROPED, MIN(Timestamp(DATA, HORA)) As ENVIO, MAX(Timestamp(DTVALID, HRVALID)) As VALIDADE, "
                   "MAX(CODASS=0) As TODOS from pedftp Group By NROPED Having MAX(Timestamp(DTVALID, HRVALID))>=:Desde) E");

// An associate has answered an offer when it has a line of it; the key
// (NROPED, CODASS, CODPRO) makes each look-up one index probe, however many
// products the offer has.
const QString kRespondeu = QStringLiteral("Exists (Select 1 from pedconf P Where P.NROPED=E.NROPED and P.CODASS=A.CODIGO)");

QString sqlPedidos()
{
    // Counted over the register, as "Sem resposta" counts: the central
    // (code 0) never answers; a store that left the group is not waited for,
    // but its answer still counts.
    return QStringLiteral("Select E.NROPED, C.DATA, C.CODFOR, F.NOME, E.ENVIO, E.VALIDADE, "
                          "(Select Count(*) from cadass A Where A.CODIGO<>0 and ") +
           kRespondeu + QStringLiteral(") As RESPONDIDOS, (Select Count(*) from cadass A Where A.CODIGO<>0 and ") +
           CondicaoAssociadoAtivo(QStringLiteral("A")) +
           QStringLiteral(" and (E.TODOS=1 or Exists (Select 1 from pedftp G Where G.NROPED=E.NROPED and G.CODASS=A.CODIGO)) and Not ") +
           kRespondeu +
           QStringLiteral(") As SEMRESPOSTA, (Select Count(*) from pedrec R Where R.NROPED=E.NROPED and R.ORIGEM='M' and Exists "
                          "(Select 1 from pedconf P Where P.NROPED=R.NROPED and P.CODASS=R.CODASS)) As MANUAIS from ") +
           kAbertos +
           QStringLiteral(" Join pedcab C On C.NROPED=E.NROPED Left Join comfor F On F.CODIGO=C.CODFOR "
                          "Order By E.VALIDADE, E.NROPED");
}

QString sqlTotais()
{
    // As the supplier listing makes its lines: one per supplier, associate,
    // product and cost, quantities summed; each line's amount rounded to
    // cents on its decimal value (half away from zero), then added.
    return QStringLiteral("Select L.NROPED, Cast(Sum(L.VALOR)*100 As Signed), Cast(Sum(L.QTD)*1000 As Signed) from (Select "
                          "X.NROPED, Round(Cast(Sum(X.QUANTIDADE)*X.CUSTO As Decimal(30,9)), 2) As VALOR, "
                          "Round(Cast(Sum(X.QUANTIDADE) As Decimal(30,9)), 3) As QTD from pedconf X Join ") +
           kAbertos +
           QStringLiteral(" On E.NROPED=X.NROPED Where (X.QUANTIDADE<>0 or X.TROCA<>0) Group By X.NROPED, X.CODFOR, X.CODASS, "
                          "X.CODPRO, X.CUSTO) L Group By L.NROPED");
}

QString sqlChegadas()
{
    // When each answer reached the central: the moment it was loaded; one
    // made by hand (or loaded before that was recorded) has the moment
    // written on its lines.
    return QStringLiteral("Select H.NROPED, H.MOMENTO, Count(*) from (Select E.NROPED, Coalesce(Timestamp(R.DATA, R.HORA), "
                          "(Select Timestamp(P.DTENVIO, P.HRENVIO) from pedconf P Where P.NROPED=E.NROPED and P.CODASS=A.CODIGO "
                          "Limit 1)) As MOMENTO from ") +
           kAbertos + QStringLiteral(" Join cadass A On A.CODIGO<>0 Left Join pedrec R On R.NROPED=E.NROPED and R.CODASS=A.CODIGO Where ") +
           kRespondeu + QStringLiteral(") H Where H.MOMENTO Is Not Null Group By H.NROPED, H.MOMENTO Order By H.NROPED, H.MOMENTO");
}

QDateTime momento(const platform::Field &f)
{
    return f.isNull() ? QDateTime() : QDateTime::fromString(QString::fromLatin1(f.raw()), kFormatoMomento);
}

void abre(platform::Query &q, const QString &sql, const QDateTime &desde)
{
    q.close();
    q.setSql(sql);
    q.param(QStringLiteral("Desde")).setText(desde.toString(kFormatoMomento));
    q.open();
}

}   // namespace

DadosPainel LePainel(platform::Connection &conexao, const QDateTime &agora, int diasEncerrados)
{
    DadosPainel d;
    d.agora = agora;
    // The deadline's own second still counts as in force.
    const QDateTime inteiro = agora.addMSecs(-agora.time().msec());
    const QDateTime desde = inteiro.addDays(-qMax(0, diasEncerrados));
    // One snapshot: the counts, totals and arrivals agree with each other
    // while confirmations are being received.
    platform::Transaction leitura(conexao);
    platform::Query q(conexao);
    abre(q, sqlPedidos(), desde);
    QMap<int, int> posicao;
    for (; !q.eof(); q.next()) {
        PedidoPainel p;
        p.nroPed = static_cast<int>(q.field(0).asInteger());
        p.data = q.field(1).asDate();
        p.codFor = static_cast<int>(q.field(2).asInteger());
        p.fornecedor = q.field(3).asString();
        p.envio = momento(q.field(4));
        p.prazo = momento(q.field(5));
        p.respondidos = static_cast<int>(q.field(6).asInteger());
        p.enviados = p.respondidos + static_cast<int>(q.field(7).asInteger());
        p.manuais = static_cast<int>(q.field(8).asInteger());
        posicao.insert(p.nroPed, static_cast<int>(d.pedidos.size()));
        d.pedidos.append(p);
    }
    if (d.pedidos.isEmpty())
        return d;
    abre(q, sqlTotais(), desde);
    for (; !q.eof(); q.next()) {
        const auto i = posicao.constFind(static_cast<int>(q.field(0).asInteger()));
        if (i == posicao.cend())
            continue;
        d.pedidos[*i].valor = q.field(1).asInteger();
        d.pedidos[*i].quantidade = q.field(2).asInteger();
    }
    abre(q, sqlChegadas(), desde);
    for (; !q.eof(); q.next())
        d.chegadas.append({static_cast<int>(q.field(0).asInteger()), momento(q.field(1)), static_cast<int>(q.field(2).asInteger())});
    q.close();
    return d;
}

AcessoBanco AcessoDaSessao(const SessionState &sessao) { return {sessao.HostMySQL, sessao.nomeBanco(), sessao.SenhaMySQL}; }

LeituraPainel LePainelConectando(const AcessoBanco &acesso, int diasEncerrados)
{
    LeituraPainel r;
    try {
        platform::Connection conexao;
        conexao.setHostName(acesso.host);
        conexao.setDatabase(acesso.banco);
        if (!acesso.senha.isEmpty())
            conexao.setPassword(acesso.senha);
        conexao.connect();
        platform::Query q(conexao);
        q.setSql(QStringLiteral("Select URLHORA from genpar Limit 1"));
        q.open();
        const QString url = q.isEmpty() ? QString() : q.value().asString().trimmed();
        q.close();
        if (url.isEmpty()) {
            r.erro = QStringLiteral("A página de hora não está nos parâmetros de comunicação: sem ela os prazos não podem ser contados.");
            return r;
        }
        QString erro;
        const std::optional<HoraServidor> hora = LeHoraServidor(url, &erro);
        if (!hora) {
            r.erro = QStringLiteral("A página de hora (%1) não pôde ser lida: %2").arg(url, erro);
            return r;
        }
        r.dados = LePainel(conexao, QDateTime(hora->data, hora->hora), diasEncerrados);
    } catch (const platform::DbError &e) {
        r.erro = QStringLiteral("O painel não pôde ler o banco de dados: ") + e.message();
    }
    return r;
}

QList<TotalFornecedor> TotaisPorFornecedor(const QList<PedidoPainel> &pedidos)
{
    QList<TotalFornecedor> totais;
    for (const PedidoPainel &p : pedidos) {
        auto t = std::find_if(totais.begin(), totais.end(), [&p](const TotalFornecedor &x) { return x.codFor == p.codFor; });
        if (t == totais.end()) {
            totais.append({p.codFor, p.fornecedor, 0, 0, 0});
            t = totais.end() - 1;
        }
        ++t->pedidos;
        t->valor += p.valor;
        t->quantidade += p.quantidade;
    }
    std::stable_sort(totais.begin(), totais.end(), [](const TotalFornecedor &a, const TotalFornecedor &b) {
        return a.nome != b.nome ? a.nome < b.nome : a.codFor < b.codFor;
    });
    return totais;
}

QList<FaixaChegada> FaixasChegada(const QList<ChegadaPainel> &chegadas, int nroPed, const QDateTime &inicio, const QDateTime &fim,
                                  int faixas)
{
    QList<FaixaChegada> r;
    if (!inicio.isValid() || !fim.isValid())
        return r;
    faixas = qMax(1, faixas);
    const qint64 total = qMax<qint64>(inicio.msecsTo(fim), 0);
    for (int i = 0; i < faixas; ++i)
        r.append({inicio.addMSecs(total * i / faixas), inicio.addMSecs(total * (i + 1) / faixas), 0});
    for (const ChegadaPainel &c : chegadas) {
        if (c.nroPed != nroPed || !c.momento.isValid())
            continue;
        // The stretch whose end is not before the moment; the last takes the rest.
        int i = 0;
        while (i < faixas - 1 && c.momento >= r[i].fim)
            ++i;
        r[i].quantas += c.quantas;
    }
    return r;
}

QString TextoPrazoPainel(qint64 segundos)
{
    if (segundos < 0)
        return QStringLiteral("Encerrado");
    if (segundos < 86400)
        return TextoRestante(segundos);
    return QStringLiteral("%1 d %2:%3")
        .arg(segundos / 86400)
        .arg(segundos / 3600 % 24, 2, 10, QLatin1Char('0'))
        .arg(segundos / 60 % 60, 2, 10, QLatin1Char('0'));
}

QString TextoValorPainel(qint64 unidades, int casas)
{
    qint64 divisor = 1;
    for (int i = 0; i < casas; ++i)
        divisor *= 10;
    const QLocale local;
    const qint64 absoluto = unidades < 0 ? -unidades : unidades;
    QString texto = local.toString(absoluto / divisor);
    if (casas > 0)
        texto += local.decimalPoint() + QStringLiteral("%1").arg(absoluto % divisor, casas, 10, QLatin1Char('0'));
    return unidades < 0 ? u'-' + texto : texto;
}
