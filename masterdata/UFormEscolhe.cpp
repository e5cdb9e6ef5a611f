/*
 * A modal picker that lists a table in a PainelPesquisa grid with a search field. A double-click
 * or Enter on a row copies the row's colunaRetorno text into Sessao.CodigoEscolhido and accepts.
 * The constructor clears that value, so Escolhe returns an empty string when the dialog closes
 * without a choice. The grid opens on the first show, and LabelVazio shows the configured empty
 * text only when the list came back empty.
 */
#include "masterdata/UFormEscolhe.h"

#include "foundation/Aparencia.h"
#include "foundation/RealceFoco.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/PainelPesquisa.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormEscolhe::TFormEscolhe(TDMP &dmp, ConfigEscolha config, QWidget *parent) : QDialog(parent), dmp_(dmp), config_(std::move(config))
{
    setObjectName(config_.classe);
    setWindowTitle(config_.titulo);
    aparencia::moldura(this);
    auto *layout = new QVBoxLayout(this);
    LabelVazio = new QLabel(config_.textoVazio, this);
    LabelVazio->setObjectName(QStringLiteral("LabelVazio"));
    LabelVazio->setWordWrap(true);
    QFont negrito = LabelVazio->font();
    negrito.setBold(true);
    LabelVazio->setFont(negrito);
    LabelVazio->hide();
    layout->addWidget(LabelVazio);
    PanelGrid = new PainelPesquisa(dmp_.ZeosConnection, config_.grade, false, this);
    aparencia::pintaFundo(PanelGrid, aparencia::corJanela());
    layout->addWidget(PanelGrid);
    connect(PanelGrid, &PainelPesquisa::duploClique, this, &TFormEscolhe::DBGrid1DblClick);
    connect(PanelGrid, &PainelPesquisa::enterNaLinha, this, &TFormEscolhe::DBGrid1DblClick);
    (new RealceFoco(dmp_.Sessao.CorFoco, this))->instala(PanelGrid->EditPesquisa);
    // The choice of an earlier picker never passes for this one's.
    dmp_.Sessao.CodigoEscolhido.clear();
    // The caller's hook runs after the grid and label exist, so it can adjust them.
    if (config_.aoCriar)
        config_.aoCriar(*this);
    aparencia::tamanhoInicial(this, QSize(520, 360));
}

void TFormEscolhe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormEscolhe::FormActivate()
{
    // showEvent calls this on every show; an already active grid means it was opened before. A
    // failed open leaves the grid closed, so the next show tries again.
    if (PanelGrid->registro().ativo())
        return;
    aparencia::centraliza(this);
    if (!ExecutaProtegido(this, [this] { PanelGrid->abre(); }))
        return;
    PanelGrid->registro().primeiro();
    // Visible only when a text is configured and the opened list has no rows.
    LabelVazio->setVisible(!config_.textoVazio.isEmpty() && PanelGrid->registro().vazio());
    PanelGrid->EditPesquisa->setFocus();
}

void TFormEscolhe::DBGrid1DblClick()
{
    RegistroTabela &r = PanelGrid->registro();
    // -1 means there is no current row, for example in an empty grid, so nothing is chosen.
    if (r.linhaAtual() < 0)
        return;
    dmp_.Sessao.CodigoEscolhido = r.texto(config_.colunaRetorno);
    accept();
}

QString Escolhe(TDMP &dmp, QWidget *parent, const ConfigEscolha &config)
{
    TFormEscolhe picker(dmp, config, parent);
    picker.exec();
    // Read after exec returns; stays empty unless DBGrid1DblClick stored a code, since the
    // constructor cleared it.
    return dmp.Sessao.CodigoEscolhido;
}
