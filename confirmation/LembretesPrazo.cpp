/*
 * Sends the reminders due before an offer's deadline. executa takes the "lembretes" installation
 * lock, reads genpar and its lead times, and gets the moment from the time page. It then keeps the
 * associates whose due lead time has no record or a failed one. Each mail reminder is recorded as
 * 'E' in pedlemb before the mail goes and concluded afterwards, so a run that dies mid-send never
 * sends it again. Stores without a usable address are recorded for a phone call. ResumoLembretes
 * and DetalhesLembretes turn the result into a summary and one line per reminder.
 */
#include "confirmation/LembretesPrazo.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "reports/EnvioFornecedores.h"
#include "troca/PrazoLembretes.h"
#include "troca/TravaInstalacao.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace {

// Warnings only by default; this category logs the SMTP reply code of each refused reminder.
Q_LOGGING_CATEGORY(lcLembretes, "vexa.troca.lembretes", QtWarningMsg)

namespace SL = situacao_lembrete;

// Offer numbers are padded to seven digits and store numbers to four; e.g. 42 gives 0000042 and 7
// gives 0007.
QString numeroPedido(int nro) { return QStringLiteral("%1").arg(nro, 7, 10, QLatin1Char('0')); }
QString numeroLoja(int codass) { return QStringLiteral("%1").arg(codass, 4, 10, QLatin1Char('0')); }

QString fornecedorDe(const AssociadoALembrar &a)
{
    // A blank supplier name falls back to its code, e.g. "fornecedor 15".
    return a.fornecedor.trimmed().isEmpty() ? QStringLiteral("fornecedor %1").arg(a.codFor) : a.fornecedor.trimmed();
}

QString horas(int h) { return Quantidade(h, QStringLiteral("hora"), QStringLiteral("horas")); }

// One reminder to handle. tentadoAntes makes RegistraLembrete update the failed row instead of
// inserting. enderecos is nullopt when the registered e-mail is invalid and empty when it is
// blank.
struct AFazer {
    AssociadoALembrar associado;
    int antecedencia = 0;
    bool tentadoAntes = false;
    std::optional<QStringList> enderecos;
};

}   // namespace

std::optional<QStringList> EnderecosLembrete(const QString &email)
{
    static const QRegularExpression separadores(QStringLiteral("[;,\\s]+"));
    const QStringList partes = email.split(separadores, Qt::SkipEmptyParts);
    for (const QString &p : partes)
        if (!platform::isPlainMailAddress(p))
            return std::nullopt;
    return partes;
}

platform::MailMessage MensagemLembrete(const AssociadoALembrar &a, int antecedencia, const QString &remetente, const QStringList &para)
{
    const QString pedido = numeroPedido(a.nroPed);
    const QString fornecedor = fornecedorDe(a);
    // The deadline appears in both subject and body as dd/MM/yyyy and HH:mm, next to the
    // zero-padded numbers and the lead time in hours.
    const QString data = a.prazo.toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = a.prazo.toString(QStringLiteral("HH:mm"));
    platform::MailMessage m;
    m.from = remetente;
    m.to = para;
    m.subject = QStringLiteral("Lembrete: Pedido %1 (%2) - prazo até %3 às %4").arg(pedido, fornecedor, data, hora);
    m.body = QStringLiteral("Prezado associado %1 (loja %2),\n\n"
                            "O Pedido %3 do fornecedor %4 ainda não foi confirmado pela sua loja.\n"
                            "O prazo para enviar a confirmação termina em %5 às %6 (%7 antes do prazo, este lembrete).\n\n"
                            "Abra o Quorvane, receba os pedidos, digite as quantidades e envie a confirmação antes do prazo.\n"
                            "Se a loja não quiser nada deste pedido, desconsidere esta mensagem.\n\n"
                            "Central de Compras\n")
                 .arg(a.nome.trimmed(), numeroLoja(a.codass), pedido, fornecedor, data, hora, horas(antecedencia));
    return m;
}

ResultadoLembretes LembretesPrazo::executa()
{
    using S = ResultadoLembretes::Situacao;
    ResultadoLembretes r;
    // obtem returns the other holder when the lock is taken, and the run then stops as Ocupado
    // with that text as motivo.
    TravaInstalacao trava(dmp_, QStringLiteral("lembretes"));
    if (const std::optional<QString> outra = trava.obtem()) {
        r.situacao = S::Ocupado;
        r.motivo = *outra;
        return r;
    }
    platform::Connection &conexao = dmp_.ZeosConnection;
    const std::optional<ConfiguracaoLembretes> config = LeConfiguracaoLembretes(conexao);
    if (!config) {
        r.erro = FalhaTroca{FalhaTroca::Tipo::Parametros, QStringLiteral("Não há parâmetros de comunicação cadastrados!")};
        return r;
    }
    // A Lembretes field that cannot be read is a parameter error and sends nothing; an empty list
    // means reminders are switched off.
    const std::optional<QList<int>> antecedencias = LeAntecedencias(config->lembretes);
    if (!antecedencias) {
        r.erro = FalhaTroca{FalhaTroca::Tipo::Parametros,
                            QStringLiteral("O campo Lembretes dos parâmetros de comunicação (\"%1\") não tem horas de 1 a %2 separadas "
                                           "por \";\": nenhum lembrete foi enviado.")
                                .arg(config->lembretes.trimmed())
                                .arg(kAntecedenciaMaxima)};
        return r;
    }
    if (antecedencias->isEmpty()) {
        r.situacao = S::Desligado;
        return r;
    }
    RespostaHora resposta;
    // An injected leHora can cancel by returning nullopt. Without it, the time is read directly,
    // and the error text goes to resposta.erro.
    if (leHora) {
        std::optional<RespostaHora> lida = leHora(config->urlHora);
        if (!lida) {
            r.situacao = S::Cancelado;
            return r;
        }
        resposta = std::move(*lida);
    } else {
        resposta.hora = LeHoraServidor(config->urlHora, &resposta.erro);
    }
    if (!resposta.hora) {
        r.situacao = S::FalhaHora;
        r.motivo = resposta.erro;
        return r;
    }
    // Every decision below uses the time page's moment, not the local clock.
    const QDateTime agora(resposta.hora->data, resposta.hora->hora);
    // Only deadlines within the longest lead time can have a reminder due.
    const QList<AssociadoALembrar> candidatos = AssociadosALembrar(conexao, agora, agora.addSecs(qint64(antecedencias->first()) * 3600));
    // Distinct offers are collected by comparing with the last one, which works only because
    // AssociadosALembrar orders by offer.
    QList<int> pedidos;
    for (const AssociadoALembrar &a : candidatos)
        if (pedidos.isEmpty() || pedidos.last() != a.nroPed)
            pedidos << a.nroPed;
    const QHash<ChaveLembrete, QChar> feitos = SituacoesLembretes(conexao, pedidos);

    QList<AFazer> aFazer;
    bool algumEmail = false;
    for (const AssociadoALembrar &a : candidatos) {
        // With no lead time due for this deadline at this moment, the associate is skipped.
        const std::optional<int> devida = AntecedenciaDevida(a.prazo, agora, *antecedencias);
        if (!devida)
            continue;
        const QChar feito = feitos.value({a.nroPed, a.codass, *devida});
        // A record in any state other than failed means nothing more is done for that lead time; a
        // failed one is retried.
        if (!feito.isNull() && feito != SL::Falhou)
            continue;
        AFazer f{a, *devida, feito == SL::Falhou, EnderecosLembrete(a.email)};
        // E-mail parameters are required only when at least one reminder has addresses, so a run
        // with only phone cases works without SMTP set up.
        algumEmail = algumEmail || (f.enderecos && !f.enderecos->isEmpty());
        aFazer << f;
    }
    if (aFazer.isEmpty())
        return r;

    ParametrosEmail email;
    if (algumEmail) {
        email = LeParametrosEmail(dmp_);
        if (email.smtp.host.isEmpty() || !platform::isPlainMailAddress(email.remetente)) {
            r.erro = FalhaTroca{FalhaTroca::Tipo::Parametros,
                                QStringLiteral("Os parâmetros de e-mail não estão completos (Host SMTP e E-mail do remetente): nenhum "
                                               "lembrete foi enviado.")};
            return r;
        }
    }
    // The SMTP session is opened at the first mail and reused for the rest of the run.
    std::unique_ptr<platform::SmtpSession> sessao;
    // A server that cannot be reached is not waited for once per store: the
    // rest stay untried and unrecorded, for the next run.
    QString servidorFora;
    for (const AFazer &f : aFazer) {
        const AssociadoALembrar &a = f.associado;
        const ChaveLembrete chave{a.nroPed, a.codass, f.antecedencia};
        LembreteFeito feito{a, f.antecedencia, {}};
        // The lock is session state: after a reconnection make sure no other
        // station took the reminders meanwhile.
        if (!trava.mantida())
            if (const std::optional<QString> outra = trava.confirma()) {
                r.situacao = S::Ocupado;
                r.motivo = *outra;
                return r;
            }
        // A blank or invalid address is recorded as 'T' for the phone round, and listed only when
        // this run got the record.
        if (!f.enderecos || f.enderecos->isEmpty()) {
            feito.motivo = f.enderecos ? QStringLiteral("sem e-mail no cadastro")
                                       : QStringLiteral("e-mail do cadastro inválido (\"%1\")").arg(a.email);
            if (RegistraLembrete(conexao, chave, f.tentadoAntes, agora, a.prazo, a.email, SL::Telefonar, feito.motivo))
                r.telefonar << feito;
            continue;
        }
        // Phone cases later in the list are still recorded after the server went down, because
        // their check comes first.
        if (!servidorFora.isEmpty()) {
            feito.motivo = servidorFora;
            r.falhas << feito;
            continue;
        }
        const QString para = f.enderecos->join(QStringLiteral(", "));
        // Recording 'E' before sending is the claim: when another run recorded it first, this one
        // skips it silently.
        if (!RegistraLembrete(conexao, chave, f.tentadoAntes, agora, a.prazo, para, SL::Enviando))
            continue;
        if (!sessao)
            sessao = std::make_unique<platform::SmtpSession>(email.smtp);
        // The mail goes to each parsed address; the recorded EMAIL holds them joined with commas.
        if (sessao->send(MensagemLembrete(a, f.antecedencia, email.remetente, *f.enderecos))) {
            ConcluiLembrete(conexao, chave, SL::Enviado);
            r.enviados << feito;
        } else {
            feito.motivo = sessao->errorText();
            qCWarning(lcLembretes) << "lembrete não enviado: pedido" << a.nroPed << "associado" << a.codass << "resposta"
                                   << sessao->lastReply();
            ConcluiLembrete(conexao, chave, SL::Falhou, feito.motivo);
            r.falhas << feito;
            // A last reply of 0 is treated as no answer from the server, so its error text stops
            // every further send in this run.
            if (sessao->lastReply() == 0)
                servidorFora = feito.motivo;
        }
    }
    return r;
}

QString ResumoLembretes(const ResultadoLembretes &r)
{
    using S = ResultadoLembretes::Situacao;
    // An error message takes precedence over situacao; Concluido falls through to the counts.
    if (r.erro)
        return r.erro->mensagem;
    switch (r.situacao) {
    case S::Desligado:
        return QStringLiteral("nenhum lembrete: o campo Lembretes dos parâmetros de comunicação está vazio.");
    case S::Ocupado:
        return QStringLiteral("outro envio de lembretes está em andamento %1; nada foi feito agora.").arg(LocalDaTrava(r.motivo));
    case S::FalhaHora:
        return QStringLiteral("Não foi possível ler a data e hora oficial; nenhum lembrete foi enviado. ") + r.motivo;
    case S::Cancelado:
        return QStringLiteral("interrompido; nenhum lembrete foi enviado.");
    case S::Concluido:
        break;
    }
    QStringList partes;
    if (!r.enviados.isEmpty())
        partes << Quantidade(static_cast<int>(r.enviados.size()), QStringLiteral("enviado"), QStringLiteral("enviados"));
    if (!r.telefonar.isEmpty())
        partes << QStringLiteral("%1 sem e-mail (telefonar)").arg(r.telefonar.size());
    if (!r.falhas.isEmpty())
        partes << Quantidade(static_cast<int>(r.falhas.size()), QStringLiteral("não enviado (nova tentativa na próxima vez)"),
                             QStringLiteral("não enviados (nova tentativa na próxima vez)"));
    // Each non-empty list adds one part; with all three empty, as when no reminder was due, the
    // fixed sentence is returned.
    if (partes.isEmpty())
        return QStringLiteral("nenhum lembrete a enviar agora.");
    return partes.join(QStringLiteral(", ")) + u'.';
}

// One line per reminder, in the order sent, phone cases, then failures. The address shown is the
// registered field simplified, not the parsed list. Phones are added only when present.
QStringList DetalhesLembretes(const ResultadoLembretes &r)
{
    const auto descreve = [](const LembreteFeito &f) {
        const AssociadoALembrar &a = f.associado;
        return QStringLiteral("Pedido %1 (%2), loja %3 %4, prazo %5, lembrete de %6 antes")
            .arg(numeroPedido(a.nroPed), fornecedorDe(a), numeroLoja(a.codass), a.abrev.trimmed(),
                 a.prazo.toString(QStringLiteral("dd/MM/yy HH:mm")), horas(f.antecedencia));
    };
    QStringList linhas;
    for (const LembreteFeito &f : r.enviados)
        linhas << QStringLiteral("Enviado: ") + descreve(f) + QStringLiteral(", para ") + f.associado.email.simplified();
    for (const LembreteFeito &f : r.telefonar) {
        const QString telefones = f.associado.telefones.trimmed();
        linhas << QStringLiteral("Telefonar: ") + descreve(f) + QStringLiteral(", ") + f.motivo +
                      (telefones.isEmpty() ? QString() : QStringLiteral(", telefones ") + telefones);
    }
    for (const LembreteFeito &f : r.falhas)
        linhas << QStringLiteral("Não enviado: ") + descreve(f) + QStringLiteral(", para ") + f.associado.email.simplified() +
                      QStringLiteral(": ") + f.motivo.simplified();
    return linhas;
}
