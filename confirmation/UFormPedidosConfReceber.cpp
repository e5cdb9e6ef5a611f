#include "UFormPedidosConfReceber.h"

#include "AreaTroca.h"
#include "Aparencia.h"
#include "ErroBanco.h"
#include "Mensagens.h"
#include "RecebimentoPedidos.h"
#include "UDMPrincipal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormPedidosConfReceber::TFormPedidosConfReceber(TDMP &dmp, const QString &pastaPrograma, QWidget *parent)
    : QDialog(parent), dmp_(dmp), pastaPrograma_(pastaPrograma)
{
    setObjectName(QStringLiteral("TFormPedidosConfReceber"));
    setWindowTitle(QStringLiteral(">>> Recebendo Dados da Central"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *pergunta = new QLabel(QStringLiteral("Deseja Receber Pedidos Agora?"), this);
    const QFont f = aparencia::fonteFixaNegrito();
    pergunta->setFont(f);
    ButEnviar = new QPushButton(QStringLiteral("&Receber"), this);
    ButEnviar->setObjectName(QStringLiteral("ButEnviar"));
    ButEnviar->setDefault(true);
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
    botoes->addWidget(ButEnviar);
    botoes->addWidget(ButCancelar);
    layout->addLayout(botoes);
    layout->addWidget(DirectoryListBox, 1);
    layout->addWidget(ProgressBar1);
    connect(ButEnviar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(432, 120);
}

void TFormPedidosConfReceber::done(int resultado)
{
    // A second click while a run is under way does not start another.
    if (recebendo_)
        return;
    if (resultado == QDialog::Accepted) {
        recebendo_ = true;
        ButEnviar->setEnabled(false);
        ButCancelar->setEnabled(false);
        RecebeArquivos();
        recebendo_ = false;
    }
    QDialog::done(resultado);
}

void TFormPedidosConfReceber::RecebeArquivos()
{
    setWindowTitle(QStringLiteral(">>> Aguarde Recebendo..."));
    // The list and the progress come into view, the dialog staying centred.
    if (DirectoryListBox->isHidden()) {
        const int antes = height();
        DirectoryListBox->show();
        ProgressBar1->show();
        resize(width(), 319);
        move(x(), y() - (height() - antes) / 2);
    }
    RecebimentoPedidos recebimento(dmp_, pastaPrograma_);
    recebimento.listados = [this](const QStringList &nomes) {
        DirectoryListBox->clear();
        DirectoryListBox->addItems(nomes);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    recebimento.progresso = [this](int percentual, const QString &legenda) {
        ProgressBar1->setValue(percentual);
        setWindowTitle(legenda);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ResultadoRecebimento r;
    QString erro;
    const bool ok = ExecutaProtegido(this, [&] {
        try {
            r = recebimento.executa();
        } catch (const ErroTroca &e) {
            erro = e.mensagem();
        }
    });
    DirectoryListBox->clear();
    setWindowTitle(QStringLiteral(">>> Recebendo Dados da Central"));
    if (!ok)
        return;
    const QString contato = dmp_.Settings.contatoSuporte;
    if (!erro.isEmpty())
        MensagemAviso(this, erro);
    else if (r.situacao == ResultadoRecebimento::Situacao::FalhaConexao)
        MostraFalhaTroca(this, kFalhaConexao, r.motivo, contato);
    else if (r.situacao == ResultadoRecebimento::Situacao::FalhaRecepcao)
        MostraFalhaTroca(this, kFalhaRecepcao, r.motivo, contato);
    if (!r.recusados.isEmpty())
        MensagemAviso(this,
                      QStringLiteral("Arquivos recusados (ficam na área de troca para a Central verificar):\r") + r.recusados.join(u'\r'));
}
