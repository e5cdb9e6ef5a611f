#pragma once

#include "masterdata/UFormCadastro.h"

class TDMP;

// TFormPedidosCab: the header of one offer (pedcab). With ModoPedido "Insert"
// it starts a new offer at once with the supplier picker; otherwise it edits
// the offer PedidoAtual, or only shows it once the offer was sent. It closes
// after a save or a cancel; a new offer's number is left in PedidoAtual.
class TFormPedidosCab : public TFormCadastro {
    Q_OBJECT
public:
    explicit TFormPedidosCab(TDMP &dmp, QWidget *parent = nullptr);

public slots:
    void ComboRetFinChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool iniciado_ = false;
};

void MostraPedidosCab(TDMP &dmp, QWidget *parent);
