#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDMP;

// TFormPedidosConfCentNovo: a confirmation made by hand for an associate
// whose file did not come: every product of a sent offer with zero
// quantities, ready for the quantity entry.
class TFormPedidosConfCentNovo : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentNovo(TDMP &dmp, QWidget *parent = nullptr);

    QLineEdit *EditAssociado = nullptr;
    QToolButton *ButCapAssociado = nullptr;
    QLabel *LabelAssociado = nullptr;
    QLineEdit *EditPedido = nullptr;
    QToolButton *ButCapPedido = nullptr;
    QPushButton *ButOK = nullptr;
    QPushButton *ButCancelar = nullptr;

public slots:
    void ButCapAssociadoClick();
    void ButCapPedidoClick();

protected:
    void showEvent(QShowEvent *event) override;
    // FormClose: OK checks and creates with the dialog still on screen.
    void done(int resultado) override;

private:
    bool cria();
    TDMP &dmp_;
    bool ativado_ = false;
};
