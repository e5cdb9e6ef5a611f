#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TDMP;

// A new password typed twice, kept as typed. Leaves its hash in
// Sessao.NovaSenhaCifrada, empty when nothing was confirmed. Given the
// stored password of the user changing his own, it asks for that one first
// (upper-cased when it is of the old rule, as its field typed it then).
class TFormAlteraSenha : public QDialog {
    Q_OBJECT
public:
    TFormAlteraSenha(TDMP &dmp, const QString &senhaAtualArmazenada = {}, QWidget *parent = nullptr, bool senhaAtualRegraAntiga = false);

    QLabel *LabelAtual;
    QLineEdit *EditAtual;
    QLineEdit *EditSenha;
    QLineEdit *EditConfirma;
    QPushButton *ButOK;
    QPushButton *BuCancelar;

public slots:
    void ButOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int resultado) override;

private:
    void FormActivate();
    // The close checks; false keeps the dialog on screen.
    bool FormClose();
    void recusa(QLineEdit *campo, const QString &mensagem);

    TDMP &dmp_;
    QString senhaAtual_;
    bool regraAntiga_;
    bool confirmado_ = false;
};
