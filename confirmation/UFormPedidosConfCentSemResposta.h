#pragma once

#include "confirmation/ConfCentBanco.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TDMP;
struct EstadoRelatorio;
struct SessionState;

// Writes the associates that have not answered the offer as a report file
// (for a phone round): code, abbreviation, name, phones and contact. False,
// with the reason in the report state, when it cannot be written.
bool GravaRelatorioSemResposta(EstadoRelatorio &rel, const SessionState &sessao, int nroPed, const QString &fornecedor,
                               const QList<AssociadoSemResposta> &associados);

// TFormPedidosConfCentSemResposta: the associates an offer was sent to that
// have not confirmed it, their count, and the report for a phone round.
class TFormPedidosConfCentSemResposta : public QDialog {
    Q_OBJECT
public:
    TFormPedidosConfCentSemResposta(TDMP &dmp, int nroPed, const QString &fornecedor, QWidget *parent = nullptr);

    // Shows a written report; unset, its path is told in a box.
    std::function<void(const QString &arquivo)> mostraRelatorio;

    QLabel *LabelTotal = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *ButRelatorio = nullptr;
    QPushButton *ButFechar = nullptr;

public slots:
    void ButRelatorioClick();

private:
    TDMP &dmp_;
    int nroPed_;
    QString fornecedor_;
    QList<AssociadoSemResposta> associados_;
};
