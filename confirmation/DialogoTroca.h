#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QProgressBar;
class QPushButton;

// The shape every exchange-run dialog shares: a question, the run's button
// and "&Cancelar"; once the run lists its files, the list and the progress
// come into view below. Accepting runs `executa` with the dialog on screen;
// a second click meanwhile starts nothing.
class DialogoTroca : public QDialog {
    Q_OBJECT
public:
    QPushButton *ButCancelar = nullptr;
    QListWidget *DirectoryListBox = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    // `nome` is the window's object name, `legenda` its caption at rest.
    DialogoTroca(const QString &nome, const QString &legenda, const QString &pergunta, const QString &nomeBotao, const QString &textoBotao,
                 QWidget *parent);

    QPushButton *botaoExecuta() const { return botao_; }
    // FormClose: the run's button runs it.
    void done(int resultado) override;
    virtual void executa() = 0;

    // For the run's callbacks: the list and the progress shown (the dialog
    // staying centred), the names listed, the progress and its caption.
    void mostraLista();
    void mostraArquivos(const QStringList &nomes);
    void mostraProgresso(int percentual, const QString &legenda);
    // The list emptied and the caption back at rest, after a run.
    void terminaExecucao();

private:
    QString legenda_;
    QPushButton *botao_ = nullptr;
    bool executando_ = false;
};
