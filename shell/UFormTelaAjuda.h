#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class TDMP;
class TNetMail;

// The help screen: the product's name, the main window's shortcut keys and
// the support address, whose click opens a message in the e-mail program.
class TFormTelaAjuda : public QDialog {
    Q_OBJECT
public:
    explicit TFormTelaAjuda(TDMP &dmp, QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *ImageLogo;
    QLabel *Label2;
    QList<QLabel *> Atalhos;   // Label01 ... Label8, in the order shown
    QLabel *Label4;
    QLabel *LabelSuporte;
    TNetMail *NetMail1;

public slots:
    void LabelSuporteClick();

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void CarregaLogo(const QString &installDir);

    TDMP &dmp_;
};

// Shows the help screen modally and releases it.
void MostraAjuda(TDMP &dmp, QWidget *parent);
