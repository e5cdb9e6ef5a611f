#pragma once

#include "masterdata/ConfigCadastro.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <vector>

class RegistroTabela;

// A number shown with a display format: "0.00" two decimals, "0.000" three,
// "#,##0.00" with thousands separators; the process locale's separators.
QString FormataNumero(double valor, const QString &formato);

// The grid's view of a record set: the configured columns with their titles;
// numbers in their display format, dates "dd/mm/yy".
class ModeloRegistro : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloRegistro(RegistroTabela &registro, std::vector<ColunaGrade> colunas, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<ColunaGrade> &colunas() const { return colunas_; }
    // The rows were replaced.
    void recarrega();

    // Set by the window: the text colour of a row (an invalid colour keeps
    // the grid's), and the text of a grid column that the statement does not
    // have (a calculated field).
    std::function<QColor(int linha)> corTexto;
    std::function<QString(int linha, const QString &coluna)> textoCalculado;

private:
    RegistroTabela &registro_;
    std::vector<ColunaGrade> colunas_;
    std::vector<int> indices_;   // column of the record set, per grid column
};
