/*
 * A dialog for the filters of the supplier order listing. The constructor builds seven pairs of
 * range fields through a helper lambda and sets Mostra by default to open the report viewer, with
 * email, CSV and PDF actions bound to the filter used. On its first show, the fields are filled
 * from the session's current order, or from a default range covering the last thirty days. On OK,
 * done validates every field into filtro_, runs the listing and shows it, then closes the dialog.
 * The dialog also closes when the listing fails or comes back empty, after the message is shown.
 */
#include "reports/UFormLPedidosFornecedores.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"
#include "reports/GeraListagemFornecedores.h"
#include "reports/UFormEmail.h"
#include "reports/UFormMostraRelatorios.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The normal title; GeraListagem replaces it with a progress count while it runs and restores it
// afterwards.
const QString kCaption = QStringLiteral(">>> Listagem de Pedidos de Fornecedores");

}   // namespace

TFormLPedidosFornecedores::TFormLPedidosFornecedores(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormLPedidosFornecedores"));
    setWindowTitle(kCaption);
    aparencia::pintaFundo(this, aparencia::corJanela());
    auto *raiz = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    raiz->addLayout(grade);
    int linha = 0;
    // Each call creates two edits with their labels on the current grid row and moves to the next
    // row; linha is captured by reference for that reason.
    const auto par = [&](QLineEdit *&ini, QLineEdit *&fim, const char *nomeIni, const char *nomeFim, const QString &rotuloIni,
                         const QString &rotuloFim, const QString &textoIni, const QString &textoFim) {
        ini = new QLineEdit(textoIni, this);
        ini->setObjectName(QLatin1String(nomeIni));
        fim = new QLineEdit(textoFim, this);
        fim->setObjectName(QLatin1String(nomeFim));
        grade->addWidget(new QLabel(rotuloIni, this), linha, 0);
        grade->addWidget(ini, linha, 1);
        grade->addWidget(new QLabel(rotuloFim, this), linha, 2);
        grade->addWidget(fim, linha, 3);
        ++linha;
    };
    par(EditPedIni, EditPedFim, "EditPedIni", "EditPedFim", QStringLiteral("Nº Pedido Inicial:"), QStringLiteral("Nº Pedido Final:"), {},
        {});
    par(EditDataIni, EditDataFim, "EditDataIni", "EditDataFim", QStringLiteral("Data Pedido de:"), QStringLiteral("Data Pedido até:"), {},
        {});
    // A two-digit day, month and year mask; platform::parseDate reads this text in valida.
    EditDataIni->setInputMask(QStringLiteral("99/99/99;_"));
    EditDataFim->setInputMask(QStringLiteral("99/99/99;_"));
    // Wide open ranges by default; only the associate range below starts at 0 instead of 1.
    par(EditForIni, EditForFim, "EditForIni", "EditForFim", QStringLiteral("Fornecedor Inicial:"), QStringLiteral("Fornecedor Final:"),
        QStringLiteral("1"), QStringLiteral("9999999"));
    par(EditCondPagtoIni, EditCondPagtoFim, "EditCondPagtoIni", "EditCondPagtoFim", QStringLiteral("Cond. Pagto Inicial:"),
        QStringLiteral("Cond. Pagto Final:"), QStringLiteral("1"), QStringLiteral("9999999"));
    par(EditTPagtoIni, EditTPagtoFim, "EditTPagtoIni", "EditTPagtoFim", QStringLiteral("Tipo Pagto. Inicial:"),
        QStringLiteral("Tipo Pagto. Final:"), QStringLiteral("1"), QStringLiteral("9999999"));
    par(EditProIni, EditProFim, "EditProIni", "EditProFim", QStringLiteral("Produto Inicial:"), QStringLiteral("Produto Final:"),
        QStringLiteral("1"), QStringLiteral("9999999"));
    par(EditAssocIni, EditAssocFim, "EditAssocIni", "EditAssocFim", QStringLiteral("Associado Inicial:"),
        QStringLiteral("Associado Final:"), QStringLiteral("0"), QStringLiteral("9999999"));
    RadioOrdem1 = new QRadioButton(QStringLiteral("Ordem -> Associado / Produto"), this);
    RadioOrdem1->setObjectName(QStringLiteral("RadioOrdem1"));
    RadioOrdem1->setChecked(true);
    RadioOrdem2 = new QRadioButton(QStringLiteral("Ordem -> Produto / Associado"), this);
    RadioOrdem2->setObjectName(QStringLiteral("RadioOrdem2"));
    CheckBoxDados = new QCheckBox(QStringLiteral("Imprimir Dados Cadastrais dos Associados"), this);
    CheckBoxDados->setObjectName(QStringLiteral("CheckBoxDados"));
    grade->addWidget(RadioOrdem1, linha, 0, 1, 2);
    grade->addWidget(RadioOrdem2, linha++, 2, 1, 2);
    grade->addWidget(CheckBoxDados, linha++, 0, 1, 4);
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
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    raiz->addWidget(ProgressBar1);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The default display. Each action captures its own copy of the filter and the sections, so
    // email, CSV and PDF work on the listing as it was generated, not on later edits to the
    // fields.
    Mostra = [this](const FiltroListagemFornecedores &filtro, const std::vector<SecaoFornecedor> &secoes) {
        MostraRelatorio(
            dmp_, this, [this, filtro, secoes](QWidget *pai) { MostraEmailFornecedores(dmp_, filtro, secoes, pai); },
            [this, filtro](const QString &caminho, QString *erro) {
                // The CSV is written from the connection and the filter; the viewer's text is not
                // passed to it.
                return GravaCsvListagemFornecedores(dmp_.ZeosConnection, filtro, caminho, erro);
            },
            [this, filtro](const QString &caminho, QString *erro) {
                // A database error while writing the PDF becomes the error text and a false
                // result, which the viewer then reports.
                try {
                    return GravaPdfListagemFornecedores(dmp_.ZeosConnection, filtro,
                                                        NomeDaInstalacao(dmp_.ZeosConnection, dmp_.Sessao.Filial), caminho, erro);
                } catch (const platform::DbError &e) {
                    if (erro)
                        *erro = e.message();
                    return false;
                }
            });
    };
}

void TFormLPedidosFornecedores::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormLPedidosFornecedores::FormActivate()
{
    // Only the first show fills the fields, so values the user typed survive a later show.
    if (ativado_)
        return;
    ativado_ = true;
    aparencia::centraliza(this);
    const SessionState &s = dmp_.Sessao;
    // With a current order, both ends of the order range and the date range are set to that order,
    // so the listing covers just that order. Without one, all order numbers are used, from thirty
    // days back through today.
    if (s.PedidoAtual != 0) {
        EditPedIni->setText(QString::number(s.PedidoAtual));
        EditPedFim->setText(QString::number(s.PedidoAtual));
        EditDataIni->setText(s.DataPedidoAtual);
        EditDataFim->setText(s.DataPedidoAtual);
    } else {
        const QDate hoje = QDate::currentDate();
        EditPedIni->setText(QStringLiteral("1"));
        EditPedFim->setText(QStringLiteral("9999999"));
        // The dd/MM/yy format fits the input mask set in the constructor.
        EditDataIni->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yy")));
        EditDataFim->setText(hoje.toString(QStringLiteral("dd/MM/yy")));
    }
    EditPedIni->setFocus();
}

// Table-driven checks: each row names the field, the mode passed to ValidaValor, the warning text
// and where the number goes. Rows are checked in table order, and the first failure focuses its
// field. Numbers from rows checked before a failing one are already written into filtro_.
bool TFormLPedidosFornecedores::valida()
{
    struct Campo {
        QLineEdit *edit;
        const char *modo;
        const char *mensagem;
        qint64 *destino;
    };
    FiltroListagemFornecedores &f = filtro_;
    const Campo campos[] = {
        {EditPedIni, "N", "Preencha o campo Nº Pedido Inicial com um Número Válido!", &f.PedIni},
        {EditPedFim, "N", "Preencha o campo Nº Pedido Final com um Número Válido!", &f.PedFim},
        {EditDataIni, "D", "Preencha o campo \"Data Pedido de\" com uma Data Válida!", nullptr},
        {EditDataFim, "D", "Preencha o campo \"Data Pedido até\" com uma Data Válida!", nullptr},
        {EditForIni, "N", "Preencha o campo Fornecedor Inicial com um Número Válido!", &f.ForIni},
        {EditForFim, "N", "Preencha o campo Fornecedor Final com um Número Válido!", &f.ForFim},
        {EditCondPagtoIni, "N", "Preencha o campo Cond. Pagto Inicial com um Número Válido!", &f.CondPagtoIni},
        {EditCondPagtoFim, "N", "Preencha o campo Cond. Pagto Final com um Número Válido!", &f.CondPagtoFim},
        {EditTPagtoIni, "N", "Preencha o campo Tipo Pagto. Inicial com um Número Válido!", &f.TPagtoIni},
        {EditTPagtoFim, "N", "Preencha o campo Tipo Pagto. Final com um Número Válido!", &f.TPagtoFim},
        {EditProIni, "N", "Preencha o campo Produto Inicial com um Número Válido!", &f.ProIni},
        {EditProFim, "N", "Preencha o campo Produto Final com um Número Válido!", &f.ProFim},
        {EditAssocIni, "N", "Preencha o campo Associado Inicial com um Número Válido!", &f.AssocIni},
        {EditAssocFim, "N", "Preencha o campo Associado Final com um Número Válido!", &f.AssocFim},
    };
    for (const Campo &c : campos) {
        const QString texto = c.edit->text().trimmed();
        if (!ValidaValor(texto, QLatin1String(c.modo))) {
            MensagemAviso(this, QString::fromUtf8(c.mensagem));
            c.edit->setFocus();
            return false;
        }
        if (c.destino)
            *c.destino = texto.toLongLong();
    }
    // The date rows have no destination; both dates are parsed here, once every field has passed.
    f.DataIni = platform::parseDate(EditDataIni->text());
    f.DataFim = platform::parseDate(EditDataFim->text());
    // The second radio button gives order 2 (product / associate); anything else gives order 1.
    f.Ordem = RadioOrdem2->isChecked() ? 2 : 1;
    f.DadosCadastrais = CheckBoxDados->isChecked();
    return true;
}

void TFormLPedidosFornecedores::done(int resultado)
{
    if (resultado == QDialog::Accepted) {
        // A validation failure keeps the dialog open. Once validation passes, the dialog closes
        // after GeraListagem, whatever the listing's result.
        if (!valida())
            return;
        GeraListagem();
    }
    QDialog::done(resultado);
}

void TFormLPedidosFornecedores::GeraListagem()
{
    // The row count would cost a second run of the grouping: the caption
    // counts the lines written instead.
    ProgressBar1->setRange(0, 0);
    // The message of a database error goes into r.erro and is reported below in the same way as a
    // failed result.
    ResultadoListagem r;
    try {
        r = GeraListagemFornecedores(dmp_.ZeosConnection, dmp_.Sessao, dmp_.Sessao.Relatorio, filtro_, kTituloListagemFornecedores, {},
                                     [this](int linhas) {
                                         // Called as lines are written. It updates the title with
                                         // the count and processes events without user input, so
                                         // the window repaints but cannot be acted on during the
                                         // run.
                                         setWindowTitle(QStringLiteral(">>>Aguarde Processando ... %1 linhas").arg(linhas));
                                         QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                     });
    } catch (const platform::DbError &e) {
        r.erro = e.message();
    }
    // Restores the normal progress range and the title before any message is shown.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    setWindowTitle(kCaption);
    if (!r.ok) {
        MensagemErro(this, r.erro);
        return;
    }
    // An empty listing is reported, and nothing is shown.
    if (r.vazia) {
        MensagemInformacao(this, QStringLiteral("Nenhuma confirmação com quantidade ou troca foi encontrada para estes filtros."));
        return;
    }
    // A caller may clear Mostra; the listing is then generated without being displayed.
    if (Mostra)
        Mostra(filtro_, r.secoes);
}

// Runs modally; validation, generation and the viewer all happen inside exec.
void MostraListagemFornecedores(TDMP &dmp, QWidget *parent)
{
    TFormLPedidosFornecedores dialogo(dmp, parent);
    dialogo.exec();
}
