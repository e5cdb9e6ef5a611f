#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The small prompt built at run time: a label, one entry field and the
// buttons "OK" and "Cancela". The field is sized for the longest expected
// value when answers are checked (and limited to its length), otherwise for
// fifteen characters; the window widens when the field needs it.
class TDialogoSenha : public QDialog {
    Q_OBJECT
public:
    TDialogoSenha(const QString &caption, const QString &prompt, const QString &padrao, bool confere, bool mascara,
                  const QString &maiorEsperado, QWidget *parent = nullptr);

    QString resposta() const;

    QLabel *LabelPrompt = nullptr;
    QLineEdit *EditResposta = nullptr;
    QPushButton *ButOK = nullptr;
    QPushButton *ButCancela = nullptr;
};

// Shows TDialogoSenha modally: the typed text on "OK", empty otherwise.
QString DialogoSenha(const QString &caption, const QString &prompt, const QString &padrao, bool confere, bool mascara,
                     const QString &maiorEsperado);

// The expected answers written as one text, each value ended by a double
// quote ("abc\"def\""); a rest after the last quote is dropped and a text
// without quotes is a single value.
QStringList ValoresEsperados(const QString &esperados);

// Asks for a text. Mode 1 is the password prompt: the error text becomes
// "Senha Incorreta!" and, with expected values, the window asks
// "Digite a Senha:" under ">>> Confirmando a Senha" with an empty field.
// With `confere` the answer must equal one of `esperados`: an empty answer
// returns empty quietly, a wrong one shows `textoErro` and returns empty;
// `confere` without any expected value shows `textoErro` without asking.
QString PedeSenha(const QString &caption, const QString &prompt, const QString &padrao, int modo, bool confere, bool mascara,
                  const QString &textoErro, const QString &esperados);
