#pragma once

#include "reports/FechamentoPedidos.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TDMP;

// TFormPedidosEncerrados: the offers closed after their deadline, for the
// operator to review (the listing, the held files) and mail each supplier
// its order with one click.
class TFormPedidosEncerrados : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosEncerrados(TDMP &dmp, QWidget *parent = nullptr);

    QTableWidget *DBGrid1 = nullptr;
    QCheckBox *CheckTodos = nullptr;
    QPushButton *ButListagem = nullptr;
    QPushButton *ButEnviar = nullptr;
    QPushButton *ButFechar = nullptr;

    // The supplier listing of PedidoAtual; the caller gives it (the viewer
    // prints and mails from there too).
    std::function<void(TFormPedidosEncerrados &)> listagem;

public slots:
    void ButListagemClick();
    void ButEnviarClick();

    // The offers whose deadline has passed by the time page are closed
    // once its answer comes; the window goes on meanwhile.
    void encerraVencidos();

private:
    void carrega();
    const PedidoEncerrado *selecionado() const;

    TDMP &dmp_;
    QList<PedidoEncerrado> pedidos_;
};

// Shows the window; the offers whose deadline has passed close as it opens.
void MostraPedidosEncerrados(TDMP &dmp, QWidget *parent, const std::function<void(TFormPedidosEncerrados &)> &listagem);
