#pragma once

#include "reports/EnvioFornecedores.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TDMP;

// TFormEmail: mails each supplier of a listing its own part, one message per
// supplier, from the communication parameters. A retry sends only what the
// server did not accept.
class TFormEmail : public QDialog {
    Q_OBJECT
public:
    TFormEmail(TDMP &dmp, const FiltroListagemFornecedores &filtro, const std::vector<SecaoFornecedor> &secoes, QWidget *parent = nullptr);

    QLineEdit *EditDe = nullptr;
    QTableWidget *GradePara = nullptr;   // supplier, address (editable), state
    QLineEdit *EditAssunto = nullptr;
    QLineEdit *EditAnexo = nullptr;
    QToolButton *ButAnexo = nullptr;
    QPlainTextEdit *MemoMenssagem = nullptr;
    QPushButton *ButOK = nullptr;
    QPushButton *ButCancelar = nullptr;

    const std::vector<EnvioFornecedor> &envios() const { return envios_; }

public slots:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    // Sends what is still unsent; true when every message is accepted.
    bool envia();
    void mostraSituacao();
    TDMP &dmp_;
    FiltroListagemFornecedores filtro_;
    std::vector<EnvioFornecedor> envios_;
    ParametrosEmail parametros_;
    QStringList guardados_;   // kept mails of earlier sends still not recorded
    bool ativado_ = false;
};

// The question asked before a mail without subject or message leaves;
// empty when both are there.
QString PerguntaEmailIncompleto(const QString &assunto, const QString &mensagem);

void MostraEmailFornecedores(TDMP &dmp, const FiltroListagemFornecedores &filtro, const std::vector<SecaoFornecedor> &secoes,
                             QWidget *parent);
