#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QTimer;
class TDMP;

// The updater's window: installs the archive the main program fetched, or
// looks for one itself, then starts the main program again and ends.
class TFormVexaUpdate : public QDialog {
    Q_OBJECT
public:
    TFormVexaUpdate(TDMP &dmp, const QString &pasta, QWidget *parent = nullptr);

    // "Download", "DownloadAll" or "VexaUpdate" (an archive was fetched).
    QString ModoAtualizacao;
    // How long the main program is waited for (tests shorten it).
    int EsperaMaximaMs = 120000;
    // Lets go of the updater's lock, just before the main program starts.
    std::function<void()> LiberaTrava;
    // Whether the main program still runs; by default its single-instance guard.
    std::function<bool()> ProgramaAberto;

    QLabel *LabelAguarde;
    QLabel *AnimateUpdate;
    QTimer *TimerFinalizar;

signals:
    void finalizado();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void executa();
    // Installs Atualiza.zip, tells what went wrong and starts the main
    // program; records the archive for this station when it is in place.
    void InstalaAtualizacao();
    bool conecta();
    void iniciaPrincipal();

    TDMP &dmp_;
    QString pasta_;
    bool conectado_ = false;
    bool iniciado_ = false;
};
