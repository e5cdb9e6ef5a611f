#pragma once

#include "foundation/ExecutaProtegido.h"
#include "troca/FalhaTroca.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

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

    // What every run of these dialogs does: the caption `aguarde`, the run
    // given the dialog's list and progress, the dialog back at rest, a
    // failure told. The result of a run that did not fail; nothing when
    // its failure was told.
    template <typename Corrida>
    auto executaCorrida(Corrida &corrida, const QString &aguarde) -> std::optional<decltype(corrida.executa())>
    {
        setWindowTitle(aguarde);
        corrida.listados = [this](const QStringList &nomes) { mostraArquivos(nomes); };
        corrida.progresso = [this](int percentual, const QString &legenda) { mostraProgresso(percentual, legenda); };
        decltype(corrida.executa()) r;
        const bool ok = ExecutaProtegido(this, [&] { r = corrida.executa(); });
        terminaExecucao();
        if (!ok || mostraFalha(r.erro))
            return std::nullopt;
        return r;
    }
    // Tells a local failure of a run; true when there was one.
    bool mostraFalha(const std::optional<FalhaTroca> &erro);

private:
    QString legenda_;
    QPushButton *botao_ = nullptr;
    bool executando_ = false;
};
