/*
 * Shows the central's observations for the current offer in a read-only box that fills the whole
 * window. The text is read and the window centred only on the first show. Later shows keep the
 * text already loaded.
 */
#include "confirmation/UFormPedidosConfObs.h"

#include "confirmation/PedidosConfBanco.h"
#include "foundation/Aparencia.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormPedidosConfObs::TFormPedidosConfObs(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfObs"));
    setWindowTitle(QStringLiteral(">>> Observações do Pedido"));
    MemoObs = new QPlainTextEdit(this);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->setReadOnly(true);
    MemoObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aparencia::pintaBase(MemoObs, aparencia::corGrade());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemoObs);
    resize(640, 296);
}

void TFormPedidosConfObs::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // lido_ makes the read and the centring happen once per dialog, even if it is hidden and shown
    // again.
    if (lido_)
        return;
    lido_ = true;
    aparencia::centraliza(this);
    // The read runs inside ExecutaProtegido, so a database failure is handled there rather than
    // leaking out of the show event.
    ExecutaProtegido(this, [this] { MemoObs->setPlainText(ObservacaoPedido(dmp_, dmp_.Sessao.PedidoAtual)); });
}
