#pragma once

#include "confirmation/DialogoTroca.h"

class QPushButton;
class TDMP;
struct ResultadoConfCent;

// TFormPedidosConfCentReceber: asks, then receives every associate's
// confirmation waiting in the exchange area.
class TFormPedidosConfCentReceber : public DialogoTroca {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentReceber(TDMP &dmp, QWidget *parent = nullptr);

    QPushButton *ButEnviar = nullptr;

private:
    // "&Receber" runs it with the dialog on screen.
    void executa() override { RecebeArquivos(); }
    void RecebeArquivos();
    void mostraResultado(const ResultadoConfCent &r);
    TDMP &dmp_;
};

// What the run did besides loading, for the operator: files refused, left
// for the operator, replacing earlier rows. Empty when there is nothing to tell.
QString ResumoRecebimento(const ResultadoConfCent &r);
