#pragma once

#include "confirmation/ArquivosPendentes.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class TDMP;

// TFormArquivosPendentes: the confirmation files the receive held for the
// operator, each accepted (loaded in place of that associate's rows) or
// discarded.
class TFormArquivosPendentes : public QDialog {
    Q_OBJECT
public:
    explicit TFormArquivosPendentes(TDMP &dmp, QWidget *parent = nullptr);

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *ButAceitar = nullptr;
    QPushButton *ButDescartar = nullptr;
    QPushButton *ButFechar = nullptr;

    // Whether any file was accepted (the console reloads its lists).
    bool alterou() const { return alterou_; }

public slots:
    void ButAceitarClick();
    void ButDescartarClick();

private:
    void carrega();
    const ArquivoPendente *selecionado() const;

    TDMP &dmp_;
    QList<ArquivoPendente> pendentes_;
    bool alterou_ = false;
};
