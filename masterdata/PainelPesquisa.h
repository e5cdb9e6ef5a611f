#pragma once

#include "masterdata/ConfigCadastro.h"
#include "masterdata/ModeloRegistro.h"
#include "masterdata/RegistroTabela.h"

#include <QFrame>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace platform {
class Connection;
}

// `PanelGrid` of the record windows and pickers: the search row, the
// read-only grid `DBGrid1` over the rows, and in the windows `PanelNavegar`.
// It owns the record set; the grid's current row is the record set's.
class PainelPesquisa : public QFrame {
    Q_OBJECT
public:
    PainelPesquisa(platform::Connection &conexao, const ConfigGrade &config, bool navegacao, QWidget *parent);

    RegistroTabela &registro() { return registro_; }
    ModeloRegistro &modelo() { return modelo_; }

    // Runs the first statement with its parameters; throws platform::DbError.
    void abre();
    // The combo's item, or the only one; none when the combo names no item.
    const ItemPesquisa *itemAtual() const;

    // Set by a list whose statement also depends on filters of its window
    // (the offer list's period and state): it sets the statement for the
    // search item and binds its parameters, in place of the configured
    // statements and parameters.
    std::function<void(RegistroTabela &, const ItemPesquisa *)> montaSql;

    QLabel *LabelPesquisa = nullptr;   // one search item: "Procura por Código:" or the picker's label
    QLabel *LabelLocalizarPor = nullptr;
    QLabel *LabelDigite = nullptr;
    QComboBox *ComboBoxPesquisa = nullptr;
    QLineEdit *EditPesquisa = nullptr;
    QTableView *DBGrid1 = nullptr;
    QFrame *PanelNavegar = nullptr;
    QToolButton *ButPrimeiro = nullptr;
    QToolButton *ButVoltar = nullptr;
    QToolButton *ButAvancar = nullptr;
    QToolButton *ButUltimo = nullptr;

public slots:
    void EditPesquisaChange(const QString &texto);
    void ComboBoxPesquisaChange(const QString &texto);

signals:
    // The current row moved or the rows were read again.
    void linhaMudou();
    void duploClique();
    // Enter on the current row (in the grid, or in the search box when the
    // search item locates while typing).
    void enterNaLinha();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ligaParametros();
    void mostraLinhaAtual();

    ConfigGrade config_;
    RegistroTabela registro_;
    ModeloRegistro modelo_;
    bool sincronizando_ = false;
};
