/*
 * Asks whether to confirm the current offer and, on accept, sends its confirmation to the central.
 * All of the work happens in done. On accept it reads the exchange parameters, waits for the
 * server time page without freezing the window, and then runs the send through
 * ExecutaCorridaTroca. The enviando_ flag and the emEspera lambda together lock both buttons and
 * refuse any close while a step is waiting. An expired deadline, a parameter failure or a time
 * page that cannot be read keeps the dialog open. Every other outcome is reported in a box and
 * then closes the dialog.
 */
#include "confirmation/UFormPedidosConfEnviar.h"

#include "confirmation/DialogoTroca.h"
#include "confirmation/EnvioConfirmacao.h"
#include "foundation/Aparencia.h"
#include "foundation/ExecutaProtegido.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/AguardaFuturo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLegenda = QStringLiteral(">>> Enviando Dados para Central");

}   // namespace

TFormPedidosConfEnviar::TFormPedidosConfEnviar(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfEnviar"));
    setWindowTitle(kLegenda);
    aparencia::pintaFundo(this, aparencia::corJanela());
    const QFont f = aparencia::fonteFixaNegrito();
    auto *pergunta = new QLabel(QStringLiteral("Deseja Realmente Confirmar o Pedido Nº:"), this);
    pergunta->setFont(f);
    // The offer number is padded to seven digits with zeros, so offer 123 shows as "0000123 ?".
    LabelPedido = new QLabel(QStringLiteral("%1 ?").arg(dmp.Sessao.PedidoAtual, 7, 10, QLatin1Char('0')), this);
    LabelPedido->setObjectName(QStringLiteral("LabelPedido"));
    LabelPedido->setFont(f);
    QPalette p = LabelPedido->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    LabelPedido->setPalette(p);
    auto *nota = new QLabel(QStringLiteral("OBS.: Após enviar o Pedido não será possível modificar as Quantidades!"), this);
    ButEnviar = new QPushButton(QStringLiteral("&Enviar"), this);
    ButEnviar->setObjectName(QStringLiteral("ButEnviar"));
    ButEnviar->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pergunta);
    layout->addWidget(LabelPedido);
    layout->addWidget(nota);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButEnviar);
    botoes->addWidget(ButCancelar);
    layout->addLayout(botoes);
    // Both buttons route through done, so the send logic also runs for Enter, because ButEnviar is
    // the default button.
    connect(ButEnviar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(432, 152);
}

void TFormPedidosConfEnviar::done(int resultado)
{
    // While a wait or a send is in progress, every close request is ignored, including Escape, the
    // close box and a second accept, so the dialog cannot disappear mid-run.
    if (enviando_)
        return;
    // Cancel and every other non-accept result close at once, and nothing is read or sent.
    if (resultado != QDialog::Accepted) {
        QDialog::done(resultado);
        return;
    }
    const QString contato = dmp_.Settings.contatoSuporte;
    std::optional<FalhaTroca> semParametros;
    QString url;
    // When ExecutaProtegido reports false, done returns and the dialog stays open for another try.
    if (!ExecutaProtegido(this, [&] {
            const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp_);
            // falhaOu holds the failure when the parameters could not be read. The URL is taken
            // only from a successful read.
            semParametros = p.falhaOu();
            url = p ? p->urlHora : QString();
        }))
        return;
    if (semParametros) {
        MensagemErro(this, semParametros->mensagem);
        return;
    }
    // The flag and both buttons are switched together, so the lock that done checks always matches
    // what the user sees.
    const auto emEspera = [this](bool espera) {
        enviando_ = espera;
        ButEnviar->setEnabled(!espera);
        ButCancelar->setEnabled(!espera);
    };
    emEspera(true);
    const QFuture<RespostaHora> leitura = LeHoraServidorAssincrono(url);
    // When the wait ends without an answer, the buttons come back and no box is shown. The result
    // is read only when there was an answer.
    const bool respondeu = AguardaFuturo(this, leitura);
    const std::optional<HoraServidor> agora = respondeu ? leitura.result().hora : std::nullopt;
    if (!agora) {
        emEspera(false);
        if (respondeu)
            MensagemAviso(this,
                          QStringLiteral("Verifique se você está Conectado na Internet neste momento!!!\rSuporte Técnico: ") + contato +
                              QStringLiteral("\r\r") + leitura.result().erro,
                          QStringLiteral("Atenção!!!"));
        return;
    }
    // The second lambda restores the buttons and the title after the run. An empty result leaves
    // the dialog open with nothing reported.
    const std::optional<ResultadoConfirmacao> envio = ExecutaCorridaTroca(
        this, QStringLiteral(">>> Aguarde Enviando..."),
        [&] {
            // Pending paint events are handled, but user input is excluded, so the window redraws
            // before the blocking send and no click can slip in.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return EnviaConfirmacao(dmp_, dmp_.Sessao.PedidoAtual, *agora);
        },
        [&] {
            emEspera(false);
            setWindowTitle(kLegenda);
        });
    if (!envio)
        return;
    const ResultadoConfirmacao &r = *envio;
    using S = ResultadoConfirmacao::Situacao;
    switch (r.situacao) {
    // An expired deadline returns without closing, so the only way out is Cancel, and nothing is
    // sent.
    case S::Vencido:
        MensagemAviso(this, r.mensagem);
        return;   // stays: "&Cancelar" leaves without sending
    case S::FalhaConexao:
        MensagemAviso(this, TextoFalhaTroca(kFalhaConexao, r.motivo, contato, r.falha), kTituloFalhaTroca);
        break;
    case S::FalhaEnvio:
        MensagemAviso(this, TextoFalhaTroca(kFalhaEnvio, r.motivo, contato, r.falha), kTituloFalhaTroca);
        break;
    case S::Recusado:
    case S::NaoMarcado:
        MensagemAviso(this, r.mensagem);
        break;
    case S::Enviado:
        MensagemInformacao(this, r.mensagem + QStringLiteral("\rPedido %1 enviado à Central.").arg(dmp_.Sessao.PedidoAtual));
        break;
    }
    // Connection and send failures, refusals and successes all close the dialog with the accepted
    // result.
    QDialog::done(resultado);
}
