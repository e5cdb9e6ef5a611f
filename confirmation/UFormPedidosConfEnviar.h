#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TDMP;

// TFormPedidosConfEnviar: asks, checks the deadline by the time page and
// sends the confirmation of the offer PedidoAtual to the central.
class TFormPedidosConfEnviar : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfEnviar(TDMP &dmp, QWidget *parent = nullptr);

    QLabel *LabelPedido = nullptr;
    QPushButton *ButEnviar = nullptr;
    QPushButton *ButCancelar = nullptr;

protected:
    // FormClose: a refused deadline or an unreadable time page keeps it open.
    void done(int resultado) override;

private:
    TDMP &dmp_;
    bool enviando_ = false;
};
