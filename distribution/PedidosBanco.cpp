#include "PedidosBanco.h"

#include "UDMPrincipal.h"

#include <QDate>

int ProximaSequencia(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select MAX(SEQUENCIA) from pedite Where NROPED=:nNroPed"));
    q.param(QStringLiteral("nNroPed")).setInteger(nroPed);
    q.open();
    // MAX of no rows is NULL, read as 0.
    const int sequencia = static_cast<int>(q.value().asInteger()) + 1;
    q.close();
    return sequencia;
}

QList<int> ProdutosDoFornecedor(TDMP &dmp, int codFor)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from comprf Where CODFOR=:CodFor Order By CODPRO"));
    q.param(QStringLiteral("CodFor")).setInteger(codFor);
    q.open();
    QList<int> produtos;
    for (; !q.eof(); q.next())
        produtos << static_cast<int>(q.field(QStringLiteral("CODPRO")).asInteger());
    q.close();
    return produtos;
}

void IncluiItensDosProdutos(TDMP &dmp, int nroPed, const QList<int> &produtos)
{
    platform::Query &produto = dmp.ZeosQuery2;
    platform::Query &inclui = dmp.ZeosQuery3;
    int sequencia = 0;
    for (const int codPro : produtos) {
        produto.close();
        produto.setSql(QStringLiteral("Select * from genpro Where CODIGO=:Codigo"));
        produto.param(QStringLiteral("Codigo")).setInteger(codPro);
        produto.open();
        const bool achou = !produto.isEmpty();
        const auto texto = [&](const char *coluna) {
            return achou ? produto.field(QString::fromLatin1(coluna)).asString() : QString();
        };
        const auto numero = [&](const char *coluna) {
            return achou ? produto.field(QString::fromLatin1(coluna)).asFloat() : 0.0;
        };
        inclui.close();
        inclui.setSql(QStringLiteral("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, "
                                     "ENCARTE, DTINICIAL, DTFINAL) VALUES (:NROPED, :SEQUENCIA, :CODPRO, :BARRAS1, "
                                     ":DESCRICAO, :CUSTO, :VENDA, :ENCARTE, :DTINICIAL, :DTFINAL)"));
        inclui.param(QStringLiteral("NROPED")).setInteger(nroPed);
        inclui.param(QStringLiteral("SEQUENCIA")).setInteger(++sequencia);
        inclui.param(QStringLiteral("CODPRO")).setInteger(codPro);
        inclui.param(QStringLiteral("BARRAS1")).setText(texto("BARRAS1"));
        inclui.param(QStringLiteral("DESCRICAO")).setText(texto("DESCRICAO"));
        inclui.param(QStringLiteral("CUSTO")).setFloat(numero("CUSTO"));
        inclui.param(QStringLiteral("VENDA")).setFloat(numero("VENDA"));
        inclui.param(QStringLiteral("ENCARTE")).setText(QStringLiteral("N"));
        // Empty leaflet dates are stored as NULL.
        inclui.param(QStringLiteral("DTINICIAL")).setDate(QDate());
        inclui.param(QStringLiteral("DTFINAL")).setDate(QDate());
        inclui.execSql();
    }
    produto.close();
    inclui.close();
}

void ExcluiPedido(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    for (const char *sql : {"Delete from pedite Where NROPED=:NroPed", "Delete from pedcab Where NROPED=:NroPed"}) {
        q.close();
        q.setSql(QString::fromLatin1(sql));
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
        q.execSql();
    }
    q.close();
}
