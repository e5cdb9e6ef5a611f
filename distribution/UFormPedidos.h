#pragma once

#include "masterdata/UFormCadastro.h"

#include "distribution/PeriodoPedidos.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class ModeloRegistro;
class QComboBox;
class QLabel;
class QRadioButton;
class QTableView;
class QToolButton;
class RegistroTabela;
class TDMP;
class TFormPedidos;

// What the offer list starts in other subsystems, given by its caller: the
// distribution (Ctrl+F2 / LabelEnviar) and the confirmation console
// (ButConfPedido). An empty one leaves its key or button without effect.
struct GanchosPedidos {
    std::function<void(TFormPedidos &)> enviar;
    std::function<void(TFormPedidos &)> confirmacoes;
};

// TFormPedidos: the central's offers, listed by period of the offer date and
// by state (sent or not), in one of four orders. Sent offers are drawn in
// blue, shown read-only by the header window and never deleted.
class TFormPedidos : public TFormCadastro {
    Q_OBJECT
public:
    explicit TFormPedidos(TDMP &dmp, GanchosPedidos ganchos = {}, QWidget *parent = nullptr);

    // The workstation's date, which the periods count back from.
    std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

    // The current offer's NROPED; 0 for an empty list.
    int pedidoAtual();
    // Whether LabelEnviar offers a re-send (the sent offers are listed)
    // rather than a first send.
    bool reenvio() const { return reenvio_; }

    QComboBox *ComboBoxPeriodo = nullptr;
    QRadioButton *RadioTodos = nullptr;
    QRadioButton *RadioEnviados = nullptr;
    QRadioButton *RadioNEnviados = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LabelEnviar = nullptr;
    QToolButton *ButVerAssociados = nullptr;

public slots:
    void ComboBoxPeriodoChange();
    void RadioTodosClick();
    void RadioEnviadosClick();
    void RadioNEnviadosClick();
    void LabelEnviarClick();
    void ButVerAssociadosClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaFiltros();
    void criaLegenda();
    void reconstroi();
    void montaSql(RegistroTabela &registro, const ItemPesquisa *item);
    EstadoPedidos estado() const;

    GanchosPedidos ganchos_;
    bool reenvio_ = false;
};

// TFormPedidosAssociados: to which associates the offer PedidoAtual was sent.
class TFormPedidosAssociados : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosAssociados(TDMP &dmp, QWidget *parent = nullptr);
    ~TFormPedidosAssociados() override;

    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();

    TDMP &dmp_;
    std::unique_ptr<RegistroTabela> ZQuery1;
    std::unique_ptr<ModeloRegistro> modelo_;
};

// The main window's offers button.
void MostraPedidos(TDMP &dmp, QWidget *parent, const GanchosPedidos &ganchos = {});
