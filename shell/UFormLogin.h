#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RealceFoco;
class TDMP;
struct TentativaLogin;

// The login: nick and password of a user of this installation. Showing it
// ends the current session first; a successful login leaves Sessao.LoginOK
// true with the new session's values, writes the connection log and runs
// the table check; a user whose password is of the old rule is then asked
// for a new one. When the program must end (this installation's associate
// is unknown, or the third wrong password) the form closes rejected and
// FinalizaPrograma() tells the caller so.
class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(TDMP &dmp, QWidget *parent = nullptr);

    bool FinalizaPrograma() const { return finaliza_; }

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *EditAssociados;
    QComboBox *ComboUsuario;
    QLineEdit *EditPassword;
    QPushButton *ButOK;
    QPushButton *ButCancelar;

public slots:
    void ButOKClick();
    void ButCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void EncerraSessaoAnterior();
    void Finaliza(const QString &mensagem);
    void PedeNovaSenha(const TentativaLogin &login);

    TDMP &dmp_;
    RealceFoco *realce_;
    bool finaliza_ = false;
    bool preparado_ = false;   // the steps of the start all ran
};
