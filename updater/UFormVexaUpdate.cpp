/*
 * Drives the updater's dialog. Once the dialog is first shown, it queues FormActivate, which runs
 * `executa` inside a catch-all and then starts the timer that accepts the dialog and emits
 * `finalizado`. `executa` installs an archive already in the folder, or checks the installed
 * version and opens TFormQVUpdate to fetch one. The member InstalaAtualizacao wraps the free
 * function of the same name. It records installed or definitely refused archives for this station,
 * shows the result, removes the stored name and starts the main program again. The database
 * connection is opened only when needed and is kept in `conectado_`.
 */
#include "updater/UFormVexaUpdate.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "shell/Atualizacao.h"
#include "shell/SessaoUsuario.h"
#include "shell/UFormQVUpdate.h"
#include "updater/InstalaAtualizacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <exception>

TFormVexaUpdate::TFormVexaUpdate(TDMP &dmp, const QString &pasta, QWidget *parent) : QDialog(parent), dmp_(dmp), pasta_(pasta)
{
    setObjectName(QStringLiteral("FormVexaUpdate"));
    setWindowTitle(QStringLiteral(">> Atualizando Versão..."));
    AnimateUpdate = new QLabel(this);
    AnimateUpdate->setObjectName(QStringLiteral("AnimateUpdate"));
    AnimateUpdate->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    AnimateUpdate->setGeometry(16, 52, 48, 48);
    LabelAguarde = new QLabel(QStringLiteral("Atualizando Versão, Aguarde..."), this);
    LabelAguarde->setObjectName(QStringLiteral("LabelAguarde"));
    QFont negrito = LabelAguarde->font();
    negrito.setBold(true);
    LabelAguarde->setFont(negrito);
    LabelAguarde->setGeometry(80, 60, 352, 30);
    TimerFinalizar = new QTimer(this);
    TimerFinalizar->setObjectName(QStringLiteral("TimerFinalizar"));
    TimerFinalizar->setInterval(250);
    TimerFinalizar->setSingleShot(true);
    // The dialog is accepted before `finalizado`, whose receiver may end the event loop.
    connect(TimerFinalizar, &QTimer::timeout, this, [this] {
        accept();
        emit finalizado();
    });
    setFixedSize(448, 152);
}

void TFormVexaUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Window-system show events are skipped, and `iniciado_` makes the work run once. The zero
    // timer lets the window appear before the blocking install starts.
    if (!event->spontaneous() && !iniciado_) {
        iniciado_ = true;
        QTimer::singleShot(0, this, &TFormVexaUpdate::FormActivate);
    }
}

bool TFormVexaUpdate::conecta()
{
    // A failed attempt leaves `conectado_` false, so the next call connects again and shows its
    // error again.
    if (conectado_)
        return true;
    try {
        dmp_.Conecta();
        RegistraEstacao(dmp_, NomeEstacao(), IPLocal());
        conectado_ = true;
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
    }
    return conectado_;
}

void TFormVexaUpdate::iniciaPrincipal()
{
    // The program would find the lock held and wait for it.
    if (LiberaTrava)
        LiberaTrava();
    // The program is started only when it is executable, detached and with the program folder as
    // its working directory.
    const QString programa = QDir(pasta_).filePath(kExecutavel);
    if (QFileInfo(programa).isExecutable())
        QProcess::startDetached(programa, {}, pasta_);
}

void TFormVexaUpdate::InstalaAtualizacao()
{
    OpcoesAtualizacao opcoes;
    opcoes.pasta = pasta_;
    opcoes.chavePublica = ChaveAtualizacao(dmp_.installDir());
    opcoes.esperaMaximaMs = EsperaMaximaMs;
    opcoes.programaAberto = ProgramaAberto;
    // The leading :: calls the free install function, not this member of the same name.
    const ResultadoAtualizacao r = ::InstalaAtualizacao(opcoes);
    using S = ResultadoAtualizacao::Situacao;
    // Recorded before anything is shown: the program started next must not
    // fetch the same archive and hand it back here.
    if (!r.nome.isEmpty() && (r.situacao == S::Instalada || RecusaDefinitiva(r)) && conecta()) {
        try {
            if (r.situacao == S::Instalada)
                RegistraAtualizacaoInstalada(dmp_, dmp_.Sessao.CodEstacao, r.nome);
            else
                RegistraAtualizacaoRecusada(dmp_, dmp_.Sessao.CodEstacao, r.conteudo, r.motivo);
        } catch (const platform::DbError &) {
            // Installed: the version now in place keeps it from coming again.
            // Refused: the check fetches it once more and refuses it there.
        }
    }
    const QString texto = TextoResultadoAtualizacao(r);
    if (!texto.isEmpty())
        MensagemAviso(this, texto);
    // The name stays with an archive that is still to be installed.
    if (r.situacao == S::Instalada || RecusaDefinitiva(r) || r.situacao == S::ProgramaSemVersao)
        QFile::remove(QDir(pasta_).filePath(kNomeAtualizacao));
    // Still open, it is there already; without a version it is to be put back by hand.
    if (r.situacao != S::ProgramaAberto && r.situacao != S::ProgramaSemVersao)
        iniciaPrincipal();
}

void TFormVexaUpdate::FormActivate()
{
    // Nothing may leave a slot; whatever failed, the old program is still in place.
    try {
        executa();
    } catch (const platform::DbError &e) {
        MensagemErro(this, QStringLiteral("%1\rO programa anterior continua instalado.").arg(e.message()));
    } catch (const std::exception &e) {
        MensagemErro(this, QStringLiteral("Erro inesperado durante a atualização: %1.\rO programa anterior continua instalado.")
                               .arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        MensagemErro(this, QStringLiteral("Erro inesperado durante a atualização.\rO programa anterior continua instalado."));
    }
    // Started whatever happened above, so the dialog always closes and `finalizado` is always
    // emitted.
    TimerFinalizar->start();
}

void TFormVexaUpdate::executa()
{
    // A package-managed install is left alone; nothing is downloaded or replaced.
    if (ProgramaInstaladoPorPacote()) {
        MensagemInformacao(this, QStringLiteral("Este programa foi instalado pelo pacote do sistema e é atualizado pelo "
                                                "gerenciador de pacotes (apt).\rNada foi alterado."));
        return;
    }
    // An archive already in the folder is installed directly, without any search.
    if (QFileInfo::exists(QDir(pasta_).filePath(kArquivoAtualizacao))) {
        InstalaAtualizacao();
        return;
    }
    ModoAtualizacao = QStringLiteral("Download");
    const QString programa = QDir(pasta_).filePath(kExecutavel);
    // Without a version in place, no archive could be compared against it, so no search is made.
    const quint64 instalada = VersaoDoPrograma(programa, pasta_, 20000);
    if (instalada == 0) {
        MensagemAviso(this, TextoProgramaSemVersao(programa));
        return;
    }
    if (conecta()) {
        TFormQVUpdate busca(dmp_, ModoBusca::Atualizador, this);
        busca.defineVersaoInstalada(instalada);
        busca.exec();
        // The install runs only when the search actually downloaded an archive, and it marks the
        // mode as "VexaUpdate" first.
        if (busca.resultado().baixada) {
            ModoAtualizacao = QStringLiteral("VexaUpdate");
            InstalaAtualizacao();
        }
    }
}
