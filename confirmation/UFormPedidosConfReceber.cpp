#include "confirmation/UFormPedidosConfReceber.h"

#include "confirmation/RecebimentoPedidos.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/ErroBanco.h"
#include "troca/AreaTroca.h"
#include "troca/TravaInstalacao.h"

#include <QPushButton>

TFormPedidosConfReceber::TFormPedidosConfReceber(TDMP &dmp, const QString &pastaPrograma, QWidget *parent)
    : DialogoTroca(QStringLiteral("TFormPedidosConfReceber"), QStringLiteral(">>> Recebendo Dados da Central"),
                   QStringLiteral("Deseja Receber Pedidos Agora?"), QStringLiteral("ButEnviar"), QStringLiteral("&Receber"), parent),
      dmp_(dmp), pastaPrograma_(pastaPrograma)
{
    ButEnviar = botaoExecuta();
}

void TFormPedidosConfReceber::RecebeArquivos()
{
    setWindowTitle(QStringLiteral(">>> Aguarde Recebendo..."));
    mostraLista();
    RecebimentoPedidos recebimento(dmp_, pastaPrograma_);
    recebimento.listados = [this](const QStringList &nomes) { mostraArquivos(nomes); };
    recebimento.progresso = [this](int percentual, const QString &legenda) { mostraProgresso(percentual, legenda); };
    ResultadoRecebimento r;
    QString erro;
    const bool ok = ExecutaProtegido(this, [&] {
        try {
            r = recebimento.executa();
        } catch (const ErroTroca &e) {
            erro = e.mensagem();
        }
    });
    terminaExecucao();
    if (!ok)
        return;
    const QString contato = dmp_.Settings.contatoSuporte;
    if (r.situacao == ResultadoRecebimento::Situacao::Ocupado) {
        MensagemInformacao(this, QStringLiteral("Há um recebimento de Pedidos em andamento %1!\r"
                                                "Aguarde o fim dele e tente novamente.")
                                     .arg(LocalDaTrava(r.motivo)));
        return;
    }
    if (!erro.isEmpty())
        MensagemAviso(this, erro);
    else if (r.situacao == ResultadoRecebimento::Situacao::FalhaConexao)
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
    if (erro.isEmpty() && r.pedidosNovos > 0)
        MensagemInformacao(this, Quantidade(r.pedidosNovos, QStringLiteral("pedido recebido"), QStringLiteral("pedidos recebidos")) + u'.');
}
