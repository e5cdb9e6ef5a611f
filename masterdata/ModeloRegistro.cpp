/*
 * Presents a RegistroTabela's rows as a Qt table model whose columns are the configured grid
 * columns. Each grid column is resolved once to a record-set column index. data picks each cell's
 * text: a calculated text for a column the record set lacks, a number in its display format, or
 * else the record's own text. Numbers align right, and a window-set callback may colour whole
 * rows. recarrega must run after the record set's rows or columns are replaced, since the indices
 * and the row count come from it.
 */
#include "masterdata/ModeloRegistro.h"

#include "masterdata/RegistroTabela.h"

#include <QLocale>

QString FormataNumero(double valor, const QString &formato)
{
    const qsizetype ponto = formato.indexOf(u'.');
    // The number of decimals is the count of characters after the dot. "0.00" gives 2, "#,##0.000"
    // gives 3, and "0" gives 0.
    const int casas = ponto < 0 ? 0 : static_cast<int>(formato.size() - ponto - 1);
    QLocale local;
    // Only a comma in the format keeps the locale's thousands grouping. With "0.00", 1234.5
    // becomes "1234.50" with the locale's decimal sign.
    if (!formato.contains(u','))
        local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', casas);
}

ModeloRegistro::ModeloRegistro(RegistroTabela &registro, std::vector<ColunaGrade> colunas, QObject *parent)
    : QAbstractTableModel(parent), registro_(registro), colunas_(std::move(colunas))
{
    recarrega();
}

void ModeloRegistro::recarrega()
{
    beginResetModel();
    indices_.clear();
    for (const ColunaGrade &c : colunas_)
        indices_.push_back(registro_.indiceColuna(c.coluna));
    endResetModel();
}

int ModeloRegistro::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : registro_.contagem(); }

int ModeloRegistro::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : static_cast<int>(colunas_.size()); }

QVariant ModeloRegistro::data(const QModelIndex &index, int role) const
{
    // An index past the resolved columns, possible before the first recarrega fills indices_,
    // gives nothing.
    if (!index.isValid() || index.column() >= static_cast<int>(indices_.size()))
        return {};
    const int coluna = indices_[static_cast<size_t>(index.column())];
    const ColunaGrade &c = colunas_[static_cast<size_t>(index.column())];
    // Checked before the calculated-column branch, so calculated columns get the row colour too.
    if (role == Qt::ForegroundRole) {
        const QColor cor = corTexto ? corTexto(index.row()) : QColor();
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    // A negative index means the record set has no such column. Without textoCalculado, such a
    // cell falls through to valorEm with that index.
    if (coluna < 0 && textoCalculado)
        return role == Qt::DisplayRole ? QVariant(textoCalculado(index.row(), c.coluna)) : QVariant();
    const QVariant v = registro_.valorEm(index.row(), coluna);
    // Only LongLong and Double values count as numbers for formatting and right alignment. A
    // number column without a format still shows the record's own text.
    const bool numero = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
    if (role == Qt::DisplayRole) {
        if (numero && !c.formato.isEmpty())
            return FormataNumero(v.toDouble(), c.formato);
        return registro_.textoEm(index.row(), coluna);
    }
    if (role == Qt::TextAlignmentRole && numero)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloRegistro::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < static_cast<int>(colunas_.size()))
        return colunas_[static_cast<size_t>(section)].titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}
