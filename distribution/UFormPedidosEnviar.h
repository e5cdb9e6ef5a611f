#pragma once

#include "distribution/DistribuicaoPedidos.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDMP;
class TFormPedidos;

// TFormPedidosEnviar: distributes the offer PedidoAtual, or the unsent
// offers of the period PeriodoEnvio, to every or chosen associates.
class TFormPedidosEnviar : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosEnviar(TDMP &dmp, QWidget *parent = nullptr);
    ~TFormPedidosEnviar() override;

    // AssociadosEnvio: the choice of the associate dialog, kept across
    // refused attempts of this window.
    QList<int> AssociadosEnvio;

    QRadioButton *RadioPedido = nullptr;
    QLineEdit *EditNroPed = nullptr;
    QRadioButton *RadioSequencia = nullptr;
    QLineEdit *EditSequencia = nullptr;
    QLabel *LabelPedidos = nullptr;
    QToolButton *ButPedidos = nullptr;
    QLineEdit *EditDtValidade = nullptr;
    QLineEdit *EditHrValidade = nullptr;
    QPushButton *ButCadastroFTP = nullptr;
    QPushButton *ButEnviar = nullptr;
    QPushButton *ButCancelar = nullptr;

    // Called while a file travels, after the window has been painted
    // (tests stop a server here).
    std::function<void()> aoAguardar;

public slots:
    void ButEnviarClick();
    void ButPedidosClick();
    void RadioPedidoClick();
    void RadioSequenciaClick();
    void ButCadastroFTPClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormActivate();
    void contaPedidos();
    QList<int> pedidosDoEnvio();
    // The run; true when the window may close.
    bool envia();
    void recusa(const QString &texto, QWidget *foco);

    TDMP &dmp_;
    bool ativada_ = false;
    bool candidatos_ = false;
    bool emAndamento_ = false;
    int marcados_ = 0;
};

// LabelEnviarClick of the offer list: the checks before a distribution,
// then the window.
void IniciaEnvioPedidos(TDMP &dmp, TFormPedidos &lista);
