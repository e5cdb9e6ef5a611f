/*
 * Keeps exchange files that a confirmation receive held back, each as a verified copy in a
 * Pendentes subfolder of the local folder plus a pedpend row keyed by file name and content hash.
 * RetemArquivo records a file as waiting ('P') or refused ('R'), and ListaPendentes shows both
 * kinds. AceitaPendente loads a waiting copy into the confirmations and marks it 'A';
 * DescartaPendente marks it 'D'. Both run inside a transaction that locks the row first. Every
 * statement goes through the one shared query dmp.ZeosQuery1, which is closed before each reuse,
 * so none of these functions may run while a caller is still reading from that query.
 */
#include "confirmation/ArquivosPendentes.h"

#include "confirmation/ConfCentBanco.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"
#include "troca/AreaTroca.h"
#include "troca/LinhasTroca.h"
#include "troca/TravaInstalacao.h"

#include <QDir>
#include <QFile>

namespace {

const QString kPastaPendentes = QStringLiteral("Pendentes");
// The part of the hash that tells two contents of one name apart in the copy's name.
constexpr int kDigitosHashCopia = 16;

// Rebinds the shared ZeosQuery1, closing any open result first; every statement passed in must
// name both :Arquivo and :Hash, which are set here.
platform::Query &consulta(TDMP &dmp, const QString &sql, const QString &arquivo, const QString &hash)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(sql);
    q.param(QStringLiteral("Arquivo")).setText(arquivo);
    q.param(QStringLiteral("Hash")).setText(hash);
    return q;
}

// SITUACAO 'R' means refused and any other value reads as not refused. MOMENTO is parsed back from
// the text that kColunas formats with DATE_FORMAT, so both patterns must stay in step.
ArquivoPendente lePendente(platform::Query &q)
{
    ArquivoPendente p;
    p.arquivo = q.field(QStringLiteral("ARQUIVO")).asString();
    p.hash = q.field(QStringLiteral("HASH")).asString();
    p.nroPed = static_cast<int>(q.field(QStringLiteral("NROPED")).asInteger());
    p.codass = static_cast<int>(q.field(QStringLiteral("CODASS")).asInteger());
    p.tamanho = q.field(QStringLiteral("TAMANHO")).asInteger();
    p.motivo = q.field(QStringLiteral("MOTIVO")).asString();
    p.momento = QDateTime::fromString(q.field(QStringLiteral("MOMENTO")).asString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    p.copia = q.field(QStringLiteral("COPIA")).asString();
    p.recusado = q.field(QStringLiteral("SITUACAO")).asString() == u"R";
    return p;
}

const QString kColunas = QStringLiteral("ARQUIVO, HASH, NROPED, CODASS, TAMANHO, MOTIVO, "
                                        "DATE_FORMAT(MOMENTO, '%Y-%m-%d %H:%i:%s') As MOMENTO, COPIA, SITUACAO");

// The waiting row, locked to the end of the caller's unit of work.
std::optional<ArquivoPendente> pendente(TDMP &dmp, const QString &arquivo, const QString &hash)
{
    // Only 'P' and 'R' rows count as waiting. An accepted or discarded row reads as absent, which
    // the callers report as already handled by another station.
    platform::Query &q = consulta(dmp,
                                  QStringLiteral("Select %1 from pedpend Where ARQUIVO=:Arquivo and HASH=:Hash and SITUACAO In ('P', 'R') "
                                                 "For Update")
                                      .arg(kColunas),
                                  arquivo, hash);
    q.open();
    std::optional<ArquivoPendente> p;
    if (!q.isEmpty())
        p = lePendente(q);
    q.close();
    return p;
}

// There is no situation check here: callers change a row only after pendente has locked it.
void marca(TDMP &dmp, const QString &arquivo, const QString &hash, const QString &situacao)
{
    platform::Query &q =
        consulta(dmp, QStringLiteral("Update pedpend Set SITUACAO=:Situacao Where ARQUIVO=:Arquivo and HASH=:Hash"), arquivo, hash);
    q.param(QStringLiteral("Situacao")).setText(situacao);
    q.execSql();
}

QString naoPendente(const QString &arquivo)
{
    return QStringLiteral("O arquivo %1 não está mais pendente (outra estação já tratou dele).").arg(arquivo);
}

}   // namespace

// Returns the situation in any state, 'A' and 'D' included, or an empty string when no row matches
// that name and hash.
QString SituacaoPendente(TDMP &dmp, const QString &arquivo, const QString &hash)
{
    platform::Query &q = consulta(dmp, QStringLiteral("Select SITUACAO from pedpend Where ARQUIVO=:Arquivo and HASH=:Hash"), arquivo, hash);
    q.open();
    const QString s = q.isEmpty() ? QString() : q.value().asString();
    q.close();
    return s;
}

QString RetemArquivo(TDMP &dmp, const QString &pastaLocal, const QString &arquivo, int nroPed, int codass, const ExameArquivoTroca &exame,
                     const QString &caminho, const QString &motivo, bool recusado)
{
    QDir pasta(pastaLocal);
    if (!pasta.mkpath(kPastaPendentes))
        return QStringLiteral("não foi possível criar a pasta %1").arg(pasta.filePath(kPastaPendentes));
    // The copy is named after the file plus the first 16 characters of the hash, so two contents
    // arriving under one name keep separate copies.
    const QString copia = QDir(pasta.filePath(kPastaPendentes)).filePath(arquivo + u'.' + exame.hash.left(kDigitosHashCopia));
    // A copy left by an attempt that did not record it is made again.
    QFile::remove(copia);
    // QFile::copy does not overwrite, hence the removal above. The copy is hashed again, so a
    // partial or differing copy is removed and never recorded.
    if (!QFile::copy(caminho, copia) || ExaminaArquivoTroca(copia).hash != exame.hash) {
        QFile::remove(copia);
        return QStringLiteral("não foi possível guardar a cópia %1").arg(copia);
    }
    // Retaining the same name and hash again updates only the reason and the copy path; the
    // situation, time and other columns keep their first values.
    platform::Query &q = consulta(dmp,
                                  QStringLiteral("Insert Into pedpend (ARQUIVO, HASH, NROPED, CODASS, TAMANHO, MOTIVO, MOMENTO, COPIA, "
                                                 "SITUACAO) Values (:Arquivo, :Hash, :NroPed, :CodAss, :Tamanho, :Motivo, NOW(), :Copia, "
                                                 ":Situacao) On Duplicate Key Update MOTIVO=Values(MOTIVO), COPIA=Values(COPIA)"),
                                  arquivo, exame.hash);
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.param(QStringLiteral("CodAss")).setInteger(codass);
    q.param(QStringLiteral("Tamanho")).setInteger(exame.tamanho);
    // The reason is cut to 255 characters.
    q.param(QStringLiteral("Motivo")).setText(motivo.left(255));
    // Stored with native separators; AceitaPendente turns it back with fromNativeSeparators before
    // reading it.
    q.param(QStringLiteral("Copia")).setText(QDir::toNativeSeparators(copia));
    q.param(QStringLiteral("Situacao")).setText(recusado ? QStringLiteral("R") : QStringLiteral("P"));
    q.execSql();
    return {};
}

QList<ArquivoPendente> ListaPendentes(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // Oldest first, with ties broken by file name.
    q.setSql(QStringLiteral("Select %1 from pedpend Where SITUACAO In ('P', 'R') Order By MOMENTO, ARQUIVO").arg(kColunas));
    q.open();
    QList<ArquivoPendente> lista;
    for (; !q.eof(); q.next())
        lista << lePendente(q);
    q.close();
    return lista;
}

QString AceitaPendente(TDMP &dmp, const QString &arquivo, const QString &hash, bool *enviado)
{
    // Not while a receive runs: it may be deciding about the same confirmation.
    TravaInstalacao trava(dmp, QStringLiteral("recebimento"));
    if (const std::optional<QString> outra = trava.obtem())
        return QStringLiteral("Há um recebimento de Confirmações em andamento (%1)!\rAguarde o fim dele e tente novamente.").arg(*outra);
    {
        // Every early return below leaves this block without commit, while the receive lock is
        // held for the whole call.
        platform::Transaction unidade(dmp.ZeosConnection);
        const std::optional<ArquivoPendente> p = pendente(dmp, arquivo, hash);
        if (!p)
            return naoPendente(arquivo);
        // A refused file is never loaded; only discarding takes it off the list.
        if (p->recusado)
            return QStringLiteral("O arquivo %1 foi recusado (%2) e não pode ser carregado: descarte-o.").arg(arquivo, p->motivo);
        const QString copia = QDir::fromNativeSeparators(p->copia);
        const ExameArquivoTroca exame = ExaminaArquivoTroca(copia);
        // The stored copy is hashed again, so a copy that is missing, unreadable or changed since
        // it was retained loads nothing.
        if (!exame.lido || exame.hash != hash)
            return QStringLiteral("A cópia %1 do arquivo %2 não pôde ser lida ou foi alterada: nada foi carregado.").arg(p->copia, arquivo);
        LeRegistroConfirmacao(dmp, p->nroPed, p->codass, true);
        // Read before the lines are deleted, and handed to the caller only after commit.
        const bool email = ConfirmacaoEnviadaPorEmail(dmp, p->nroPed, p->codass, true);
        // The offer's old lines for this associate are deleted first, so the load replaces them
        // instead of adding to them.
        ApagaLinhasConfirmacao(dmp, p->nroPed, p->codass);
        if (const ResultadoTroca<qint64> carga = CarregaConfirmacao(dmp, copia, exame.crlf, p->nroPed, p->codass); !carga)
            return QStringLiteral("O arquivo %1 não foi carregado: %2").arg(arquivo, carga.falha().mensagem);
        // The name is registered as received only once, even when several contents under it are
        // accepted.
        if (!JaRecebido(dmp, arquivo))
            RegistraRecebido(dmp, arquivo, QDate::currentDate());
        GravaRegistroArquivo(dmp, p->nroPed, p->codass, arquivo, exame.tamanho, hash);
        marca(dmp, arquivo, hash, QStringLiteral("A"));
        unidade.commit();
        // Set only on success, and only when the caller passed a pointer.
        if (enviado)
            *enviado = email;
    }
    return {};
}

QString DescartaPendente(TDMP &dmp, const QString &arquivo, const QString &hash)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    if (!pendente(dmp, arquivo, hash))
        return naoPendente(arquivo);
    // Only the row changes: the copy stays in the Pendentes folder.
    marca(dmp, arquivo, hash, QStringLiteral("D"));
    unidade.commit();
    return {};
}
