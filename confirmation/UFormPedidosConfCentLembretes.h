#pragma once

#include "confirmation/LembretesBanco.h"
#include "troca/HoraServidor.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class TDMP;

// How a recorded reminder's state reads in the window.
QString TextoSituacaoLembrete(const LembreteRegistrado &l);

// TFormPedidosConfCentLembretes: who was reminded of an offer's deadline
// (or of every open offer's), when and at which address; the stores without
// an address, to phone; and the reminders' run, at once.
class TFormPedidosConfCentLembretes : public QDialog {
    Q_OBJECT
public:
    TFormPedidosConfCentLembretes(TDMP &dmp, std::optional<int> nroPed, QWidget *parent = nullptr);

    // The time page for the run while the window waits; set, it replaces the
    // wait with "Aguarde..." and "Cancelar".
    std::function<std::optional<RespostaHora>(const QString &url)> leHora;

    QLabel *LabelTitulo = nullptr;
    QTableWidget *DBGrid1 = nullptr;   // reminders e-mailed or being sent
    QTableWidget *DBGrid2 = nullptr;   // stores to phone
    QLabel *LabelResultado = nullptr;
    QPushButton *ButEnviar = nullptr;
    QPushButton *ButFechar = nullptr;

public slots:
    void Carrega();
    void ButEnviarClick();

private:
    TDMP &dmp_;
    std::optional<int> nroPed_;
};

// Opens the window for the offer (every open offer without one) over `pai`.
void AbreLembretes(QWidget *pai, TDMP &dmp, std::optional<int> nroPed);
