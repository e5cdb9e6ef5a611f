#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class TDMP;

// TFormPedidosConfQuant: the quantity and the exchange of one product,
// handed in and back through QuantidadeItem and TrocaItem.
class TFormPedidosConfQuant : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfQuant(TDMP &dmp, QWidget *parent = nullptr);

    QLineEdit *EditQuantidade = nullptr;
    QLineEdit *EditTroca = nullptr;
    QPushButton *ButOK = nullptr;
    QPushButton *ButCancelar = nullptr;
    // The product entered, code and description, for the messages.
    QString Produto;
    // How a refusal is told; a message box unless the caller says otherwise.
    std::function<void(const QString &)> aviso;

protected:
    void showEvent(QShowEvent *event) override;
    // FormClose: an OK checks both texts and keeps the dialog on a bad one.
    void done(int resultado) override;

private:
    void recusa(QLineEdit *edit, const QString &mensagem);
    std::optional<double> le(QLineEdit *edit, const QString &campo, const QString &invalido);

    TDMP &dmp_;
    // The texts as shown, to tell an untouched box.
    QString textoQuantidade_;
    QString textoTroca_;
};
