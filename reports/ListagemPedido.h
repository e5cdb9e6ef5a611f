#pragma once

#include "reports/EscritaSecao.h"

#include <QDate>
#include <QString>

#include <functional>

struct EstadoRelatorio;
namespace platform {
class Connection;
}

// A store's listing of one offer: its header, the products with cost,
// quantity, line total and exchange, and the order's total.

struct LinhaPedido {
    qint64 NroPed = 0;
    QString Data;   // "dd/mm/yy"
    qint64 CodFor = 0;
    QString Nome, DescPagto, DescTPagto, DescReembolso;
    double Percent = 0;
    qint64 Prazo = 0;
    qint64 CodPro = 0;
    QString Barras1, Descricao;
    double Custo = 0, Quantidade = 0, Troca = 0;
    // On a product the central corrected: its note, printed under the line.
    QString NotaCentral;
};

// Streams the offer's rows by description; `todos` false keeps only those
// with a quantity or an exchange. Throws platform::DbError.
void LeListagemPedido(platform::Connection &conexao, qint64 nroPed, bool todos, const std::function<void(const LinhaPedido &)> &linha);

// The store's line on every page: code, name cut to 40, abbreviation.
QString MontaLinhaAssociado(qint64 codigo, const QString &nome, const QString &abrev);

class TextoListagemPedido {
public:
    TextoListagemPedido(EstadoRelatorio &rel, const QString &linhaAssociado, const QDate &hoje);
    void linha(const LinhaPedido &l);
    void termina();

    static QString linhaDetalhe(const LinhaPedido &l);

private:
    void cabecalhoPedido();
    EstadoRelatorio &rel_;
    QString linhaAssociado_;
    QDate hoje_;
    EscritaSecao escrita_;
    LinhaPedido atual_;
    bool aberto_ = false;
    qint64 total_ = 0;   // hundredths
};

class TDMP;
class QWidget;
struct SessionState;

// Writes the store's listing of offer `nroPed` as a finished report file.
// False with the reason in `erro`. Throws platform::DbError.
bool GeraListagemPedido(platform::Connection &conexao, const SessionState &sessao, EstadoRelatorio &rel, qint64 nroPed, bool todos,
                        QString *erro);

// The store's window button: asks whether to list products without
// quantities, writes the listing of PedidoAtual and shows it.
void MostraListagemPedido(TDMP &dmp, QWidget *parent);
