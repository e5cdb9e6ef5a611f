#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDMP;

// TFormImprimir: printer, copies, style and page range for printing a
// report; on OK they are in the report state's print settings.
class TFormImprimir : public QDialog {
    Q_OBJECT
public:
    TFormImprimir(TDMP &dmp, QWidget *parent = nullptr);

    // The installed printers (CUPS queues).
    std::function<QStringList()> Impressoras;
    // Offered in place of the desktop's default when it is still installed
    // (the printer this workstation chose last).
    QString ImpressoraProposta;

    QComboBox *ComboImpressoras = nullptr;
    QCheckBox *CheckBoxJato = nullptr;
    QLineEdit *EditCopias = nullptr;
    QSpinBox *UpDownCopias = nullptr;
    QComboBox *ComboBoxEstilo = nullptr;
    QRadioButton *RadioTodas = nullptr;
    QRadioButton *RadioDeAte = nullptr;
    QLineEdit *EditDe = nullptr;
    QLineEdit *EditAte = nullptr;
    QLabel *LabelEstilo = nullptr;
    QLabel *LabelObs1 = nullptr;
    QPushButton *ButOK = nullptr;
    QPushButton *ButCancelar = nullptr;

public slots:
    void ComboBoxEstiloChange();
    void RadioDeAteClick();
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    bool valida();
    TDMP &dmp_;
    QStringList instaladas_;
};
