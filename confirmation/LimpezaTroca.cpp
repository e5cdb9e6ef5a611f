#include "LimpezaTroca.h"

#include "troca/AreaTroca.h"
#include "UDMPrincipal.h"
#include "net/FtpSession.h"

namespace {
const QString kLegenda = QStringLiteral(">>> Realizando Manutenções");
}

int DiasLimpeza(int dias) { return dias <= 1 ? 3 : dias; }

bool ArquivoAntigo(const QString &nome, const QDate &dataServidor, int dias)
{
    const QDate data = DataDoArquivo(nome);
    return data.isValid() && data <= dataServidor.addDays(-dias);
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
    platform::FtpSession sessao(p.ftp, p.usuario, p.senha, p.pasta);
    if (!sessao.connect()) {
        r.situacao = S::FalhaConexao;
        r.motivo = sessao.errorText();
        return r;
    }
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
    for (const QString &mascara : {MascaraPedidos(QStringLiteral("0000")), MascaraObservacoes(QStringLiteral("0000"))}) {
        const ListagemTroca listagem = ListaTroca(sessao, {mascara});
        if (!listagem.ok) {
            r.situacao = S::FalhaListagem;
            r.motivo = QStringLiteral("A listagem da área de troca falhou: %1").arg(listagem.motivo);
            return r;
        }
        r.ignorados << listagem.ignorados;
        const QStringList &nomes = listagem.nomes;
        if (listados)
            listados(nomes);
        for (qsizetype i = 0; i < nomes.size(); ++i) {
            const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
            avisa(percentual, QStringLiteral(">>> Aguarde Executando...  %1%").arg(percentual));
            if (!ArquivoAntigo(nomes[i], hora->data, dias))
                continue;
            if (!sessao.remove(nomes[i])) {
                r.situacao = S::FalhaExclusao;
                r.motivo = nomes[i] + QStringLiteral(": ") + sessao.errorText();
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
