/*
 * Tests the text report writer and the printer helpers. IniciaRelatorio makes a dated folder under
 * the session's temporary folder and opens a report file with a free name. GravaLinhaRelatorio
 * adds lines in an 8-bit code page and reports a page break every 63 lines,
 * CompletaPaginaRelatorio pads the page to 66 lines, and FinalizaRelatorio closes the file and
 * only then calls MostraRelatorio. init gives each test a fresh folder and session, and
 * linhasDoArquivo reads files back while checking every CR LF.
 */
#include "foundation/CodigoPagina.h"
#include "foundation/Impressora.h"
#include "foundation/Relatorio.h"
#include "foundation/SessionState.h"

#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {

// The file's lines, each of which must end with CR LF.
QStringList linhasDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<não abriu>")};
    const QByteArray bytes = f.readAll();
    // A missing final CR LF, or a line without one, yields a single marker line, so comparisons
    // fail with a readable reason.
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("<sem CR LF no fim>")};
    // Splitting on LF leaves an empty part after the last LF, and removeLast drops it.
    QList<QByteArray> partes = bytes.split('\n');
    partes.removeLast();
    QStringList linhas;
    for (const QByteArray &p : partes) {
        if (!p.endsWith('\r'))
            return {QStringLiteral("<linha sem CR LF>")};
        // Removes the CR and decodes from the code page, so lines compare as QStrings.
        linhas << DoCodigoPagina(p.chopped(1));
    }
    return linhas;
}

}   // namespace

class TstRelatorio : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dataSemZeros_data();
    void dataSemZeros();
    void pastaNomeEEstado();
    void mesmoNomeNoMesmoDia();
    void paginasDe66Linhas();
    void paginaExataDe63();
    void controlesViramBrancos_data();
    void controlesViramBrancos();
    void finalizaMostraArquivoFechado();
    void pastaQueNaoPodeSerCriada();
    void semImpressora();
    void avancaLinhaNovaFolha();

private:
    // Held by pointer so init can replace it, which deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> temp_;
    SessionState sessao_;
};

void TstRelatorio::init()
{
    // init runs before each test function, so every test starts with an empty folder and a session
    // whose DirTemporario points at it.
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    // Clears fields an earlier test changed, such as DirTemporario.
    sessao_ = SessionState();
    sessao_.Filial = QStringLiteral("0000");
    sessao_.DirTemporario = temp_->path();
}

void TstRelatorio::dataSemZeros_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("texto");
    // Day and month lose leading zeros, and the parts are joined by dashes.
    QTest::newRow("dia e mes de um digito") << QDate(2008, 3, 5) << "5-3-2008";
    QTest::newRow("dois digitos") << QDate(2026, 12, 14) << "14-12-2026";
}

void TstRelatorio::dataSemZeros()
{
    QFETCH(QDate, data);
    QFETCH(QString, texto);
    QCOMPARE(DataRelatorioDe(data), texto);
}

void TstRelatorio::pastaNomeEEstado()
{
    EstadoRelatorio rel;
    // Values left over from a previous report, so the checks below show that IniciaRelatorio
    // resets them.
    rel.DestinatariosEmail = QStringList{"antigo@exemplo.com"};
    rel.PaginaRelatorio = 9;
    rel.LinhaRelatorio = 12;
    QVERIFY2(IniciaRelatorio(rel, sessao_, "Listagem de Pedidos de Fornecedores", "Relatórios da Quorvane", "S", 2, true),
             qPrintable(rel.ErroRelatorio));

    const QString dia = DataRelatorioDe(QDate::currentDate());
    QCOMPARE(rel.DataRelatorio, dia);
    // The path is the temporary folder, then Filial plus the branch code, then the group name,
    // then the day.
    QCOMPARE(rel.PastaRelatorio, temp_->path() + "/Filial 0000/Relatórios da Quorvane/" + dia);
    QVERIFY(QDir(rel.PastaRelatorio).exists());
    QCOMPARE(rel.NomeArquivoRelatorio, QStringLiteral("Listagem de Pedidos de Fornecedores.wri"));
    QCOMPARE(rel.ArquivoRelatorio, rel.PastaRelatorio + "/Listagem de Pedidos de Fornecedores.wri");
    QVERIFY(QFile::exists(rel.ArquivoRelatorio));
    QVERIFY(rel.DestinatariosEmail.isEmpty());
    QCOMPARE(rel.PaginaRelatorio, 1);
    QCOMPARE(rel.LinhaRelatorio, 0);
    QCOMPARE(rel.EstiloRelatorio, QStringLiteral("S"));
    QCOMPARE(rel.GraficoRelatorio, 2);
    QVERIFY(rel.RelatorioSomenteLeitura);

    // One byte per letter in the 8-bit code page, and back the same.
    GravaLinhaRelatorio(rel, "Açúcar Cristal  ção €");
    QVERIFY(FinalizaRelatorio(rel));
    // After the content the file ends with one extra line holding a single blank.
    QCOMPARE(linhasDoArquivo(rel.ArquivoRelatorio), (QStringList{"Açúcar Cristal  ção €", " "}));
    QFile f(rel.ArquivoRelatorio);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each accented letter and the euro sign take one byte each (ç is E7, € is 80), and every line
    // ends in CR LF.
    QCOMPARE(f.readAll(), QByteArray("A\xe7\xfa"
                                     "car Cristal  \xe7\xe3o \x80\r\n \r\n"));
}

void TstRelatorio::mesmoNomeNoMesmoDia()
{
    QStringList nomes;
    QString pasta;
    for (int i = 0; i < 3; ++i) {
        EstadoRelatorio rel;
        QVERIFY2(IniciaRelatorio(rel, sessao_, "Pedidos", "Relatórios", "N", 0, false), qPrintable(rel.ErroRelatorio));
        GravaLinhaRelatorio(rel, QString::number(i));
        QVERIFY(FinalizaRelatorio(rel));
        nomes << rel.NomeArquivoRelatorio;
        if (i > 0)
            QCOMPARE(rel.PastaRelatorio, pasta);
        pasta = rel.PastaRelatorio;
    }
    // The first report keeps the plain name; later ones on the same day take _2 and _3 before the
    // extension.
    QCOMPARE(nomes, (QStringList{"Pedidos.wri", "Pedidos_2.wri", "Pedidos_3.wri"}));
    // Each report kept its own content.
    QCOMPARE(linhasDoArquivo(pasta + "/Pedidos.wri").first(), QStringLiteral("0"));
    QCOMPARE(linhasDoArquivo(pasta + "/Pedidos_3.wri").first(), QStringLiteral("2"));
}

void TstRelatorio::paginasDe66Linhas()
{
    EstadoRelatorio rel;
    QVERIFY(IniciaRelatorio(rel, sessao_, "Longo", "Relatórios", "N", 0, false));
    QList<int> quebras;
    for (int i = 1; i <= 130; ++i) {
        if (GravaLinhaRelatorio(rel, QStringLiteral("linha %1").arg(i)))
            quebras << i;
    }
    QCOMPARE(quebras, (QList<int>{63, 126}));
    QCOMPARE(rel.PaginaRelatorio, 3);
    QCOMPARE(rel.LinhaRelatorio, 4);

    CompletaPaginaRelatorio(rel);
    QCOMPARE(rel.PaginaRelatorio, 4);
    QCOMPARE(rel.LinhaRelatorio, 0);
    CompletaPaginaRelatorio(rel);   // an empty page stays empty
    QCOMPARE(rel.PaginaRelatorio, 4);
    QVERIFY(FinalizaRelatorio(rel));

    const QStringList linhas = linhasDoArquivo(rel.ArquivoRelatorio);
    // Three pages of 66 lines plus the closing blank line make 199.
    QCOMPARE(linhas.size(), 3 * 66 + 1);
    int escrita = 0;
    for (int pagina = 0; pagina < 3; ++pagina) {
        // Pages 1 and 2 hold 63 written lines and then 3 blanks; page 3 holds 4 written lines and
        // then 62 blanks.
        const int escritas = pagina < 2 ? 63 : 4;
        for (int l = 0; l < 66; ++l) {
            const QString esperado = l < escritas ? QStringLiteral("linha %1").arg(++escrita) : QStringLiteral(" ");
            QCOMPARE(linhas.at(pagina * 66 + l), esperado);
        }
    }
    QCOMPARE(linhas.last(), QStringLiteral(" "));
}

void TstRelatorio::paginaExataDe63()
{
    EstadoRelatorio rel;
    QVERIFY(IniciaRelatorio(rel, sessao_, "Exato", "Relatórios", "N", 0, false));
    for (int i = 0; i < 63; ++i)
        GravaLinhaRelatorio(rel, "x");
    // The 63rd line already broke the page, so completing the fresh, empty page adds nothing. 66
    // lines plus the closing blank make 67.
    CompletaPaginaRelatorio(rel);
    QVERIFY(FinalizaRelatorio(rel));
    QCOMPARE(rel.PaginaRelatorio, 2);
    QCOMPARE(linhasDoArquivo(rel.ArquivoRelatorio).size(), 67);
}

void TstRelatorio::controlesViramBrancos_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("gravada");
    QTest::newRow("line feed") << QStringLiteral("ARROZ\nTIPO 1") << QStringLiteral("ARROZ TIPO 1");
    // CR LF becomes two blanks, so the line keeps its width; the accents and the tilde are not
    // control characters and stay.
    QTest::newRow("CR LF") << QStringLiteral("A\r\nB") << QStringLiteral("A  B");
    QTest::newRow("ESC and form feed") << QStringLiteral("\x1b@\x0cX") << QStringLiteral(" @ X");
    QTest::newRow("tab and NUL") << QString(QStringLiteral("\tA") + QChar(0) + u'B') << QStringLiteral(" A B");
    QTest::newRow("unit separator") << QStringLiteral("A\x1f") << QStringLiteral("A ");
    QTest::newRow("accents stay") << QStringLiteral("AÇÚCAR ~") << QStringLiteral("AÇÚCAR ~");
}

// A control character of the data becomes a blank in place: the line keeps
// its width and the page its 66 lines.
void TstRelatorio::controlesViramBrancos()
{
    QFETCH(QString, linha);
    QFETCH(QString, gravada);
    EstadoRelatorio rel;
    QVERIFY(IniciaRelatorio(rel, sessao_, "Controles", "Relatórios", "N", 0, false));
    // 70 lines put 63 on page 1 (indices 0 to 62, blanks at 63 to 65) and 7 on page 2 (indices 66
    // to 72), with blanks from 73.
    for (int i = 0; i < 70; ++i)
        GravaLinhaRelatorio(rel, linha);
    CompletaPaginaRelatorio(rel);
    QVERIFY(FinalizaRelatorio(rel));
    const QStringList linhas = linhasDoArquivo(rel.ArquivoRelatorio);
    QCOMPARE(linhas.size(), 2 * 66 + 1);
    QCOMPARE(linhas.at(0), gravada);
    QCOMPARE(linhas.at(62), gravada);
    QCOMPARE(linhas.at(63), QStringLiteral(" "));
    QCOMPARE(linhas.at(66), gravada);
    QCOMPARE(linhas.at(72), gravada);
    QCOMPARE(linhas.at(73), QStringLiteral(" "));
    // The same rule holds on the encoded bytes that SemControles works on.
    QCOMPARE(SemControles(ParaCodigoPagina(linha)), ParaCodigoPagina(gravada));
}

// The viewer reads the finished file: it must be complete when shown.
void TstRelatorio::finalizaMostraArquivoFechado()
{
    EstadoRelatorio rel;
    int mostrado = 0;
    QStringList visto;
    rel.MostraRelatorio = [&] {
        ++mostrado;
        // The file is read at the moment it is shown, so a file still being written would give
        // fewer lines.
        visto = linhasDoArquivo(rel.ArquivoRelatorio);
    };
    QVERIFY(IniciaRelatorio(rel, sessao_, "Visto", "Relatórios", "N", 0, false));
    for (int i = 0; i < 10; ++i)
        GravaLinhaRelatorio(rel, "texto");
    CompletaPaginaRelatorio(rel);
    QVERIFY(FinalizaRelatorio(rel));
    QCOMPARE(mostrado, 1);
    // 66 lines of the completed page plus the closing blank.
    QCOMPARE(visto.size(), 67);
    // The file handle is released once finishing is done.
    QVERIFY(!rel.Arquivo);

    // Finishing a report that was never started shows nothing.
    EstadoRelatorio nenhum;
    nenhum.MostraRelatorio = [&] { ++mostrado; };
    // A state that was never started fails with a reason and never calls the viewer.
    QVERIFY(!FinalizaRelatorio(nenhum));
    QVERIFY(!nenhum.ErroRelatorio.isEmpty());
    QCOMPARE(mostrado, 1);
}

void TstRelatorio::pastaQueNaoPodeSerCriada()
{
    // DirTemporario missing: nothing is created on the way.
    EstadoRelatorio rel;
    // DirTemporario points at a folder that does not exist; IniciaRelatorio must fail without
    // creating it.
    sessao_.DirTemporario = temp_->path() + "/naoexiste";
    QVERIFY(!IniciaRelatorio(rel, sessao_, "R", "Relatórios", "N", 0, false));
    QVERIFY(!rel.ErroRelatorio.isEmpty());
    QVERIFY(!QDir(sessao_.DirTemporario).exists());

    // A file where the Filial folder should be.
    sessao_.DirTemporario = temp_->path();
    // A plain file takes the branch folder's name, so that folder cannot be created.
    QFile bloqueio(temp_->path() + "/Filial 0000");
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    int mostrado = 0;
    rel.MostraRelatorio = [&] { ++mostrado; };
    QVERIFY(!IniciaRelatorio(rel, sessao_, "R", "Relatórios", "N", 0, false));
    QVERIFY(rel.ErroRelatorio.contains("Filial 0000"));
    // A listing that writes anyway must not end as a success.
    GravaLinhaRelatorio(rel, "perdida");
    // The state still holds the failed start, so finishing fails and mostrado stays 0.
    QVERIFY(!FinalizaRelatorio(rel));
    QCOMPARE(mostrado, 0);

    // The next free name cannot be created (a link to nowhere holds it).
    QVERIFY(bloqueio.remove());
    // With the blocking file removed, this first report takes R.wri.
    QVERIFY(IniciaRelatorio(rel, sessao_, "R", "Relatórios", "N", 0, false));
    QVERIFY(FinalizaRelatorio(rel));
    // A symbolic link to a missing target occupies R_2.wri, the next free name, so the next start
    // cannot create it and its error names the file.
    QVERIFY(QFile::link(temp_->path() + "/nada/alvo", rel.PastaRelatorio + "/R_2.wri"));
    QVERIFY(!IniciaRelatorio(rel, sessao_, "R", "Relatórios", "N", 0, false));
    QVERIFY(rel.ErroRelatorio.contains("R_2.wri"));
}

void TstRelatorio::semImpressora()
{
    // The fallback text only appears on a machine without printers, so the test is skipped
    // elsewhere.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has printers installed");
    QCOMPARE(NomeImpressoraPadrao(), QStringLiteral("Nenhuma impressora Padrão foi Detectada!"));
    // Neither an unknown name nor an empty one can become the default, and the fallback text
    // stays.
    QVERIFY(!DefineImpressoraPadrao("Impressora Inexistente"));
    QVERIFY(!DefineImpressoraPadrao(""));
    QCOMPARE(NomeImpressoraPadrao(), QStringLiteral("Nenhuma impressora Padrão foi Detectada!"));
}

void TstRelatorio::avancaLinhaNovaFolha()
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = temp_->filePath("folhas.pdf");
    impressora.setOutputFileName(pdf);
    QPainter painter;
    QVERIFY(painter.begin(&impressora));
    painter.setFont(QFont("Courier New", 10));
    // The line height comes from the painter's current font, here 10-point Courier New at high
    // resolution.
    const int h = AlturaLinhaImpressora(painter);
    QVERIFY(h > 0);

    EstadoRelatorio rel;
    rel.PaginaRelatorio = 1;
    rel.LinhaRelatorio = 30;
    PosicaoImpressora pos{h, h, 3 * h};   // room for lines at h, 2h and 3h
    // The first two advances move Y to 2h and then 3h on the same sheet and return false.
    QVERIFY(!AvancaLinhaImpressora(pos, painter, impressora, rel));
    QVERIFY(!AvancaLinhaImpressora(pos, painter, impressora, rel));
    QCOMPARE(pos.Y, 3 * h);
    // Another line would pass 3h, so a new sheet starts: the call returns true, Y goes back to h,
    // the page count rises and the line count resets.
    QVERIFY(AvancaLinhaImpressora(pos, painter, impressora, rel));
    QCOMPARE(pos.Y, h);
    QCOMPARE(rel.PaginaRelatorio, 2);
    QCOMPARE(rel.LinhaRelatorio, 0);
    QVERIFY(painter.end());

    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    // Counts page objects in the PDF. Requiring a newline, a CR or a blank after /Type /Page
    // leaves out the /Pages node, so a count of exactly two shows that one new sheet was started.
    QCOMPARE(conteudo.count("/Type /Page\n") + conteudo.count("/Type /Page\r") + conteudo.count("/Type /Page "), 2);
}

VEXA_TEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
