#pragma once

#include "confirmation/DialogoTroca.h"

class QPushButton;
class TDMP;

// TFormPedidosConfReceber: asks, then receives the update archive, the
// offers and their observations from the exchange area.
class TFormPedidosConfReceber : public DialogoTroca {
    Q_OBJECT
public:
    TFormPedidosConfReceber(TDMP &dmp, const QString &pastaPrograma, QWidget *parent = nullptr);

    QPushButton *ButEnviar = nullptr;

private:
    // "&Receber" runs it with the dialog on screen.
    void executa() override { RecebeArquivos(); }
    void RecebeArquivos();
    TDMP &dmp_;
    QString pastaPrograma_;
};
