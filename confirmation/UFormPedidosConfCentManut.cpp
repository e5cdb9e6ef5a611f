#include "UFormPedidosConfCentManut.h"

#include "Aparencia.h"
#include "AreaTroca.h"
#include "ErroBanco.h"
#include "LimpezaTroca.h"
#include "Mensagens.h"
#include "UDMPrincipal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kLegenda = QStringLiteral(">>> Realizando Manutenções");
}

TFormPedidosConfCentManut::TFormPedidosConfCentManut(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentManut"));
    setWindowTitle(kLegenda);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *pergunta = new QLabel(QStringLiteral("Deseja Realizar Manutenção Agora?"), this);
    const QFont f = aparencia::fonteFixaNegrito();
    pergunta->setFont(f);
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    DirectoryListBox = new QListWidget(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setFont(f);
    DirectoryListBox->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pergunta);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButOK);
    botoes->addWidget(ButCancelar);
    layout->addLayout(botoes);
    layout->addWidget(DirectoryListBox, 1);
    layout->addWidget(ProgressBar1);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(432, 120);
}

void TFormPedidosConfCentManut::done(int resultado)
{
    if (executando_)
        return;
    if (resultado == QDialog::Accepted) {
        executando_ = true;
        ButOK->setEnabled(false);
        ButCancelar->setEnabled(false);
        RealizaManutencao();
        executando_ = false;
    }
    QDialog::done(resultado);
}

void TFormPedidosConfCentManut::RealizaManutencao()
{
    setWindowTitle(QStringLiteral(">>> Aguarde Executando..."));
    LimpezaTroca limpeza(dmp_);
    limpeza.listados = [this](const QStringList &nomes) {
        if (DirectoryListBox->isHidden()) {
            const int antes = height();
            DirectoryListBox->show();
            ProgressBar1->show();
            resize(width(), 319);
            move(x(), y() - (height() - antes) / 2);
        }
        DirectoryListBox->clear();
        DirectoryListBox->addItems(nomes);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    limpeza.progresso = [this](int percentual, const QString &legenda) {
        ProgressBar1->setValue(percentual);
        setWindowTitle(legenda);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ResultadoLimpeza r;
    QString erro;
    const bool ok = ExecutaProtegido(this, [&] {
        try {
            r = limpeza.executa();
        } catch (const ErroTroca &e) {
            erro = e.mensagem();
        }
    });
    DirectoryListBox->clear();
    setWindowTitle(kLegenda);
    if (!ok)
        return;
    if (!erro.isEmpty()) {
        MensagemAviso(this, erro);
        return;
    }
    const QString contato = dmp_.Settings.contatoSuporte;
    using S = ResultadoLimpeza::Situacao;
    if (r.situacao == S::FalhaHora || r.situacao == S::FalhaConexao)
        MostraFalhaTroca(this, kFalhaConexao, r.motivo, contato);
    else if (r.situacao == S::FalhaExclusao)
        MostraFalhaTroca(this, QStringLiteral("Erro ao realizar manutenção!"), r.motivo, contato);
}
