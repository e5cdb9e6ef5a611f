#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDMP;

// TFormPedidosConfCentNovoItem: products added one by one to the
// confirmation of PedidoAtual and AssociadoAtual; Enter saves and starts the
// next, Esc ends.
class TFormPedidosConfCentNovoItem : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentNovoItem(TDMP &dmp, QWidget *parent = nullptr);

    QLineEdit *EditProduto = nullptr;
    QToolButton *ButCapProduto = nullptr;
    QLabel *LabelProduto = nullptr;
    QLineEdit *EditCusto = nullptr;
    QLineEdit *EditSugVenda = nullptr;
    QLineEdit *EditQuantidade = nullptr;
    QLineEdit *EditTroca = nullptr;
    QComboBox *ComboEncarte = nullptr;
    QLineEdit *EditDtInicial = nullptr;
    QLineEdit *EditDtFinal = nullptr;
    QPushButton *ButOK = nullptr;
    QPushButton *ButCancelar = nullptr;

    // Items saved while the dialog was open.
    int gravados() const { return gravados_; }

public slots:
    void ButCapProdutoClick();
    void ComboEncarteChange();

protected:
    void showEvent(QShowEvent *event) override;
    // OK saves the item and keeps the dialog for the next one.
    void done(int resultado) override;

private:
    void PreparaNovoItem();
    bool GravaItem();

    TDMP &dmp_;
    int codFor_ = 0;
    QString barras_;
    QString descricao_;
    int gravados_ = 0;
    bool ativado_ = false;
};
