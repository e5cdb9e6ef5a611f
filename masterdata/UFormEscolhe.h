#pragma once

#include "masterdata/ConfigCadastro.h"

#include <QDialog>

class PainelPesquisa;
class QLabel;
class TDMP;

// A picker: the rows of a table in a read-only grid with a search row; a
// double-click hands the row's code back in CodigoEscolhido and closes. It
// has no buttons: closing it by the close box leaves CodigoEscolhido empty.
class TFormEscolhe : public QDialog {
    Q_OBJECT
public:
    TFormEscolhe(TDMP &dmp, ConfigEscolha config, QWidget *parent = nullptr);

    PainelPesquisa *PanelGrid = nullptr;
    // The configuration's textoVazio, visible only while the list is empty.
    QLabel *LabelVazio = nullptr;

public slots:
    void DBGrid1DblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();

    TDMP &dmp_;
    ConfigEscolha config_;
};

// Shows the picker modally; gives the chosen code, empty when none was chosen.
QString Escolhe(TDMP &dmp, QWidget *parent, const ConfigEscolha &config);
