#pragma once

#include "reports/PaginasRelatorio.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TDMP;
class RotuloLink;

// TFormMostraRelatorios: shows a finished report file, page block by page
// block, and saves, prints or mails it from the file.
class TFormMostraRelatorios : public QDialog {
    Q_OBJECT
public:
    // `email` opens the e-mail dialog for this report; empty hides the button.
    TFormMostraRelatorios(TDMP &dmp, std::function<void(QWidget *)> email = {}, QWidget *parent = nullptr);

    // Writes the report's lines as CSV (listings built from data); empty:
    // "Salvar Como" offers the text and the PDF only.
    std::function<bool(const QString &caminho, QString *erro)> GravaCsv;
    // Writes the listing as a document of its own (listings built from
    // data); empty: the PDF holds the report's pages as they are.
    std::function<bool(const QString &caminho, QString *erro)> GravaPdf;

    // Asked for the ".prn" file when printing to a file and for "Salvar
    // Como": the proposed path in, the chosen one out (empty: cancelled).
    std::function<QString(const QString &titulo, const QString &proposto, const QString &extensao)> PedeArquivo;

    // The installed printers offered by the print dialog; empty: the system's.
    std::function<QStringList()> Impressoras;

    QToolButton *ButSalvar = nullptr, *ButSalvarComo = nullptr, *ButGrafico = nullptr, *ButExplorar = nullptr, *ButImprimir = nullptr,
                *ButEmail = nullptr;
    RotuloLink *LabelSalvar = nullptr, *LabelSalvarComo = nullptr, *LabelGrafico = nullptr, *LabelExplorar = nullptr,
               *LabelImprimir = nullptr, *LabelEmail = nullptr;
    QComboBox *ComboBoxZoom = nullptr;
    QPlainTextEdit *MemoRelatorio = nullptr;
    QSpinBox *SpinPagina = nullptr;   // first page shown, for large reports
    QLabel *LabelPaginas = nullptr;

    QString pasta() const { return pasta_; }
    QString nomeArquivo() const { return nome_; }
    QString estilo() const { return estilo_; }
    QString arquivoAtual() const { return pasta_ + u'/' + nome_; }

    // Pages of the file shown at once.
    static constexpr int kPaginasPorBloco = 50;

public slots:
    void ButSalvarClick();
    void ButSalvarComoClick();
    void ButGraficoClick() {}
    void ButExplorarClick();
    void ButImprimirClick();
    void ButEmailClick();
    void ComboBoxZoomChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void carrega(const QString &caminho);
    void mostraBloco();
    bool grava(const QString &caminho);
    void lembraImpressora(const QString &impressora);
    TDMP &dmp_;
    std::function<void(QWidget *)> email_;
    PaginasRelatorio paginas_;
    QString pasta_, nome_, estilo_;
    bool grafico_ = false;
    bool ativado_ = false;
};

// Shows the report just finished (the report state's file) modally.
void MostraRelatorio(TDMP &dmp, QWidget *parent, std::function<void(QWidget *)> email = {},
                     std::function<bool(const QString &, QString *)> csv = {}, std::function<bool(const QString &, QString *)> pdf = {});
