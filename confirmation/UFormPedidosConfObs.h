#pragma once

#include <QDialog>

class QPlainTextEdit;
class TDMP;

// TFormPedidosConfObs: the observations the central attached to the offer
// PedidoAtual (pedobs), read-only.
class TFormPedidosConfObs : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfObs(TDMP &dmp, QWidget *parent = nullptr);

    QPlainTextEdit *MemoObs = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDMP &dmp_;
    bool lido_ = false;
};
