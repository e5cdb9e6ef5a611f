#include "UFormPedidosConfCentReceber.h"

#include "Aparencia.h"
#include "AreaTroca.h"
#include "ErroBanco.h"
#include "Mensagens.h"
#include "RecebimentoConfirmacoes.h"
#include "UDMPrincipal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLegenda = QStringLiteral(">>> Recebendo Dados dos Associados");
const QString kFalhaConclusao = QStringLiteral("Não foi possível concluir a recepção dos arquivos!");

QString secao(const QString &titulo, const QStringList &linhas)
{
    return linhas.isEmpty() ? QString() : titulo + u'\r' + linhas.join(u'\r') + QStringLiteral("\r\r");
}

}   // namespace

QString ResumoRecebimento(const ResultadoConfCent &r)
{
    return (secao(QStringLiteral("Confirmações corrigidas pelo associado, que substituíram as anteriores:"), r.substituidos) +
            secao(QStringLiteral("Confirmações que substituíram as feitas à mão na Central:"), r.manuais) +
            secao(QStringLiteral("Arquivos recusados (ficam na área de troca, nada foi carregado):"), r.recusados) +
            secao(QStringLiteral("Arquivos deixados na área de troca para você verificar:"), r.pendentes))
        .trimmed();
}

TFormPedidosConfCentReceber::TFormPedidosConfCentReceber(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfCentReceber"));
    setWindowTitle(kLegenda);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *pergunta = new QLabel(QStringLiteral("Deseja Receber Confirmações Agora?"), this);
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

void TFormPedidosConfCentReceber::done(int resultado)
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

void TFormPedidosConfCentReceber::RecebeArquivos()
{
    setWindowTitle(QStringLiteral(">>> Aguarde Recebendo..."));
    RecebimentoConfirmacoes recebimento(dmp_);
    recebimento.listados = [this](const QStringList &nomes) {
        // The list and the progress come into view, the dialog staying centred.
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
    recebimento.progresso = [this](int percentual, const QString &legenda) {
        ProgressBar1->setValue(percentual);
        setWindowTitle(legenda);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ResultadoConfCent r;
    QString erro;
    const bool ok = ExecutaProtegido(this, [&] {
        try {
            r = recebimento.executa();
        } catch (const ErroTroca &e) {
            erro = e.mensagem();
        }
    });
    DirectoryListBox->clear();
    ProgressBar1->setValue(0);
    setWindowTitle(kLegenda);
    if (!ok)
        return;
    if (!erro.isEmpty()) {
        MensagemAviso(this, erro);
        return;
    }
    mostraResultado(r);
}

void TFormPedidosConfCentReceber::mostraResultado(const ResultadoConfCent &r)
{
    using S = ResultadoConfCent::Situacao;
    const QString contato = dmp_.Settings.contatoSuporte;
    switch (r.situacao) {
    case S::Ocupado:
        MensagemInformacao(this, QStringLiteral("Há um recebimento de Confirmações em andamento (%1)!\r"
                                                "Aguarde o fim dele e tente novamente.")
                                     .arg(r.motivo));
        return;
    case S::FalhaConexao:
        MostraFalhaTroca(this, kFalhaConexao, r.motivo, contato);
        break;
    case S::FalhaRecepcao:
        MostraFalhaTroca(this, kFalhaRecepcao, r.motivo, contato);
        break;
    case S::FalhaRemocao:
        MostraFalhaTroca(this, kFalhaConclusao, r.motivo, contato);
        break;
    case S::Concluido:
        break;
    }
    const QString resumo = ResumoRecebimento(r);
    if (!resumo.isEmpty())
        MensagemAviso(this, resumo);
}
