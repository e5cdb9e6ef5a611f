/*
 * Helpers shared by the header and item panels: they switch the searches and the item grid on or
 * off, load the products of the selected header row, and set the splitter's shares.
 */
#include "confirmation/PaineisConfirmacao.h"

#include <QSplitter>

#include "masterdata/ModeloRegistro.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

void HabilitaPesquisas(PainelPesquisa &cab, PainelPesquisa &ite, bool habilita)
{
    // The item grid is switched together with both searches.
    for (QWidget *w :
         std::initializer_list<QWidget *>{cab.ComboBoxPesquisa, cab.EditPesquisa, ite.ComboBoxPesquisa, ite.EditPesquisa, ite.DBGrid1})
        w->setEnabled(habilita);
}

void PreparaPesquisas(PainelPesquisa &cab, PainelPesquisa &ite)
{
    const bool temLinhas = !cab.registro().vazio();
    HabilitaPesquisas(cab, ite, temLinhas);
    if (temLinhas) {
        cab.EditPesquisa->clear();
        cab.EditPesquisa->setFocus();
    }
}

void CarregaItens(PainelPesquisa &cab, PainelPesquisa &ite)
{
    // With the header inactive or empty, the items are closed and the model reloaded so the grid
    // shows none.
    if (!cab.registro().ativo() || cab.registro().vazio()) {
        ite.registro().fecha();
        ite.modelo().recarrega();
        return;
    }
    ite.abre();
    ite.DBGrid1->setEnabled(!ite.registro().vazio());
}

void DivideCabecalhoItens(QSplitter &divisor)
{
    // Stretch 2 to 3: the products get three fifths of extra space.
    divisor.setStretchFactor(0, 2);
    divisor.setStretchFactor(1, 3);
}
