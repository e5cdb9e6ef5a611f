/*
 * Looks for a newer version in the exchange area on the server and downloads it, showing progress,
 * then closes itself. The first programmatic show schedules FormActivate through the event loop.
 * FormActivate first repairs four auxiliary tables when the mode is not Principal, then runs
 * verifica, turning any exception into an error message. It then starts a 250 ms timer that
 * accepts the dialog, so it closes after a failure too. verifica reads the exchange parameters,
 * connects an FTP session and runs BuscaAtualizacao with a progress callback. On the first
 * progress report the window grows to show the list; at the end it reports a failure or the
 * summary.
 */
#include "shell/UFormQVUpdate.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "platform/net/FtpSession.h"
#include "troca/AreaTroca.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QShowEvent>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <exception>

TFormQVUpdate::TFormQVUpdate(TDMP &dmp, ModoBusca modo, QWidget *parent)
    : QDialog(parent), dmp_(dmp), modo_(modo), versaoInstalada_(NumeroVersao())
{
    setObjectName(QStringLiteral("FormQVUpdate"));
    setWindowTitle(QStringLiteral(">> Realizando Update"));
    PanelJanela = new QWidget(this);
    PanelJanela->setObjectName(QStringLiteral("PanelJanela"));
    PanelJanela->setGeometry(0, 0, 512, 262);
    AnimateFindUpdate = new QLabel(PanelJanela);
    AnimateFindUpdate->setObjectName(QStringLiteral("AnimateFindUpdate"));
    AnimateFindUpdate->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    AnimateFindUpdate->setGeometry(12, 12, 40, 40);
    AnimateUpdate = new QLabel(PanelJanela);
    AnimateUpdate->setObjectName(QStringLiteral("AnimateUpdate"));
    AnimateUpdate->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(32, 32));
    AnimateUpdate->setGeometry(12, 12, 40, 40);
    AnimateUpdate->hide();
    LabelMenssagem = new QLabel(QStringLiteral("Verificando a Existência de uma Nova Versão."), PanelJanela);
    LabelMenssagem->setObjectName(QStringLiteral("LabelMenssagem"));
    QFont negrito = LabelMenssagem->font();
    negrito.setBold(true);
    LabelMenssagem->setFont(negrito);
    LabelMenssagem->setGeometry(60, 12, 440, 40);
    ProgressBar1 = new QProgressBar(PanelJanela);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(12, 70, 488, 20);
    DirectoryListBox = new QListWidget(PanelJanela);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setGeometry(12, 112, 488, 140);
    TimerFinalizar = new QTimer(this);
    TimerFinalizar->setObjectName(QStringLiteral("TimerFinalizar"));
    TimerFinalizar->setInterval(250);
    TimerFinalizar->setSingleShot(true);
    connect(TimerFinalizar, &QTimer::timeout, this, &TFormQVUpdate::TimerFinalizarTimer);
    // Starts 112 pixels tall, showing only the icon, the message and the bar; the list below stays
    // out of view until the first progress report.
    setFixedSize(512, 112);
}

void TFormQVUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // iniciado_ keeps a second show of the window from starting a second search.
    if (!event->spontaneous() && !iniciado_) {
        iniciado_ = true;
        // After the window is on screen: the check blocks while it runs.
        QTimer::singleShot(0, this, &TFormQVUpdate::FormActivate);
    }
}

void TFormQVUpdate::FormActivate()
{
    try {
        if (modo_ != ModoBusca::Principal) {
            // Each repair opens and closes ZeosQuery1 in turn, so no result set is left open
            // before verifica uses the same query object.
            for (const char *tabela : {"genpar", "auxdow", "auxatu", "auxrec"}) {
                dmp_.ZeosQuery1.close();
                dmp_.ZeosQuery1.setSql(QStringLiteral("REPAIR TABLE %1").arg(QLatin1String(tabela)));
                dmp_.ZeosQuery1.open();
                dmp_.ZeosQuery1.close();
            }
        }
        verifica();
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
    } catch (const std::exception &e) {
        MensagemErro(this, QStringLiteral("Erro inesperado ao procurar atualizações: %1.").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        MensagemErro(this, QStringLiteral("Erro inesperado ao procurar atualizações."));
    }
    // Started after success, after a caught error and after an early return from verifica alike.
    TimerFinalizar->start();
}

void TFormQVUpdate::verifica()
{
    // Forces the window to paint, and the short pause lets it appear, before the blocking reads
    // begin.
    repaint();
    QThread::msleep(200);
    const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp_);
    if (!p) {
        MensagemErro(this, p.falha().mensagem);
        return;
    }
    platform::FtpSession sessao = SessaoTroca(*p);
    // On a failed connection, the warning is built from the session's failure kind and error text
    // together with the support contact.
    if (!ConectaAreaTroca(dmp_, sessao)) {
        MensagemAviso(
            this, TextoFalhaTroca(InicioFalhaBusca(sessao.failure()), sessao.errorText(), dmp_.Settings.contatoSuporte, sessao.failure()),
            kTituloFalhaTroca);
        return;
    }
    OpcoesBusca opcoes = OpcoesBuscaLocal(dmp_, QDir::currentPath());
    opcoes.versaoInstalada = versaoInstalada_;
    opcoes.ignoraRegistro = modo_ == ModoBusca::AtualizadorTodos;
    bool crescida = false;
    // crescida is local to this call, so only the first progress report resizes the window and
    // swaps the icons.
    resultado_ = BuscaAtualizacao(dmp_, sessao, opcoes, [this, &crescida](int percentual) {
        if (!crescida) {
            crescida = true;
            // Taller, and moved up by half of what it grew, so it stays centred.
            move(x(), y() - 75);
            // 262 − 112 = 150 pixels of growth, half of which is the 75 moved up above.
            setFixedSize(512, 262);
            LabelMenssagem->setText(QStringLiteral("   Transferindo Atualizações do Sistema"));
            AnimateFindUpdate->hide();
            AnimateUpdate->show();
        }
        ProgressBar1->setValue(percentual);
        setWindowTitle(QStringLiteral(">>> Aguarde Recebendo...  %1%").arg(percentual));
        // repaint rather than processEvents: only this window is redrawn during the transfer, and
        // no other input is handled.
        repaint();
    });
    ProgressBar1->setValue(100);
    ProgressBar1->setValue(0);
    setWindowTitle(QStringLiteral(">> Realizando Update"));
    sessao.quit();
    DirectoryListBox->clear();
    // A search that never connected gets the failure warning; otherwise a message appears only
    // when ResumoBusca has something to say.
    if (!resultado_.conectou)
        MensagemAviso(
            this, TextoFalhaTroca(InicioFalhaBusca(resultado_.falha), resultado_.motivo, dmp_.Settings.contatoSuporte, resultado_.falha),
            kTituloFalhaTroca);
    else if (const QString resumo = ResumoBusca(resultado_); !resumo.isEmpty())
        MensagemInformacao(this, resumo);
    // Only a search in Principal mode that downloaded an update changes StatusConexao.
    if (resultado_.baixada && modo_ == ModoBusca::Principal)
        dmp_.Sessao.StatusConexao = QStringLiteral("VexaUpdate");
}

void TFormQVUpdate::TimerFinalizarTimer()
{
    // Accepts the dialog whatever the outcome; the outcome itself is kept in resultado_.
    TimerFinalizar->stop();
    accept();
}
