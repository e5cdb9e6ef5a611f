#pragma once

#include "UFormCadastro.h"

#include "db/Query.h"

#include <memory>

class QLineEdit;
class TDMP;

// What the items window knows of its offer's header.
struct CabecalhoItens {
    int fornecedor = 0;     // CODFOR: the product picker offers only its products
    bool enviado = false;   // ENVIADO "S": the items are frozen
};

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

private:
    TFormPedidosItens(TDMP &dmp, std::shared_ptr<CabecalhoItens> cabecalho, QWidget *parent);
    void criaCabecalho();
    void leCabecalho();

    std::shared_ptr<CabecalhoItens> cabecalho_;
    platform::Query ZQuery2;
};

void MostraPedidosItens(TDMP &dmp, QWidget *parent);
