/*
 * Declares the read-only e-mail history dialog. Its widgets are public, and the history is kept as
 * rows of text in emails_. carregado_ makes the load happen only on the first show, and
 * mostraLinha mirrors the selected row into the fields.
 */
#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TDMP;

// TFormPedidosConfCentEmail: the e-mails sent for the confirmation of
// PedidoAtual and AssociadoAtual, oldest first; read-only.
class TFormPedidosConfCentEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFormPedidosConfCentEmail(TDMP &dmp, QWidget *parent = nullptr);

    QLineEdit *EditData = nullptr;
    QLineEdit *EditHora = nullptr;
    QLineEdit *EditPara = nullptr;
    QLineEdit *EditAssunto = nullptr;
    QPlainTextEdit *MemoAnexo = nullptr;
    QPlainTextEdit *MemoMensagem = nullptr;
    QTableWidget *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Email {
        QString data, hora, para, assunto, anexo, mensagem;
    };
    void FormActivate();
    void mostraLinha(int linha);

    TDMP &dmp_;
    QList<Email> emails_;
    bool carregado_ = false;
};
