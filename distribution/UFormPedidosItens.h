#pragma once

#include "masterdata/UFormCadastro.h"

class QLineEdit;
class TDMP;

// TFormPedidosItens: the items (pedite) of the offer PedidoAtual, with its
// header shown read-only above them. Items of a sent offer can only be
// browsed and searched.
class TFormPedidosItens : public TFormCadastro {
    Q_OBJECT
public:
    explicit TFormPedidosItens(TDMP &dmp, QWidget *parent = nullptr);

    QFrame *PanelCabecalho = nullptr;
    QLineEdit *EditCabPedido = nullptr;
    QLineEdit *EditCabData = nullptr;
    QLineEdit *EditCabCodFornecedor = nullptr;
    QLineEdit *EditCabNomeFornecedor = nullptr;
    QLineEdit *EditCabCodPagto = nullptr;
    QLineEdit *EditCabDescPagto = nullptr;
    QLineEdit *EditCabPrazo = nullptr;
    QLineEdit *EditCabTipPagto = nullptr;
    QLineEdit *EditCabRetFin = nullptr;
    QLineEdit *EditCabPercent = nullptr;

public slots:
    void ComboEncarteChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool permiteAlterar() override;
    ConfigEscolha escolha(const CampoCadastro &campo) override;

private:
    void criaCabecalho();
    void leCabecalho();

    // From the offer's header: its supplier (CODFOR), whose products alone
    // the product picker offers, and whether it was sent (items frozen).
    int pedido_ = 0;
    int fornecedor_ = 0;
    bool enviado_ = false;
};

void MostraPedidosItens(TDMP &dmp, QWidget *parent);
