#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Deseja realmente excluir este registro?" with "&Sim" (accepted) and
// "&Não"; the close box counts as No.
class TFormExclusao : public QDialog {
    Q_OBJECT
public:
    explicit TFormExclusao(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *ButSim = nullptr;
    QPushButton *ButNao = nullptr;
};

// Shows the dialog modally; true only for Yes.
bool ConfirmaExclusao(QWidget *parent);
