/*
 * Tests the report viewer window and the print dialog against a shared test database. The
 * relatorio helper writes a report file of 66-line pages into a temporary folder and points the
 * session's report state at it. Every viewer test builds its window from that state, so the helper
 * has to run before the window is constructed. The tests assign lambdas to the PedeArquivo,
 * GravaCsv and Impressoras members to fix the chosen path, record the CSV target and set the
 * printer list. ModalDriver gathers the message texts the windows raise so that they can be
 * compared.
 */
#include "foundation/Mensagens.h"
#include "reports/PaginasRelatorio.h"
#include "reports/UFormImprimir.h"
#include "reports/UFormMostraRelatorios.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/ModalDriver.h"

#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

class TstJanelasRelatorio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void relatorioGrandePorPaginas();
    void salvarComoCopiaOArquivo();
    void salvarComoPdfECsv();
    void botaoEmailSoComDestinatarios();
    void imprimirValida_data();
    void imprimirValida();

private:
    QString relatorio(int paginas);
    std::unique_ptr<BancoTeste> banco_;
    QTemporaryDir dir_;
};

void TstJanelasRelatorio::initTestCase() { VEXA_PREPARA(banco_, std::make_unique<BancoTeste>()); }

// Builds paginas pages of 66 numbered lines and writes them to a file named after the page count.
// It resets the session's report state to point at that file, read-only, in style "S", and returns
// the path.
QString TstJanelasRelatorio::relatorio(int paginas)
{
    QStringList linhas;
    for (int p = 1; p <= paginas; ++p)
        for (int i = 1; i <= 66; ++i)
            linhas << QStringLiteral("Página %1 linha %2 ção").arg(p).arg(i);
    // The single-space line after the last page is why the final chunk shown by the viewer counts
    // one block more than its pages.
    linhas << QStringLiteral(" ");
    EstadoRelatorio &r = banco_->dmp->Sessao.Relatorio;
    // Resetting the state drops fields an earlier test set, such as DestinatariosEmail, so each
    // test starts from defaults.
    r = EstadoRelatorio();
    r.PastaRelatorio = dir_.path();
    r.NomeArquivoRelatorio = QStringLiteral("r%1.wri").arg(paginas);
    r.ArquivoRelatorio = dir_.filePath(r.NomeArquivoRelatorio);
    r.RelatorioSomenteLeitura = true;
    r.EstiloRelatorio = QStringLiteral("S");
    GravaLinhasRelatorio(r.ArquivoRelatorio, linhas, nullptr);
    return r.ArquivoRelatorio;
}

void TstJanelasRelatorio::relatorioGrandePorPaginas()
{
    const QString arquivo = relatorio(120);
    TFormMostraRelatorios w(*banco_->dmp);
    w.show();
    QCOMPARE(w.windowTitle(), arquivo);
    QVERIFY(!w.SpinPagina->isHidden());
    QCOMPARE(w.LabelPaginas->text(), QString("de 120"));
    // Only the first 50 pages go into the memo at once: 50 × 66 blocks, not 120 × 66.
    QCOMPARE(w.MemoRelatorio->blockCount(), 50 * 66);
    QVERIFY(w.MemoRelatorio->toPlainText().startsWith("Página 1 linha 1 ção\n"));
    w.SpinPagina->setValue(101);
    QVERIFY(w.MemoRelatorio->toPlainText().startsWith("Página 101 linha 1 ção\n"));
    // Page 101 starts the last chunk, pages 101 to 120: 20 × 66 lines plus the trailing blank line
    // gives 1321 blocks.
    QCOMPARE(w.MemoRelatorio->blockCount(), 20 * 66 + 1);
    // The report was marked read-only in relatorio, and the save button is expected hidden.
    QVERIFY(w.ButSalvar->isHidden());
}

void TstJanelasRelatorio::salvarComoCopiaOArquivo()
{
    const QString arquivo = relatorio(2);
    TFormMostraRelatorios w(*banco_->dmp);
    const QString destino = dir_.filePath("copia.wri");
    w.PedeArquivo = [destino](const QString &, const QString &, const QString &) { return destino; };
    w.show();
    // With only 2 pages, no page selector is shown.
    QVERIFY(w.SpinPagina->isHidden());
    w.ButSalvarComoClick();
    // Saving as a .wri copy switches the window to the new file, unlike the PDF and CSV saves
    // below.
    QCOMPARE(w.windowTitle(), destino);
    QCOMPARE(w.arquivoAtual(), destino);
    QFile a(arquivo), b(destino);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void TstJanelasRelatorio::salvarComoPdfECsv()
{
    const QString arquivo = relatorio(3);
    TFormMostraRelatorios w(*banco_->dmp);
    QString destino = dir_.filePath("listagem.pdf");
    // Captures destino by reference, so reassigning it before the second save changes the path the
    // hook returns.
    w.PedeArquivo = [&destino](const QString &, const QString &, const QString &) { return destino; };
    QString csv;
    w.GravaCsv = [&csv](const QString &caminho, QString *) {
        csv = caminho;
        return true;
    };
    w.show();
    ModalDriver driver;
    w.ButSalvarComoClick();
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Arquivo salvo em ") + destino});
    QFile pdf(destino);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Counts page objects, skipping the "/Pages" tree node through the [^s] after "Page"; the
    // 3-page report must give 3.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    QCOMPARE(QString::fromLatin1(pdf.readAll()).count(pagina), 3);
    // Exporting to PDF leaves the window on the original report file.
    QCOMPARE(w.arquivoAtual(), arquivo);
    destino = dir_.filePath("listagem.csv");
    driver.clear();
    w.ButSalvarComoClick();
    // The .csv extension routes the save to the GravaCsv hook, which records the path it was
    // given.
    QCOMPARE(csv, destino);
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Arquivo salvo em ") + destino});
    QCOMPARE(w.arquivoAtual(), arquivo);
}

void TstJanelasRelatorio::botaoEmailSoComDestinatarios()
{
    relatorio(1);
    {
        // The second constructor argument is a no-op lambda.
        TFormMostraRelatorios w(*banco_->dmp, [](QWidget *) {});
        w.show();
        QVERIFY(w.ButEmail->isHidden());
    }
    banco_->dmp->Sessao.Relatorio.DestinatariosEmail = QStringList{"a@b.com"};
    TFormMostraRelatorios w(*banco_->dmp, [](QWidget *) {});
    w.show();
    QVERIFY(!w.ButEmail->isHidden());
}

void TstJanelasRelatorio::imprimirValida_data()
{
    // Each row gives the printer name, copies and page range typed into the dialog, plus the
    // expected error message; an empty message means the dialog must accept.
    QTest::addColumn<QString>("impressora");
    QTest::addColumn<QString>("copias");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("impressora fora da lista") << "Outra"
                                              << "1"
                                              << ""
                                              << ""
                                              << "Escolha uma Impressora válida na Lista de Impressoras!";
    QTest::newRow("copias") << "LPT1"
                            << "0"
                            << ""
                            << ""
                            << "Escolha um valor válido de cópias!";
    QTest::newRow("paginas") << "LPT1"
                             << "1"
                             << "0"
                             << "2"
                             << "Preencha os campos Páginas de ... até com números válidos";
    // The range is typed backwards (3 to 2), and imprimirValida expects it stored as 2 to 3. The
    // printer is the file entry.
    QTest::newRow("de 3 ate 2") << "FILE: Imprimir em Arquivo"
                                << "2"
                                << "3"
                                << "2"
                                << "";
}

void TstJanelasRelatorio::imprimirValida()
{
    QFETCH(QString, impressora);
    QFETCH(QString, copias);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, mensagem);
    EstadoRelatorio &r = banco_->dmp->Sessao.Relatorio;
    r.EstiloRelatorio = QStringLiteral("S");
    TFormImprimir w(*banco_->dmp);
    // The hook lists only "Fila", yet the rows expect neither "LPT1" nor the file entry to raise
    // the invalid-printer message.
    w.Impressoras = [] { return QStringList{"Fila"}; };
    w.show();
    // Style "S", set just above, must show as the condensed label.
    QCOMPARE(w.LabelEstilo->text(), QString("Impressão Condensado(17cpi)"));
    w.ComboImpressoras->setCurrentText(impressora);
    digita(&w, "EditCopias", copias);
    // The page-range radio button and fields are touched only for rows that give a start page.
    if (!de.isEmpty()) {
        w.RadioDeAte->setChecked(true);
        digita(&w, "EditDe", de);
        digita(&w, "EditAte", ate);
    }
    // The inkjet box is ticked in every row; the accepted row still expects JatoTinta "N" because
    // its printer is the file entry.
    w.CheckBoxJato->setChecked(true);
    ModalDriver driver;
    w.accept();
    if (mensagem.isEmpty()) {
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(r.PaginaInicial, 2);
        QCOMPARE(r.PaginaFinal, 3);
        QCOMPARE(r.CopiasImpressao, 2);
        QCOMPARE(r.JatoTinta, QString("N"));   // a file is always raw
        QCOMPARE(r.EstiloRelatorio, QString("S"));
    } else {
        // A failed validation keeps the dialog open.
        QVERIFY(w.isVisible());
        // Both sides go through TextoMensagem, so the first message raised is compared in the same
        // normalised form as the expected text.
        QCOMPARE(TextoMensagem(driver.messages().value(0)), TextoMensagem(mensagem));
    }
}

VEXA_TEST_MAIN(TstJanelasRelatorio)
#include "tst_janelasrelatorio.moc"
