#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDMP;

// The installation settings: associate number, database server and
// password, the folders. Writes the configuration file; the running program
// keeps its values until it starts again.
class TFormConfiguracoes : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfiguracoes(TDMP &dmp, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *EditAssoc;
    QLineEdit *EditHost;
    QLineEdit *EditPassword;
    QToolButton *ButAlteraSenha;
    QLineEdit *EditDirFixo;
    QLineEdit *EditDirTemp;
    QLineEdit *EditDirMySQL;
    QPushButton *ButOK;
    QPushButton *ButCancelar;

public slots:
    void ButOKClick();
    void ButAlteraSenhaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void FormActivate();
    bool FormClose();

    TDMP &dmp_;
    bool ok_ = false;
};
