#pragma once

#include <QApplication>
#include <QString>

class TDMP;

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
