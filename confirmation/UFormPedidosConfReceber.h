#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDMP;

// TFormPedidosConfReceber: asks, then receives the update archive, the
// offers and their observations from the exchange area.
class TFormPedidosConfReceber : public QDialog {
    Q_OBJECT
public:
    TFormPedidosConfReceber(TDMP &dmp, const QString &pastaPrograma, QWidget *parent = nullptr);

    QPushButton *ButEnviar = nullptr;
    QPushButton *ButCancelar = nullptr;
    QListWidget *DirectoryListBox = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    // FormClose: "&Receber" runs the whole receive with the dialog on screen.
    void done(int resultado) override;

private:
    void RecebeArquivos();
    TDMP &dmp_;
    QString pastaPrograma_;
    bool recebendo_ = false;
};
