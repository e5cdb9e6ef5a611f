/*
 * Lists the orders that PedidosEncerrados returns in a read-only eight-column grid. The operator
 * can open an order's listing through the caller's callback or mail the order to its supplier
 * through EnviaPedidoEncerrado. carrega rebuilds pedidos_ and the grid together, and selecionado
 * maps the grid's current row back into pedidos_, so the two must keep the same order.
 * MostraPedidosEncerrados sets listagem and starts encerraVencidos before exec. The server-time
 * answer therefore arrives inside the modal loop, and it reloads the grid only when some order was
 * closed.
 */
#include "reports/UFormPedidosEncerrados.h"

#include "foundation/Aparencia.h"
#include "foundation/ExecutaProtegido.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "reports/Valores.h"
#include "troca/AreaTroca.h"
#include "troca/HoraServidor.h"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An invalid QDateTime gives an empty cell.
QString momento(const QDateTime &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(); }

QString fornecedor(const PedidoEncerrado &p)
{
    // A codFor of 0 counts as no supplier and gives an empty cell; codFor 42 with supplier "X"
    // gives "0000042 - X", through FormataCodigo's seven-digit padding.
    return p.codFor == 0 ? QString() : FormataCodigo(p.codFor) + QStringLiteral(" - ") + p.fornecedor;
}

}   // namespace

TFormPedidosEncerrados::TFormPedidosEncerrados(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosEncerrados"));
    setWindowTitle(QStringLiteral(">>> Pedidos encerrados"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(8);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Fornecedor"), QStringLiteral("E-mail"),
                                        QStringLiteral("Prazo"), QStringLiteral("Confirmações"), QStringLiteral("Retidas"),
                                        QStringLiteral("Situação"), QStringLiteral("Observação")});
    // Rows are read-only and selected whole, one at a time, so currentRow names exactly one order
    // for selecionado.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    CheckTodos = new QCheckBox(QStringLiteral("Mostrar também os já enviados"), this);
    CheckTodos->setObjectName(QStringLiteral("CheckTodos"));
    ButListagem = new QPushButton(QStringLiteral("&Listagem"), this);
    ButListagem->setObjectName(QStringLiteral("ButListagem"));
    ButListagem->setToolTip(QStringLiteral("Mostra a listagem do pedido para conferir, imprimir ou enviar"));
    ButEnviar = new QPushButton(QStringLiteral("&Enviar ao Fornecedor"), this);
    ButEnviar->setObjectName(QStringLiteral("ButEnviar"));
    ButEnviar->setToolTip(QStringLiteral("Envia ao fornecedor, por e-mail, a listagem do pedido (texto, PDF e CSV)"));
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(CheckTodos);
    botoes->addStretch();
    botoes->addWidget(ButListagem);
    botoes->addWidget(ButEnviar);
    botoes->addWidget(ButFechar);
    layout->addLayout(botoes);
    connect(CheckTodos, &QCheckBox::toggled, this, &TFormPedidosEncerrados::carrega);
    connect(ButListagem, &QPushButton::clicked, this, &TFormPedidosEncerrados::ButListagemClick);
    connect(ButEnviar, &QPushButton::clicked, this, &TFormPedidosEncerrados::ButEnviarClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
    carrega();
    aparencia::tamanhoInicial(this, QSize(860, 360));
}

// The exchange parameters are read first because they hold the URL of the time service; without
// them nothing is closed and only a warning is shown.
void TFormPedidosEncerrados::encerraVencidos()
{
    const ResultadoTroca<ParametrosTroca> parametros = LeParametrosTroca(dmp_);
    if (!parametros) {
        MensagemAviso(this, QStringLiteral("Os prazos não foram conferidos: ") + parametros.falha().mensagem);
        return;
    }
    // The watcher is a child of the dialog, so the watcher and its connection go away with the
    // dialog if it closes before the answer comes.
    auto *vigia = new QFutureWatcher<RespostaHora>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
        // deleteLater takes effect only back in the event loop, so reading the result on the next
        // line still uses a live watcher.
        vigia->deleteLater();
        const RespostaHora resposta = vigia->result();
        if (!resposta.hora) {
            MensagemAviso(this, QStringLiteral("Os prazos não foram conferidos sem a hora oficial: ") + resposta.erro);
            return;
        }
        // The deadlines are judged by the server's date and time, not the workstation clock.
        const QDateTime agora(resposta.hora->data, resposta.hora->hora);
        bool novos = false;
        // The grid is reloaded only when ExecutaProtegido returns true and EncerraPedidosVencidos
        // returned a non-empty list.
        if (ExecutaProtegido(this, [&] { novos = !EncerraPedidosVencidos(dmp_, agora).isEmpty(); }) && novos)
            carrega();
    });
    // The future is set after the connection, so its finished signal cannot be missed.
    vigia->setFuture(LeHoraServidorAssincrono(parametros->urlHora));
}

void TFormPedidosEncerrados::carrega()
{
    // Cleared first so that, when the protected query fails, the grid ends empty instead of
    // showing rows from the previous list.
    pedidos_.clear();
    ExecutaProtegido(this, [this] { pedidos_ = PedidosEncerrados(dmp_, CheckTodos->isChecked()); });
    DBGrid1->setRowCount(static_cast<int>(pedidos_.size()));
    for (int i = 0; i < pedidos_.size(); ++i) {
        const PedidoEncerrado &p = pedidos_[i];
        const QStringList colunas = {FormataCodigo(p.nroPed),
                                     fornecedor(p),
                                     p.email,
                                     momento(p.prazo),
                                     QString::number(p.confirmacoes),
                                     QString::number(p.retidas),
                                     TextoSituacaoFechamento(p.situacao),
                                     p.motivo};
        for (int c = 0; c < colunas.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(colunas[c]));
    }
    DBGrid1->resizeColumnsToContents();
    // The first row is selected so the buttons act on an order at once; they are enabled below
    // only for a non-empty list.
    if (!pedidos_.isEmpty())
        DBGrid1->selectRow(0);
    ButListagem->setEnabled(!pedidos_.isEmpty());
    ButEnviar->setEnabled(!pedidos_.isEmpty());
}

const PedidoEncerrado *TFormPedidosEncerrados::selecionado() const
{
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when there is no current row; the pointer into pedidos_ holds only until
    // the next carrega.
    return linha >= 0 && linha < pedidos_.size() ? &pedidos_[linha] : nullptr;
}

void TFormPedidosEncerrados::ButListagemClick()
{
    const PedidoEncerrado *p = selecionado();
    // Nothing happens without a selection or when the caller gave no listagem.
    if (!p || !listagem)
        return;
    // The listing works on the session's PedidoAtual, so the order number and its date (as
    // dd/MM/yyyy) are set before listagem runs.
    dmp_.Sessao.PedidoAtual = static_cast<int>(p->nroPed);
    dmp_.Sessao.DataPedidoAtual = p->data.toString(QStringLiteral("dd/MM/yyyy"));
    listagem(*this);
    // Reloaded afterwards, since the order can be mailed from the viewer and its Situação can
    // change.
    carrega();
}

void TFormPedidosEncerrados::ButEnviarClick()
{
    const PedidoEncerrado *p = selecionado();
    if (!p)
        return;
    // A copy, so the values stay independent of pedidos_, which carrega replaces at the end.
    const PedidoEncerrado escolhido = *p;
    const QString nome = QStringLiteral("Pedido %1").arg(FormataCodigo(escolhido.nroPed));
    if (escolhido.situacao == SituacaoFechamento::Enviado) {
        MensagemInformacao(this, QStringLiteral("O %1 já foi enviado ao fornecedor.").arg(nome));
        return;
    }
    QString pergunta = QStringLiteral("Enviar o %1 a %2 (%3)?").arg(nome, fornecedor(escolhido), escolhido.email);
    // Each warning is put before the question, the e-mail one last, so with both the text reads:
    // e-mails already received, then retained files, then the question, each line ended by a
    // carriage return.
    if (escolhido.retidas > 0)
        pergunta = QStringLiteral("Há %1 retido(s) deste pedido em \"Pendentes\", ainda não carregado(s).\r")
                       .arg(Quantidade(escolhido.retidas, QStringLiteral("arquivo"), QStringLiteral("arquivos"))) +
                   pergunta;
    if (escolhido.enviadas > 0)
        pergunta = QStringLiteral("O fornecedor já recebeu e-mail deste pedido (%1).\r")
                       .arg(Quantidade(escolhido.enviadas, QStringLiteral("associado"), QStringLiteral("associados"))) +
                   pergunta;
    if (!PerguntaSimNao(this, pergunta))
        return;
    QString erro;
    bool enviado = false;
    // The title shows the wait during the send, which runs on this thread, and is put back
    // whatever the outcome.
    setWindowTitle(QStringLiteral(">>> Aguarde Enviando..."));
    const bool ok = ExecutaProtegido(this, [&] { enviado = EnviaPedidoEncerrado(dmp_, escolhido.nroPed, &erro); });
    setWindowTitle(QStringLiteral(">>> Pedidos encerrados"));
    // When ExecutaProtegido returns false, no message is shown here; a send that returns false
    // normally shows erro.
    if (ok && enviado)
        MensagemInformacao(this, QStringLiteral("%1 enviado ao fornecedor.").arg(nome));
    else if (ok)
        MensagemAviso(this, QStringLiteral("O %1 não foi enviado: %2").arg(nome, erro));
    // Reloaded in every case so Situação and the counts show the new state.
    carrega();
}

void MostraPedidosEncerrados(TDMP &dmp, QWidget *parent, const std::function<void(TFormPedidosEncerrados &)> &listagem)
{
    // The window lives on this stack until exec returns, and so does the watcher that
    // encerraVencidos parents to it.
    TFormPedidosEncerrados janela(dmp, parent);
    janela.listagem = listagem;
    janela.encerraVencidos();
    janela.exec();
}
