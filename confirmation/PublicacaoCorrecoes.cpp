/*
 * Publishes to the stores the confirmations the central has corrected since they were last
 * published. pendentes reads the pedcor rows whose VERSAO is above PUBLICADA, for stores only. For
 * each row, PublicaCorrecoes exports the confirmation's pedconf rows into a work folder and puts
 * the file, signed when a key is given. Only after a successful put does marcaPublicada record the
 * version and file name, and the older file is then removed. A failed put leaves that row pending;
 * a lost connection stops the run and lists every remaining row as pending.
 */
#include "confirmation/PublicacaoCorrecoes.h"

#include "foundation/UDMPrincipal.h"
#include "platform/db/Query.h"
#include "troca/ArquivoTroca.h"
#include "troca/NomesTroca.h"
#include "troca/TrocaAssinada.h"

#include <QDir>
#include <QList>
#include <QTemporaryDir>

namespace {

// versao is the pedcor version to publish.
struct Pendente {
    int nroPed = 0;
    int codass = 0;
    int versao = 0;
    QString anterior;   // the name published before, if any
};

// Rows are ordered by offer and then by store, so the puts and the names listed come out in a
// fixed order.
QList<Pendente> pendentes(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // The central's own rows (associate 0) are no store's.
    q.setSql(QStringLiteral("Select NROPED, CODASS, VERSAO, ARQUIVO from pedcor Where VERSAO>PUBLICADA and CODASS>0 "
                            "Order By NROPED, CODASS"));
    q.open();
    QList<Pendente> lista;
    for (; !q.eof(); q.next())
        lista.append({static_cast<int>(q.field(QStringLiteral("NROPED")).asInteger()),
                      static_cast<int>(q.field(QStringLiteral("CODASS")).asInteger()),
                      static_cast<int>(q.field(QStringLiteral("VERSAO")).asInteger()), q.field(QStringLiteral("ARQUIVO")).asString()});
    q.close();
    return lista;
}

// ARQUIVO keeps the name just put, so that the next version's run can remove this file from the
// exchange area.
void marcaPublicada(TDMP &dmp, const Pendente &p, const QString &nome)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // A correction made meanwhile keeps its higher version pending.
    q.setSql(QStringLiteral("Update pedcor Set PUBLICADA=:Versao, ARQUIVO=:Arquivo Where NROPED=:NroPed and CODASS=:CodAss and "
                            "PUBLICADA<:Versao"));
    q.param(QStringLiteral("Versao")).setInteger(p.versao);
    q.param(QStringLiteral("Arquivo")).setText(nome);
    q.param(QStringLiteral("NroPed")).setInteger(p.nroPed);
    q.param(QStringLiteral("CodAss")).setInteger(p.codass);
    q.execSql();
}

}   // namespace

// The names come from pendentes in the same order, without the version limit check that the
// publishing run makes.
QStringList CorrecoesPendentes(TDMP &dmp)
{
    QStringList nomes;
    for (const Pendente &p : pendentes(dmp))
        nomes << NomeCorrecao(p.nroPed, p.versao, p.codass);
    return nomes;
}

QString SqlArquivoCorrecao()
{
    return QStringLiteral("Select NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, COD_REEMBOLSO, "
                          "DESC_REEMBOLSO, RETORNO, PERCENT, DTENVIO, HRENVIO, DTVALID, HRVALID, CODPRO, BARRAS1, DESCRICAO, CUSTO, "
                          "VENDA, QUANTIDADE, TROCA, ENCARTE, DTINICIAL, DTFINAL, EMAIL, SITUACAO, CODASS from pedconf "
                          "Where NROPED=:NroPed and CODASS=:CodAss Order By CODPRO");
}

// With nothing pending, the result stays empty and no work folder is created.
ResultadoPublicacao PublicaCorrecoes(TDMP &dmp, platform::FtpSession &sessao, const QString &pasta, const QByteArray &semente)
{
    ResultadoPublicacao r;
    const QList<Pendente> lista = pendentes(dmp);
    if (lista.isEmpty())
        return r;
    // The folder is created inside `pasta` under a unique name, and QTemporaryDir removes it with
    // its contents when it goes out of scope.
    QTemporaryDir trabalho(pasta + QStringLiteral("/Cor-XXXXXX"));
    if (!trabalho.isValid()) {
        // Without a work folder no correction can be written, so every pending one is reported.
        for (const Pendente &p : lista)
            r.falhas << NomeCorrecao(p.nroPed, p.versao, p.codass) +
                            QStringLiteral(": não foi possível criar a pasta de trabalho em %1").arg(QDir::toNativeSeparators(pasta));
        return r;
    }
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const Pendente &p = lista[i];
        // A version above kVersaoCorrecaoMaxima is reported and skipped without being marked, so
        // it stays pending on every run.
        if (p.versao > kVersaoCorrecaoMaxima) {
            r.falhas << QStringLiteral("Pedido %1, associado %2: passou de %3 correções, que o nome do arquivo comporta")
                            .arg(p.nroPed)
                            .arg(p.codass)
                            .arg(kVersaoCorrecaoMaxima);
            continue;
        }
        const QString nome = NomeCorrecao(p.nroPed, p.versao, p.codass);
        const QString local = trabalho.filePath(nome);
        // What the central holds now, whole: a confirmation deleted gives an
        // empty file, which the store reads as "deleted by the central".
        platform::Query x(dmp.ZeosConnection);
        // This query only binds the offer and the store into SQL text: ExportaArquivoTroca
        // receives that text from boundSql and writes the file.
        x.setSql(SqlArquivoCorrecao());
        x.param(QStringLiteral("NroPed")).setInteger(p.nroPed);
        x.param(QStringLiteral("CodAss")).setInteger(p.codass);
        if (const ResultadoTroca<qint64> linhas = ExportaArquivoTroca(dmp.ZeosConnection, x.boundSql(), local); !linhas) {
            r.falhas << nome + QStringLiteral(": ") + linhas.falha().mensagem;
            continue;
        }
        FalhaPut falha;
        bool posto = false;
        // An empty key puts the file unsigned, and the failure is then read from the session.
        if (!semente.isEmpty()) {
            posto = PutAssinado(sessao, local, nome, semente, QDateTime::currentDateTimeUtc(), &falha);
        } else {
            posto = sessao.put(local, nome);
            if (!posto)
                falha = {sessao.errorText(), sessao.failure()};
        }
        // The local file is discarded whether or not the put succeeded; the data stays in pedconf
        // for a retry.
        DescartaArquivoTrabalho(local);
        if (!posto) {
            r.falhas << nome + QStringLiteral(": ") + falha.motivo;
            // Any other failure moves on to the next correction, but a connection failure makes
            // every later put pointless.
            if (falha.falha == platform::FtpFailure::Connection) {
                r.conexaoPerdida = true;
                for (qsizetype j = i + 1; j < lista.size(); ++j)
                    r.falhas << NomeCorrecao(lista[j].nroPed, lista[j].versao, lista[j].codass) +
                                    QStringLiteral(": a conexão com a área de troca caiu; fica para o próximo recebimento");
                return r;
            }
            continue;
        }
        // The row is marked only after its file is in the exchange area, so a failure anywhere
        // before leaves it pending.
        marcaPublicada(dmp, p, nome);
        r.publicadas << nome;
        // The older version, if the store has not taken it yet, would only
        // be skipped by it: gone, best-effort.
        if (!p.anterior.isEmpty() && p.anterior != nome)
            RemoveComAssinatura(sessao, p.anterior);
    }
    return r;
}
