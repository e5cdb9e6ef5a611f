/*
 * Runs the dialog that sends offers to associates: either the single offer PedidoAtual or the
 * marked offers among a period's unsent candidates. IniciaEnvioPedidos, started from the offer
 * list, checks the chosen offer, writes PedidoAtual and PeriodoEnvio into the session and opens
 * the dialog. On its first showing the dialog reads them back and, when a period is set, builds a
 * candidate table that the destructor drops. ButEnviarClick allows one run at a time; envia checks
 * the validity date and time against the server's clock, gets associates and a confirmation, hands
 * an EnvioPedidos to DistribuicaoPedidos and reports the outcome. During a run, cancel and close
 * are refused.
 */
#include "distribution/UFormPedidosEnviar.h"

#include "distribution/PedidosEnviarBanco.h"
#include "distribution/PeriodoPedidos.h"
#include "distribution/UFormPedidos.h"
#include "distribution/UFormPedidosEnviarSeleciona.h"
#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "masterdata/AguardaFuturo.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadFTP.h"
#include "platform/DateText.h"

#include "platform/db/DbError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral(">>> Enviando Pedidos aos Associados...");

// Plural "dos" for the 5 and 15 day periods, singular "do" for month and year, and "de" for any
// other period or when PeriodoDoTexto gave none.
QString textoDoRadio(std::optional<PeriodoPedidos> periodo)
{
    if (periodo == PeriodoPedidos::Ultimos5Dias || periodo == PeriodoPedidos::Ultimos15Dias)
        return QStringLiteral("Enviar Pedidos dos:");
    if (periodo == PeriodoPedidos::UltimoMes || periodo == PeriodoPedidos::UltimoAno)
        return QStringLiteral("Enviar Pedidos do:");
    return QStringLiteral("Enviar Pedidos de:");
}

}   // namespace

TFormPedidosEnviar::TFormPedidosEnviar(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosEnviar"));
    setWindowTitle(kTitulo);
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());

    RadioPedido = new QRadioButton(QStringLiteral("Enviar Somente Pedido Nº:"), this);
    RadioPedido->setObjectName(QStringLiteral("RadioPedido"));
    // Single offer is the default; the candidate button and label stay disabled until
    // RadioSequencia is clicked.
    RadioPedido->setChecked(true);
    EditNroPed = new QLineEdit(this);
    EditNroPed->setObjectName(QStringLiteral("EditNroPed"));
    EditNroPed->setReadOnly(true);
    RadioSequencia = new QRadioButton(QStringLiteral("Enviar Pedidos de:"), this);
    RadioSequencia->setObjectName(QStringLiteral("RadioSequencia"));
    EditSequencia = new QLineEdit(this);
    EditSequencia->setObjectName(QStringLiteral("EditSequencia"));
    EditSequencia->setReadOnly(true);
    // The placeholder count is replaced by contaPedidos once candidates exist; a click on the
    // label opens the selection just like ButPedidos.
    auto *rotulo = new RotuloLink(QStringLiteral("(0000 Pedidos)"), this);
    LabelPedidos = rotulo;
    LabelPedidos->setObjectName(QStringLiteral("LabelPedidos"));
    LabelPedidos->setEnabled(false);
    ButPedidos = new QToolButton(this);
    ButPedidos->setObjectName(QStringLiteral("ButPedidos"));
    ButPedidos->setText(QStringLiteral("..."));
    ButPedidos->setEnabled(false);
    EditDtValidade = new QLineEdit(this);
    EditDtValidade->setObjectName(QStringLiteral("EditDtValidade"));
    // The masks only fix digit positions; envia still checks the date with ValidaValor "D" and the
    // time with "T".
    EditDtValidade->setInputMask(QStringLiteral("99/99/99;_"));
    EditHrValidade = new QLineEdit(this);
    EditHrValidade->setObjectName(QStringLiteral("EditHrValidade"));
    EditHrValidade->setInputMask(QStringLiteral("99:99:99;_"));
    ButCadastroFTP = new QPushButton(QStringLiteral("Parâmetros..."), this);
    ButCadastroFTP->setObjectName(QStringLiteral("ButCadastroFTP"));
    ButCadastroFTP->setToolTip(QStringLiteral("Grava as alterações"));
    ButEnviar = new QPushButton(QStringLiteral("&Enviar"), this);
    ButEnviar->setObjectName(QStringLiteral("ButEnviar"));
    ButEnviar->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));

    auto *grade = new QGridLayout;
    grade->addWidget(RadioPedido, 0, 0);
    grade->addWidget(EditNroPed, 0, 1);
    grade->addWidget(RadioSequencia, 1, 0);
    grade->addWidget(EditSequencia, 1, 1);
    auto *pedidos = new QHBoxLayout;
    pedidos->addWidget(LabelPedidos);
    pedidos->addWidget(ButPedidos);
    grade->addLayout(pedidos, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Data Validade:"), this), 2, 0);
    grade->addWidget(EditDtValidade, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Hora Validade:"), this), 3, 0);
    grade->addWidget(EditHrValidade, 3, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(ButCadastroFTP);
    botoes->addStretch();
    botoes->addWidget(ButEnviar);
    botoes->addWidget(ButCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addLayout(botoes);

    connect(RadioPedido, &QRadioButton::clicked, this, &TFormPedidosEnviar::RadioPedidoClick);
    connect(RadioSequencia, &QRadioButton::clicked, this, &TFormPedidosEnviar::RadioSequenciaClick);
    connect(ButPedidos, &QToolButton::clicked, this, &TFormPedidosEnviar::ButPedidosClick);
    connect(rotulo, &RotuloLink::clicked, this, &TFormPedidosEnviar::ButPedidosClick);
    connect(ButCadastroFTP, &QPushButton::clicked, this, &TFormPedidosEnviar::ButCadastroFTPClick);
    connect(ButEnviar, &QPushButton::clicked, this, &TFormPedidosEnviar::ButEnviarClick);
    // Cancel goes through the overridden reject, so it does nothing during a run.
    connect(ButCancelar, &QPushButton::clicked, this, &TFormPedidosEnviar::reject);
}

TFormPedidosEnviar::~TFormPedidosEnviar()
{
    // The table exists only when FormActivate created it, so only then is it dropped.
    if (candidatos_)
        DescartaTabelaEnvio(dmp_.ZeosConnection, TabelaCandidatosEnvio());
}

void TFormPedidosEnviar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (ativada_)
        return;
    // Set before the setup, so a setup that fails is not tried again on a later showing.
    ativada_ = true;
    aparencia::centraliza(this);
    ExecutaProtegido(this, [this] { FormActivate(); });
}

void TFormPedidosEnviar::FormActivate()
{
    const SessionState &s = dmp_.Sessao;
    // Starts with no associates, so the first send asks for them.
    AssociadosEnvio.clear();
    // Example: offer 42 shows as 0000042.
    EditNroPed->setText(QStringLiteral("%1").arg(s.PedidoAtual, 7, 10, QLatin1Char('0')));
    // An empty PeriodoEnvio means only one offer can be sent: the period option is closed and no
    // candidate table is made.
    if (s.PeriodoEnvio.isEmpty()) {
        RadioSequencia->setEnabled(false);
        RadioPedido->setFocus();
        return;
    }
    const std::optional<PeriodoPedidos> periodo = PeriodoDoTexto(s.PeriodoEnvio);
    RadioSequencia->setText(textoDoRadio(periodo));
    EditSequencia->setText(s.PeriodoEnvio);

    // The unsent offers of the period that give lines, in a table of this
    // session alone.
    CriaCandidatosEnvio(dmp_, periodo, QDate::currentDate());
    // Set only after the table was created, so a failed creation leaves the destructor and
    // ButPedidosClick treating it as absent.
    candidatos_ = true;
    contaPedidos();
    RadioPedido->setFocus();
}

void TFormPedidosEnviar::contaPedidos()
{
    marcados_ = ContaCandidatosMarcados(dmp_);
    // Example: 7 marked offers read "(0007 Pedidos)".
    LabelPedidos->setText(QStringLiteral("(%1 Pedidos)").arg(marcados_, 4, 10, QLatin1Char('0')));
}

void TFormPedidosEnviar::RadioPedidoClick()
{
    ButPedidos->setEnabled(false);
    LabelPedidos->setEnabled(false);
}

void TFormPedidosEnviar::RadioSequenciaClick()
{
    ButPedidos->setEnabled(true);
    LabelPedidos->setEnabled(true);
}

void TFormPedidosEnviar::ButPedidosClick()
{
    // Without a candidate table, or with the single-offer option checked, there is nothing to
    // select.
    if (!candidatos_ || !RadioSequencia->isChecked())
        return;
    TFormPedidosEnviarSeleciona dialogo(dmp_, this);
    dialogo.exec();
    // Marks may have changed in the selection dialog, so the count is read again.
    ExecutaProtegido(this, [this] { contaPedidos(); });
}

void TFormPedidosEnviar::ButCadastroFTPClick() { MostraCadFTP(dmp_, this); }

QList<int> TFormPedidosEnviar::pedidosDoEnvio()
{
    if (!RadioSequencia->isChecked())
        return {dmp_.Sessao.PedidoAtual};
    return CandidatosMarcados(dmp_);
}

void TFormPedidosEnviar::recusa(const QString &texto, QWidget *foco)
{
    MensagemInformacao(this, texto);
    if (foco)
        foco->setFocus();
}

void TFormPedidosEnviar::ButEnviarClick()
{
    // A click while a run is under way starts nothing.
    if (emAndamento_)
        return;
    // The flag also makes reject and closeEvent ignore cancel and close until the run ends.
    emAndamento_ = true;
    setWindowTitle(QStringLiteral(">>> Aguarde Enviando Pedidos..."));
    bool fecha = false;
    // Database and standard exceptions from envia are shown as errors; after a return or a caught
    // exception the code below restores mouse input and the title.
    try {
        fecha = envia();
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
    } catch (const std::exception &e) {
        MensagemErro(this, QString::fromUtf8(e.what()));
    }
    // Undoes the mouse block envia sets before contacting the server; it changes nothing when
    // envia returned earlier.
    for (QWidget *w : findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setWindowTitle(kTitulo);
    emAndamento_ = false;
    // Only a completed send closes the dialog; refusals and failures leave it open for another
    // try.
    if (fecha)
        accept();
}

bool TFormPedidosEnviar::envia()
{
    const QString dataTexto = EditDtValidade->text();
    const QString hora = EditHrValidade->text();
    // The format checks come first, before any network call.
    if (!ValidaValor(dataTexto, QStringLiteral("D"))) {
        recusa(QStringLiteral("Preencha o campo Validade com uma data válida!"), EditDtValidade);
        return false;
    }
    if (!ValidaValor(hora, QStringLiteral("T"))) {
        recusa(QStringLiteral("Preencha o campo Hora com uma hora válida!"), EditHrValidade);
        return false;
    }
    // Associates are asked for once and kept for later attempts in this dialog; a picker closed
    // without accepting ends the attempt.
    if (AssociadosEnvio.isEmpty()) {
        TFormPedidosEnviarSelecionaAssociado dialogo(dmp_, AssociadosEnvio, this);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
    }

    // While files travel the window keeps painting but takes no clicks.
    for (QWidget *w : findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Handles pending events once so the window repaints before the work starts.
    QApplication::processEvents();
    const ResultadoTroca<ParametrosTroca> parametros = LeParametrosTroca(dmp_);
    if (!parametros) {
        MensagemErro(this, parametros.falha().mensagem);
        return false;
    }
    const QFuture<RespostaHora> leitura = LeHoraServidorAssincrono(parametros->urlHora);
    // A false result ends the attempt here with no message of its own.
    if (!AguardaFuturo(this, leitura))
        return false;
    const std::optional<HoraServidor> servidor = leitura.result().hora;
    // A reply without a time is reported as a connection failure, with its error and the support
    // contact.
    if (!servidor) {
        MensagemAviso(this, TextoFalhaTroca(kFalhaConexao, leitura.result().erro, dmp_.Settings.contatoSuporte), kTituloFalhaTroca);
        return false;
    }
    // The validity is compared with the server's clock, not this workstation's: the date must not
    // be earlier, and on the same date the time must be strictly later. Example: with the server
    // at 14:00:00 on the validity date, 14:00:00 is refused and 14:00:01 accepted.
    const QDate validade = platform::parseDate(dataTexto);
    const QTime horaValidade = platform::parseTime(hora);
    if (servidor->data > validade) {
        recusa(QStringLiteral("Preencha o campo Validade com uma data superior ou igual a: %1!").arg(servidor->dataTexto()),
               EditDtValidade);
        return false;
    }
    if (servidor->data == validade && servidor->hora >= horaValidade) {
        recusa(QStringLiteral("Preencha o campo Hora com uma hora superior a %1!").arg(servidor->horaTexto()), EditHrValidade);
        return false;
    }
    // The list is taken after all checks, so marks changed through ButPedidos up to now are
    // included.
    const QList<int> pedidos = pedidosDoEnvio();
    // Example: 12 offers appear as 0012 in the question.
    const QString pergunta = pedidos.size() == 1
                                 ? QStringLiteral("Deseja Realmente enviar este Pedido?")
                                 : QStringLiteral("Deseja Realmente enviar estes %1 Pedidos?").arg(pedidos.size(), 4, 10, QLatin1Char('0'));
    if (!PerguntaSimNao(this, QStringLiteral("Confirme a Data e Hora antes de Continuar: %1. %2.\r\r%3")
                                  .arg(servidor->dataTexto(), servidor->horaTexto(), pergunta)))
        return false;

    EnvioPedidos envio;
    envio.pedidos = pedidos;
    envio.associados = AssociadosEnvio;
    envio.validade = validade;
    envio.horaValidade = horaValidade;
    envio.servidor = *servidor;
    DistribuicaoPedidos distribuicao(dmp_);
    // Both callbacks handle pending events so the window keeps painting during the distribution,
    // and both always return true; only the wait callback also runs the optional aoAguardar.
    distribuicao.aguardando = [this] {
        QApplication::processEvents();
        if (aoAguardar)
            aoAguardar();
        return true;
    };
    distribuicao.progresso = [this](int) {
        QApplication::processEvents();
        return true;
    };
    const ResultadoEnvio r = distribuicao.executa(envio);
    // An error ends the attempt before situacao is looked at.
    if (r.erro) {
        MensagemErro(this, r.erro->mensagem);
        return false;
    }
    // Only Enviado returns true and so closes the dialog; Recusado shows its message with no field
    // to focus; both failure kinds show the exchange failure notice with its reason and details.
    switch (r.situacao) {
    case ResultadoEnvio::Situacao::Enviado:
        MensagemInformacao(this, r.mensagem + u'\r' + TextoPedidosEnviados(envio.pedidos, envio.associados));
        return true;
    case ResultadoEnvio::Situacao::Recusado:
        recusa(r.mensagem, nullptr);
        return false;
    case ResultadoEnvio::Situacao::FalhaConexao:
    case ResultadoEnvio::Situacao::FalhaEnvio:
        MensagemAviso(this, TextoFalhaTroca(r.mensagem, r.motivo, dmp_.Settings.contatoSuporte, r.falha), kTituloFalhaTroca);
        return false;
    }
    // Reached only for a situacao outside the cases above.
    return false;
}

void TFormPedidosEnviar::reject()
{
    // Esc and the Cancel button arrive here, the window's close button in closeEvent; both do
    // nothing during a run.
    if (!emAndamento_)
        QDialog::reject();
}

void TFormPedidosEnviar::closeEvent(QCloseEvent *event)
{
    if (emAndamento_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void IniciaEnvioPedidos(TDMP &dmp, TFormPedidos &lista)
{
    // Whether the list shows sent offers decides the messages and whether a period can be sent.
    const bool reenviar = lista.reenvio();
    // An empty list has no current offer to send.
    if (lista.registro().vazio()) {
        MensagemInformacao(&lista, reenviar ? QStringLiteral("Não há Pedidos a serem Reenviados Neste Período!")
                                            : QStringLiteral("Não há Pedidos a serem Enviados Neste Período!"));
        return;
    }
    const int pedido = lista.pedidoAtual();
    bool pare = false;
    const bool ok = ExecutaProtegido(&lista, [&] {
        // An offer with no items is never sent.
        if (!PedidoTemItens(dmp, pedido)) {
            MensagemInformacao(&lista, QStringLiteral("Inclua Produtos para este Pedido antes de Enviar!"));
            pare = true;
            return;
        }
        dmp.Sessao.PedidoAtual = pedido;
        // Example: with three unsent offers listed, the period text goes to PeriodoEnvio so the
        // dialog can offer the whole period; a single listed offer or a re-send clears it and
        // allows only the one offer.
        if (lista.registro().contagem() > 1 && !reenviar) {
            dmp.Sessao.PeriodoEnvio = lista.ComboBoxPeriodo->currentText();
            return;
        }
        dmp.Sessao.PeriodoEnvio.clear();
        if (!reenviar)
            return;
        // For a re-send, an offer already sent to every associate of the session's Filial stops
        // here.
        if (PedidoEnviadoATodos(dmp, pedido, dmp.Sessao.Filial.trimmed().toInt())) {
            MensagemInformacao(&lista, QStringLiteral("Este Pedido já foi enviado para todos os Associados!"));
            pare = true;
        }
    });
    // A failed query or any of the stops above opens no dialog.
    if (!ok || pare)
        return;
    TFormPedidosEnviar janela(dmp, &lista);
    janela.exec();
}
