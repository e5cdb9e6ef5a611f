#include "LimpezaTroca.h"

#include "AreaTroca.h"
#include "DateText.h"
#include "UDMPrincipal.h"
#include "net/FtpSession.h"

namespace {
const QString kLegenda = QStringLiteral(">>> Realizando Manutenções");
}

int DiasLimpeza(int dias) { return dias <= 1 ? 3 : dias; }

QDate DataDoArquivo(const QString &nome)
{
    // Characters 5-10 are yymmdd; read as the date text dd/mm/yy.
    if (nome.size() < 10)
        return {};
    return platform::parseDate(nome.mid(8, 2) + u'/' + nome.mid(6, 2) + u'/' + nome.mid(4, 2));
}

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
    QString erro;
    const std::optional<HoraServidor> hora = LeHoraServidor(p.urlHora, &erro);
    if (!hora) {
        r.situacao = S::FalhaHora;
        r.motivo = erro;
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
    for (const QString &mascara : {QStringLiteral("P001*.0000"), QStringLiteral("M001*.0000")}) {
        const std::optional<QStringList> todos = sessao.list();
        if (!todos)
            continue;   // a failed listing skips this pass
        QStringList nomes;
        for (const QString &linha : *todos) {
            const QString nome = ExtraiNomeArquivo(linha);
            if (NomeCasaMascara(nome, mascara))
                nomes << nome;
        }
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
