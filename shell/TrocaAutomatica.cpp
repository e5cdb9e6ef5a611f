/*
 * Runs one exchange task from the command line without a window and turns its result into a
 * one-line summary, detail lines and an exit status. ExecutaTrocaAutomatica enters the
 * installation folder, creates the data module and refuses tasks the installation may not run.
 * Only then does it connect through executaConectado, which updates the schema, registers the
 * station and picks the task by command and by whether the installation is the central. Each Saida
 * function maps one kind of result: an error first, then the situation, then a summary built from
 * counts.
 */
#include "shell/TrocaAutomatica.h"

#include "confirmation/LembretesPrazo.h"
#include "confirmation/LimpezaTroca.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/RecebimentoPedidos.h"
#include "foundation/AtualizaEstrutura.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "reports/FechamentoPedidos.h"
#include "shell/PastaInstalacao.h"
#include "shell/SessaoUsuario.h"
#include "troca/AreaTroca.h"
#include "troca/HoraServidor.h"
#include "troca/TravaInstalacao.h"

#include <QDir>

#include <cstdio>
#include <exception>

namespace {

// Titles that open every summary line, so a journal line names its task.
const QString kTituloPedidos = QStringLiteral("Recebimento de pedidos");
const QString kTituloConfirmacoes = QStringLiteral("Recebimento de confirmações");
const QString kTituloLimpeza = QStringLiteral("Limpeza da área de troca");
const QString kTituloLembretes = QStringLiteral("Lembretes");

// Box texts break lines with "\r"; the journal keeps one line per run.
QString umaLinha(const QString &texto) { return texto.simplified(); }

// Title "Lembretes" and text "a\rb" give "Lembretes: a b".
QString linha(const QString &titulo, const QString &texto) { return titulo + QStringLiteral(": ") + umaLinha(texto); }

// A failure's start as the windows' box has it, then the cause.
QString falha(const QString &titulo, const QString &inicio, const QString &motivo)
{
    // An empty cause leaves the start alone, with no trailing space.
    return linha(titulo, motivo.isEmpty() ? inicio : inicio + u' ' + motivo);
}

QString ocupado(const QString &titulo, const QString &quem)
{
    // The holder text taken from the result is described by LocalDaTrava and placed in the
    // sentence.
    return linha(titulo, QStringLiteral("outro recebimento está em andamento %1; nada foi feito agora.").arg(LocalDaTrava(quem)));
}

void detalhes(SaidaTroca &s, const QString &rotulo, const QStringList &linhas)
{
    // Each line gets its label, so details of different kinds stay apart in one list.
    for (const QString &l : linhas)
        s.detalhes << rotulo + QStringLiteral(": ") + umaLinha(l);
}

// ", 2 arquivos recusados": what the summary adds when there is any.
QString parte(qsizetype n, const QString &singular, const QString &plural)
{
    // Zero adds nothing, so a summary names only the kinds that occurred.
    return n > 0 ? QStringLiteral(", ") + Quantidade(static_cast<int>(n), singular, plural) : QString();
}

QString partesArquivos(const QStringList &recusados, const QStringList &notas, const QStringList &ignorados)
{
    // Summary order: refused, loaded without checked signature, ignored names.
    return parte(recusados.size(), QStringLiteral("arquivo recusado"), QStringLiteral("arquivos recusados")) +
           parte(notas.size(), QStringLiteral("carregado sem assinatura conferida"),
                 QStringLiteral("carregados sem assinatura conferida")) +
           parte(ignorados.size(), QStringLiteral("nome ignorado"), QStringLiteral("nomes ignorados"));
}

// Details stay empty, because a failure before any run has nothing per file to list.
SaidaTroca saidaErro(const QString &titulo, const QString &texto) { return {kSaidaFalha, linha(titulo, texto), {}}; }

SaidaTroca saidaUso(const QString &texto) { return {kSaidaUso, texto, {}}; }

// Limpar and Lembretes have one title each; only the receive depends on central, which receives
// confirmations instead of offers.
QString tituloDo(ComandoTroca comando, bool central)
{
    if (comando == ComandoTroca::Limpar)
        return kTituloLimpeza;
    if (comando == ComandoTroca::Lembretes)
        return kTituloLembretes;
    return central ? kTituloConfirmacoes : kTituloPedidos;
}

// After the central's receive: the offers whose deadline has passed close,
// and are mailed to their suppliers when the installation says so and
// nothing of them waits for the operator. A close that cannot run (no
// official time) leaves the receive's outcome as it was and waits for the
// next run; a mail that failed fails the run.
void fechaPedidosVencidos(TDMP &dmp, SaidaTroca &s)
{
    const QString titulo = QStringLiteral("Encerramento");
    // Without the exchange parameters there is no address for the official time, so their failure
    // message becomes the reason.
    const ResultadoTroca<ParametrosTroca> parametros = LeParametrosTroca(dmp);
    QString erro;
    std::optional<HoraServidor> hora;
    if (parametros)
        hora = LeHoraServidor(parametros->urlHora, &erro);
    else
        erro = parametros.falha().mensagem;
    // With no time only a detail line is added, and the status and summary stay as the receive
    // left them.
    if (!hora) {
        s.detalhes << linha(titulo, QStringLiteral("prazos não conferidos, sem a hora oficial: ") + erro);
        return;
    }
    // The server's date and time are the instant deadlines are compared against; envioAutomatico
    // decides whether closed offers are mailed.
    const ResultadoFechamento r = FechaPedidosVencidos(dmp, QDateTime(hora->data, hora->hora), dmp.Settings.envioAutomatico);
    detalhes(s, QStringLiteral("Enviado ao fornecedor"), r.enviados);
    detalhes(s, QStringLiteral("Aguardando revisão"), r.aguardando);
    detalhes(s, QStringLiteral("Falha no envio ao fornecedor"), r.falhas);
    // When nothing was closed, sent, held or failed, the summary is left untouched.
    if (r.encerrados.isEmpty() && r.enviados.isEmpty() && r.aguardando.isEmpty() && r.falhas.isEmpty())
        return;
    QStringList partes;
    if (!r.encerrados.isEmpty())
        partes << Quantidade(static_cast<int>(r.encerrados.size()), QStringLiteral("pedido encerrado"),
                             QStringLiteral("pedidos encerrados"));
    if (!r.enviados.isEmpty())
        partes << Quantidade(static_cast<int>(r.enviados.size()), QStringLiteral("enviado ao fornecedor"),
                             QStringLiteral("enviados aos fornecedores"));
    if (!r.aguardando.isEmpty())
        partes << Quantidade(static_cast<int>(r.aguardando.size()), QStringLiteral("aguardando revisão"),
                             QStringLiteral("aguardando revisão"));
    if (!r.falhas.isEmpty()) {
        partes << Quantidade(static_cast<int>(r.falhas.size()), QStringLiteral("falha no envio"), QStringLiteral("falhas no envio"));
        // Only a failed mail changes the status; closing alone keeps the receive's status.
        s.status = kSaidaFalha;
    }
    // Appended to the receive's summary after a space, so one stdout line tells both.
    s.resumo += u' ' + linha(titulo, partes.join(QStringLiteral(", ")) + u'.');
}

SaidaTroca executaConectado(TDMP &dmp, ComandoTroca comando)
{
    // Connecting happens here, after the caller's checks, so a refused command never connects.
    dmp.Conecta();
    // The runs' statements expect the schema this program knows.
    AtualizaEstrutura(dmp);
    // So that another station kept waiting is told which one runs.
    RegistraEstacao(dmp, NomeEstacao(), IPLocal());
    if (comando == ComandoTroca::Limpar)
        return SaidaLimpeza(LimpezaTroca(dmp).executa());
    if (comando == ComandoTroca::Lembretes)
        return SaidaLembretes(LembretesPrazo(dmp).executa());
    // The central receives confirmations; any other installation receives offers.
    if (dmp.Sessao.ehCentral()) {
        SaidaTroca s = SaidaRecebimentoConfirmacoes(RecebimentoConfirmacoes(dmp).executa());
        // The last confirmations must be in before an offer closes.
        if (s.status == kSaidaConcluida)
            fechaPedidosVencidos(dmp, s);
        return s;
    }
    // The current folder is the installation folder entered at start, and no program update is
    // fetched in this mode.
    RecebimentoPedidos recebimento(dmp, QDir::currentPath());
    recebimento.buscaAtualizacao = false;
    return SaidaRecebimentoPedidos(recebimento.executa());
}

}   // namespace

ComandoTroca LeComandoTroca(const QStringList &argumentos)
{
    // Only the word right after the first "--troca" counts; a missing word reads as empty and
    // becomes Invalido.
    const qsizetype i = argumentos.indexOf(QStringLiteral("--troca"));
    if (i < 0)
        return ComandoTroca::Nenhum;
    const QString palavra = argumentos.value(i + 1);
    if (palavra == u"receber")
        return ComandoTroca::Receber;
    if (palavra == u"limpar")
        return ComandoTroca::Limpar;
    if (palavra == u"lembretes")
        return ComandoTroca::Lembretes;
    return ComandoTroca::Invalido;
}

SaidaTroca SaidaRecebimentoPedidos(const ResultadoRecebimento &r)
{
    using S = ResultadoRecebimento::Situacao;
    SaidaTroca s;
    detalhes(s, QStringLiteral("Recusado"), r.recusados);
    detalhes(s, QStringLiteral("Sem assinatura conferida"), r.notas);
    detalhes(s, QStringLiteral("Ignorado"), r.ignorados);
    detalhes(s, QStringLiteral("Correção da Central"), r.correcoes);
    // Built once, for the success summary and, as "(... antes da falha)", for failures.
    const QString recebidos = Quantidade(r.pedidosNovos, QStringLiteral("pedido recebido"), QStringLiteral("pedidos recebidos"));
    // What a failed run still loaded stays loaded: told with the failure.
    const QString antes = r.pedidosNovos > 0 ? QStringLiteral(" (%1 antes da falha)").arg(recebidos) : QString();
    // An error outranks the situation: the summary is its message, and the details already
    // collected are kept.
    if (r.erro) {
        s.status = kSaidaFalha;
        s.resumo = linha(kTituloPedidos, r.erro->mensagem + antes);
        return s;
    }
    switch (r.situacao) {
    // Busy has its own status, so a caller can tell a skipped run from a failure.
    case S::Ocupado:
        s.status = kSaidaOcupada;
        s.resumo = ocupado(kTituloPedidos, r.motivo);
        return s;
    case S::FalhaConexao:
        s.status = kSaidaFalha;
        // A connection failure gets no count, unlike the reception failure below.
        s.resumo = falha(kTituloPedidos, kFalhaConexao, r.motivo);
        return s;
    case S::FalhaRecepcao:
        s.status = kSaidaFalha;
        s.resumo = falha(kTituloPedidos, kFalhaRecepcao, r.motivo + antes);
        return s;
    case S::Concluido:
        break;
    }
    // With no new offers the summary still says so, e.g. "Recebimento de pedidos: nenhum pedido
    // novo.".
    const QString pedidos = r.pedidosNovos > 0 ? recebidos : QStringLiteral("nenhum pedido novo");
    s.resumo = linha(kTituloPedidos,
                     pedidos + parte(r.correcoes.size(), QStringLiteral("correção da Central"), QStringLiteral("correções da Central")) +
                         partesArquivos(r.recusados, r.notas, r.ignorados) + u'.');
    return s;
}

SaidaTroca SaidaRecebimentoConfirmacoes(const ResultadoConfCent &r)
{
    using S = ResultadoConfCent::Situacao;
    SaidaTroca s;
    detalhes(s, QStringLiteral("Recusado"), r.recusados);
    detalhes(s, QStringLiteral("Retido para verificação"), r.pendentes);
    detalhes(s, QStringLiteral("Substituiu a confirmação anterior"), r.substituidos);
    detalhes(s, QStringLiteral("Substituiu a confirmação feita à mão"), r.manuais);
    detalhes(s, QStringLiteral("Sem assinatura conferida"), r.notas);
    detalhes(s, QStringLiteral("Ignorado"), r.ignorados);
    detalhes(s, QStringLiteral("Correção publicada"), r.correcoesPublicadas);
    detalhes(s, QStringLiteral("Correção pendente"), r.correcoesPendentes);
    // Same shape as the offers' summary, with the loaded confirmations as the count.
    const QString recebidas = Quantidade(r.carregados, QStringLiteral("confirmação recebida"), QStringLiteral("confirmações recebidas"));
    const QString antes = r.carregados > 0 ? QStringLiteral(" (%1 antes da falha)").arg(recebidas) : QString();
    if (r.erro) {
        s.status = kSaidaFalha;
        s.resumo = linha(kTituloConfirmacoes, r.erro->mensagem + antes);
        return s;
    }
    switch (r.situacao) {
    case S::Ocupado:
        s.status = kSaidaOcupada;
        s.resumo = ocupado(kTituloConfirmacoes, r.motivo);
        return s;
    case S::FalhaConexao:
        s.status = kSaidaFalha;
        s.resumo = falha(kTituloConfirmacoes, kFalhaConexao, r.motivo);
        return s;
    case S::FalhaRecepcao:
        s.status = kSaidaFalha;
        s.resumo = falha(kTituloConfirmacoes, kFalhaRecepcao, r.motivo + antes);
        return s;
    // Reported with kFalhaConclusao and the loaded count, like a reception failure.
    case S::FalhaRemocao:
        s.status = kSaidaFalha;
        s.resumo = falha(kTituloConfirmacoes, kFalhaConclusao, r.motivo + antes);
        return s;
    case S::Concluido:
        break;
    }
    const QString confirmacoes = r.carregados > 0 ? recebidas : QStringLiteral("nenhuma confirmação nova");
    s.resumo =
        linha(kTituloConfirmacoes,
              confirmacoes + partesArquivos(r.recusados, r.notas, r.ignorados) +
                  parte(r.pendentes.size(), QStringLiteral("arquivo retido para verificação"),
                        QStringLiteral("arquivos retidos para verificação")) +
                  parte(r.correcoesPublicadas.size(), QStringLiteral("correção publicada"), QStringLiteral("correções publicadas")) +
                  parte(r.correcoesPendentes.size(), QStringLiteral("correção pendente"), QStringLiteral("correções pendentes")) + u'.');
    return s;
}

SaidaTroca SaidaLimpeza(const ResultadoLimpeza &r)
{
    using S = ResultadoLimpeza::Situacao;
    SaidaTroca s;
    detalhes(s, QStringLiteral("Apagado"), r.apagados);
    detalhes(s, QStringLiteral("Ignorado"), r.ignorados);
    const QString apagados =
        Quantidade(static_cast<int>(r.apagados.size()), QStringLiteral("arquivo apagado"), QStringLiteral("arquivos apagados"));
    // Counted from the deleted names themselves.
    const QString antes = r.apagados.isEmpty() ? QString() : QStringLiteral(" (%1 antes da falha)").arg(apagados);
    if (r.erro) {
        s.status = kSaidaFalha;
        // Unlike the receives, an error here does not add the count deleted before it.
        s.resumo = linha(kTituloLimpeza, r.erro->mensagem);
        return s;
    }
    switch (r.situacao) {
    // A time failure is reported in the connection failure's wording.
    case S::FalhaHora:
    case S::FalhaConexao:
        s.status = kSaidaFalha;
        s.resumo = falha(kTituloLimpeza, kFalhaConexao, r.motivo);
        return s;
    case S::FalhaListagem:
    case S::FalhaExclusao:
        s.status = kSaidaFalha;
        s.resumo = falha(kTituloLimpeza, kFalhaManutencao, r.motivo + antes);
        return s;
    case S::Ocupado:
        s.status = kSaidaOcupada;
        // Worded as another cleaning rather than another receive, with the same lock holder text.
        s.resumo =
            linha(kTituloLimpeza, QStringLiteral("outra limpeza está em andamento %1; nada foi feito agora.").arg(LocalDaTrava(r.motivo)));
        return s;
    case S::Cancelado:
        // Only a window waiting for the time page can cancel.
        s.status = kSaidaFalha;
        s.resumo = linha(kTituloLimpeza, QStringLiteral("interrompida; nada foi apagado."));
        return s;
    case S::Concluido:
        break;
    }
    const QString feito = r.apagados.isEmpty() ? QStringLiteral("nenhum arquivo antigo a apagar") : apagados;
    s.resumo =
        linha(kTituloLimpeza, feito + parte(r.ignorados.size(), QStringLiteral("nome ignorado"), QStringLiteral("nomes ignorados")) + u'.');
    return s;
}

SaidaTroca SaidaLembretes(const ResultadoLembretes &r)
{
    using S = ResultadoLembretes::Situacao;
    SaidaTroca s;
    // Details and summary come from the reminder code's own wording; only the status is chosen
    // here.
    s.detalhes = DetalhesLembretes(r);
    s.resumo = linha(kTituloLembretes, ResumoLembretes(r));
    // Failure wins over busy; otherwise the status stays as SaidaTroca starts it.
    if (r.erro || r.situacao == S::FalhaHora || r.situacao == S::Cancelado || !r.falhas.isEmpty())
        s.status = kSaidaFalha;
    else if (r.situacao == S::Ocupado)
        s.status = kSaidaOcupada;
    return s;
}

SaidaTroca ExecutaTrocaAutomatica(ComandoTroca comando, const QStringList &argumentos)
{
    switch (comando) {
    case ComandoTroca::Nenhum:
    case ComandoTroca::Invalido:
        // No command or an unknown word returns the usage line before the installation folder is
        // entered or the database touched.
        return saidaUso(QStringLiteral("Uso: Quorvane --troca receber|limpar|lembretes [--dir PASTA]"));
    case ComandoTroca::Receber:
    case ComandoTroca::Limpar:
    case ComandoTroca::Lembretes:
        break;
    }
    // Changes the process's current folder, which executaConectado later reads back for the
    // receive.
    TDMP dmp(LeitorConfiguracao::Principal, EntraPastaInstalacao(argumentos));
    QString erro;
    if (!dmp.DataModuleCreate(&erro))
        return saidaErro(comando == ComandoTroca::Receber ? QStringLiteral("Recebimento") : tituloDo(comando, false), erro);
    const bool central = dmp.Sessao.ehCentral();
    const QString titulo = tituloDo(comando, central);
    // Files for every store are the central's to delete; a store deleting
    // them would take them from the stores that have not fetched them yet.
    if (comando == ComandoTroca::Limpar && !central)
        return saidaUso(linha(titulo, QStringLiteral("só a Central apaga os arquivos antigos da área de troca; esta instalação é a "
                                                     "loja %1.")
                                          .arg(dmp.Sessao.Filial)));
    // The stores a reminder goes to are the central's associates.
    if (comando == ComandoTroca::Lembretes && !central)
        return saidaUso(linha(
            titulo,
            QStringLiteral("só a Central envia lembretes de prazo aos associados; esta instalação é a loja %1.").arg(dmp.Sessao.Filial)));
    // Any database or standard error from connecting onward becomes a failure line with the task's
    // title.
    try {
        return executaConectado(dmp, comando);
    } catch (const platform::DbError &e) {
        return saidaErro(titulo, QStringLiteral("falha no banco de dados da instalação: ") + e.message());
    } catch (const std::exception &e) {
        return saidaErro(titulo, QString::fromUtf8(e.what()));
    }
}

int RodaTrocaAutomatica(const QStringList &argumentos)
{
    const SaidaTroca s = ExecutaTrocaAutomatica(LeComandoTroca(argumentos), argumentos);
    // Details go to stderr one per line and the summary alone to stdout, flushed before the status
    // is returned.
    for (const QString &d : s.detalhes)
        std::fprintf(stderr, "%s\n", d.toUtf8().constData());
    std::fprintf(stdout, "%s\n", s.resumo.toUtf8().constData());
    std::fflush(stdout);
    // The status doubles as the process exit code.
    return s.status;
}
