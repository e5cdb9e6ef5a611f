/*
 * A dialog over the confirmation files the receive held back, letting the operator accept one
 * (loaded in place of that associate's confirmation) or discard it. carrega() fills the grid from
 * ListaPendentes and is run again after each action, since accepting or discarding changes what is
 * pending; with nothing pending both action buttons stay disabled. Each action copies the chosen
 * row, asks yes or no, runs its call under ExecutaProtegido and shows a returned reason as a
 * warning. alterou() tells the caller whether an accept went through.
 */
#include "confirmation/UFormArquivosPendentes.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/ExecutaProtegido.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Seven digits, zero padded: 42 gives "0000042".
QString numero(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }

}   // namespace

TFormArquivosPendentes::TFormArquivosPendentes(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormArquivosPendentes"));
    setWindowTitle(QStringLiteral(">>> Arquivos pendentes"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(5);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Pedido"), QStringLiteral("Associado"),
                                        QStringLiteral("Retido em"), QStringLiteral("Motivo")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ButAceitar = new QPushButton(QStringLiteral("&Aceitar"), this);
    ButAceitar->setObjectName(QStringLiteral("ButAceitar"));
    ButAceitar->setToolTip(QStringLiteral("Carrega o arquivo no lugar da confirmação deste associado"));
    ButDescartar = new QPushButton(QStringLiteral("&Descartar"), this);
    ButDescartar->setObjectName(QStringLiteral("ButDescartar"));
    ButDescartar->setToolTip(QStringLiteral("Não carrega o arquivo; ele sai da área de troca no próximo recebimento"));
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ButAceitar);
    botoes->addWidget(ButDescartar);
    botoes->addWidget(ButFechar);
    layout->addLayout(botoes);
    connect(ButAceitar, &QPushButton::clicked, this, &TFormArquivosPendentes::ButAceitarClick);
    connect(ButDescartar, &QPushButton::clicked, this, &TFormArquivosPendentes::ButDescartarClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
    carrega();
    aparencia::tamanhoInicial(this, QSize(720, 320));
}

void TFormArquivosPendentes::carrega()
{
    // Cleared first: if the list call does not complete, the grid comes out empty and the buttons
    // disabled instead of showing stale rows.
    pendentes_.clear();
    ExecutaProtegido(this, [this] { pendentes_ = ListaPendentes(dmp_); });
    DBGrid1->setRowCount(static_cast<int>(pendentes_.size()));
    for (int i = 0; i < pendentes_.size(); ++i) {
        const ArquivoPendente &p = pendentes_[i];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(p.arquivo));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(numero(p.nroPed)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(numero(p.codass)));
        DBGrid1->setItem(i, 3, new QTableWidgetItem(p.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
        DBGrid1->setItem(i, 4, new QTableWidgetItem(p.motivo));
    }
    DBGrid1->resizeColumnsToContents();
    // A current row from the start lets Aceitar and Descartar act without a click on the grid.
    if (!pendentes_.isEmpty())
        DBGrid1->selectRow(0);
    ButAceitar->setEnabled(!pendentes_.isEmpty());
    ButDescartar->setEnabled(!pendentes_.isEmpty());
}

const ArquivoPendente *TFormArquivosPendentes::selecionado() const
{
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when nothing is current, which gives null and makes the actions do nothing.
    return linha >= 0 && linha < pendentes_.size() ? &pendentes_[linha] : nullptr;
}

void TFormArquivosPendentes::ButAceitarClick()
{
    const ArquivoPendente *p = selecionado();
    if (!p)
        return;
    // A copy, because carrega() at the end rebuilds pendentes_, which the pointer points into.
    const ArquivoPendente escolhido = *p;
    if (!PerguntaSimNao(this, QStringLiteral("Deseja Realmente carregar o arquivo %1 no lugar da confirmação do Pedido %2, "
                                             "Associado %3?")
                                  .arg(escolhido.arquivo, numero(escolhido.nroPed), numero(escolhido.codass))))
        return;
    QString erro;
    bool enviado = false;
    // An empty `erro` means the file was loaded; `enviado` says whether the confirmation it
    // replaces had already been e-mailed, which adds the request to resend to the message.
    const bool ok = ExecutaProtegido(this, [&] { erro = AceitaPendente(dmp_, escolhido.arquivo, escolhido.hash, &enviado); });
    if (ok && erro.isEmpty()) {
        alterou_ = true;
        MensagemInformacao(this, QStringLiteral("Arquivo %1 carregado.").arg(escolhido.arquivo) +
                                     (enviado ? QStringLiteral("\rA confirmação anterior já fora enviada por e-mail: envie ao "
                                                               "fornecedor de novo.")
                                              : QString()));
    } else if (ok) {
        MensagemAviso(this, erro);
    }
    // Reloaded whatever the outcome, so an accepted file leaves the list and a failure shows the
    // list as it now stands.
    carrega();
}

void TFormArquivosPendentes::ButDescartarClick()
{
    const ArquivoPendente *p = selecionado();
    if (!p)
        return;
    const ArquivoPendente escolhido = *p;
    if (!PerguntaSimNao(this, QStringLiteral("Deseja Realmente descartar o arquivo %1? Ele não será carregado.").arg(escolhido.arquivo)))
        return;
    QString erro;
    // A warning only when the call completed and returned a reason; the list is then reloaded as
    // after an accept.
    if (ExecutaProtegido(this, [&] { erro = DescartaPendente(dmp_, escolhido.arquivo, escolhido.hash); }) && !erro.isEmpty())
        MensagemAviso(this, erro);
    carrega();
}
