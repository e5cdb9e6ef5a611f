#pragma once

#include "foundation/ExecutaProtegido.h"
#include "troca/FalhaTroca.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QProgressBar;
class QPushButton;

// Tells a local failure of a run in `janela`; true when there was one.
bool MostraFalhaTroca(QWidget *janela, const std::optional<FalhaTroca> &erro);

// What every exchange run of a window does: the caption `aguarde`, the run
// protected, `termina` putting the window back at rest, a local failure
// told. The result of a run that did not fail; nothing when its failure was
// told.
template <typename Executa>
auto ExecutaCorridaTroca(QWidget *janela, const QString &aguarde, Executa &&executa, const std::function<void()> &termina)
    -> std::optional<decltype(executa())>
{
    janela->setWindowTitle(aguarde);
    decltype(executa()) r;
    const bool ok = ExecutaProtegido(janela, [&] { r = executa(); });
    termina();
    if (!ok || MostraFalhaTroca(janela, r.erro))
        return std::nullopt;
    return r;
}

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

    // ExecutaCorridaTroca with the run given the dialog's list and progress.
    template <typename Corrida>
    auto executaCorrida(Corrida &corrida, const QString &aguarde) -> std::optional<decltype(corrida.executa())>
    {
        corrida.listados = [this](const QStringList &nomes) { mostraArquivos(nomes); };
        corrida.progresso = [this](int percentual, const QString &legenda) { mostraProgresso(percentual, legenda); };
        return ExecutaCorridaTroca(
            this, aguarde, [&] { return corrida.executa(); }, [this] { terminaExecucao(); });
    }

private:
    QString legenda_;
    QPushButton *botao_ = nullptr;
    bool executando_ = false;
};
