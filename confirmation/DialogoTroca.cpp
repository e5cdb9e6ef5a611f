/*
 * Builds the shared exchange dialog: a question, the run's button and Cancelar, with a file list
 * and progress bar kept hidden until a run lists files. Accepting goes through done, which runs
 * executa synchronously with both buttons disabled and executando_ set, and closes the dialog only
 * after it returns. The run's callbacks reach mostraArquivos and mostraProgresso, which pump
 * events without user input so the dialog repaints while the run holds the thread.
 */
#include "confirmation/DialogoTroca.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DialogoTroca::DialogoTroca(const QString &nome, const QString &legenda, const QString &pergunta, const QString &nomeBotao,
                           const QString &textoBotao, QWidget *parent)
    : QDialog(parent), legenda_(legenda)
{
    setObjectName(nome);
    setWindowTitle(legenda);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *rotulo = new QLabel(pergunta, this);
    const QFont f = aparencia::fonteFixaNegrito();
    rotulo->setFont(f);
    botao_ = new QPushButton(textoBotao, this);
    botao_->setObjectName(nomeBotao);
    botao_->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    DirectoryListBox = new QListWidget(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setFont(f);
    // Hidden until mostraLista shows them, the first time a run lists files.
    DirectoryListBox->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(botao_);
    botoes->addWidget(ButCancelar);
    layout->addLayout(botoes);
    layout->addWidget(DirectoryListBox, 1);
    layout->addWidget(ProgressBar1);
    connect(botao_, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(432, 120);
}

void DialogoTroca::done(int resultado)
{
    // Any close asked for while executa runs is dropped, so the dialog stays open until the run
    // returns.
    if (executando_)
        return;
    if (resultado == QDialog::Accepted) {
        executando_ = true;
        botao_->setEnabled(false);
        ButCancelar->setEnabled(false);
        // The run comes before QDialog::done, keeping the dialog on screen for its list and
        // progress; a rejection closes at once.
        executa();
        executando_ = false;
    }
    QDialog::done(resultado);
}

void DialogoTroca::mostraLista()
{
    // Only the first call grows and moves the dialog; later calls leave it as it is.
    if (!DirectoryListBox->isHidden())
        return;
    const int antes = height();
    DirectoryListBox->show();
    ProgressBar1->show();
    resize(width(), 319);
    // Example: from 120 high to 319 the dialog moves up (319 - 120) / 2 = 99 pixels, keeping its
    // centre where it was.
    move(x(), y() - (height() - antes) / 2);
}

void DialogoTroca::mostraArquivos(const QStringList &nomes)
{
    mostraLista();
    DirectoryListBox->clear();
    DirectoryListBox->addItems(nomes);
    // User input is excluded, so clicks and keys cannot reach the dialog while it repaints
    // mid-run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DialogoTroca::mostraProgresso(int percentual, const QString &legenda)
{
    ProgressBar1->setValue(percentual);
    setWindowTitle(legenda);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DialogoTroca::terminaExecucao()
{
    DirectoryListBox->clear();
    ProgressBar1->setValue(0);
    // Restores the caption saved at construction, which mostraProgresso replaced.
    setWindowTitle(legenda_);
}

bool MostraFalhaTroca(QWidget *janela, const std::optional<FalhaTroca> &erro)
{
    if (erro)
        MensagemAviso(janela, erro->mensagem);
    // True exactly when erro holds a failure, after its warning was given.
    return erro.has_value();
}
