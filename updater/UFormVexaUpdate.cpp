#include "UFormVexaUpdate.h"

#include "Atualizacao.h"
#include "InstalaAtualizacao.h"
#include "Mensagens.h"
#include "SessaoUsuario.h"
#include "UDMPrincipal.h"
#include "UFormQVUpdate.h"
#include "UFuncoes1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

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
    connect(TimerFinalizar, &QTimer::timeout, this, [this] {
        accept();
        emit finalizado();
    });
    setFixedSize(448, 152);
}

void TFormVexaUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !iniciado_) {
        iniciado_ = true;
        QTimer::singleShot(0, this, &TFormVexaUpdate::FormActivate);
    }
}

bool TFormVexaUpdate::conecta()
{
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
    const ResultadoAtualizacao r = ::InstalaAtualizacao(opcoes);
    const QString texto = TextoResultadoAtualizacao(r);
    if (!texto.isEmpty())
        MensagemAviso(this, texto);
    if (r.situacao == ResultadoAtualizacao::Situacao::Instalada && !r.nome.isEmpty() && conecta()) {
        try {
            RegistraAtualizacaoInstalada(dmp_, dmp_.Sessao.CodEstacao, r.nome);
        } catch (const platform::DbError &) {
            // The version now in place keeps this archive from being installed again.
        }
    }
    // The name stays with an archive that is still to be installed.
    if (r.situacao == ResultadoAtualizacao::Situacao::Instalada || r.situacao == ResultadoAtualizacao::Situacao::Recusada)
        QFile::remove(QDir(pasta_).filePath(kNomeAtualizacao));
    // Still open, it is there already.
    if (r.situacao != ResultadoAtualizacao::Situacao::ProgramaAberto)
        iniciaPrincipal();
}

void TFormVexaUpdate::FormActivate()
{
    if (InstaladoPorPacote(pasta_)) {
        MensagemInformacao(this, QStringLiteral("Este programa foi instalado pelo pacote do sistema e é atualizado pelo "
                                                "gerenciador de pacotes (apt).\rNada foi alterado."));
        TimerFinalizar->start();
        return;
    }
    if (QFileInfo::exists(QDir(pasta_).filePath(kArquivoAtualizacao))) {
        InstalaAtualizacao();
        TimerFinalizar->start();
        return;
    }
    ModoAtualizacao = QStringLiteral("Download");
    if (conecta()) {
        TFormQVUpdate busca(dmp_, ModoBusca::Atualizador, this);
        busca.defineVersaoInstalada(VersaoDoPrograma(QDir(pasta_).filePath(kExecutavel), pasta_, 20000));
        busca.exec();
        if (busca.resultado().baixada) {
            ModoAtualizacao = QStringLiteral("VexaUpdate");
            InstalaAtualizacao();
        }
    }
    TimerFinalizar->start();
}
