/*
 * Test fixtures for the listing tests. Confirmacao holds one pedconf row whose defaults each test
 * overrides field by field. InsereConfirmacao writes that row with the payment, refund and status
 * columns fixed. LinhasRelatorio reads a generated report back as lines decoded from the code
 * page.
 */
#pragma once

#include "foundation/CodigoPagina.h"
#include "tests/support/BancoTeste.h"

#include <QFile>
#include <QStringList>

// Confirmation rows of the central's pedconf for the listings' tests.
struct Confirmacao {
    int nroPed = 1;
    int codFor = 10;
    QString nomeFornecedor = QStringLiteral("ALFA DISTRIBUIDORA");
    int codAss = 1;
    int codPro = 101;
    QString barras = QStringLiteral("7890000000101");
    QString descricao = QStringLiteral("ARROZ 5KG");
    double custo = 10.5;
    double quantidade = 3;
    double troca = 0;
    QString data = QStringLiteral("2026-03-10");
};

// Fields fill %1 to %11 in order; .arg(c.barras, c.descricao) fills %6 and %7 in one call. Doubles
// go out in 'g' with up to 15 significant digits, so 10.5 and 3 reach SQL exactly as written.
inline void InsereConfirmacao(BancoTeste &b, const Confirmacao &c)
{
    b.run(QStringLiteral("Insert into pedconf (NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, "
                         "COD_REEMBOLSO, DESC_REEMBOLSO, RETORNO, PERCENT, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, "
                         "ENCARTE, EMAIL, SITUACAO, CODASS) Values (%1, '%2', %3, '%4', 2, '30 DIAS', 30, 1, 'BOLETO', 1, 'BONIFICAÇÃO', "
                         "'S', 2.5, %5, '%6', '%7', %8, 0, %9, %10, 'N', 'N', 0, %11)")
              .arg(c.nroPed)
              .arg(c.data)
              .arg(c.codFor)
              .arg(c.nomeFornecedor)
              .arg(c.codPro)
              .arg(c.barras, c.descricao)
              .arg(c.custo, 0, 'g', 15)
              .arg(c.quantidade, 0, 'g', 15)
              .arg(c.troca, 0, 'g', 15)
              .arg(c.codAss));
}

// The report file's lines without their CR LF, read in the code page.
inline QStringList LinhasRelatorio(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives the same empty list as an empty report.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // Splitting on LF and chopping a trailing CR handles both CR LF and bare LF endings.
    for (QByteArray l : f.readAll().split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        out << DoCodigoPagina(l);
    }
    // The final newline leaves one empty element: "A\r\nB\r\n" splits into "A", "B", "" and
    // becomes two lines.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}
