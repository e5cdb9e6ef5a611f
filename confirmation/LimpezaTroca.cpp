/*
 * Deletes old files from the exchange area over FTP in one guarded run. Parameters are read first,
 * then an installation lock is taken, then the server's date and time come from the time page
 * (through `leHora` when set). The session then lists three masks in turn, and each listed name
 * that is old enough goes unless the send log holds a deadline for it not yet passed. A last pass
 * removes signatures whose file is absent. Any failure fills the result and returns at once,
 * before `sessao.quit()` is reached.
 */
#include "confirmation/LimpezaTroca.h"

#include "foundation/UDMPrincipal.h"
#include "platform/net/FtpSession.h"
#include "troca/AreaTroca.h"
#include "troca/AssinaturaTroca.h"
#include "troca/PrazoPedido.h"
#include "troca/TravaInstalacao.h"
#include "troca/TrocaAssinada.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {
const QString kLegenda = QStringLiteral(">>> Realizando Manutenções");
}

// Example: 0 or 1 gives 3, 5 stays 5.
int DiasLimpeza(int dias) { return dias <= 1 ? 3 : dias; }

bool ArquivoAntigo(const QString &nome, const QDate &dataServidor, int dias)
{
    // Example: server date day 10 and `dias` 3 make day 7 old and day 8 not; an invalid date from
    // `DataDoArquivo` keeps the file.
    const QDate data = DataDoArquivo(nome);
    return data.isValid() && data <= dataServidor.addDays(-dias);
}

bool MomentoAntigo(const QDateTime &feito, const HoraServidor &agora)
{
    // The page shows the central's own clock; the moment is UTC. Taking the
    // page as UTC as well plus half a day spares every time zone.
    const QDateTime limite = QDateTime(agora.data, agora.hora, QTimeZone::utc()).addDays(-1).addSecs(-12 * 3600);
    // Example: page at 12:00 on day 10 gives a limit of 00:00 on day 9; 23:59 on day 8 is old,
    // 00:00 on day 9 is not (strict less-than).
    return feito < limite;
}

bool TemporarioAntigo(const QString &nome, const HoraServidor &agora)
{
    const std::optional<QDateTime> feito = MomentoTemporario(nome);
    // A name from which `MomentoTemporario` reads no moment stays.
    return feito && MomentoAntigo(*feito, agora);
}

bool AssinaturaOrfaAntiga(const QString &caminho, const HoraServidor &agora)
{
    QFile f(caminho);
    const std::optional<AssinaturaTroca> a =
        f.open(QIODevice::ReadOnly) ? LeAssinaturaTroca(f.read(kTamanhoMaximoAssinaturaTroca + 1)) : std::nullopt;
    return !a || MomentoAntigo(a->envio, agora);
}

ResultadoLimpeza LimpezaTroca::executa()
{
    using S = ResultadoLimpeza::Situacao;
    ResultadoLimpeza r;
    const ResultadoTroca<ParametrosTroca> parametros = LeParametrosTroca(dmp_);
    // Without parameters only `erro` is set; `situacao` stays `Concluido`.
    if (!parametros) {
        r.erro = parametros.falha();
        return r;
    }
    const ParametrosTroca &p = *parametros;
    // The timer's clean-up and the console's at once would each find the
    // other's deletions gone and report a failure.
    TravaInstalacao trava(dmp_, QStringLiteral("limpeza"));
    // `obtem` gives the holder's name when another station has the lock; then nothing is read or
    // deleted.
    if (const std::optional<QString> quem = trava.obtem()) {
        r.situacao = S::Ocupado;
        r.motivo = *quem;
        return r;
    }
    const int dias = DiasLimpeza(p.dias);
    RespostaHora resposta;
    // With `leHora` set, nothing back means the user cancelled. Otherwise `LeHoraServidor` fills
    // `resposta.erro`, which becomes `motivo` below.
    if (leHora) {
        std::optional<RespostaHora> lida = leHora(p.urlHora);
        if (!lida) {
            r.situacao = S::Cancelado;
            return r;
        }
        resposta = std::move(*lida);
    } else {
        resposta.hora = LeHoraServidor(p.urlHora, &resposta.erro);
    }
    const std::optional<HoraServidor> &hora = resposta.hora;
    if (!hora) {
        r.situacao = S::FalhaHora;
        r.motivo = resposta.erro;
        return r;
    }
    platform::FtpSession sessao = SessaoTroca(p);
    if (!ConectaAreaTroca(dmp_, sessao)) {
        r.situacao = S::FalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    // Both callbacks are optional; `avisa` drops the call when `progresso` is unset.
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
    // Three passes in this order: orders and observations for every associate, then temporaries; a
    // failure in one leaves the later passes undone.
    for (const QString &mascara :
         {MascaraPedidos(QStringLiteral("0000")), MascaraObservacoes(QStringLiteral("0000")), kMascaraTemporarios}) {
        const ListagemTroca listagem = ListaTroca(sessao, {mascara});
        if (!listagem.ok) {
            r.situacao = S::FalhaListagem;
            r.motivo = listagem.motivo;
            r.falha = listagem.falha;
            return r;
        }
        const bool temporarios = mascara == kMascaraTemporarios;
        // Ignored names accumulate across all passes.
        r.ignorados << listagem.ignorados;
        const QStringList &nomes = listagem.nomes;
        if (listados)
            listados(nomes);
        QStringList antigos;
        // Only names old by their date are looked up in the send log.
        for (const QString &nome : nomes)
            if (ArquivoAntigo(nome, hora->data, dias))
                antigos << nome;
        // An offer still open keeps its files, however old their names.
        const QHash<QString, QDateTime> prazos = PrazosArquivos(dmp_.ZeosConnection, antigos);
        // A deadline equal to this moment still keeps the file, since only `prazo < agora` lets it
        // go.
        const QDateTime agora(hora->data, hora->hora);
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            // Example: 4 names give 25, 50, 75, 100. The step is shown before the checks, so kept
            // names advance the bar too.
            const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
            avisa(percentual, QStringLiteral(">>> Aguarde Executando...  %1%").arg(percentual));
            if (temporarios ? !TemporarioAntigo(nomes[i], *hora) : !ArquivoAntigo(nomes[i], hora->data, dias))
                continue;
            if (const auto prazo = prazos.constFind(nomes[i]); prazo != prazos.constEnd() && !(*prazo < agora))
                continue;
            // Distributed files go through `RemoveComAssinatura`, temporaries by a plain remove. A
            // failed deletion ends the run; `apagados` keeps what went before.
            if (temporarios ? !sessao.remove(nomes[i]) : !RemoveComAssinatura(sessao, nomes[i])) {
                r.situacao = S::FalhaExclusao;
                r.motivo = nomes[i] + QStringLiteral(": ") + sessao.errorText();
                r.falha = sessao.failure();
                avisa(0, kLegenda);
                return r;
            }
            r.apagados << nomes[i];
        }
        // After a non-empty pass the bar shows full, then is reset for the next pass.
        if (!nomes.isEmpty()) {
            avisa(100, kLegenda);
            avisa(0, kLegenda);
        }
    }
    // False means `r` already carries the failure.
    if (!limpaAssinaturasOrfas(sessao, *hora, r))
        return r;
    sessao.quit();
    return r;
}

bool LimpezaTroca::limpaAssinaturasOrfas(platform::FtpSession &sessao, const HoraServidor &hora, ResultadoLimpeza &r)
{
    using S = ResultadoLimpeza::Situacao;
    // Each signed mask is listed with its signature mask, so a signature and its file come from
    // the same listing.
    QStringList mascaras;
    for (const QString &mascara : MascarasAssinadas())
        mascaras << mascara << MascaraAssinaturas(mascara);
    // What this pass skips was named by the passes above or is no business of the clean-up.
    const ListagemTroca listagem = ListaTroca(sessao, mascaras);
    if (!listagem.ok) {
        r.situacao = S::FalhaListagem;
        r.motivo = listagem.motivo;
        r.falha = listagem.falha;
        return false;
    }
    QSet<QString> arquivos;
    QStringList assinaturas;
    for (const QString &nome : listagem.nomes)
        if (nome.endsWith(kSufixoAssinatura))
            assinaturas << nome;
        else
            arquivos.insert(nome);
    QTemporaryDir trabalho;
    for (const QString &nome : assinaturas) {
        // `chopped` strips the suffix; a signature whose file is listed is kept.
        if (arquivos.contains(nome.chopped(kSufixoAssinatura.size())))
            continue;
        // A signature is put before its file: one whose file is still on its
        // way is young, and stays.
        const QString local = trabalho.filePath(nome);
        // Without a usable temporary directory the pass ends, still reporting success.
        if (!trabalho.isValid())
            return true;
        if (!sessao.get(nome, local, kTamanhoMaximoAssinaturaTroca)) {
            // A fetch failure other than a lost connection only skips this signature. A lost
            // connection stops the run, reported as `FalhaListagem`.
            if (sessao.failure() != platform::FtpFailure::Connection)
                continue;
            r.situacao = S::FalhaListagem;
            r.motivo = nome + QStringLiteral(": ") + sessao.errorText();
            r.falha = sessao.failure();
            return false;
        }
        if (!AssinaturaOrfaAntiga(local, hora))
            continue;
        if (!sessao.remove(nome)) {
            r.situacao = S::FalhaExclusao;
            r.motivo = nome + QStringLiteral(": ") + sessao.errorText();
            r.falha = sessao.failure();
            return false;
        }
        r.apagados << nome;
    }
    return true;
}
