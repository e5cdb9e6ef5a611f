/*
 * Builds and shows the listing of one order. GeraListagemPedido takes the store's line from
 * cadass, using the session's Filial. It then starts the report, streams the order's rows into a
 * TextoListagemPedido and finishes the file. MostraListagemPedido is the window's entry point: it
 * asks the question, turns DbError into a message and shows the report only after it was written.
 */
#include "reports/ListagemPedido.h"

#include "foundation/Mensagens.h"
#include "foundation/Relatorio.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/Query.h"
#include "reports/UFormMostraRelatorios.h"

#include <QDate>

bool GeraListagemPedido(platform::Connection &conexao, const SessionState &sessao, EstadoRelatorio &rel, qint64 nroPed, bool todos,
                        QString *erro)
{
    // If Filial does not hold a number, toInt gives 0 and the query looks for store code 0.
    const auto associado =
        conexao.run(QStringLiteral("Select CODIGO, NOME, ABREV from cadass Where CODIGO=%1").arg(sessao.Filial.trimmed().toInt()).toUtf8());
    QString linhaAssociado;
    if (associado.rows && !associado.rows->rows.empty()) {
        const auto &c = associado.rows->rows.front();
        linhaAssociado = MontaLinhaAssociado(c[0] ? c[0]->toLongLong() : 0, c[1] ? QString::fromUtf8(*c[1]) : QString(),
                                             c[2] ? QString::fromUtf8(*c[2]) : QString());
    } else {
        // Without a cadass row, the page line carries only the code, with an empty name and
        // abbreviation.
        linhaAssociado = MontaLinhaAssociado(sessao.Filial.trimmed().toInt(), {}, {});
    }
    if (!IniciaRelatorio(rel, sessao, QStringLiteral("Listagem de Pedidos de Fornecedores"), QStringLiteral("Relatórios da Quorvane"),
                         QStringLiteral("S"), 0, true)) {
        *erro = rel.ErroRelatorio;
        return false;
    }
    TextoListagemPedido texto(rel, linhaAssociado, QDate::currentDate());
    LeListagemPedido(conexao, nroPed, todos, [&texto](const LinhaPedido &l) { texto.linha(l); });
    texto.termina();
    // MostraRelatorio is cleared while FinalizaRelatorio runs and is restored afterwards, whether
    // it succeeded or not. MostraListagemPedido shows the report itself.
    const auto mostra = rel.MostraRelatorio;
    rel.MostraRelatorio = nullptr;
    const bool ok = FinalizaRelatorio(rel);
    rel.MostraRelatorio = mostra;
    if (!ok)
        *erro = rel.ErroRelatorio;
    return ok;
}

void MostraListagemPedido(TDMP &dmp, QWidget *parent)
{
    const int pedido = dmp.Sessao.PedidoAtual;
    // PedidoAtual 0 means no order is selected, and nothing is asked or written.
    if (pedido == 0)
        return;
    const bool todos = PerguntaSimNao(parent, QStringLiteral("Imprimir Produtos sem Quantidades e Trocas?"));
    QString erro;
    bool ok = false;
    try {
        ok = GeraListagemPedido(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, pedido, todos, &erro);
    } catch (const platform::DbError &e) {
        erro = e.message();
    }
    if (!ok) {
        MensagemErro(parent, erro);
        return;
    }
    MostraRelatorio(dmp, parent);
}
