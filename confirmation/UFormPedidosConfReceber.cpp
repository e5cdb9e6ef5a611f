/*
 * Receives the update archive, the offers and their observations from the exchange area. The
 * dialog comes from DialogoTroca, whose execute button calls executa, which runs RecebeArquivos.
 * RecebimentoPedidos does the work inside executaCorrida, and the result is then reported box by
 * box. A busy lock is told alone. A connection or reception failure is warned about, but the files
 * refused, loaded without a checked signature or ignored are still listed, followed by a summary
 * of what arrived.
 */
#include "confirmation/UFormPedidosConfReceber.h"

#include "confirmation/RecebimentoPedidos.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "troca/AreaTroca.h"
#include "troca/TravaInstalacao.h"

#include <QPushButton>

TFormPedidosConfReceber::TFormPedidosConfReceber(TDMP &dmp, const QString &pastaPrograma, QWidget *parent)
    : DialogoTroca(QStringLiteral("TFormPedidosConfReceber"), QStringLiteral(">>> Recebendo Dados da Central"),
                   QStringLiteral("Deseja Receber Pedidos Agora?"), QStringLiteral("ButEnviar"), QStringLiteral("&Receber"), parent),
      dmp_(dmp), pastaPrograma_(pastaPrograma)
{
    // The button built by DialogoTroca is exposed under the name ButEnviar.
    ButEnviar = botaoExecuta();
}

void TFormPedidosConfReceber::RecebeArquivos()
{
    mostraLista();
    RecebimentoPedidos recebimento(dmp_, pastaPrograma_);
    // An empty result means the run ended without a report, so nothing is shown.
    const std::optional<ResultadoRecebimento> resultado = executaCorrida(recebimento, QStringLiteral(">>> Aguarde Recebendo..."));
    if (!resultado)
        return;
    const ResultadoRecebimento &r = *resultado;
    const QString contato = dmp_.Settings.contatoSuporte;
    // When another receive holds the lock, only its location is told, since this run did nothing.
    if (r.situacao == ResultadoRecebimento::Situacao::Ocupado) {
        MensagemInformacao(this, QStringLiteral("Há um recebimento de Pedidos em andamento %1!\r"
                                                "Aguarde o fim dele e tente novamente.")
                                     .arg(LocalDaTrava(r.motivo)));
        return;
    }
    // The failure box does not stop the lists below, so files handled before the failure are still
    // reported.
    if (r.situacao == ResultadoRecebimento::Situacao::FalhaConexao)
        MensagemAviso(this, TextoFalhaTroca(kFalhaConexao, r.motivo, contato, r.falha), kTituloFalhaTroca);
    else if (r.situacao == ResultadoRecebimento::Situacao::FalhaRecepcao)
        MensagemAviso(this, TextoFalhaTroca(kFalhaRecepcao, r.motivo, contato, r.falha), kTituloFalhaTroca);
    if (!r.recusados.isEmpty())
        MensagemAviso(this,
                      QStringLiteral("Arquivos recusados (ficam na área de troca para a Central verificar):\r") + r.recusados.join(u'\r'));
    if (!r.notas.isEmpty())
        MensagemAviso(this, QStringLiteral("Arquivos carregados sem assinatura conferida:\r") + r.notas.join(u'\r'));
    if (!r.ignorados.isEmpty())
        MensagemAviso(this, TextoIgnorados(r.ignorados));
    // A run that brought nothing new closes as it always did, without a word.
    QStringList feito;
    // Quantidade supplies the singular or plural wording for the count.
    if (r.pedidosNovos > 0)
        feito << Quantidade(r.pedidosNovos, QStringLiteral("pedido recebido"), QStringLiteral("pedidos recebidos")) + u'.';
    if (!r.correcoes.isEmpty())
        feito << Quantidade(static_cast<int>(r.correcoes.size()), QStringLiteral("confirmação corrigida pela Central"),
                            QStringLiteral("confirmações corrigidas pela Central")) +
                     QStringLiteral(" (veja a coluna \"Correção da Central\").");
    // The summary box appears only when something new arrived or was corrected.
    if (!feito.isEmpty())
        MensagemInformacao(this, feito.join(u'\r'));
}
