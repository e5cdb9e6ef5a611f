/*
 * Receives associates' confirmations from the exchange area and tells the operator what the run
 * did. RecebeArquivos hands a RecebimentoConfirmacoes to executaCorrida. mostraResultado first
 * warns about a busy run or a failure, then builds count lines for loaded confirmations and
 * published corrections and adds ResumoRecebimento's sections after them.
 */
#include "confirmation/UFormPedidosConfCentReceber.h"

#include "confirmation/RecebimentoConfirmacoes.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "troca/AreaTroca.h"

#include <QPushButton>

namespace {

const QString kLegenda = QStringLiteral(">>> Recebendo Dados dos Associados");

// Each section is its title, its lines and a blank line, separated by \r; an empty list gives an
// empty string, so absent sections leave no gap.
QString secao(const QString &titulo, const QStringList &linhas)
{
    return linhas.isEmpty() ? QString() : titulo + u'\r' + linhas.join(u'\r') + QStringLiteral("\r\r");
}

}   // namespace

QString ResumoRecebimento(const ResultadoConfCent &r)
{
    // trimmed drops the trailing \r\r of the last section present, and an all-empty result gives
    // an empty string.
    return (secao(QStringLiteral("Confirmações corrigidas pelo associado, que substituíram as anteriores:"), r.substituidos) +
            secao(QStringLiteral("Confirmações que substituíram as feitas à mão na Central:"), r.manuais) +
            secao(QStringLiteral("Arquivos recusados (ficam na área de troca, nada foi carregado):"), r.recusados) +
            secao(QStringLiteral("Arquivos carregados sem assinatura conferida:"), r.notas) +
            secao(QStringLiteral("Arquivos retidos para você verificar em \"Arquivos pendentes\" (botão Pendentes):"), r.pendentes) +
            secao(QStringLiteral("Ignorados na área de troca (o nome não tem a forma de um arquivo do sistema):"), r.ignorados) +
            secao(QStringLiteral("Correções que ainda não chegaram às lojas (vão no próximo recebimento):"), r.correcoesPendentes))
        .trimmed();
}

TFormPedidosConfCentReceber::TFormPedidosConfCentReceber(TDMP &dmp, QWidget *parent)
    : DialogoTroca(QStringLiteral("TFormPedidosConfCentReceber"), kLegenda, QStringLiteral("Deseja Receber Confirmações Agora?"),
                   QStringLiteral("ButEnviar"), QStringLiteral("&Receber"), parent),
      dmp_(dmp)
{
    ButEnviar = botaoExecuta();
}

void TFormPedidosConfCentReceber::RecebeArquivos()
{
    RecebimentoConfirmacoes recebimento(dmp_);
    if (const std::optional<ResultadoConfCent> r = executaCorrida(recebimento, QStringLiteral(">>> Aguarde Recebendo...")))
        mostraResultado(*r);
}

void TFormPedidosConfCentReceber::mostraResultado(const ResultadoConfCent &r)
{
    using S = ResultadoConfCent::Situacao;
    const QString contato = dmp_.Settings.contatoSuporte;
    switch (r.situacao) {
    case S::Ocupado:
        MensagemInformacao(this, QStringLiteral("Há um recebimento de Confirmações em andamento (%1)!\r"
                                                "Aguarde o fim dele e tente novamente.")
                                     .arg(r.motivo));
        // Returns instead of breaking: a busy run shows only its own notice, with no counts or
        // summary.
        return;
    case S::FalhaConexao:
        MensagemAviso(this, TextoFalhaTroca(kFalhaConexao, r.motivo, contato, r.falha), kTituloFalhaTroca);
        break;
    case S::FalhaRecepcao:
        MensagemAviso(this, TextoFalhaTroca(kFalhaRecepcao, r.motivo, contato, r.falha), kTituloFalhaTroca);
        break;
    case S::FalhaRemocao:
        MensagemAviso(this, TextoFalhaTroca(kFalhaConclusao, r.motivo, contato, r.falha), kTituloFalhaTroca);
        break;
    case S::Concluido:
        break;
    }
    const QString resumo = ResumoRecebimento(r);
    // With nothing loaded and nothing to tell the dialog closes silently.
    QString recebidas =
        r.carregados > 0 ? Quantidade(r.carregados, QStringLiteral("confirmação recebida"), QStringLiteral("confirmações recebidas")) + u'.'
                         : QString();
    // With 3 loaded and 2 corrections the text has two lines, the second after a \r; corrections
    // alone give only their line.
    if (!r.correcoesPublicadas.isEmpty())
        recebidas += (recebidas.isEmpty() ? QString() : QStringLiteral("\r")) +
                     Quantidade(static_cast<int>(r.correcoesPublicadas.size()), QStringLiteral("correção enviada à loja"),
                                QStringLiteral("correções enviadas às lojas")) +
                     u'.';
    // Anything in the summary makes the message a warning, with the counts on top; counts alone
    // give an information message.
    if (!resumo.isEmpty())
        MensagemAviso(this, recebidas.isEmpty() ? resumo : recebidas + QStringLiteral("\r\r") + resumo);
    else if (!recebidas.isEmpty())
        MensagemInformacao(this, recebidas);
}
