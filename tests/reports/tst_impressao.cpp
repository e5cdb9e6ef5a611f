/*
 * Tests the printing of text report files, starting with the raw byte stream ImprimeTextoBruto
 * builds and how LPT/PRN ports map to devices. They also cover the choice between raw output, the
 * driver and asking for the driver, page counts of the driver's PDF, the per-station memory of the
 * last printer, and cell escaping in the supplier CSV. relatorio writes the report files the tests
 * print, and bruto captures raw output in memory so its bytes can be compared exactly. The queue
 * tests share one TestCups server, opened in initTestCase before any other libcups call;
 * EXIGE_CUPS skips or fails them when that server is missing.
 */
#include "foundation/InstallSettings.h"
#include "reports/EscolhaImpressora.h"
#include "reports/Impressao.h"
#include "reports/PaginasRelatorio.h"
#include "reports/SaidasListagem.h"

#include "foundation/UDMPrincipal.h"
#include "reports/UFormImprimir.h"
#include "reports/UFormMostraRelatorios.h"
#include "tests/support/ModalDriver.h"

#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include <unistd.h>

#include <QBuffer>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A report file of `linhas` lines "L1", "L2"...; the last one is the
// writer's closing blank.
QString relatorio(const QTemporaryDir &dir, int linhas)
{
    // With linhas 3 the file holds "L1", "L2" and " ", and the printing routines print only the
    // first two.
    QStringList l;
    for (int i = 1; i < linhas; ++i)
        l << QStringLiteral("L%1").arg(i);
    l << QStringLiteral(" ");
    // The name depends only on linhas, so tests asking for the same size use the same path in
    // dir_.
    const QString caminho = dir.filePath(QStringLiteral("r%1.wri").arg(linhas));
    GravaLinhasRelatorio(caminho, l, nullptr);
    return caminho;
}

QByteArray bruto(const QString &arquivo, const QString &estilo, int copias = 1, int de = 0, int ate = 0)
{
    // A PaginaInicial and PaginaFinal of 0 print the whole report, as the default arguments here
    // do.
    OpcoesImpressao o;
    o.Estilo = estilo;
    o.Copias = copias;
    o.PaginaInicial = de;
    o.PaginaFinal = ate;
    // Output goes to memory so the exact bytes, control codes included, can be compared.
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    // A failure is only logged; the caller gets whatever was written, and its own comparisons then
    // fail.
    if (!ImprimeTextoBruto(arquivo, o, saida, &erro))
        qWarning() << erro;
    return saida.data();
}

int paginasPdf(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // [^s] leaves out "/Pages", the page tree, so only page objects count; a page dictionary
    // inside a compressed object stream is not seen, hence paginasPdfInfo for the CUPS output.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(pagina));
}

// pdfinfo reads any PDF, also one with compressed object streams.
int paginasPdfInfo(const QString &caminho)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {caminho});
    // A missing pdfinfo, a run longer than 30 seconds or a nonzero exit all give -1, which no
    // expected count matches.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    static const QRegularExpression paginas(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = paginas.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    // Output without a "Pages:" line gives -1 too.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The CUPS server for the queue tests. Under CTest it must be there; a test
// run by hand on a machine without CUPS skips them, and so does a run
// without root, where no cups-pdf queue can exist.
#define EXIGE_CUPS()                                                                                                                       \
    do {                                                                                                                                   \
        if (geteuid() != 0)                                                                                                                \
            QSKIP("a CUPS-PDF queue needs root: the cups-pdf backend runs only as root");                                                  \
        if (!cups_ && falhaCups_.isEmpty())                                                                                                \
            QSKIP("CUPS is not installed");                                                                                                \
        if (!cups_)                                                                                                                        \
            QFAIL(qPrintable(falhaCups_));                                                                                                 \
    } while (false)

}   // namespace

class TstImpressao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void estilos_data();
    void estilos();
    void setentaLinhas();
    void faixaECopias_data();
    void faixaECopias();
    void arquivoInexistente();
    void portas();
    void driverUmaFolhaPorPagina_data();
    void driverUmaFolhaPorPagina();
    void driverNaFilaCups_data();
    void driverNaFilaCups();
    void brutoNaFilaCups();
    void caminhoDaImpressao_data();
    void caminhoDaImpressao();
    void filaComDriverPedeODriver();
    void paginasImpressas_data();
    void paginasImpressas();
    void ultimaImpressoraDaEstacao();
    void visorPerguntaPeloDriver();
    void controlesDoArquivo_data();
    void controlesDoArquivo();
    void csvParaPlanilha_data();
    void csvParaPlanilha();

private:
    // One directory for every test of the class; all report files are written into it.
    QTemporaryDir dir_;
    // Null when CUPS is absent or failed to start; EXIGE_CUPS checks it before any queue test uses
    // it.
    TestCups *cups_ = nullptr;
    // Holds the error thrown while starting the server: empty with a null cups_ means the queue
    // tests skip, non-empty means they fail.
    QString falhaCups_;
};

void TstImpressao::initTestCase()
{
    // First of all: libcups keeps the server of its first call.
    if (!TestCups::installed() && qEnvironmentVariableIsEmpty("VEXA_TEST_SERVERS"))
        return;
    try {
        cups_ = &TestCups::shared();
    } catch (const std::exception &e) {
        falhaCups_ = QString::fromUtf8(e.what());
    }
}

void TstImpressao::estilos_data()
{
    QTest::addColumn<QString>("estilo");
    QTest::addColumn<QByteArray>("linha");
    // For N and S the first line has the style's code before it and a code shared by both rows
    // after it; E adds nothing.
    QTest::newRow("normal") << "N" << QByteArray("\x1b\x12L1\x1b\x12\r\n");
    QTest::newRow("condensado") << "S" << QByteArray("\x1b\x0fL1\x1b\x12\r\n");
    QTest::newRow("simples") << "E" << QByteArray("L1\r\n");
}

void TstImpressao::estilos()
{
    QFETCH(QString, estilo);
    QFETCH(QByteArray, linha);
    // A 3-line file prints two lines.
    const QByteArray saida = bruto(relatorio(dir_, 3), estilo);
    QVERIFY(saida.startsWith(linha));
    // Each copy ends with a form feed on a line of its own.
    QVERIFY(saida.endsWith("\x0c\r\n"));
    QCOMPARE(saida.count("\r\n"), 3);   // two lines and the form feed
}

void TstImpressao::setentaLinhas()
{
    const QByteArray saida = bruto(relatorio(dir_, 70), "E");
    const QList<QByteArray> linhas = saida.split('\n');
    // 69 lines (the 70th, the closing blank, is not printed), one form feed.
    QCOMPARE(saida.count("\r\n"), 70);
    // L66 is the last line of a 66-line page and L69 sits three lines later with nothing in
    // between, so pages are not separated by form feeds.
    QCOMPARE(linhas[65], QByteArray("L66\r"));
    QCOMPARE(linhas[68], QByteArray("L69\r"));
    // The only form feed comes after the last line.
    QCOMPARE(linhas[69], QByteArray("\x0c\r"));
    QCOMPARE(saida.count('\x0c'), 1);
}

void TstImpressao::faixaECopias_data()
{
    QTest::addColumn<int>("copias");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("ate");
    QTest::addColumn<QByteArray>("primeira");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("avancos");
    // Three pages: 66 + 66 + 2 printed lines.
    QTest::newRow("segunda pagina") << 1 << 2 << 2 << QByteArray("L67") << 66 << 0;
    // Only a range that reaches the last page ends with a form feed: page 2 alone has none, pages
    // 2 to 3 have one.
    QTest::newRow("paginas 2 a 3") << 1 << 2 << 3 << QByteArray("L67") << 68 << 1;
    // Two copies of everything: 2 × 134 lines, with a form feed after each copy.
    QTest::newRow("duas copias") << 2 << 0 << 0 << QByteArray("L1") << 2 * 134 << 2;
    // Page 3 starts at L133 and holds L133 and L134, so two copies give 4 lines.
    QTest::newRow("duas copias da terceira") << 2 << 3 << 3 << QByteArray("L133") << 4 << 2;
}

void TstImpressao::faixaECopias()
{
    QFETCH(int, copias);
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(QByteArray, primeira);
    QFETCH(int, linhas);
    QFETCH(int, avancos);
    // The 135 file lines print as 134: 66 + 66 + 2.
    const QByteArray saida = bruto(relatorio(dir_, 135), "E", copias, de, ate);
    QVERIFY(saida.startsWith(primeira + "\r\n"));
    QCOMPARE(saida.count('\x0c'), avancos);
    // Each form feed carries its own CRLF, so the form feeds are subtracted to count text lines.
    QCOMPARE(saida.count("\r\n") - avancos, linhas);
}

void TstImpressao::arquivoInexistente()
{
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QString erro;
    // A missing file fails, and the error names it.
    QVERIFY(!ImprimeTextoBruto(dir_.filePath("nada.wri"), OpcoesImpressao(), saida, &erro));
    QVERIFY(erro.contains("nada.wri"));
    // An unknown printer name fails before anything is written.
    QVERIFY(!ImprimeRelatorio(relatorio(dir_, 3), OpcoesImpressao(), "Impressora que nao existe", false, {}, &erro));
    QVERIFY(erro.contains("não existe"));
    // A mapped port whose target folder does not exist fails, and the error names the port.
    QVERIFY(!ImprimeRelatorio(relatorio(dir_, 3), OpcoesImpressao(), "LPT2", false, "LPT2=" + dir_.filePath("sem/pasta"), &erro));
    QVERIFY(erro.contains("LPT2"));
}

void TstImpressao::portas()
{
    // Without a mapping, LPTn maps to /dev/lp(n-1), so LPT3 gives /dev/lp2; PRN gets LPT1's
    // device.
    QCOMPARE(DispositivoDaPorta("LPT1"), QString("/dev/lp0"));
    QCOMPARE(DispositivoDaPorta("LPT3"), QString("/dev/lp2"));
    QCOMPARE(DispositivoDaPorta("PRN"), QString("/dev/lp0"));
    // The mapping string, with entries split by ';', overrides the default.
    QCOMPARE(DispositivoDaPorta("LPT2", "LPT1=/dev/usb/lp0; LPT2=/dev/usb/lp1"), QString("/dev/usb/lp1"));
    // A name that is not a port maps to nothing, so a file path cannot be used as a port.
    QCOMPARE(DispositivoDaPorta("/etc/passwd"), QString());
    // A port maps to its device, the output written raw.
    const QString destino = dir_.filePath("porta.prn");
    QString erro;
    // The jato flag is true, yet a port still gets the raw stream, which starts like the "normal"
    // row of estilos, as the caminhoDaImpressao rows expect.
    QVERIFY2(ImprimeRelatorio(relatorio(dir_, 3), OpcoesImpressao(), "LPT1", true, "LPT1=" + destino, &erro), qPrintable(erro));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("\x1b\x12L1"));
}

void TstImpressao::driverUmaFolhaPorPagina_data()
{
    QTest::addColumn<QString>("estilo");
    QTest::addColumn<int>("copias");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("ate");
    QTest::addColumn<int>("folhas");
    // The last row asks for pages 3 to 2, which the test puts in order as 2 to 3: two pages in two
    // copies make four sheets.
    QTest::newRow("condensado, tudo") << "S" << 1 << 0 << 0 << 3;
    QTest::newRow("normal, tudo") << "N" << 1 << 0 << 0 << 3;
    QTest::newRow("paginas 2 a 3, duas copias") << "S" << 2 << 3 << 2 << 4;
}

void TstImpressao::driverUmaFolhaPorPagina()
{
    QFETCH(QString, estilo);
    QFETCH(int, copias);
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(int, folhas);
    // The data tag in the file name keeps each row's PDF separate.
    const QString pdf = dir_.filePath(QStringLiteral("driver-%1.pdf").arg(QTest::currentDataTag()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    OpcoesImpressao o;
    o.Estilo = estilo;
    o.Copias = copias;
    // The range is passed in order, so the routine always gets PaginaInicial ≤ PaginaFinal.
    o.PaginaInicial = qMin(de, ate);
    o.PaginaFinal = qMax(de, ate);
    QString erro;
    QVERIFY2(ImprimeComDriver(relatorio(dir_, 135), o, printer, &erro), qPrintable(erro));
    // One sheet per report page per copy: the whole 135-line report gives 3.
    QCOMPARE(paginasPdf(pdf), folhas);
}

// The same report through a real CUPS queue: the driver's PDF goes through
// the server's filters to cups-pdf, one sheet per report page.
void TstImpressao::driverNaFilaCups_data() { driverUmaFolhaPorPagina_data(); }

void TstImpressao::driverNaFilaCups()
{
    EXIGE_CUPS();
    QFETCH(QString, estilo);
    QFETCH(int, copias);
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(int, folhas);
    // Earlier jobs must finish before clear, or their PDFs could appear after it and be counted
    // here.
    QVERIFY(cups_->waitIdle());
    cups_->clear();
    OpcoesImpressao o;
    o.Estilo = estilo;
    o.Copias = copias;
    o.PaginaInicial = qMin(de, ate);
    o.PaginaFinal = qMax(de, ate);
    QString erro;
    // true sends the report through the driver, the path a jato printer takes.
    QVERIFY2(ImprimeRelatorio(relatorio(dir_, 135), o, TestCups::queue(), true, {}, &erro), qPrintable(erro));
    QVERIFY(cups_->waitIdle());
    const QStringList pdfs = cups_->pdfs();
    // All copies and pages come back as one PDF from the single job.
    QCOMPARE(pdfs.size(), 1);
    // Counted with pdfinfo, which also reads compressed object streams.
    QCOMPARE(paginasPdfInfo(pdfs.first()), folhas);
}

// Raw text makes no sensible PDF: the queue takes the job and ends it.
void TstImpressao::brutoNaFilaCups()
{
    EXIGE_CUPS();
    QVERIFY(cups_->waitIdle());
    // The count before the job is kept because the server's ended-job count covers all earlier
    // tests.
    const int antes = cups_->endedJobs();
    QString erro;
    QVERIFY2(ImprimeRelatorio(relatorio(dir_, 135), OpcoesImpressao(), TestCups::queue(), false, {}, &erro), qPrintable(erro));
    QVERIFY(cups_->waitIdle());
    // waitIdle lets the job finish before one more ended job is expected.
    QCOMPARE(cups_->endedJobs(), antes + 1);
}

void TstImpressao::caminhoDaImpressao_data()
{
    QTest::addColumn<QString>("impressora");
    QTest::addColumn<bool>("jato");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<int>("caminho");
    // The expected path is stored as an int so QTest can carry it in a column.
    const int bruto = int(CaminhoImpressao::Bruto), driver = int(CaminhoImpressao::Driver),
              pergunta = int(CaminhoImpressao::PerguntaDriver);
    // A raw queue model, under either name, or an empty model prints raw.
    QTest::newRow("fila sem driver") << "Matricial" << false << "Local Raw Printer" << bruto;
    QTest::newRow("fila antiga sem driver") << "Matricial" << false << "Raw Queue" << bruto;
    QTest::newRow("modelo desconhecido") << "Matricial" << false << "" << bruto;
    // A driver model asks the operator, unless the printer is marked jato, in which case it goes
    // straight to the driver.
    QTest::newRow("fila PDF") << "VexaPDF" << false << "Generic CUPS-PDF Printer (w/ options)" << pergunta;
    QTest::newRow("laser") << "Escritorio" << false << "HP LaserJet 4250 Postscript (recommended)" << pergunta;
    // A model with "raw" only inside a word, as in "Drawing", is not taken as a raw queue.
    QTest::newRow("drawing no raw") << "Escritorio" << false << "Drawing Printer" << pergunta;
    QTest::newRow("jato de tinta") << "VexaPDF" << true << "Generic CUPS-PDF Printer (w/ options)" << driver;
    // Ports and "FILE:" print raw even when marked jato.
    QTest::newRow("porta") << "LPT1" << false << "" << bruto;
    QTest::newRow("porta marcada jato") << "PRN" << true << "" << bruto;
    QTest::newRow("arquivo") << "FILE: Imprimir em Arquivo" << true << "" << bruto;
}

void TstImpressao::caminhoDaImpressao()
{
    QFETCH(QString, impressora);
    QFETCH(bool, jato);
    QFETCH(QString, modelo);
    QFETCH(int, caminho);
    QCOMPARE(int(DecideCaminhoImpressao(impressora, jato, modelo)), caminho);
}

// The test queue has the cups-pdf driver: raw text would come out blank.
void TstImpressao::filaComDriverPedeODriver()
{
    EXIGE_CUPS();
    // The test queue must report a model to CUPS for the decision below to mean anything.
    const QString modelo = ModeloDaFila(TestCups::queue());
    QVERIFY2(!modelo.isEmpty(), "CUPS reports no model for the test queue");
    // Without jato, the test queue's model leads to asking for the driver.
    QCOMPARE(int(DecideCaminhoImpressao(TestCups::queue(), false, modelo)), int(CaminhoImpressao::PerguntaDriver));
    // An unknown queue gives an empty model, which the table above sends raw.
    QVERIFY(ModeloDaFila(QStringLiteral("FilaQueNaoExiste")).isEmpty());
}

void TstImpressao::paginasImpressas_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("copias");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("ate");
    QTest::addColumn<int>("paginas");
    // 67 file lines print 66, one full page; the closing blank adds no page.
    QTest::newRow("uma pagina cheia e a linha final") << 67 << 1 << 0 << 0 << 1;
    // 199 lines print 198, which makes three pages of 66.
    QTest::newRow("tres paginas") << 199 << 1 << 0 << 0 << 3;
    QTest::newRow("duas copias") << 199 << 2 << 0 << 0 << 6;
    QTest::newRow("faixa") << 199 << 1 << 2 << 3 << 2;
    // A range past the end stops at the last page: only page 3 exists, times two copies.
    QTest::newRow("faixa alem do fim") << 199 << 2 << 3 << 9 << 2;
    // A range wholly past a one-page report prints nothing.
    QTest::newRow("faixa fora") << 67 << 1 << 4 << 5 << 0;
}

void TstImpressao::paginasImpressas()
{
    QFETCH(int, linhas);
    QFETCH(int, copias);
    QFETCH(int, de);
    QFETCH(int, ate);
    QFETCH(int, paginas);
    OpcoesImpressao o;
    o.Copias = copias;
    o.PaginaInicial = de;
    o.PaginaFinal = ate;
    // Counts the pages a print would produce, copies included, without printing.
    QCOMPARE(PaginasImpressas(relatorio(dir_, linhas), o), paginas);
}

// The choice is kept beside the group's settings, which stay as they were.
void TstImpressao::ultimaImpressoraDaEstacao()
{
    QTemporaryDir instalacao;
    // Before anything is stored, not even the Config folder exists, and the result is empty.
    QCOMPARE(UltimaImpressora(instalacao.path()), QString());
    // The folder must exist before the settings file can be written.
    QDir(instalacao.path()).mkpath(QStringLiteral("Config"));
    QFile ini(installSettingsPath(instalacao.path()));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // A setting from another group, kept to check that it survives the saves.
    ini.write("[Suporte]\nContato=Fone 1234\n");
    ini.close();
    QString erro;
    QVERIFY2(GuardaUltimaImpressora(instalacao.path(), QStringLiteral("Sala 2"), &erro), qPrintable(erro));
    QCOMPARE(UltimaImpressora(instalacao.path()), QString("Sala 2"));
    // A second save replaces the first.
    QVERIFY2(GuardaUltimaImpressora(instalacao.path(), QStringLiteral("LPT1"), &erro), qPrintable(erro));
    QCOMPARE(UltimaImpressora(instalacao.path()), QString("LPT1"));
    QCOMPARE(InstallSettings::load(installSettingsPath(instalacao.path())).contatoSuporte, QString("Fone 1234"));
}

// Raw text to the PDF queue: asked, printed through the driver, told, and
// the queue is offered the next time.
void TstImpressao::visorPerguntaPeloDriver()
{
    EXIGE_CUPS();
    QVERIFY(cups_->waitIdle());
    cups_->clear();
    QTemporaryDir instalacao;
    // A TDMP of its own over a temporary installation, so the printer choice is saved there and
    // not in any shared setup.
    TDMP dmp(LeitorConfiguracao::Principal, instalacao.path());
    EstadoRelatorio &rel = dmp.Sessao.Relatorio;
    rel.ArquivoRelatorio = relatorio(dir_, 135);
    rel.PastaRelatorio = dir_.path();
    rel.NomeArquivoRelatorio = QFileInfo(rel.ArquivoRelatorio).fileName();
    // The window prints from these session fields: the file, its folder and name, and style N.
    rel.RelatorioSomenteLeitura = true;
    rel.EstiloRelatorio = QStringLiteral("N");
    TFormMostraRelatorios w(dmp);
    // Only the test queue is offered to the print dialog.
    w.Impressoras = [] { return QStringList{TestCups::queue()}; };
    w.show();
    ModalDriver driver;
    // The print dialog opens modal; the handler picks the test queue and confirms.
    driver.thenDialog([](QWidget *d) {
        auto *f = qobject_cast<TFormImprimir *>(d);
        QVERIFY(f);
        f->ComboImpressoras->setCurrentText(TestCups::queue());
        f->ButOK->click();
    });
    // Yes to the question about printing through the driver.
    driver.answer(QMessageBox::Yes);
    w.ButImprimirClick();
    // The question comes first, then the notice with the page count: 135 lines make 3 pages.
    QCOMPARE(driver.messages(), (QStringList{PerguntaImprimirPeloDriver(TestCups::queue()),
                                             QStringLiteral("Impressão enviada para %1: 3 páginas.").arg(TestCups::queue())}));
    QVERIFY(cups_->waitIdle());
    const QStringList pdfs = cups_->pdfs();
    QCOMPARE(pdfs.size(), 1);
    QCOMPARE(paginasPdfInfo(pdfs.first()), 3);

    // Next time the queue is proposed; No to the question prints nothing.
    QString proposta;
    // Only the recorded messages are cleared, not the CUPS output, so the first print's PDF still
    // counts below.
    driver.clear();
    driver.thenDialog([&proposta](QWidget *d) {
        auto *f = qobject_cast<TFormImprimir *>(d);
        QVERIFY(f);
        // The combo is read before anything is chosen, so it holds the printer the window
        // proposes.
        proposta = f->ComboImpressoras->currentText();
        f->ButOK->click();
    });
    driver.answer(QMessageBox::No);
    w.ButImprimirClick();
    QCOMPARE(proposta, TestCups::queue());
    QCOMPARE(driver.messages(), QStringList{PerguntaImprimirPeloDriver(TestCups::queue())});
    QVERIFY(cups_->waitIdle());
    // Still only the first print's PDF: answering No adds none.
    QCOMPARE(cups_->pdfs().size(), 1);
}

void TstImpressao::controlesDoArquivo_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QByteArray>("impressa");
    // An ESC becomes a space, and the byte after it stays as text.
    QTest::newRow("ESC command") << QByteArray("A\x1b@B") << QByteArray("A @B");
    // A form feed inside the file becomes a space, so only the routine's own form feed ends the
    // report.
    QTest::newRow("form feed") << QByteArray("\x0c"
                                             "C")
                               << QByteArray(" C");
    QTest::newRow("CR inside") << QByteArray("D\rE") << QByteArray("D E");
    // A style code in the file blanks both of its bytes: two spaces.
    QTest::newRow("condensed code") << QByteArray("\x1b\x0f"
                                                  "F")
                                    << QByteArray("  F");
    QTest::newRow("tab") << QByteArray("G\tH") << QByteArray("G H");
    // Bytes above 127 pass through unchanged.
    QTest::newRow("code page") << QByteArray("A\xc7\xda"
                                             "CAR")
                               << QByteArray("A\xc7\xda"
                                             "CAR");
}

// A report file holding control bytes (an older file, one edited by hand)
// still prints only the routine's own codes, and the driver path (PDF too)
// draws blanks.
void TstImpressao::controlesDoArquivo()
{
    QFETCH(QByteArray, linha);
    QFETCH(QByteArray, impressa);
    const QString caminho = dir_.filePath(QStringLiteral("controles.wri"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two copies of the line, then the closing blank line, which is not printed.
    f.write(linha + "\r\n" + linha + "\r\n \r\n");
    f.close();
    // Under S each line gets the routine's own style codes around the cleaned text.
    const QByteArray linhaImpressa = "\x1b\x0f" + impressa + "\x1b\x12\r\n";
    QCOMPARE(bruto(caminho, "S"), linhaImpressa + linhaImpressa + "\x0c\r\n");
    // Under E only the cleaned text is printed, followed by one form feed.
    QCOMPARE(bruto(caminho, "E"), impressa + "\r\n" + impressa + "\r\n\x0c\r\n");
}

void TstImpressao::csvParaPlanilha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("soTexto");
    QTest::addColumn<QString>("celula");
    // A cell starting with = or @ gets a leading apostrophe, so the spreadsheet keeps it as text.
    QTest::newRow("formula") << "=SOMA(A1)" << false << "'=SOMA(A1)";
    QTest::newRow("at") << "@x" << false << "'@x";
    // A ; or a quote makes the cell quoted, with inner quotes doubled.
    QTest::newRow("quotes") << "A;B \"C\"" << false << "\"A;B \"\"C\"\"\"";
    QTest::newRow("accents") << "AÇÚCAR" << false << "AÇÚCAR";
    // Line feeds, CRs, ESCs and tabs each become one space.
    QTest::newRow("line feed") << "ARROZ\nTIPO 1" << false << "ARROZ TIPO 1";
    QTest::newRow("CR and ESC") << "A\r\x1b"
                                   "B"
                                << false << "A  B";
    // The tab becomes a space first, so the cell no longer starts with = and gets no apostrophe.
    QTest::newRow("tab before formula") << "\t=1+1" << false << " =1+1";
    // 7,89E+12 otherwise: the leading tab keeps every digit as text.
    QTest::newRow("bar code") << "7891234567890" << true << "\t7891234567890";
    QTest::newRow("bar code with zeros") << "0000000000101" << true << "\t0000000000101";
    // An empty code stays empty, without the tab.
    QTest::newRow("no bar code") << "" << true << "";
    // The apostrophe rule still applies after the tab.
    QTest::newRow("bar code formula") << "=1+1" << true << "\t'=1+1";
    // The inner tab becomes a space before the leading tab is added.
    QTest::newRow("bar code with tab") << "\t789" << true << "\t 789";
}

void TstImpressao::csvParaPlanilha()
{
    QFETCH(QString, texto);
    QFETCH(bool, soTexto);
    QFETCH(QString, celula);
    QCOMPARE(CsvListagemFornecedores::celula(texto, soTexto), celula);
}

VEXA_TEST_MAIN(TstImpressao)
#include "tst_impressao.moc"
