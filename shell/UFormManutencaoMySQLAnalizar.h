#pragma once

#include "shell/ManutencaoTabelas.h"

#include <QDialog>

class QProgressBar;
class QTimer;
class TDMP;

// Shown after every login: checks every table and repairs those that a
// crash left damaged, then closes by itself.
class TFormManutencaoMySQLAnalizar : public QDialog {
    Q_OBJECT
public:
    explicit TFormManutencaoMySQLAnalizar(TDMP &dmp, QWidget *parent = nullptr);

    // The whole run; the timer calls it once the window is on screen.
    void executa();
    const ResultadoReparo &resultado() const { return resultado_; }

    QProgressBar *ProgressBar1;
    QTimer *TimerAnalizar;

public slots:
    void TimerAnalizarTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void avisaProblemas();

    TDMP &dmp_;
    ResultadoReparo resultado_;
    bool iniciado_ = false;
    bool rodando_ = false;
};
