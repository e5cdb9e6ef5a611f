/*
 * Builds CHECK and REPAIR statements, lists tables, and reads the server's answer rows into a
 * verdict per table. ExecutaOperacao sends one statement through a query and hands the loaded
 * result to InterpretaResposta. ReparaTabelasDanificadas lists the tables through one query, then
 * checks and, when needed, repairs each table through a second query.
 */
#include "shell/ManutencaoTabelas.h"

#include "platform/db/SqlName.h"

#include "platform/db/DbError.h"

namespace {

// A check that finds nothing to do on a table that was closed cleanly answers
// this instead of "OK".
const QString kJaAtualizada = QStringLiteral("TABLE IS ALREADY UP TO DATE");

bool TextoOk(const QString &texto)
{
    // Case and surrounding blanks are ignored, so " ok " passes.
    const QString t = texto.trimmed().toUpper();
    return t == QLatin1String("OK") || t == kJaAtualizada;
}

QString Instrucao(OperacaoTabela op, const QString &tabela)
{
    // The name is quoted so that table names that are reserved words or hold odd characters still
    // parse.
    const QString nome = platform::quoteIdentifier(tabela);
    switch (op) {
    case OperacaoTabela::Verificar:
        return QStringLiteral("CHECK TABLE ") + nome;
    case OperacaoTabela::VerificarRapido:
        return QStringLiteral("CHECK TABLE ") + nome + QStringLiteral(" FAST QUICK");
    case OperacaoTabela::Reparar:
        // Falls through to the REPAIR return after the switch, which also serves any value outside
        // the enum.
        break;
    }
    return QStringLiteral("REPAIR TABLE ") + nome;
}

}   // namespace

QStringList ListaTabelas(platform::Query &q)
{
    // Leaves the query open on its result, unlike ListaTabelasSemRecuperacao.
    q.close();
    q.setSql(QStringLiteral("SHOW TABLES"));
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.value().asString();
    return nomes;
}

QStringList ListaTabelasSemRecuperacao(platform::Query &q)
{
    q.close();
    // Views (no engine) stay: checking one costs nothing and finds a broken one.
    q.setSql(QStringLiteral("Select TABLE_NAME from information_schema.TABLES Where TABLE_SCHEMA=DATABASE() "
                            "and (ENGINE IS NULL or ENGINE<>'InnoDB') Order By TABLE_NAME"));
    q.open();
    QStringList nomes;
    for (q.first(); !q.eof(); q.next())
        nomes << q.value().asString();
    q.close();
    return nomes;
}

RespostaTabela InterpretaResposta(const platform::Query &q)
{
    const int colTipo = q.indexOf(QStringLiteral("Msg_type"));
    const int colTexto = q.indexOf(QStringLiteral("Msg_text"));
    // Marked as damaged, not as failed: the statement ran, but its answer cannot be read.
    if (colTipo < 0 || colTexto < 0)
        return {QStringLiteral("Resposta do servidor sem Msg_type/Msg_text."), true, false};

    const platform::ResultSet &r = q.result();
    QString status, ultimoErro, ultimoTexto;
    // soNotas starts true only when there are rows. An empty result therefore reaches the verdict
    // with an empty message, which TextoOk rejects, so it counts as damage.
    bool temStatus = false, temErro = false, soNotas = !r.rows.empty();
    for (size_t linha = 0; linha < r.rows.size(); ++linha) {
        const QString tipo = platform::Field(&r, linha, colTipo).asString().trimmed().toLower();
        const QString texto = platform::Field(&r, linha, colTexto).asString();
        if (tipo == QLatin1String("status")) {
            temStatus = true;
            status = texto;
        } else if (tipo == QLatin1String("error")) {
            temErro = true;
            ultimoErro = texto;
        }
        soNotas = soNotas && tipo == QLatin1String("note");
        ultimoTexto = texto;
    }

    if (soNotas)
        return {ultimoTexto, false, false};
    RespostaTabela resposta;
    // Example: rows (error "X", status "Corrupt") give "Corrupt", also damaged by the error row.
    // Rows (info "a", info "b") give "b", damaged unless "b" reads OK.
    resposta.mensagem = temStatus ? status : temErro ? ultimoErro : ultimoTexto;
    resposta.danificada = temErro || !TextoOk(resposta.mensagem);
    return resposta;
}

RespostaTabela ExecutaOperacao(platform::Query &q, OperacaoTabela op, const QString &tabela)
{
    try {
        q.close();
        q.setSql(Instrucao(op, tabela));
        q.open();
        return InterpretaResposta(q);
    } catch (const platform::DbError &e) {
        // Closed so the next statement on this query starts clean; the answer is both damaged and
        // failed.
        q.close();
        return {e.message(), true, true};
    }
}

ResultadoReparo ReparaTabelasDanificadas(platform::Query &lista, platform::Query &trabalho, const std::function<void(int)> &progresso)
{
    ResultadoReparo resultado;
    const QStringList tabelas = ListaTabelasSemRecuperacao(lista);
    resultado.tabelas = static_cast<int>(tabelas.size());
    for (qsizetype i = 0; i < tabelas.size(); ++i) {
        if (progresso)
            progresso(static_cast<int>((i + 1) * 100 / tabelas.size()));
        const QString &tabela = tabelas[i];
        RespostaTabela resposta = ExecutaOperacao(trabalho, OperacaoTabela::VerificarRapido, tabela);
        // A check that failed is not followed by a repair; its error text goes straight to
        // problemas.
        if (!resposta.falhou && resposta.danificada) {
            // Counted as repaired as soon as the repair is sent. A repair answer that is still
            // damaged also lands in problemas.
            resultado.reparadas << tabela;
            resposta = ExecutaOperacao(trabalho, OperacaoTabela::Reparar, tabela);
        }
        if (resposta.danificada)
            resultado.problemas.append({tabela, resposta.mensagem});
    }
    return resultado;
}
