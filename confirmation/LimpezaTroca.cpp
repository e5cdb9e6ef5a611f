#include "LimpezaTroca.h"

#include "troca/AreaTroca.h"
#include "troca/PrazoPedido.h"
#include "UDMPrincipal.h"
#include "net/FtpSession.h"

#include <QTimeZone>

namespace {
const QString kLegenda = QStringLiteral(">>> Realizando Manutenções");
}

int DiasLimpeza(int dias) { return dias <= 1 ? 3 : dias; }

bool ArquivoAntigo(const QString &nome, const QDate &dataServidor, int dias)
{
    const QDate data = DataDoArquivo(nome);
    return data.isValid() && data <= dataServidor.addDays(-dias);
}

bool TemporarioAntigo(const QString &nome, const HoraServidor &agora)
{
    const std::optional<QDateTime> feito = MomentoTemporario(nome);
    if (!feito)
        return false;
    // The page shows the central's own clock; the name carries UTC. Taking
    // the page as UTC as well plus half a day spares every time zone.
    const QDateTime limite = QDateTime(agora.data, agora.hora, QTimeZone::utc()).addDays(-1).addSecs(-12 * 3600);
    return *feito < limite;
}

ResultadoLimpeza LimpezaTroca::executa()
{
    using S = ResultadoLimpeza::Situacao;
    ResultadoLimpeza r;
    const ParametrosTroca p = LeParametrosTroca(dmp_);
    const int dias = DiasLimpeza(p.dias);
    RespostaHora resposta;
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
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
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
        r.ignorados << listagem.ignorados;
        const QStringList &nomes = listagem.nomes;
        if (listados)
            listados(nomes);
        QStringList antigos;
        for (const QString &nome : nomes)
            if (ArquivoAntigo(nome, hora->data, dias))
                antigos << nome;
        // An offer still open keeps its files, however old their names.
        const QHash<QString, QDateTime> prazos = PrazosArquivos(dmp_.ZeosConnection, antigos);
        const QDateTime agora(hora->data, hora->hora);
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
            avisa(percentual, QStringLiteral(">>> Aguarde Executando...  %1%").arg(percentual));
            if (temporarios ? !TemporarioAntigo(nomes[i], *hora) : !ArquivoAntigo(nomes[i], hora->data, dias))
                continue;
            if (const auto prazo = prazos.constFind(nomes[i]); prazo != prazos.constEnd() && !(*prazo < agora))
                continue;
            if (!sessao.remove(nomes[i])) {
                r.situacao = S::FalhaExclusao;
                r.motivo = nomes[i] + QStringLiteral(": ") + sessao.errorText();
                r.falha = sessao.failure();
                avisa(0, kLegenda);
                return r;
            }
            r.apagados << nomes[i];
        }
        if (!nomes.isEmpty()) {
            avisa(100, kLegenda);
            avisa(0, kLegenda);
        }
    }
    sessao.quit();
    return r;
}
