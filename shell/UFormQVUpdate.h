#pragma once

#include "shell/Atualizacao.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;
class TDMP;

// Which program shows the update window: the main program reports a fetched
// archive in Sessao.StatusConexao; the updater reads resultado() and may
// fetch again what this station recorded.
enum class ModoBusca { Principal, Atualizador, AtualizadorTodos };

// Looks once for a new signed version in the exchange area, fetches it to
// the program folder and closes itself.
class TFormQVUpdate : public QDialog {
    Q_OBJECT
public:
    TFormQVUpdate(TDMP &dmp, ModoBusca modo, QWidget *parent = nullptr);

    // The version the archive must be newer than (the main program: its own).
    void defineVersaoInstalada(quint64 versao) { versaoInstalada_ = versao; }
    const ResultadoBusca &resultado() const { return resultado_; }

    QWidget *PanelJanela;
    QLabel *LabelMenssagem;
    QLabel *AnimateFindUpdate;
    QLabel *AnimateUpdate;
    QListWidget *DirectoryListBox;
    QProgressBar *ProgressBar1;
    QTimer *TimerFinalizar;

public slots:
    void TimerFinalizarTimer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void verifica();

    TDMP &dmp_;
    ModoBusca modo_;
    quint64 versaoInstalada_;
    ResultadoBusca resultado_;
    bool iniciado_ = false;
};
