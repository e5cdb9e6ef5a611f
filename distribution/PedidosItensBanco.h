#pragma once

#include <QString>
#include <optional>

class TDMP;

namespace platform {
class Connection;
}

// The statements of an offer's items window.

// The items of one offer in the order of the column `ordem`; parameter nNroPed.
QString SqlItensPedido(const QString &ordem);
// A product's row, whose barcode, description and prices a new item takes;
// parameter Codigo.
QString SqlDadosDoProduto();

// Whether the product is an item of the offer already. Throws
// platform::DbError when the server refuses.
bool ProdutoNoPedido(TDMP &dmp, int nroPed, qint64 codPro);

// The offer's header as the items window shows it, each value as the
// server's text. The offer's own row decides: a supplier or condition
// deleted since only leaves its name blank.
struct CabecalhoItens {
    QString nroPed, data, codFor, nome, pagto, descricaoPagto, prazo, tPagto, retorno, percent;
    int fornecedor = 0;
    bool enviado = false;
};
// Nothing when the offer is gone. Throws platform::DbError when the server refuses.
std::optional<CabecalhoItens> LeCabecalhoItens(platform::Connection &conexao, int nroPed);
