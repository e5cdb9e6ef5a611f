/*
 * Runs the exchange-area cleanup from a confirmation dialog and reports how it ended.
 * RealizaManutencao builds a LimpezaTroca and gives it a time reader that waits on the
 * asynchronous server-time read while the dialog stays on screen. It hands the cleanup to
 * executaCorrida, turns the result's situation into a warning, and then reports any skipped names.
 */
#include "confirmation/UFormPedidosConfCentManut.h"

#include "confirmation/LimpezaTroca.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/AguardaFuturo.h"
#include "foundation/ExecutaProtegido.h"
#include "troca/AreaTroca.h"
#include "troca/TravaInstalacao.h"

#include <QPushButton>

namespace {
const QString kLegenda = QStringLiteral(">>> Realizando Manutenções");
}

TFormPedidosConfCentManut::TFormPedidosConfCentManut(TDMP &dmp, QWidget *parent)
    : DialogoTroca(QStringLiteral("TFormPedidosConfCentManut"), kLegenda, QStringLiteral("Deseja Realizar Manutenção Agora?"),
                   QStringLiteral("ButOK"), QStringLiteral("&OK"), parent),
      dmp_(dmp)
{
    ButOK = botaoExecuta();
}

void TFormPedidosConfCentManut::RealizaManutencao()
{
    LimpezaTroca limpeza(dmp_);
    // Returning nullopt when AguardaFuturo gives false lets the run treat the time as unread, so
    // result() is never reached on an unfinished read.
    limpeza.leHora = [this](const QString &url) -> std::optional<RespostaHora> {
        const QFuture<RespostaHora> leitura = LeHoraServidorAssincrono(url);
        if (!AguardaFuturo(this, leitura))
            return std::nullopt;
        return leitura.result();
    };
    const std::optional<ResultadoLimpeza> resultado = executaCorrida(limpeza, QStringLiteral(">>> Aguarde Executando..."));
    // With no result there is nothing to report, so no message is shown.
    if (!resultado)
        return;
    const ResultadoLimpeza &r = *resultado;
    const QString contato = dmp_.Settings.contatoSuporte;
    using S = ResultadoLimpeza::Situacao;
    // A time failure is reported as a connection failure, passing FtpFailure::Connection instead
    // of r.falha.
    if (r.situacao == S::FalhaHora || r.situacao == S::FalhaConexao)
        MensagemAviso(
            this,
            TextoFalhaTroca(kFalhaConexao, r.motivo, contato, r.situacao == S::FalhaHora ? platform::FtpFailure::Connection : r.falha),
            kTituloFalhaTroca);
    else if (r.situacao == S::FalhaListagem || r.situacao == S::FalhaExclusao)
        MensagemAviso(this, TextoFalhaTroca(kFalhaManutencao, r.motivo, contato, r.falha), kTituloFalhaTroca);
    else if (r.situacao == S::Ocupado)
        MensagemAviso(this, QStringLiteral("Há uma limpeza da área de troca em andamento %1!").arg(LocalDaTrava(r.motivo)));
    // Skipped names are reported in their own message whatever the situation was, so a warning
    // above can be followed by this second one.
    if (!r.ignorados.isEmpty())
        MensagemAviso(this, TextoIgnorados(r.ignorados));
}
