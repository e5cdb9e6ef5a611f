/*
 * A dialog that collects the printer, copy count, print style and page range for a report, and
 * writes them into the session's report state only when OK passes validation. The constructor
 * builds the widgets and connects the style combo and the range radio button. On its first show,
 * the dialog fills the printer list and picks the style from the report state. done() catches
 * acceptance, sets the confirmation flag and runs valida(); a wrong field keeps the dialog open
 * with the flag cleared. Both the style change handler and valida map combo text to a style code
 * through estiloDe.
 */
#include "reports/UFormImprimir.h"

#include "foundation/Aparencia.h"
#include "foundation/Impressora.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "reports/Impressao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The three style entries of the combo; estiloDe matches these exact strings, so a change to a
// label here changes which code gets stored.
const QString kNormal10 = QStringLiteral("Impressão Normal (10cpi)");
const QString kCondensado = QStringLiteral("Impressão Condensado (17cpi)");
const QString kNormal = QStringLiteral("Impressão Normal");

// Style text of the combo: code and the text under "Estilo de Impressão:".
bool estiloDe(const QString &texto, QString *codigo, QString *legenda)
{
    // Maps each entry to a one-letter code (N, S or E) and a caption; N and E both show "Impressão
    // Normal", so the caption alone does not tell them apart.
    if (texto == kNormal10) {
        *codigo = QStringLiteral("N");
        *legenda = QStringLiteral("Impressão Normal");
    } else if (texto == kCondensado) {
        *codigo = QStringLiteral("S");
        *legenda = QStringLiteral("Impressão Condensado(17cpi)");
    } else if (texto == kNormal) {
        *codigo = QStringLiteral("E");
        *legenda = QStringLiteral("Impressão Normal");
    } else {
        // Any other text, which the editable combo allows, is refused: the change handler ignores
        // it and valida reports it.
        return false;
    }
    return true;
}

// Port names offered after the installed printers; the last one is the print-to-file entry. valida
// accepts a typed name only if it is in this list or among the installed names.
QStringList portas() { return {"LPT1", "LPT2", "LPT3", "PRN", QString::fromLatin1(kImprimirEmArquivo)}; }

}   // namespace

TFormImprimir::TFormImprimir(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormImprimir"));
    setWindowTitle(QStringLiteral(">>> Imprimir"));
    aparencia::pintaFundo(this, aparencia::corJanela());
    // Default source of printer names; a caller may replace it before the dialog is shown, and
    // FormActivate calls it only when it is set.
    Impressoras = [] { return QPrinterInfo::availablePrinterNames(); };

    auto *raiz = new QVBoxLayout(this);
    auto *opcoes = new QGroupBox(QStringLiteral("Opções de Impressão:"), this);
    auto *grade = new QGridLayout(opcoes);
    ComboImpressoras = new QComboBox(opcoes);
    ComboImpressoras->setObjectName(QStringLiteral("ComboImpressoras"));
    ComboImpressoras->setEditable(true);
    ComboImpressoras->setMinimumContentsLength(30);
    grade->addWidget(new QLabel(QStringLiteral("Impressora:"), opcoes), 0, 0);
    grade->addWidget(ComboImpressoras, 0, 1, 1, 4);
    CheckBoxJato = new QCheckBox(QStringLiteral("Impressora Jato de Tinta. (Use Folha A4)"), opcoes);
    CheckBoxJato->setObjectName(QStringLiteral("CheckBoxJato"));
    grade->addWidget(CheckBoxJato, 1, 1, 1, 4);
    EditCopias = new QLineEdit(QStringLiteral("1"), opcoes);
    EditCopias->setObjectName(QStringLiteral("EditCopias"));
    UpDownCopias = new QSpinBox(opcoes);
    UpDownCopias->setObjectName(QStringLiteral("UpDownCopias"));
    UpDownCopias->setRange(1, 99);
    UpDownCopias->setButtonSymbols(QSpinBox::UpDownArrows);
    UpDownCopias->setMaximumWidth(20);
    // The spin box only drives the text field; typing in EditCopias does not move the spin box, so
    // valida reads the text.
    connect(UpDownCopias, &QSpinBox::valueChanged, this, [this](int v) { EditCopias->setText(QString::number(v)); });
    grade->addWidget(new QLabel(QStringLiteral("Número de Cópias:"), opcoes), 2, 0);
    auto *copias = new QHBoxLayout;
    copias->addWidget(EditCopias);
    copias->addWidget(UpDownCopias);
    copias->addStretch();
    grade->addLayout(copias, 2, 1, 1, 4);
    ComboBoxEstilo = new QComboBox(opcoes);
    ComboBoxEstilo->setObjectName(QStringLiteral("ComboBoxEstilo"));
    ComboBoxEstilo->setEditable(true);
    ComboBoxEstilo->addItems({kNormal10, kCondensado, kNormal});
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    ComboBoxEstilo->setFont(courier);
    grade->addWidget(new QLabel(QStringLiteral("Estilo:"), opcoes), 3, 0);
    grade->addWidget(ComboBoxEstilo, 3, 1, 1, 4);
    RadioTodas = new QRadioButton(QStringLiteral("Todas"), opcoes);
    RadioTodas->setObjectName(QStringLiteral("RadioTodas"));
    RadioTodas->setChecked(true);
    RadioDeAte = new QRadioButton(QStringLiteral("Páginas de:"), opcoes);
    RadioDeAte->setObjectName(QStringLiteral("RadioDeAte"));
    EditDe = new QLineEdit(opcoes);
    EditDe->setObjectName(QStringLiteral("EditDe"));
    EditAte = new QLineEdit(opcoes);
    EditAte->setObjectName(QStringLiteral("EditAte"));
    // The range fields stay disabled until "Páginas de:" is chosen; RadioDeAteClick switches them.
    EditDe->setEnabled(false);
    EditAte->setEnabled(false);
    grade->addWidget(new QLabel(QStringLiteral("Intervalo de Páginas:"), opcoes), 4, 0);
    grade->addWidget(RadioTodas, 4, 1);
    grade->addWidget(RadioDeAte, 5, 1);
    grade->addWidget(EditDe, 5, 2);
    grade->addWidget(new QLabel(QStringLiteral("até"), opcoes), 5, 3);
    grade->addWidget(EditAte, 5, 4);
    raiz->addWidget(opcoes);

    auto *info = new QGroupBox(QStringLiteral("Informações:"), this);
    auto *linhasInfo = new QVBoxLayout(info);
    linhasInfo->addWidget(new QLabel(QStringLiteral("Estilo de Impressão:"), info));
    LabelEstilo = new QLabel(info);
    LabelEstilo->setObjectName(QStringLiteral("LabelEstilo"));
    LabelObs1 = new QLabel(info);
    LabelObs1->setObjectName(QStringLiteral("LabelObs1"));
    QFont negrito = LabelEstilo->font();
    negrito.setBold(true);
    LabelEstilo->setFont(negrito);
    LabelObs1->setFont(negrito);
    linhasInfo->addWidget(LabelEstilo);
    linhasInfo->addWidget(LabelObs1);
    raiz->addWidget(info);

    auto *botoes = new QHBoxLayout;
    ButOK = new QPushButton(QStringLiteral("&OK"), this);
    ButOK->setObjectName(QStringLiteral("ButOK"));
    ButOK->setDefault(true);
    ButCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    ButCancelar->setObjectName(QStringLiteral("ButCancelar"));
    botoes->addStretch();
    botoes->addWidget(ButOK);
    botoes->addWidget(ButCancelar);
    raiz->addLayout(botoes);

    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A style picked here is written to the session at once, not only on OK, so it stays set even
    // if the dialog is cancelled.
    connect(ComboBoxEstilo, &QComboBox::currentTextChanged, this, &TFormImprimir::ComboBoxEstiloChange);
    connect(RadioDeAte, &QRadioButton::toggled, this, &TFormImprimir::RadioDeAteClick);
}

void TFormImprimir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The combos are filled before centering, so their sizes count in the placement.
    FormActivate();
    aparencia::centraliza(this);
}

void TFormImprimir::FormActivate()
{
    // A filled combo means an earlier show already ran; returning keeps the user's choices when
    // the dialog is shown again.
    if (ComboImpressoras->count() > 0)
        return;
    // This snapshot of installed names is what valida later checks a typed printer against.
    instaladas_ = Impressoras ? Impressoras() : QStringList();
    ComboImpressoras->addItems(instaladas_ + portas());
    // The proposed printer is used only if it is still among the names offered. For example, a
    // proposed "LPT2" is kept, while a queue that no longer exists falls back to the desktop
    // default name.
    const bool proposta = !ImpressoraProposta.isEmpty() && (instaladas_ + portas()).contains(ImpressoraProposta);
    ComboImpressoras->setCurrentText(proposta ? ImpressoraProposta : NomeImpressoraPadrao());
    const QString estilo = dmp_.Sessao.Relatorio.EstiloRelatorio;
    // Blocks currentTextChanged so that setting the combo from the session does not run
    // ComboBoxEstiloChange and write the code back.
    const QSignalBlocker bloqueio(ComboBoxEstilo);
    // "S" selects condensed and "E" selects normal; any other code, empty included, selects the
    // 10cpi entry.
    if (estilo == QLatin1String("S")) {
        ComboBoxEstilo->setCurrentText(kCondensado);
        LabelEstilo->setText(QStringLiteral("Impressão Condensado(17cpi)"));
    } else if (estilo == QLatin1String("E")) {
        ComboBoxEstilo->setCurrentText(kNormal);
        LabelEstilo->setText(QStringLiteral("Impressão Normal"));
    } else {
        ComboBoxEstilo->setCurrentText(kNormal10);
        LabelEstilo->setText(QStringLiteral("Impressão Normal"));
    }
    LabelObs1->clear();
    // The flag starts false on the first show, so a dialog closed by Cancel leaves the print
    // unconfirmed; done sets it again only on acceptance.
    dmp_.Sessao.Relatorio.ImpressaoConfirmada = false;
}

void TFormImprimir::ComboBoxEstiloChange()
{
    QString codigo, legenda;
    if (!estiloDe(ComboBoxEstilo->currentText(), &codigo, &legenda))
        return;
    dmp_.Sessao.Relatorio.EstiloRelatorio = codigo;
    LabelEstilo->setText(legenda);
    LabelObs1->clear();
}

void TFormImprimir::RadioDeAteClick()
{
    const bool de = RadioDeAte->isChecked();
    EditDe->setEnabled(de);
    EditAte->setEnabled(de);
    // valida reads these fields only while RadioDeAte is checked, so clearing them just resets
    // what the user sees.
    if (!de) {
        EditDe->clear();
        EditAte->clear();
    }
}

// Checks copies, then printer, then style, then the range, and stops at the first failure with
// focus on that field. It writes to the report state only after every check passes, so a failed
// check leaves the previous settings untouched.
bool TFormImprimir::valida()
{
    EstadoRelatorio &rel = dmp_.Sessao.Relatorio;
    const QString copiasTexto = EditCopias->text().trimmed();
    // toInt returns 0 for text that is not a number, and 0 also fails the range test.
    const int copias = copiasTexto.toInt();
    // Copies from 1 to 99: a print run of thousands is a typing slip.
    if (!ValidaValor(copiasTexto, QStringLiteral("N")) || copias < 1 || copias > 99) {
        MensagemErro(this, QStringLiteral("Escolha um valor válido de cópias!"));
        EditCopias->setFocus();
        return false;
    }
    const QString impressora = ComboImpressoras->currentText();
    // An exact, case-sensitive match against the installed names or the ports.
    if (!instaladas_.contains(impressora) && !portas().contains(impressora)) {
        MensagemErro(this, QStringLiteral("Escolha uma Impressora válida na Lista de Impressoras!"));
        ComboImpressoras->setFocus();
        return false;
    }
    QString codigo, legenda;
    if (!estiloDe(ComboBoxEstilo->currentText(), &codigo, &legenda)) {
        MensagemErro(this, QStringLiteral("Escolha um Estilo válido na Lista de Estilos!"));
        ComboBoxEstilo->setFocus();
        return false;
    }
    // With "Todas" selected, 0 and 0 are stored as the page range.
    int de = 0, ate = 0;
    if (RadioDeAte->isChecked()) {
        de = EditDe->text().trimmed().toInt();
        ate = EditAte->text().trimmed().toInt();
        if (!ValidaValor(EditDe->text().trimmed(), QStringLiteral("N")) || !ValidaValor(EditAte->text().trimmed(), QStringLiteral("N")) ||
            de <= 0 || ate <= 0) {
            MensagemAviso(this, QStringLiteral("Preencha os campos Páginas de ... até com números válidos"));
            EditDe->setFocus();
            return false;
        }
        // A reversed range is swapped: 5 to 2 is stored as 2 to 5.
        if (ate < de)
            std::swap(de, ate);
    }
    rel.EstiloRelatorio = codigo;
    rel.CopiasImpressao = copias;
    rel.ImpressoraEscolhida = impressora;
    // The inkjet flag is "S" only when the box is checked and the printer is an installed one, not
    // a port or the file entry (which is also in portas()). For example, the box checked with LPT1
    // gives "N".
    rel.JatoTinta = CheckBoxJato->isChecked() && impressora != QLatin1String(kImprimirEmArquivo) && !portas().contains(impressora)
                        ? QStringLiteral("S")
                        : QStringLiteral("N");
    rel.PaginaInicial = de;
    rel.PaginaFinal = ate;
    return true;
}

// Only an accepted result is validated. A failure clears the flag and returns without closing;
// Cancel and other results close directly.
void TFormImprimir::done(int resultado)
{
    EstadoRelatorio &rel = dmp_.Sessao.Relatorio;
    if (resultado == QDialog::Accepted) {
        rel.ImpressaoConfirmada = true;
        if (!valida()) {
            rel.ImpressaoConfirmada = false;
            return;
        }
    }
    QDialog::done(resultado);
}
