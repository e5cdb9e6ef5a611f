/*
 * A viewer for a text report file named by the session's report state. On its first show, it opens
 * the file through paginas_ and shows kPaginasPorBloco pages at a time, starting from the page in
 * SpinPagina. The same step decides read-only mode and which of Save, Chart and Email are visible.
 * Saving writes the edited text, or copies the file when read-only; Save As to PDF or CSV goes
 * through callbacks, and any other name moves the viewer onto the new file. Printing runs
 * TFormImprimir, which writes its settings into the session's report state; this viewer reads them
 * back to print to a file or to a printer.
 */
#include "reports/UFormMostraRelatorios.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "platform/file/SafeFile.h"
#include "reports/EscolhaImpressora.h"
#include "reports/Impressao.h"
#include "reports/SaidasListagem.h"
#include "reports/UFormImprimir.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shown only until carrega replaces the title with the file path.
const QString kCaptionInicial = QStringLiteral(">>> Relatório - ");

// A save dialog. For "wri" it also offers PDF and CSV, so Save As can pick those, and the default
// suffix is added when the user types none. It returns the first chosen path, trimmed, or an empty
// string on cancel.
QString escolheArquivo(QWidget *pai, const QString &titulo, const QString &proposto, const QString &extensao)
{
    QFileDialog dialogo(pai, titulo, proposto);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    if (extensao == QLatin1String("wri"))
        dialogo.setNameFilters({QStringLiteral("Relatório (*.wri)"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("CSV (*.csv)"),
                                QStringLiteral("Todos os arquivos (*)")});
    dialogo.setDefaultSuffix(extensao);
    // The question about an existing file is the window's own.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    dialogo.selectFile(proposto);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().constFirst().trimmed();
}

// True when no file exists at the path; otherwise the answer to a yes/no question.
bool podeSubstituir(QWidget *pai, const QString &caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    return PerguntaSimNao(pai, QStringLiteral("Já existe um arquivo chamado ") + caminho +
                                   QStringLiteral(".\rDeseja substituir o arquivo existente?"));
}

}   // namespace

TFormMostraRelatorios::TFormMostraRelatorios(TDMP &dmp, std::function<void(QWidget *)> email, QWidget *parent)
    : QDialog(parent), dmp_(dmp), email_(std::move(email))
{
    setObjectName(QStringLiteral("TFormMostraRelatorios"));
    setWindowTitle(kCaptionInicial);
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());
    // The file chooser can be replaced by a caller; every save and print-to-file path asks through
    // PedeArquivo.
    PedeArquivo = [this](const QString &t, const QString &p, const QString &e) { return escolheArquivo(this, t, p, e); };

    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    raiz->addLayout(barra);
    // Builds a button with a clickable label under it; both run the same slot.
    const auto botao = [&](QToolButton *&but, RotuloLink *&label, const char *nome, const QString &texto, const QString &dica,
                           QStyle::StandardPixmap figura, void (TFormMostraRelatorios::*acao)()) {
        auto *coluna = new QVBoxLayout;
        but = aparencia::botaoRapido(this, QStringLiteral("But") + QLatin1String(nome), dica, figura);
        label = new RotuloLink(texto, this);
        label->setObjectName(QStringLiteral("Label") + QLatin1String(nome));
        if (!dica.isEmpty())
            label->setToolTip(dica);
        coluna->addWidget(but, 0, Qt::AlignHCenter);
        coluna->addWidget(label, 0, Qt::AlignHCenter);
        barra->addLayout(coluna);
        connect(but, &QToolButton::clicked, this, acao);
        connect(label, &RotuloLink::clicked, this, acao);
    };
    botao(ButSalvar, LabelSalvar, "Salvar", QStringLiteral("Salvar"), QStringLiteral("Clique aqui para Salvar as Modificações..."),
          QStyle::SP_DialogSaveButton, &TFormMostraRelatorios::ButSalvarClick);
    botao(ButSalvarComo, LabelSalvarComo, "SalvarComo", QStringLiteral("Salvar Como"), QStringLiteral("Clique aqui para Salvar Como..."),
          QStyle::SP_DriveFDIcon, &TFormMostraRelatorios::ButSalvarComoClick);
    botao(ButGrafico, LabelGrafico, "Grafico", QStringLiteral("Gráfico"), QStringLiteral("Clique aqui para Exibir o(s) Gráfico(s)..."),
          QStyle::SP_FileDialogInfoView, &TFormMostraRelatorios::ButGraficoClick);
    botao(ButExplorar, LabelExplorar, "Explorar", QStringLiteral("Explorar"),
          QStringLiteral("Clique aqui para explorar a Pasta do Relatório..."), QStyle::SP_DirOpenIcon,
          &TFormMostraRelatorios::ButExplorarClick);
    auto *zoom = new QVBoxLayout;
    ComboBoxZoom = new QComboBox(this);
    ComboBoxZoom->setObjectName(QStringLiteral("ComboBoxZoom"));
    ComboBoxZoom->setToolTip(QStringLiteral("Zoom"));
    // These entries must stay in the same order as the list in ComboBoxZoomChange, which maps each
    // position to a font size.
    ComboBoxZoom->addItems({"50%", "60%", "70%", "80%", "90%", "100%", "120%", "150%", "200%", "500%"});
    ComboBoxZoom->setCurrentText(QStringLiteral("100%"));
    auto *labelZoom = new QLabel(QStringLiteral("ZOOM"), this);
    zoom->addWidget(ComboBoxZoom);
    zoom->addWidget(labelZoom, 0, Qt::AlignHCenter);
    barra->addLayout(zoom);
    connect(ComboBoxZoom, &QComboBox::currentTextChanged, this, &TFormMostraRelatorios::ComboBoxZoomChange);
    botao(ButImprimir, LabelImprimir, "Imprimir", QStringLiteral("Imprimir"), QStringLiteral("Clique aqui para Imprimir o Relatório..."),
          QStyle::SP_FileIcon, &TFormMostraRelatorios::ButImprimirClick);
    botao(ButEmail, LabelEmail, "Email", QStringLiteral("Email"), QString(), QStyle::SP_ArrowRight, &TFormMostraRelatorios::ButEmailClick);
    barra->addStretch();
    SpinPagina = new QSpinBox(this);
    SpinPagina->setObjectName(QStringLiteral("SpinPagina"));
    SpinPagina->setPrefix(QStringLiteral("Página "));
    // With keyboard tracking off, a typed page number reloads the view only when committed, not on
    // every digit.
    SpinPagina->setKeyboardTracking(false);
    LabelPaginas = new QLabel(this);
    LabelPaginas->setObjectName(QStringLiteral("LabelPaginas"));
    barra->addWidget(SpinPagina);
    barra->addWidget(LabelPaginas);
    connect(SpinPagina, &QSpinBox::valueChanged, this, &TFormMostraRelatorios::mostraBloco);

    MemoRelatorio = new QPlainTextEdit(this);
    MemoRelatorio->setObjectName(QStringLiteral("MemoRelatorio"));
    QFont fonte(QStringLiteral("Courier New"), 10);
    fonte.setStyleHint(QFont::TypeWriter);
    MemoRelatorio->setFont(fonte);
    MemoRelatorio->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoRelatorio->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRelatorio->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aparencia::pintaBase(MemoRelatorio, aparencia::corGrade());
    raiz->addWidget(MemoRelatorio, 1);

    // Hidden until FormActivate decides, for this report, whether they apply.
    LabelSalvar->hide();
    LabelGrafico->hide();
    LabelEmail->hide();
    resize(900, 600);
}

void TFormMostraRelatorios::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormMostraRelatorios::FormActivate()
{
    if (ativado_)
        return;
    ativado_ = true;
    const EstadoRelatorio &rel = dmp_.Sessao.Relatorio;
    // Name, folder, style and chart flag are copied from the session once; Save As and printing
    // update these copies.
    pasta_ = rel.PastaRelatorio;
    nome_ = rel.NomeArquivoRelatorio;
    estilo_ = rel.EstiloRelatorio;
    grafico_ = rel.GraficoRelatorio != 0;
    carrega(rel.ArquivoRelatorio);
    // A report too large to show at once is shown read-only.
    const bool somenteLeitura = rel.RelatorioSomenteLeitura || paginas_.paginas() > kPaginasPorBloco;
    MemoRelatorio->setReadOnly(somenteLeitura);
    ButSalvar->setVisible(!somenteLeitura);
    LabelSalvar->setVisible(!somenteLeitura);
    ButGrafico->setVisible(grafico_);
    LabelGrafico->setVisible(grafico_);
    // Email appears only when an email action was given and the report state has recipients.
    const bool email = email_ && !rel.DestinatariosEmail.isEmpty();
    ButEmail->setVisible(email);
    LabelEmail->setVisible(email);
    MemoRelatorio->setFocus();
}

// Loads the file into paginas_ and shows its first block. On an open error, the memo is emptied
// and the page controls keep their previous state.
void TFormMostraRelatorios::carrega(const QString &caminho)
{
    setWindowTitle(caminho);
    QString erro;
    if (!paginas_.abre(caminho, &erro)) {
        MensagemErro(this, erro);
        MemoRelatorio->clear();
        return;
    }
    // Page navigation is shown only when the report does not fit in one block.
    const bool grande = paginas_.paginas() > kPaginasPorBloco;
    SpinPagina->setVisible(grande);
    LabelPaginas->setVisible(grande);
    // Blocks the spin box's signal while range and value change, so mostraBloco runs once, at the
    // end.
    const QSignalBlocker bloqueio(SpinPagina);
    // qMax keeps the range at 1 to 1 for a report with no pages.
    SpinPagina->setRange(1, qMax(1, paginas_.paginas()));
    SpinPagina->setValue(1);
    LabelPaginas->setText(QStringLiteral("de %1").arg(paginas_.paginas()));
    mostraBloco();
}

void TFormMostraRelatorios::mostraBloco()
{
    // Shows kPaginasPorBloco pages starting at the selected page.
    const int primeira = SpinPagina->value();
    MemoRelatorio->setPlainText(paginas_.linhas(primeira, kPaginasPorBloco).join(u'\n'));
}

bool TFormMostraRelatorios::grava(const QString &caminho)
{
    QString erro;
    bool ok;
    // A read-only memo holds only one block, so the file itself is copied; copying onto the same
    // path counts as done.
    if (MemoRelatorio->isReadOnly()) {
        // The file is the report: copied as it is, however large.
        const QString origem = arquivoAtual();
        if (QFileInfo(origem).absoluteFilePath() == QFileInfo(caminho).absoluteFilePath())
            return true;
        ok = platform::copyFileSafely(origem, caminho, &erro);
    } else {
        // An editable memo holds the whole report, so its lines are written out.
        ok = GravaLinhasRelatorio(caminho, MemoRelatorio->toPlainText().split(u'\n'), &erro);
    }
    if (!ok)
        MensagemErro(this, erro);
    return ok;
}

void TFormMostraRelatorios::ButSalvarClick()
{
    // Save is hidden when read-only; this guard also covers the label and direct calls.
    if (MemoRelatorio->isReadOnly())
        return;
    if (PerguntaSimNao(this, QStringLiteral("Deseja salvar as alterações?")))
        grava(arquivoAtual());
}

void TFormMostraRelatorios::ButSalvarComoClick()
{
    // The current file is proposed as the target.
    const QString caminho = PedeArquivo(QStringLiteral("Salvar Como..."), arquivoAtual(), QStringLiteral("wri"));
    if (caminho.trimmed().isEmpty() || !podeSubstituir(this, caminho))
        return;
    // A PDF of the same pages, or the listing's lines as CSV: the report
    // shown stays the current file.
    const QString extensao = QFileInfo(caminho).suffix().toLower();
    // PDF is always handled here; CSV only when GravaCsv is set. Without it, a .csv name falls
    // through to a plain text save. An editable memo is saved first so a PDF built from the file
    // includes the edits.
    if (extensao == QLatin1String("pdf") || (extensao == QLatin1String("csv") && GravaCsv)) {
        if (!MemoRelatorio->isReadOnly() && !grava(arquivoAtual()))
            return;
        QString erro;
        bool ok;
        if (extensao == QLatin1String("csv"))
            ok = GravaCsv(caminho, &erro);
        else if (GravaPdf)
            ok = GravaPdf(caminho, &erro);
        else
            ok = GravaPdfRelatorio(arquivoAtual(), estilo_, caminho, &erro);
        if (ok)
            MensagemInformacao(this, QStringLiteral("Arquivo salvo em %1").arg(QDir::toNativeSeparators(caminho)));
        else
            MensagemErro(this, erro);
        return;
    }
    // Any other name: the report is written there and the viewer moves onto it.
    if (!grava(caminho))
        return;
    const QFileInfo info(caminho);
    pasta_ = info.absolutePath();
    nome_ = info.fileName();
    const bool somenteLeitura = MemoRelatorio->isReadOnly();
    // Reloading goes back to page 1; the read-only state from before is set again.
    carrega(arquivoAtual());
    MemoRelatorio->setReadOnly(somenteLeitura);
    MemoRelatorio->setFocus();
}

void TFormMostraRelatorios::ButExplorarClick()
{
    // The desktop's own file manager, on the folder's address.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pasta_)))
        MensagemInformacao(this, QStringLiteral("Não foi possível abrir a pasta \"%1\".").arg(pasta_));
}

// Uses the text's position in the list to pick a font size of a tenth of the percentage: for
// example, 150% gives 15 points. Text not in the list is ignored.
void TFormMostraRelatorios::ComboBoxZoomChange()
{
    static const QStringList itens = {"50%", "60%", "70%", "80%", "90%", "100%", "120%", "150%", "200%", "500%"};
    static const int tamanhos[] = {5, 6, 7, 8, 9, 10, 12, 15, 20, 50};
    const qsizetype i = itens.indexOf(ComboBoxZoom->currentText());
    if (i < 0)
        return;
    QFont f = MemoRelatorio->font();
    f.setPointSize(tamanhos[i]);
    MemoRelatorio->setFont(f);
}

void TFormMostraRelatorios::ButImprimirClick()
{
    // The zoom goes back to 100% before the print dialog opens.
    ComboBoxZoom->setCurrentText(QStringLiteral("100%"));
    EstadoRelatorio &rel = dmp_.Sessao.Relatorio;
    // Puts the viewer's style into the session so TFormImprimir preselects it; the style accepted
    // there is read back below.
    rel.EstiloRelatorio = estilo_;
    {
        // The scope ends the dialog's life before printing starts.
        TFormImprimir dialogo(dmp_, this);
        if (Impressoras)
            dialogo.Impressoras = Impressoras;
        // Proposes the printer recorded last for this installation's folder.
        dialogo.ImpressoraProposta = UltimaImpressora(dmp_.installDir());
        if (dialogo.exec() != QDialog::Accepted)
            return;
    }
    estilo_ = rel.EstiloRelatorio;
    // Unsaved edits are written first, because printing reads the file.
    if (!MemoRelatorio->isReadOnly() && !grava(arquivoAtual()))
        return;
    OpcoesImpressao o;
    o.Estilo = rel.EstiloRelatorio;
    o.Copias = rel.CopiasImpressao;
    o.PaginaInicial = rel.PaginaInicial;
    o.PaginaFinal = rel.PaginaFinal;
    const QString impressora = rel.ImpressoraEscolhida;
    QString erro;
    if (impressora == QLatin1String(kImprimirEmArquivo)) {
        // The name drops its last four characters and adds .prn: "rel.wri" becomes "rel.prn".
        const QString proposto = pasta_ + u'/' + nome_.left(nome_.size() - 4) + QStringLiteral(".prn");
        const QString caminho = PedeArquivo(QStringLiteral("Imprimir em arquivo"), proposto, QStringLiteral("prn"));
        if (caminho.trimmed().isEmpty() || !podeSubstituir(this, caminho))
            return;
        platform::SafeFile saida(caminho);
        // The output is opened, filled with the raw print text and committed. The error shown is
        // the file's own if it failed, otherwise the printing error.
        if (!saida.open() || !ImprimeTextoBruto(arquivoAtual(), o, saida, &erro) || !saida.commit()) {
            MensagemErro(this, saida.failed() ? saida.errorText() : erro);
            return;
        }
        lembraImpressora(impressora);
        MensagemInformacao(this, QStringLiteral("Arquivo salvo em %1").arg(QDir::toNativeSeparators(caminho)));
        return;
    }
    // The inkjet choice selects the driver. DecideCaminhoImpressao may ask instead, and a yes also
    // switches to the driver.
    bool driver = rel.JatoTinta == QLatin1String("S");
    const CaminhoImpressao caminho = DecideCaminhoImpressao(impressora, driver, ModeloDaFila(impressora));
    if (caminho == CaminhoImpressao::PerguntaDriver) {
        if (!PerguntaSimNao(this, PerguntaImprimirPeloDriver(impressora)))
            return;
        driver = true;
    }
    if (!ImprimeRelatorio(arquivoAtual(), o, impressora, driver, dmp_.Settings.portasImpressora, &erro)) {
        MensagemErro(this, erro);
        return;
    }
    lembraImpressora(impressora);
    // Reports the printer and the number of pages counted for these options.
    MensagemInformacao(
        this, QStringLiteral("Impressão enviada para %1: %2.")
                  .arg(impressora, Quantidade(PaginasImpressas(arquivoAtual(), o), QStringLiteral("página"), QStringLiteral("páginas"))));
}

void TFormMostraRelatorios::lembraImpressora(const QString &impressora)
{
    // The print has gone; a choice that could not be kept is only told.
    QString erro;
    if (!GuardaUltimaImpressora(dmp_.installDir(), impressora, &erro))
        MensagemAviso(this, QStringLiteral("A impressora escolhida não pôde ser lembrada para a próxima vez: %1").arg(erro));
}

void TFormMostraRelatorios::ButEmailClick()
{
    if (email_)
        email_(this);
}

// Opens the viewer modally. A null csv or pdf callback makes Save As fall back to its plain text
// save or its own PDF rendering.
void MostraRelatorio(TDMP &dmp, QWidget *parent, std::function<void(QWidget *)> email, std::function<bool(const QString &, QString *)> csv,
                     std::function<bool(const QString &, QString *)> pdf)
{
    TFormMostraRelatorios viewer(dmp, std::move(email), parent);
    viewer.GravaCsv = std::move(csv);
    viewer.GravaPdf = std::move(pdf);
    viewer.exec();
}
