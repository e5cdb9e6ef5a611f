/*
 * Writes the supplier listing as a text report with an optional CSV beside it, as a CSV alone, or
 * as a PDF. Each output is streamed row by row from one LeListagemFornecedores pass.
 * NomeDaInstalacao gives a branch's display name. In GeraListagemFornecedores the report and CSV
 * open only on the first row. The row callback returns false once opening fails, and `falhou`
 * tells the code after the pass.
 */
#include "reports/GeraListagemFornecedores.h"

#include "foundation/Relatorio.h"
#include "foundation/SessionState.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "reports/PdfListagemFornecedores.h"
#include "reports/SaidasListagem.h"

#include <optional>

ResultadoListagem GeraListagemFornecedores(platform::Connection &conexao, const SessionState &sessao, EstadoRelatorio &rel,
                                           const FiltroListagemFornecedores &filtro, const QString &titulo, const QString &csv,
                                           const std::function<void(int)> &progresso)
{
    ResultadoListagem r;
    std::optional<TextoListagemFornecedores> texto;
    CsvListagemFornecedores planilha;
    bool falhou = false;
    const QDate hoje = QDate::currentDate();
    // `texto` stays empty until the first row; its emptiness later tells an empty listing apart
    // from a written one.
    LeListagemFornecedores(conexao, filtro, [&](const LinhaFornecedor &l) {
        if (!texto) {
            // The report starts with its first line: an empty listing leaves no file.
            if (!IniciaRelatorio(rel, sessao, titulo, kPastaRelatorios, QStringLiteral("S"), 0, true)) {
                r.erro = rel.ErroRelatorio;
                falhou = true;
                return false;
            }
            if (!csv.isEmpty() && !planilha.abre(csv, &r.erro)) {
                falhou = true;
                return false;
            }
            texto.emplace(rel, filtro.Ordem, hoje);
        }
        texto->linha(l);
        if (!csv.isEmpty())
            planilha.linha(l);
        // Progress is reported every 500 lines (500, 1000, ...). A listing of 1234 lines reports
        // twice and not at its end.
        if (progresso && texto->linhas() % 500 == 0)
            progresso(texto->linhas());
        return true;
    });
    if (falhou) {
        // The report is finalized even on failure, and `r.ok` stays false.
        FinalizaRelatorio(rel);
        return r;
    }
    if (!texto) {
        // An empty listing counts as success, with no report and no CSV.
        r.vazia = true;
        r.ok = true;
        return r;
    }
    texto->termina();
    if (filtro.DadosCadastrais)
        texto->blocoCadastral(LeDadosAssociados(conexao, texto->associadosListados()));
    r.linhas = texto->linhas();
    r.secoes = texto->secoes();
    r.arquivo = rel.ArquivoRelatorio;
    const auto mostra = std::move(rel.MostraRelatorio);
    // FinalizaRelatorio runs with MostraRelatorio null, and the caller's value is put back
    // afterwards.
    rel.MostraRelatorio = nullptr;
    r.ok = FinalizaRelatorio(rel);
    rel.MostraRelatorio = mostra;
    if (!r.ok)
        r.erro = rel.ErroRelatorio;
    if (r.ok && !csv.isEmpty())
        r.ok = planilha.fecha(&r.erro);
    return r;
}

bool GravaCsvListagemFornecedores(platform::Connection &conexao, const FiltroListagemFornecedores &filtro, const QString &caminho,
                                  QString *erro)
{
    CsvListagemFornecedores planilha;
    if (!planilha.abre(caminho, erro))
        return false;
    try {
        LeListagemFornecedores(conexao, filtro, [&planilha](const LinhaFornecedor &l) {
            planilha.linha(l);
            return true;
        });
    } catch (const platform::DbError &e) {
        // On a database error the CSV is discarded and the error message returned.
        planilha.descarta();
        if (erro)
            *erro = e.message();
        return false;
    }
    return planilha.fecha(erro);
}

bool GravaPdfListagemFornecedores(platform::Connection &conexao, const FiltroListagemFornecedores &filtro, const QString &central,
                                  const QString &caminho, QString *erro)
{
    PdfListagemFornecedores pdf(central, QDate::currentDate());
    if (!pdf.abre(caminho, erro))
        return false;
    try {
        LeListagemFornecedores(conexao, filtro, [&pdf](const LinhaFornecedor &l) {
            pdf.linha(l);
            return true;
        });
    } catch (const platform::DbError &e) {
        if (erro)
            *erro = e.message();
        return false;
    }
    return pdf.fecha(erro);
}

QString NomeDaInstalacao(platform::Connection &conexao, const QString &filial)
{
    bool numero = false;
    // A numeric branch (" 12 " reads as 12) is looked up in cadass. A non-numeric one, a missing
    // row, or a null or blank name falls back to "Filial " plus the trimmed text, so "ABC" gives
    // "Filial ABC".
    const int codigo = filial.trimmed().toInt(&numero);
    if (numero) {
        const auto r = conexao.run(QStringLiteral("Select NOME from cadass Where CODIGO=%1").arg(codigo).toUtf8());
        if (r.rows && !r.rows->rows.empty() && r.rows->rows.front()[0]) {
            const QString nome = QString::fromUtf8(*r.rows->rows.front()[0]).trimmed();
            if (!nome.isEmpty())
                return nome;
        }
    }
    return QStringLiteral("Filial ") + filial.trimmed();
}
