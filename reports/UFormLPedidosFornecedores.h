#pragma once

#include "reports/ListagemFornecedores.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TDMP;

// TFormLPedidosFornecedores: the filters of the supplier listing. On OK the
// listing is written and shown in the viewer before the dialog closes.
class TFormLPedidosFornecedores : public QDialog {
    Q_OBJECT
public:
    TFormLPedidosFornecedores(TDMP &dmp, QWidget *parent = nullptr);

    QLineEdit *EditPedIni = nullptr, *EditPedFim = nullptr, *EditDataIni = nullptr, *EditDataFim = nullptr, *EditForIni = nullptr,
              *EditForFim = nullptr, *EditCondPagtoIni = nullptr, *EditCondPagtoFim = nullptr, *EditTPagtoIni = nullptr,
              *EditTPagtoFim = nullptr, *EditProIni = nullptr, *EditProFim = nullptr, *EditAssocIni = nullptr, *EditAssocFim = nullptr;
    QRadioButton *RadioOrdem1 = nullptr, *RadioOrdem2 = nullptr;
    QCheckBox *CheckBoxDados = nullptr;
    QPushButton *ButOK = nullptr, *ButCancelar = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // Shows the written listing; the viewer by default.
    std::function<void(const FiltroListagemFornecedores &, const std::vector<SecaoFornecedor> &)> Mostra;

    const FiltroListagemFornecedores &filtro() const { return filtro_; }

public slots:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    bool valida();
    void GeraListagem();
    TDMP &dmp_;
    FiltroListagemFornecedores filtro_;
    bool ativado_ = false;
};
