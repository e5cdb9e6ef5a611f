#pragma once

#include <QDialog>

class QLabel;
class QToolButton;
class QWidget;
class TDMP;

// The maintenance functions of the main program: table check and repair,
// users, installation settings and the program update. Without a logged-in
// user only the table maintenance is offered.
class TFormUtilitarios : public QDialog {
    Q_OBJECT
public:
    explicit TFormUtilitarios(TDMP &dmp, QWidget *parent = nullptr);

    // An update archive was fetched and the session closed: the caller ends
    // the program and starts the updater.
    bool AtualizacaoPronta() const { return atualizacao_; }

    QWidget *PanelJanela;
    QToolButton *ButManutencao;
    QToolButton *ButUsuarios;
    QToolButton *ButConfiguracoes;
    QToolButton *ButVexaUpdate;

public slots:
    void ButManutencaoClick();
    void ButUsuariosClick();
    void ButConfiguracoesClick();
    void ButVexaUpdateClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormActivate();
    bool online() const;

    TDMP &dmp_;
    bool atualizacao_ = false;
};

// The utilities window of the main window's button and Alt+T; true when the
// program must now end so that the updater can run.
bool MostraUtilitarios(TDMP &dmp, QWidget *parent);
