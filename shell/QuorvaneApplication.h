#pragma once

#include <functional>

#include <QApplication>
#include <QString>

class TDMP;

// The text of the application-wide error box: the error's own message, two
// line breaks, the request to contact the maker and the support contact.
QString TextoErroAplicacao(const QString &mensagem, const QString &contatoSuporte);

// Runs what a slot or event handler does; any failure is shown in the error
// box with the support contact instead of leaving the handler (Qt cannot
// carry an exception through its event loop). Gives false after a failure.
bool ExecutaComAviso(QWidget *janela, const QString &contatoSuporte, const std::function<void()> &acao);

// The main program's application object. A database or other error that no
// window handles ends up here: it is shown in an error box and the program
// goes on.
class QuorvaneApplication : public QApplication {
public:
    QuorvaneApplication(int &argc, char **argv);

    // The data module whose settings hold the support contact; set once it
    // exists (an error before that shows no contact).
    void setDataModule(TDMP *dmp) { dmp_ = dmp; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void mostraErro(const QString &mensagem);

    TDMP *dmp_ = nullptr;
};
