#pragma once

#include <QDialog>

class PainelPesquisa;
class TDMP;

// TFormPedidosConfShowRest: the offers still to be sent; a double click or
// Enter picks one into CodigoEscolhido (empty when closed without a choice).
class TFormPedidosConfShowRest : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfShowRest(TDMP &dmp, QWidget *parent = nullptr);

    PainelPesquisa *PanelGrid = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void escolhe();
    TDMP &dmp_;
};
