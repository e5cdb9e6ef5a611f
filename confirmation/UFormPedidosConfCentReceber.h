#pragma once

#include <QDialog>

class QListWidget;
class QProgressBar;
class QPushButton;
class TDMP;
struct ResultadoConfCent;

// TFormPedidosConfCentReceber: asks, then receives every associate's
// confirmation waiting in the exchange area.
class TFormPedidosConfCentReceber : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentReceber(TDMP &dmp, QWidget *parent = nullptr);

    QPushButton *ButEnviar = nullptr;
    QPushButton *ButCancelar = nullptr;
    QListWidget *DirectoryListBox = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    // FormClose: "&Receber" runs the whole receive with the dialog on screen.
    void done(int resultado) override;

private:
    void RecebeArquivos();
    void mostraResultado(const ResultadoConfCent &r);
    TDMP &dmp_;
    bool recebendo_ = false;
};

// What the run did besides loading, for the operator: files refused, left
// for the operator, replacing earlier rows. Empty when there is nothing to tell.
QString ResumoRecebimento(const ResultadoConfCent &r);
