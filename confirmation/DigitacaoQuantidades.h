#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class PainelPesquisa;
class QDialog;
class QKeyEvent;
class QLineEdit;
class TDMP;
class TFormPedidosConfQuant;

// The product row a quantity is typed for.
struct ItemDigitado {
    int pedido = 0;
    int produto = 0;
    int associado = 0;
    QString produtoTexto;   // code and description, for the messages
    double quantidade = 0;
    double troca = 0;
};

// Quantities typed on the item grid of a confirmation window, where every
// key goes where it was meant at any speed: Enter opens the quantity dialog
// (not modal: a modal one would let the window under it drop the keys typed
// before it took the focus), a digit starts the quantity on the grid's row
// itself, and keys arriving while a save or a box is under way are held and
// replayed in order after it.
class DigitacaoQuantidades : public QObject {
    Q_OBJECT
public:
    DigitacaoQuantidades(TDMP &dmp, QDialog &janela, PainelPesquisa &itens);
    ~DigitacaoQuantidades() override;

    // The row under the cursor when it may take a quantity; nothing
    // otherwise, told to the user when `avisaRecusa`.
    std::function<std::optional<ItemDigitado>(bool avisaRecusa)> item;
    // Saves what was typed for `item`; true when it went in. Runs while
    // keys are held.
    std::function<bool(const ItemDigitado &item, double quantidade, double troca)> grava;

    // The dialog for the row under the cursor (double click, Enter).
    void abreDialogo();
    // Brings the open dialog forward; false without one.
    bool trazDialogo();
    void fechaEdicao();

    // The dialog while it is open, and the quantity being typed on the
    // grid's row; null otherwise.
    TFormPedidosConfQuant *dialogo() const;
    QLineEdit *edicao() const;
    bool ocupado() const { return ocupado_ > 0; }

    // Keys typed in between wait for the matching terminaOcupado().
    void comecaOcupado() { ++ocupado_; }
    void terminaOcupado();
    // A refusal's box over the dialog, if open, or the window.
    void avisa(const QString &mensagem);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool roteiaTecla(QKeyEvent *tecla);
    bool teclaNaJanela(QObject *objeto) const;
    bool outraJanelaModal() const;
    void guardaTecla(QKeyEvent *tecla);
    void reproduzFila();
    void fimDialogo(int resultado);
    void iniciaEdicao(QKeyEvent *primeira);
    void gravaEdicao();
    void soltaFiltroGeral();

    TDMP &dmp_;
    QDialog &janela_;
    PainelPesquisa &itens_;
    ItemDigitado item_;
    QPointer<TFormPedidosConfQuant> dialogo_;
    QPointer<QLineEdit> editor_;
    std::deque<std::unique_ptr<QKeyEvent>> fila_;
    int ocupado_ = 0;
    bool reproduzindo_ = false;
    bool filtroGeral_ = false;
};
