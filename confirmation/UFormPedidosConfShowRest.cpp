/*
 * Lists the offers still to be sent from the pedconf table in a PainelPesquisa. Its search items
 * mirror the main window's order options, each with its own statement. The grid opens on the first
 * show. A double click or Enter stores the chosen NROPED in Sessao.CodigoEscolhido and accepts.
 * The code is cleared in the constructor, so closing without a choice leaves it empty.
 */
#include "confirmation/UFormPedidosConfShowRest.h"

#include "confirmation/ColunasPedidosConf.h"
#include "confirmation/OpcoesConf.h"
#include "confirmation/PedidosConfBanco.h"
#include "foundation/Aparencia.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/PainelPesquisa.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The base statement lists every pending offer unordered. Each search item carries
// ConsultaPendentes built for its own order, with its label and column taken from OrdensCabecalho.
ConfigGrade gradePendentes()
{
    ConfigGrade g;
    g.tabela = QStringLiteral("pedconf");
    g.chave = {QStringLiteral("NROPED")};
    g.sql = ConsultaPendentes(std::nullopt);
    // The same search items as the window's list, each with its own statement.
    for (const OpcaoOrdem<OrdemConf> &o : OrdensCabecalho())
        g.pesquisa.itens.push_back({QString::fromUtf16(o.rotulo), ConsultaPendentes(o.valor), QString::fromUtf16(o.coluna)});
    g.pesquisa.rotuloDigite = QStringLiteral("Digite aqui:");
    g.colunas = ColunasCabecalhoConf(QStringLiteral("Reembolso"));
    return g;
}

}   // namespace

TFormPedidosConfShowRest::TFormPedidosConfShowRest(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormPedidosConfShowRest"));
    setWindowTitle(QStringLiteral(">>> Pedidos a Serem Enviados"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    // Cleared before anything else, so a close without a pick hands back an empty code.
    dmp_.Sessao.CodigoEscolhido.clear();
    PanelGrid = new PainelPesquisa(dmp.ZeosConnection, gradePendentes(), false, this);
    QComboBox *combo = PanelGrid->ComboBoxPesquisa;
    {
        // Signals are blocked so that switching the combo off and clearing its selection does not
        // fire a search before the grid is open.
        const QSignalBlocker bloqueio(combo);
        combo->setEditable(false);
        combo->setCurrentIndex(-1);
    }
    combo->setObjectName(QStringLiteral("ComboBoxPesquisaCab"));
    // Fourteen header columns: more than the window is wide, by design.
    PanelGrid->DBGrid1->setProperty("rolaNaHorizontal", true);
    PanelGrid->EditPesquisa->setObjectName(QStringLiteral("EditPesquisaCab"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanelGrid);
    connect(PanelGrid, &PainelPesquisa::duploClique, this, &TFormPedidosConfShowRest::escolhe);
    // The filter on the grid lets Enter make the pick. It is handled in eventFilter.
    PanelGrid->DBGrid1->installEventFilter(this);
    resize(760, 385);
}

void TFormPedidosConfShowRest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // An already open grid means an earlier show, so the query is neither reopened nor the window
    // recentred.
    if (PanelGrid->registro().ativo())
        return;
    aparencia::centraliza(this);
    ExecutaProtegido(this, [this] { PanelGrid->abre(); });
    PanelGrid->EditPesquisa->setFocus();
}

bool TFormPedidosConfShowRest::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter picks as a double click does, so the keyboard alone will do.
    if (objeto == PanelGrid->DBGrid1 && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormPedidosConfShowRest::escolhe()
{
    const RegistroTabela &r = PanelGrid->registro();
    // On an empty record the code stays empty, but the dialog still accepts.
    dmp_.Sessao.CodigoEscolhido = r.vazio() ? QString() : r.texto(QStringLiteral("NROPED"));
    accept();
}
