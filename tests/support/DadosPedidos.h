#pragma once

#include "tests/support/BancoTeste.h"

// Two suppliers with their terms, their products and links, and the code
// tables the offers refer to. Supplier 10 has a term in days and a financial
// return; its five products were linked out of code order.
inline void PreparaFornecedores(BancoTeste &banco)
{
    for (const char *tabela : {"pedcab", "pedite", "pedftp", "comfor", "genpro", "comprf", "auxpgt", "auxtpg"})
        banco.run(QStringLiteral("Delete from %1").arg(QString::fromLatin1(tabela)));
    banco.run(QStringLiteral("Insert into auxpgt (CODIGO, DESCRICAO, PRAZO) Values (1, 'A VISTA', 'N'), (2, '30 DIAS', 'S')"));
    banco.run(QStringLiteral("Insert into auxtpg (CODIGO, DESCRICAO) Values (1, 'BOLETO'), (2, 'DEPOSITO')"));
    banco.run(QStringLiteral("Insert into comfor (CODIGO, NOME, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT) Values "
                             "(10, 'ALFA DISTRIBUIDORA', 2, 30, 1, 2, 'S', 2.5), "
                             "(20, 'BETA ALIMENTOS', 1, 0, 2, 1, 'N', 0)"));
    banco.run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1, CUSTO, VENDA) Values "
                             "(103, 'CAFE 500G', '7890000000103', 8.5, 11.9), "
                             "(101, 'ARROZ 5KG', '7890000000101', 15.25, 19.9), "
                             "(105, 'OLEO 900ML', '7890000000105', 6.1, 7.99), "
                             "(102, 'FEIJAO 1KG', '7890000000102', 7, 8.5), "
                             "(104, 'ACUCAR 1KG', '7890000000104', 3.2, 4.1), "
                             "(200, 'SABAO EM PO', '7890000000200', 9, 12)"));
    banco.run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values "
                             "(103, 10), (101, 10), (105, 10), (102, 10), (104, 10), (200, 20)"));
}

// An offer of supplier 10 on `data` (ISO), with items for the products
// given, numbered from 1.
inline void InserePedido(BancoTeste &banco, int numero, const QString &data, const QString &enviado, const QList<int> &produtos = {})
{
    banco.run(QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, "
                             "PERCENT, ENVIADO) Values (%1, '%2', 10, 2, 30, 1, 2, 'S', 2.5, '%3')")
                  .arg(numero)
                  .arg(data, enviado));
    int sequencia = 0;
    for (const int codigo : produtos)
        banco.run(QStringLiteral("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, "
                                 "ENCARTE) Select %1, %2, CODIGO, BARRAS1, DESCRICAO, CUSTO, VENDA, 'N' "
                                 "from genpro Where CODIGO=%3")
                      .arg(numero)
                      .arg(++sequencia)
                      .arg(codigo));
}

// The first column of every row of a statement, joined by commas.
inline QString Valores(BancoTeste &banco, const QString &sql)
{
    QStringList out;
    const auto r = banco.fora->run(sql.toUtf8());
    for (const auto &linha : r.rows->rows)
        out << (linha.at(0) ? QString::fromUtf8(*linha.at(0)) : QStringLiteral("<NULL>"));
    return out.join(u',');
}
