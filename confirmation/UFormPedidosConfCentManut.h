#pragma once

#include <QDialog>

class QListWidget;
class QProgressBar;
class QPushButton;
class TDMP;

// TFormPedidosConfCentManut: asks, then removes the old files distributed
// for every associate from the exchange area.
class TFormPedidosConfCentManut : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentManut(TDMP &dmp, QWidget *parent = nullptr);

    QPushButton *ButOK = nullptr;
    QPushButton *ButCancelar = nullptr;
    QListWidget *DirectoryListBox = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    // FormClose: "&OK" runs the clean-up with the dialog on screen.
    void done(int resultado) override;

private:
    void RealizaManutencao();
    TDMP &dmp_;
    bool executando_ = false;
};
