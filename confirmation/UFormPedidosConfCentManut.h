#pragma once

#include "confirmation/DialogoTroca.h"

class QPushButton;
class TDMP;

// TFormPedidosConfCentManut: asks, then removes the old files distributed
// for every associate from the exchange area.
class TFormPedidosConfCentManut : public DialogoTroca {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentManut(TDMP &dmp, QWidget *parent = nullptr);

    QPushButton *ButOK = nullptr;

private:
    // "&OK" runs it with the dialog on screen.
    void executa() override { RealizaManutencao(); }
    void RealizaManutencao();
    TDMP &dmp_;
};
