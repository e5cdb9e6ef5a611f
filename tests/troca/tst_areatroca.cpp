// The exchange module against real servers: names and listings, the time
// page, the exchange file format (byte for byte the server's own), the
// loader, and the FTP session.
#include "masterdata/AguardaFuturo.h"
#include "tests/support/CaminhosTeste.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"
#include "troca/TravaInstalacao.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpSession.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Returns a file's bytes, or the marker text when it cannot be opened. An unreadable file then
// fails a comparison with empty expected content instead of passing it.
QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não abriu>");
}

// Truncate matters where one path is written twice, as in carga, so a shorter second content keeps
// no tail of the first. A failing QVERIFY here returns only from this helper; the test is marked
// failed, but its caller goes on.
void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

}   // namespace

// A QtTest object: each private slot is one test. A slot ending in _data fills rows, and QtTest
// runs the slot of the same name once for each row.
class TstAreaTroca : public QObject {
    Q_OBJECT
private slots:
    void extraiNomeArquivo_data();
    void extraiNomeArquivo();
    void mascaras_data();
    void mascaras();
    void nomes();
    void paginaHora_data();
    void paginaHora();
    void leHoraServidor();
    void horaServidorCalada();
    void localDaTrava();
    void exportacaoIgualAoServidor();
    void carga();
    void leitorLinhas_data();
    void leitorLinhas();
    void exameArquivo();
    void ftp();
    void ftpFalhas();
    void ftpSeguranca_data();
    void ftpSeguranca();
    void ftpBytesETamanho();
    void ftpPastaDaRaiz();
    void ftpRenomeiaSobreExistente();
    void nomesTemporarios();
    void textoFalha_data();
    void textoFalha();
    void listagem();
};

// The name is what follows a listing line's fixed fields. In a Unix line that is after the date
// and time or year. In a DOS line it is after the size or <DIR>. A bare name is returned as it is.
void TstAreaTroca::extraiNomeArquivo_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("nome");
    QTest::newRow("bare") << "P001061215007.0000"
                          << "P001061215007.0000";
    QTest::newRow("unix") << "-rw-r--r--   1 ftp      ftp          1234 Dec 15 10:00 P001061215007.0000"
                          << "P001061215007.0000";
    QTest::newRow("unix year") << "-rw-r--r-- 1 owner group 99 Jan  5  2007 Conf0010000153.0012"
                               << "Conf0010000153.0012";
    QTest::newRow("dos size") << "12-15-06  10:00AM                 1234 M001061215009.0000"
                              << "M001061215009.0000";
    QTest::newRow("dos dir") << "12-15-06  10:00AM       <DIR>          QVpasta.zip"
                             << "QVpasta.zip";
}

void TstAreaTroca::extraiNomeArquivo()
{
    QFETCH(QString, linha);
    QFETCH(QString, nome);
    QCOMPARE(ExtraiNomeArquivo(linha), nome);
}

// The rows show that a mask's "*" stands for the digit form of each kind, not for any text.
// "P001*.0000" takes "P001061215007.0000", with nine digits between prefix and suffix. It refuses
// eight digits ("short"), letters, quotes, slashes and blanks. A ".sig" name passes only a mask
// that ends in ".sig" itself, and only once.
void TstAreaTroca::mascaras_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("offer all") << "P001061215007.0000"
                               << "P001*.0000" << true;
    QTest::newRow("offer other store") << "P001061215007.0012"
                                       << "P001*.0000" << false;
    QTest::newRow("offer own store") << "P001061215007.0012"
                                     << "P001*.0012" << true;
    QTest::newRow("observations") << "M001061215009.0000"
                                  << "M001*.0000" << true;
    QTest::newRow("confirmation") << "Conf0010000153.0012"
                                  << "Conf001*.*" << true;
    QTest::newRow("update") << "QVQuorvane_1.2-b.zip"
                            << "QV*.zip" << true;
    QTest::newRow("quote") << "P001061215'07.0000"
                           << "P001*.0000" << false;
    QTest::newRow("path") << "P001/../../etc.0000"
                          << "P001*.0000" << false;
    QTest::newRow("short") << "P00106121500.0000"
                           << "P001*.0000" << false;
    QTest::newRow("letters") << "P001O6121500A.0000"
                             << "P001*.0000" << false;
    QTest::newRow("sql") << "Conf001x' OR 1=1 --.0012"
                         << "Conf001*.*" << false;
    QTest::newRow("blank") << "Conf0010000153.0012 x"
                           << "Conf001*.*" << false;
    QTest::newRow("zip path") << "QV../../x.zip"
                              << "QV*.zip" << false;
    QTest::newRow("zip blank") << "QV a.zip"
                               << "QV*.zip" << false;
    QTest::newRow("temporary put") << "TMP123-P001061215007.0000"
                                   << "P001*.0000" << false;
    QTest::newRow("sealed") << "Sel0010000153.0012"
                            << "Sel001*.*" << true;
    QTest::newRow("sealed short") << "Sel001000153.0012"
                                  << "Sel001*.*" << false;
    QTest::newRow("sealed as plain") << "Sel0010000153.0012"
                                     << "Conf001*.*" << false;
    QTest::newRow("offer signature") << "P001061215007.0000.sig"
                                     << "P001*.0000.sig" << true;
    QTest::newRow("offer signature, offer mask") << "P001061215007.0000.sig"
                                                 << "P001*.0000" << false;
    QTest::newRow("signature of no exchange name") << "P001xx.0000.sig"
                                                   << "P001*.0000.sig" << false;
    QTest::newRow("signature twice") << "Sel0010000153.0012.sig.sig"
                                     << "Sel001*.*.sig" << false;
}

void TstAreaTroca::mascaras()
{
    QFETCH(QString, nome);
    QFETCH(QString, mascara);
    QFETCH(bool, aceito);
    QCOMPARE(NomeCasaMascara(nome, mascara), aceito);
}

// A name is prefix, yymmdd, a three-digit sequence, a dot and a four-digit store. (P001,
// 2007-01-05, 7, 0) gives P001 070105 007 .0000. A confirmation is Conf001, a seven-digit number
// and the store. The sequence stays in 1..999: 999 and 0 both advance to 1, and 998 advances to
// 999.
void TstAreaTroca::nomes()
{
    QCOMPARE(NomeArquivoTroca(QStringLiteral("P001"), QDate(2007, 1, 5), 7, 0), QStringLiteral("P001070105007.0000"));
    QCOMPARE(NomeArquivoTroca(QStringLiteral("M001"), QDate(2006, 12, 15), 999, 12), QStringLiteral("M001061215999.0012"));
    QCOMPARE(NomeConfirmacao(153, 12), QStringLiteral("Conf0010000153.0012"));
    QCOMPARE(AvancaSequencia(999), 1);
    QCOMPARE(AvancaSequencia(0), 1);
    QCOMPARE(AvancaSequencia(998), 999);
}

// Both markers are searched anywhere in the page, in either order. A flag S or s takes one hour
// off and may cross midnight: 01/01/07 00:30:00S gives 31/12/06 23:30:00. The year must have
// exactly two digits. An impossible date or time, or a page cut short, gives no value.
void TstAreaTroca::paginaHora_data()
{
    QTest::addColumn<QByteArray>("pagina");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QTime>("hora");
    QTest::newRow("plain") << QByteArray("<p>***Data:15/12/06***Hora:17:00:00N***") << QDate(2006, 12, 15) << QTime(17, 0, 0);
    QTest::newRow("blank flag") << QByteArray("***Data:15/12/06 ***Hora:17:00:00 ") << QDate(2006, 12, 15) << QTime(17, 0, 0);
    QTest::newRow("no flag") << QByteArray("***Data:15/12/06***Hora:17:00:00") << QDate(2006, 12, 15) << QTime(17, 0, 0);
    QTest::newRow("daylight saving") << QByteArray("***Data:15/12/06***Hora:15:00:00S") << QDate(2006, 12, 15) << QTime(14, 0, 0);
    QTest::newRow("lower s") << QByteArray("***Data:15/12/06***Hora:15:00:00s") << QDate(2006, 12, 15) << QTime(14, 0, 0);
    QTest::newRow("S across midnight") << QByteArray("***Data:01/01/07***Hora:00:30:00S") << QDate(2006, 12, 31) << QTime(23, 30, 0);
    QTest::newRow("no markers") << QByteArray("<html>erro</html>") << QDate() << QTime();
    QTest::newRow("bad date") << QByteArray("***Data:32/13/06***Hora:10:00:00N") << QDate() << QTime();
    QTest::newRow("bad time") << QByteArray("***Data:15/12/06***Hora:25:00:00N") << QDate() << QTime();
    QTest::newRow("cut page") << QByteArray("***Data:15/12/06***Hora:10:0") << QDate() << QTime();
    QTest::newRow("four-digit year") << QByteArray("***Data:15/12/2026***Hora:17:00:00N") << QDate() << QTime();
    QTest::newRow("four-digit past year") << QByteArray("***Data:15/12/2006***Hora:17:00:00N") << QDate() << QTime();
    QTest::newRow("three-digit year") << QByteArray("***Data:15/12/202***Hora:17:00:00N") << QDate() << QTime();
    QTest::newRow("one-digit year") << QByteArray("***Data:15/12/6***Hora:17:00:00N") << QDate() << QTime();
    QTest::newRow("date at the end") << QByteArray("***Hora:17:00:00N***Data:15/12/06") << QDate(2006, 12, 15) << QTime(17, 0, 0);
}

// A row expects a value exactly when its expected date is valid. The rows with an empty QDate
// expect no result at all.
void TstAreaTroca::paginaHora()
{
    QFETCH(QByteArray, pagina);
    QFETCH(QDate, data);
    QFETCH(QTime, hora);
    const std::optional<HoraServidor> lida = InterpretaPaginaHora(pagina);
    QCOMPARE(lida.has_value(), data.isValid());
    if (lida) {
        QCOMPARE(lida->data, data);
        QCOMPARE(lida->hora, hora);
    }
}

// The fixed page subtracts an hour across a leap day: 01/03/08 00:15:00S gives 29/02/08 23:15:00,
// because 2008 has a 29 February.
void TstAreaTroca::leHoraServidor()
{
    TestTimePage &pagina = TestTimePage::shared();
    QString erro;
    std::optional<HoraServidor> lida = LeHoraServidor(pagina.url(QStringLiteral("01/03/08"), QStringLiteral("00:15:00S")), &erro);
    QVERIFY2(lida, qPrintable(erro));
    QCOMPARE(lida->dataTexto(), QStringLiteral("29/02/08"));
    QCOMPARE(lida->horaTexto(), QStringLiteral("23:15:00"));
    // The page of the moment, as the program reads it at any time.
    lida = LeHoraServidor(pagina.url(), &erro);
    QVERIFY2(lida, qPrintable(erro));
    // The page and this check read the clock at different moments, possibly on either side of
    // midnight, so one day of difference is allowed.
    QVERIFY(qAbs(lida->data.daysTo(QDate::currentDate())) <= 1);

    // A page without the markers must fail, and the error text must name the URL it read.
    QVERIFY(!LeHoraServidor(pagina.urlWithoutMarkers(), &erro));
    QVERIFY2(erro.contains(QStringLiteral("hora oficial em formato inesperado")), qPrintable(erro));
    QVERIFY(erro.contains(pagina.urlWithoutMarkers()));
    erro.clear();
    // An address where the test expects no server: a connection failure, whose text names the
    // page.
    QVERIFY(!LeHoraServidor(QStringLiteral("http://127.0.0.1:1/"), &erro));
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível consultar a hora oficial na página http://127.0.0.1:1/")), qPrintable(erro));
}

// A page that accepts and never answers: the reader ends by its limit while
// the caller's events go on, and a wait can be cancelled at once.
void TstAreaTroca::horaServidorCalada()
{
    // Listens but never reads or replies, so an HTTP request sent here gets no answer.
    QTcpServer calada;
    QVERIFY(calada.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(calada.serverPort());
    QElapsedTimer relogio;
    relogio.start();
    // The limit given here is one second. The timings below check it: the call returns at once,
    // and the result only arrives once at least 900 ms have passed.
    const QFuture<RespostaHora> leitura = LeHoraServidorAssincrono(url, LimitesHoraServidor(1));
    QVERIFY(relogio.elapsed() < 200);
    bool disparou = false;
    // The timer fires only if events are processed while the read waits. QTRY_VERIFY processes
    // events between its checks.
    QTimer::singleShot(50, [&] { disparou = true; });
    QTRY_VERIFY_WITH_TIMEOUT(leitura.isFinished(), 4000);
    QVERIFY(disparou);
    QVERIFY(relogio.elapsed() >= 900);
    QVERIFY(!leitura.result().hora);
    QVERIFY2(leitura.result().erro.startsWith(QStringLiteral("Não foi possível consultar a hora oficial na página ") + url),
             qPrintable(leitura.result().erro));

    // The same wait behind a window: "Cancelar" in its box ends it.
    QWidget janela;
    janela.show();
    relogio.restart();
    // Half a second in, the timer clicks the first push button of the wait box named
    // "CaixaAguarde", if the box is showing. With a three-second limit, an end before 2000 ms can
    // only come from the click.
    QTimer::singleShot(500, &janela, [&janela] {
        if (auto *caixa = janela.findChild<QProgressDialog *>(QStringLiteral("CaixaAguarde")); caixa && caixa->isVisible())
            caixa->findChild<QPushButton *>()->click();
    });
    const QFuture<RespostaHora> outra = LeHoraServidorAssincrono(url, LimitesHoraServidor(3));
    // AguardaFuturo returns false when the wait is cancelled, and the future itself is left
    // cancelled.
    QVERIFY(!AguardaFuturo(&janela, outra));
    QVERIFY(relogio.elapsed() < 2000);
    QVERIFY(outra.isCanceled());

    // A page that answers: no box, the hour.
    const QFuture<RespostaHora> pronta =
        LeHoraServidorAssincrono(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N")));
    // With a quick answer AguardaFuturo returns true. The two-digit year 26 is read as 2026.
    QVERIFY(AguardaFuturo(&janela, pronta));
    QVERIFY2(pronta.result().hora, qPrintable(pronta.result().erro));
    QCOMPARE(pronta.result().hora->data, QDate(2026, 12, 15));
}

// "Em andamento" followed by where, as the holder of the lock is named.
void TstAreaTroca::localDaTrava()
{
    // The two rows show how the place is derived from the holder's name. "a estação X" becomes "na
    // estação X". "outra estação" gets "em" put in front.
    QCOMPARE(LocalDaTrava(QStringLiteral("a estação CAIXA 2")), QStringLiteral("na estação CAIXA 2"));
    QCOMPARE(LocalDaTrava(QStringLiteral("outra estação")), QStringLiteral("em outra estação"));
}

// Writes the same bound SELECT twice: once with the server's own INTO OUTFILE, once with
// ExportaArquivoTroca. The two files must then be equal byte for byte.
void TstAreaTroca::exportacaoIgualAoServidor()
{
    TestInstallation inst;
    auto dmp = inst.dataModule();
    platform::Connection &c = dmp->ZeosConnection;
    c.run("CREATE TABLE amostra (N INT, D DATE, T TIME, V DOUBLE, X VARCHAR(60), M TEXT, C CHAR(1))");
    // Each row tries one escape case: tab, LF, CR LF, NULL in every column, zero date and time, a
    // float sum, backslashes, a literal \N, accented text, a NUL byte, quotes and a negative TIME.
    c.run("INSERT INTO amostra VALUES "
          "(1, '2026-12-20', '18:00:00', 10.5, 'tab\\there', 'line\\nbreak\\r\\nwindows', 'S'),"
          "(2, NULL, NULL, NULL, NULL, NULL, NULL),"
          "(3, '0000-00-00', '00:00:00', 0.1 + 0.2, 'back\\\\slash \\\\N', 'ação é ÇÃO ü', ''),"
          "(4, '1999-01-01', '23:59:59', 123456789.123456789, '', 'nul\\0byte', 'N'),"
          "(-5, '2000-02-29', '-01:00:00', 1e-7, 'quote \\' and \"', 'end\\\\', 'x')");
    // The statements of a distribution bind the moment of sending and the
    // deadline as real dates.
    const QString select =
        QStringLiteral("Select N, D, T, V, X, M, C, :DtEnvio As DTENVIO, :HrEnvio As HRENVIO, 0 As QUANTIDADE, \"N\" As EMAIL "
                       "from amostra Order By N");
    // boundSql gives the text with the parameters already in place, so both writers run identical
    // SQL.
    platform::Query q(c);
    q.setSql(select);
    q.param(QStringLiteral("DtEnvio")).setDate(QDate(2026, 12, 15));
    q.param(QStringLiteral("HrEnvio")).setText(QStringLiteral("17:00:00"));
    const QByteArray bound = q.boundSql();

    // INTO OUTFILE writes on the server's side, so the path is put in the server's data folder,
    // under this database's directory, where this process can read it. Any file from an earlier
    // run is removed first, since INTO OUTFILE refuses to overwrite.
    const QString doServidor = QDir(TestMariaDb::shared().dataDir()).filePath(inst.database() + "/servidor.txt");
    QFile::remove(doServidor);
    // The clause is inserted just before FROM, and the path is escaped as an SQL string literal.
    c.run(QByteArray(bound).replace(" from amostra", " Into OutFile '" + c.escape(doServidor.toUtf8()) + "' from amostra"));

    QTemporaryDir pasta;
    const QString nosso = pasta.filePath(QStringLiteral("Pedidos.0000"));
    // The result holds the number of rows written: five.
    QCOMPARE(*ExportaArquivoTroca(c, bound, nosso), 5);
    QCOMPARE(conteudo(nosso), conteudo(doServidor));
    // Removed so a later run's INTO OUTFILE finds no file in its way.
    QFile::remove(doServidor);

    // A folder that cannot take the file: a clear failure, no file left.
    const ResultadoTroca<qint64> semPasta = ExportaArquivoTroca(c, bound, QStringLiteral("/proc/nao/existe/Pedidos.0000"));
    QVERIFY(!semPasta);
    QCOMPARE(semPasta.falha().tipo, FalhaTroca::Tipo::Gravacao);
    QVERIFY(semPasta.falha().mensagem.contains(QStringLiteral("/proc/nao/existe")));
}

// semCr says whether a CR before a line's LF is dropped, an escaped CR LF included. The rows show
// that a backslash before a tab or LF keeps it inside the field. A CR not followed by LF stays in
// the data, and a last line without a line feed is still read.
void TstAreaTroca::leitorLinhas_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("semCr");
    QTest::addColumn<QList<QByteArray>>("esperadas");   // fields joined by '|'
    QTest::newRow("escapes") << QByteArray("1\ta\\\tb\\\nc\n2\t\\N\n") << false << QList<QByteArray>{"1|a\\\tb\\\nc", "2|\\N"};
    QTest::newRow("sem a última quebra") << QByteArray("1\ta\n2\tb") << false << QList<QByteArray>{"1|a", "2|b"};
    QTest::newRow("CR LF") << QByteArray("1\ta\\\r\nb\r\n2\tc\r\n") << true << QList<QByteArray>{"1|a\\\nb", "2|c"};
    QTest::newRow("CR sozinho fica") << QByteArray("1\ta\rb\r\n") << true << QList<QByteArray>{"1|a\rb"};
    // Lines that cross the reader's blocks, a CR LF split between two.
    QByteArray longa;
    QList<QByteArray> longas;
    // Three thousand lines whose lengths vary with i % 97, so the line ends fall at many different
    // offsets of the reader's blocks.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray campo = QByteArray::number(i) + QByteArray(i % 97, 'x');
        longa += campo + "\t" + campo + "\r\n";
        longas << campo + "|" + campo;
    }
    QTest::newRow("blocos") << longa << true << longas;
}

void TstAreaTroca::leitorLinhas()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, semCr);
    QFETCH(QList<QByteArray>, esperadas);
    QBuffer buffer(&conteudo);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LeitorLinhasTroca leitor(buffer, semCr);
    QList<QByteArray> lidas;
    // Joining the fields with a tab must give back the raw line. Fields are split only at
    // unescaped tabs, and bruta holds the line without its terminator.
    for (LinhaTroca l; leitor.proxima(l);) {
        lidas << l.campos.join('|');
        QCOMPARE(l.campos.join('\t'), l.bruta);
    }
    QVERIFY(!leitor.erro());
    QCOMPARE(lidas, esperadas);
    QCOMPARE(leitor.lidas(), esperadas.size());
    // The whole-buffer reader is compared only on rows without CR, and only by the number of
    // lines.
    if (!semCr)
        QCOMPARE(LeLinhasTroca(conteudo).size(), esperadas.size());
}

// Size, hash, the last line feed and CR LF in one pass; the copy without CR.
void TstAreaTroca::exameArquivo()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("x"));
    // 40000 lines of five bytes: 200000 bytes, all ending in CR LF.
    const QByteArray crlf = QByteArray("1\ta\r\n").repeated(40000);
    grava(caminho, crlf);
    ExameArquivoTroca e = ExaminaArquivoTroca(caminho);
    // crlf holds when every line feed has a CR before it; completo holds when the file ends in a
    // line feed. The second file breaks both: one bare LF, and a last line "3" with no terminator.
    QVERIFY(e.lido && e.crlf && e.completo);
    QCOMPARE(e.tamanho, crlf.size());
    QCOMPARE(e.hash, QString::fromLatin1(QCryptographicHash::hash(crlf, QCryptographicHash::Sha256).toHex()));
    const QString copia = dir.filePath(QStringLiteral("y"));
    // Passing true drops each CR before LF in the copy, leaving 40000 lines of "1\ta\n".
    QVERIFY(CopiaLinhasTroca(caminho, true, copia));
    QFile f(copia);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("1\ta\n").repeated(40000));

    grava(caminho, "1\ta\r\n2\tb\n3");   // one plain line feed: not CR LF
    e = ExaminaArquivoTroca(caminho);
    QVERIFY(e.lido && !e.crlf && !e.completo);
    // A missing file is reported as not read, not as an empty one.
    QVERIFY(!ExaminaArquivoTroca(dir.filePath(QStringLiteral("nenhum"))).lido);
}

void TstAreaTroca::carga()
{
    TestInstallation inst;
    auto dmp = inst.dataModule();
    platform::Connection &c = dmp->ZeosConnection;
    c.run("CREATE TABLE origem (N INT, D DATE, X VARCHAR(10), M TEXT) ENGINE=InnoDB");
    c.run("CREATE TABLE destino LIKE origem");
    c.run("INSERT INTO origem VALUES (1, '2026-12-20', 'ação', 'a\\tb\\nc\\\\'), (2, NULL, NULL, NULL)");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("P001261215001.0000"));
    // Exports the two rows to a file with an exchange name, to be loaded into the table of the
    // same shape.
    QVERIFY(ExportaArquivoTroca(c, "SELECT * FROM origem ORDER BY N", arquivo));

    // Loaded and logged together: the log joins the load's unit of work.
    {
        // The load and the record of receipt commit together, or neither does.
        platform::Transaction unidade(c);
        QCOMPARE(*CarregaArquivoTroca(c, arquivo, QStringLiteral("destino")), 2);
        RegistraRecebido(*dmp, QStringLiteral("P001261215001.0000"), QDate(2026, 12, 15));
        unidade.commit();
    }
    QVERIFY(JaRecebido(*dmp, QStringLiteral("P001261215001.0000")));
    // <=> is null-safe equality, so row 2 with its NULLs matches too. A count of 2 means both rows
    // came through unchanged.
    auto iguais = c.run("SELECT COUNT(*) FROM origem o JOIN destino d ON d.N <=> o.N AND d.D <=> o.D AND "
                        "d.X <=> o.X AND d.M <=> o.M");
    QCOMPARE(iguais.rows->rows[0][0].value(), QByteArray("2"));

    // A value that does not fit: nothing loaded, nothing logged, the file named.
    grava(arquivo, "3\t2026-12-20\tlonger than ten\tx\n");
    {
        platform::Transaction unidade(c);
        const ResultadoTroca<qint64> carga = CarregaArquivoTroca(c, arquivo, QStringLiteral("destino"));
        QVERIFY2(!carga, "a load with warnings was accepted");
        QCOMPARE(carga.falha().tipo, FalhaTroca::Tipo::Recusa);
        QVERIFY(carga.falha().mensagem.contains(QStringLiteral("P001261215001.0000")));
    }
    QCOMPARE(c.run("SELECT COUNT(*) FROM destino").rows->rows[0][0].value(), QByteArray("2"));
    QVERIFY(!JaRecebido(*dmp, QStringLiteral("P001261215002.0000")));

    // An empty file is not accepted as a load either.
    grava(arquivo, "");
    QVERIFY(!CarregaArquivoTroca(c, arquivo, QStringLiteral("destino")));

    // The client serves no file the program did not name.
    const QByteArray outro = c.escape(pasta.filePath(QStringLiteral("P001261215001.0000")).toUtf8());
    grava(arquivo, "9\t\\N\t\\N\t\\N\n");
    QVERIFY_THROWS_EXCEPTION(platform::DbError, c.run("LOAD DATA LOCAL INFILE '" + outro + "' INTO TABLE destino"));
    QCOMPARE(c.run("SELECT COUNT(*) FROM destino").rows->rows[0][0].value(), QByteArray("2"));
}

void TstAreaTroca::ftp()
{
    // Each test takes a fresh folder on the shared server, so tests never see one another's files.
    TestFtp &servidor = TestFtp::shared();
    const QString pasta = servidor.newFolder(QStringLiteral("modulo"));
    QTemporaryDir local;
    const QString origem = local.filePath(QStringLiteral("Pedidos.0000"));
    // The data holds accented bytes, escaped tabs and a \N, all of which must reach the server
    // unchanged.
    const QByteArray dados = "153\tação\\\tx\t\\N\nlinha 2\t\\\n\n";
    grava(origem, dados);

    platform::FtpSession sessao(servidor.hostPort(), TestFtp::user(), TestFtp::password(), pasta, TestFtp::security());
    QVERIFY2(sessao.connect(), qPrintable(sessao.errorText()));
    std::optional<QStringList> nomes = sessao.list();
    QVERIFY2(nomes, qPrintable(sessao.errorText()));
    QVERIFY(nomes->isEmpty());

    QVERIFY2(sessao.put(origem, QStringLiteral("P001261215001.0000")), qPrintable(sessao.errorText()));
    QVERIFY(sessao.put(origem, QStringLiteral("P001261215002.0012")));
    nomes = sessao.list();
    QVERIFY(nomes);
    nomes->sort();
    // Renamed once whole: no temporary name is left behind.
    QCOMPARE(*nomes, QStringList({QStringLiteral("P001261215001.0000"), QStringLiteral("P001261215002.0012")}));
    QCOMPARE(conteudo(QDir(servidor.root()).filePath(pasta + "/P001261215001.0000")), dados);

    const QString recebido = local.filePath(QStringLiteral("P001261215002.0012"));
    // The third argument is the largest size accepted, here 1 MiB.
    QVERIFY2(sessao.get(QStringLiteral("P001261215002.0012"), recebido, 1 << 20), qPrintable(sessao.errorText()));
    QCOMPARE(conteudo(recebido), dados);
    QVERIFY(sessao.remove(QStringLiteral("P001261215002.0012")));
    QCOMPARE(sessao.list()->size(), 1);
    // Removing a name that is already gone fails, and so does fetching an unknown name. A failed
    // fetch leaves no local file behind.
    QVERIFY(!sessao.remove(QStringLiteral("P001261215002.0012")));
    QVERIFY(!sessao.get(QStringLiteral("nao-existe"), recebido, 1 << 20));
    QVERIFY(!QFile::exists(recebido));
    // A remote name that climbs out of the folder is refused.
    QVERIFY(!sessao.put(origem, QStringLiteral("../fora")));
    sessao.quit();
}

void TstAreaTroca::ftpFalhas()
{
    TestFtp &servidor = TestFtp::shared();
    // A wrong password must fail at connect time and leave an error text to show.
    platform::FtpSession senhaErrada(servidor.hostPort(), TestFtp::user(), QStringLiteral("errada"),
                                     servidor.newFolder(QStringLiteral("falhas")), TestFtp::security());
    QVERIFY(!senhaErrada.connect());
    QVERIFY(!senhaErrada.errorText().isEmpty());

    platform::FtpSession semPasta(servidor.hostPort(), TestFtp::user(), TestFtp::password(), QStringLiteral("nao_existe"),
                                  TestFtp::security());
    QVERIFY(!semPasta.connect());

    platform::FtpSession semServidor(QStringLiteral("127.0.0.1:1"), TestFtp::user(), TestFtp::password(), {}, TestFtp::security());
    QVERIFY(!semServidor.connect());
    QVERIFY(!semServidor.list());

    // A folder name carrying CR LF and a second command must not connect at all.
    platform::FtpSession injecao(servidor.hostPort(), TestFtp::user(), TestFtp::password(), QStringLiteral("x\r\nDELE y"),
                                 TestFtp::security());
    QVERIFY(!injecao.connect());
}

namespace {

// A CA of its own that signed none of the test servers' certificates.
QString outraAutoridade()
{
    // Both statics are made once per process. The lambda runs once, and the folder holding the CA
    // lives until the process ends. If the script fails, the result is empty, which ftpSeguranca
    // checks.
    static QTemporaryDir pasta;
    static const QString arquivo = [] {
        const QString script = QStringLiteral(VEXA_SOURCE_DIR "/tools/test-servers");
        if (QProcess::execute(script, {QStringLiteral("make-ca"), pasta.path()}) != 0)
            return QString();
        return pasta.filePath(QStringLiteral("ca.pem"));
    }();
    return arquivo;
}

}   // namespace

void TstAreaTroca::ftpSeguranca_data()
{
    QTest::addColumn<bool>("semTls");   // the fault server, which speaks plain FTP only
    QTest::addColumn<bool>("textoSimples");
    QTest::addColumn<QString>("ca");   // "outra", "nenhuma" (the system's), "ausente" or the servers' own
    QTest::addColumn<platform::FtpFailure>("falha");
    QTest::addColumn<QStringList>("caixa");   // what the failure box must say
    const QString tls = QStringLiteral("conexão segura (TLS)");
    // An empty ca keeps TestFtp::caFile(), the CA that signed the servers' certificates.
    QTest::newRow("TLS, the servers' CA") << false << false << QString() << platform::FtpFailure::None << QStringList();
    QTest::newRow("TLS, another CA") << false << false << QStringLiteral("outra") << platform::FtpFailure::Untrusted
                                     << QStringList{tls, QStringLiteral("não é de confiança"), QStringLiteral("<ca>"),
                                                    QStringLiteral("[Troca] CertificadoCA")};
    QTest::newRow("TLS, the system's CAs") << false << false << QStringLiteral("nenhuma") << platform::FtpFailure::Untrusted
                                           << QStringList{tls, QStringLiteral("não é de confiança")};
    // A CA file that cannot be read is a Local failure, not a trust failure. The box must name the
    // file.
    QTest::newRow("TLS, CA file missing") << false << false << QStringLiteral("ausente") << platform::FtpFailure::Local
                                          << QStringList{QStringLiteral("<ca>"), QStringLiteral("não pôde ser lido")};
    QTest::newRow("server without TLS") << true << false << QString() << platform::FtpFailure::NoTls
                                        << QStringList{tls, QStringLiteral("não oferece conexão segura"),
                                                       QStringLiteral("[Troca] TextoSimples=true")};
    QTest::newRow("server without TLS, plain allowed") << true << true << QString() << platform::FtpFailure::None << QStringList();
}

void TstAreaTroca::ftpSeguranca()
{
    QFETCH(bool, semTls);
    QFETCH(bool, textoSimples);
    QFETCH(QString, ca);
    QFETCH(platform::FtpFailure, falha);
    QFETCH(QStringList, caixa);
    // Each row starts from the servers' CA and its own plain-text setting; the branches below swap
    // in the CA under test.
    platform::FtpSecurity seguranca{textoSimples, TestFtp::caFile()};
    if (ca == u"outra")
        seguranca.caFile = outraAutoridade();
    else if (ca == u"nenhuma")
        seguranca.caFile.clear();
    else if (ca == u"ausente")
        seguranca.caFile = QDir::temp().filePath(QStringLiteral("nao_existe.pem"));
    QVERIFY(ca != u"outra" || !seguranca.caFile.isEmpty());
    // The fault server's user "vexa" is the one that behaves, so any failure here comes from
    // security alone.
    const QString host = semTls ? TestFaultFtp::shared().hostPort() : TestFtp::shared().hostPort();
    const QString usuario = semTls ? QStringLiteral("vexa") : TestFtp::user();
    const QString pasta =
        semTls ? TestFaultFtp::shared().newFolder(QStringLiteral("tls")) : TestFtp::shared().newFolder(QStringLiteral("tls"));
    // The process id in the name keeps test processes that run at the same time from sharing the
    // local file.
    const QString local = QDir::temp().filePath(QStringLiteral("vexa-tls-%1").arg(QCoreApplication::applicationPid()));
    // Large enough to cross many TLS records: a cut upload loses its tail.
    QByteArray dados;
    // Numbered lines until the content passes 1 MiB.
    for (int i = 0; dados.size() < (1 << 20); ++i)
        dados += QByteArray::number(i) + '\n';
    grava(local, dados);
    platform::FtpSession sessao(host, usuario, TestFtp::password(), pasta, seguranca);
    // put runs only if connect succeeded. failure() is checked whichever step stopped.
    const bool conectou = sessao.connect() && sessao.put(local, QStringLiteral("P001261215001.0000"));
    QCOMPARE(sessao.failure(), falha);
    if (falha == platform::FtpFailure::None) {
        QVERIFY2(conectou, qPrintable(sessao.errorText()));
        QStringList nomes{QStringLiteral("P001261215001.0000")};
        // A cut upload does not show every time: several of them.
        for (int n = 2; n <= 6; ++n) {
            nomes << QStringLiteral("P00126121500%1.0000").arg(n);
            QVERIFY2(sessao.put(local, nomes.last()), qPrintable(sessao.errorText()));
        }
        QFile::remove(local);
        QStringList lista = sessao.list().value_or(QStringList());
        lista.sort();
        QCOMPARE(lista, nomes);
        const QString raiz = semTls ? TestFaultFtp::shared().root() : TestFtp::shared().root();
        for (const QString &nome : nomes)
            QVERIFY2(conteudo(QDir(raiz).filePath(pasta + u'/' + nome)) == dados, qPrintable(nome));
        return;
    }
    QFile::remove(local);
    QVERIFY(!conectou);
    QVERIFY(!sessao.list());
    // The failure box text as the user sees it. "<ca>" in an expected part is replaced by the CA
    // path used, so the box must name that file.
    const QString texto = TextoFalhaTroca(kFalhaConexao, sessao.errorText(), QStringLiteral("contato"), sessao.failure());
    // Taken by value because replace changes the string in place.
    for (QString parte : caixa)
        QVERIFY2(texto.contains(parte.replace(QStringLiteral("<ca>"), seguranca.caFile)), qPrintable(parte + u'\n' + texto));
    // Neither a refused certificate nor a server without TLS is the Internet's doing.
    QVERIFY2(!texto.contains(QStringLiteral("Internet")), qPrintable(texto));
}

void TstAreaTroca::listagem()
{
    TestFtp &servidor = TestFtp::shared();
    const QString pasta = servidor.newFolder(QStringLiteral("listagem"));
    // Files are written straight into the server's folder, bypassing FTP, so the listing sees
    // names no upload would make.
    const QDir raiz(QDir(servidor.root()).filePath(pasta));
    // Bare names as a hostile area may hold them: a spaced one that a
    // listing-line parser would cut into another store's name, helper files,
    // a name of another kind, a name of the kind without its form.
    for (const char *nome :
         {"P001261215001.0000", "P001261215002.0012", "x P001261215003.0000", "P001 261215004.0000", "P0012612150050.0000",
          "QV202612160000.zip", "QV202612160000.zip.sig", "QV 1.zip.sig", "TMP20261215-1-P001261215006.0000", "Conf0010000153.0012"})
        grava(raiz.filePath(QString::fromLatin1(nome)), "1\n");
    QVERIFY(raiz.mkdir(QStringLiteral("P001261215007.0000")));

    platform::FtpSession sessao(servidor.hostPort(), TestFtp::user(), TestFtp::password(), pasta, TestFtp::security());
    QVERIFY2(sessao.connect(), qPrintable(sessao.errorText()));
    // The offer mask for store 0000. The accepted names are the well-formed one and the folder.
    // ignorados holds the names that match the prefix and suffix but break the form. Other stores,
    // kinds and temporary names are left out silently.
    ListagemTroca l = ListaTroca(sessao, {MascaraPedidos(QStringLiteral("0000"))});
    QVERIFY2(l.ok, qPrintable(l.motivo));
    l.nomes.sort();
    l.ignorados.sort();
    // A folder named like a file is listed: its fetch tells it apart.
    QCOMPARE(l.nomes, QStringList({QStringLiteral("P001261215001.0000"), QStringLiteral("P001261215007.0000")}));
    QCOMPARE(l.ignorados, QStringList({QStringLiteral("P001 261215004.0000"), QStringLiteral("P0012612150050.0000")}));

    // Two masks in one listing return both the update and its signature. "QV 1.zip.sig", with its
    // blank, appears in neither list.
    l = ListaTroca(sessao, {kMascaraAtualizacoes, kMascaraAssinaturas});
    QVERIFY(l.ok);
    l.nomes.sort();
    QCOMPARE(l.nomes, QStringList({QStringLiteral("QV202612160000.zip"), QStringLiteral("QV202612160000.zip.sig")}));
    QVERIFY2(l.ignorados.isEmpty(), qPrintable(l.ignorados.join(u',')));

    // A server that cannot be reached gives ok false and a reason to show.
    platform::FtpSession semServidor(QStringLiteral("127.0.0.1:1"), TestFtp::user(), TestFtp::password(), {}, TestFtp::security());
    l = ListaTroca(semServidor, {kMascaraConfirmacoes});
    QVERIFY(!l.ok);
    QVERIFY(!l.motivo.isEmpty());
}

// Every byte arrives as it left: carriage returns alone, before a line
// feed and at the end; a fetch larger than allowed is refused and leaves
// nothing; a folder under an exchange name is no file to take.
void TstAreaTroca::ftpBytesETamanho()
{
    TestFtp &servidor = TestFtp::shared();
    const QString pasta = servidor.newFolder(QStringLiteral("bytes"));
    QTemporaryDir local;
    const QString origem = local.filePath(QStringLiteral("origem"));
    // Lone CRs, CR CR LF, a trailing CR and backslashes: any text-mode conversion on either leg
    // would change these bytes.
    const QByteArray dados = "40\tA\rB\t\\\\C\\\t\r\n41\tX\r\r\nfim\r";
    grava(origem, dados);
    platform::FtpSession sessao(servidor.hostPort(), TestFtp::user(), TestFtp::password(), pasta, TestFtp::security());
    QVERIFY2(sessao.connect(), qPrintable(sessao.errorText()));
    QVERIFY2(sessao.put(origem, QStringLiteral("P001261215001.0000")), qPrintable(sessao.errorText()));
    QCOMPARE(conteudo(QDir(servidor.root()).filePath(pasta + "/P001261215001.0000")), dados);
    const QString recebido = local.filePath(QStringLiteral("recebido"));
    // A limit equal to the file's size is accepted; one byte less, further down, is refused.
    QVERIFY2(sessao.get(QStringLiteral("P001261215001.0000"), recebido, dados.size()), qPrintable(sessao.errorText()));
    QCOMPARE(conteudo(recebido), dados);

    // A content made in memory arrives byte for byte, and a fetch hashes
    // what it brings, afresh at each fetch.
    QVERIFY2(sessao.putData(dados, QStringLiteral("P001261215004.0000")), qPrintable(sessao.errorText()));
    QCOMPARE(conteudo(QDir(servidor.root()).filePath(pasta + "/P001261215004.0000")), dados);
    QCryptographicHash resumo(QCryptographicHash::Sha512);
    // The same hash object is passed to both fetches. If a fetch did not restart it, the second
    // result would cover the data twice and differ.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY2(sessao.get(QStringLiteral("P001261215004.0000"), recebido, dados.size(), &resumo), qPrintable(sessao.errorText()));
        QCOMPARE(resumo.result(), QCryptographicHash::hash(dados, QCryptographicHash::Sha512));
    }

    // The refusal names the file and its real size, and leaves no local file.
    QVERIFY(!sessao.get(QStringLiteral("P001261215001.0000"), recebido, dados.size() - 1));
    QCOMPARE(sessao.failure(), platform::FtpFailure::TooLarge);
    QVERIFY2(sessao.errorText().contains(QStringLiteral("P001261215001.0000")) &&
                 sessao.errorText().contains(QString::number(dados.size())),
             qPrintable(sessao.errorText()));
    QVERIFY(!QFile::exists(recebido));

    // A folder on the server under an exchange name, and a name that does not exist, both fail as
    // NotPlainFile.
    QVERIFY(QDir(servidor.root()).mkpath(pasta + "/P001261215002.0000"));
    QVERIFY(!sessao.get(QStringLiteral("P001261215002.0000"), recebido, 1 << 20));
    QCOMPARE(sessao.failure(), platform::FtpFailure::NotPlainFile);
    QVERIFY(!sessao.get(QStringLiteral("P001261215003.0000"), recebido, 1 << 20));
    QCOMPARE(sessao.failure(), platform::FtpFailure::NotPlainFile);
    QVERIFY(!QFile::exists(recebido));

    // A local folder that cannot take the file is no fault of the network.
    QVERIFY(!sessao.get(QStringLiteral("P001261215001.0000"), local.filePath(QStringLiteral("nao/existe")), 1 << 20));
    QCOMPARE(sessao.failure(), platform::FtpFailure::Local);

    // The server's English goes after the Portuguese, and the accents stay.
    platform::FtpSession semServidor(QStringLiteral("127.0.0.1:1"), TestFtp::user(), TestFtp::password(), pasta, TestFtp::security());
    QVERIFY(!semServidor.connect());
    QCOMPARE(semServidor.failure(), platform::FtpFailure::Connection);
    QVERIFY2(semServidor.errorText().startsWith(QStringLiteral("Conexão com o servidor")), qPrintable(semServidor.errorText()));
    QVERIFY(!semServidor.errorText().contains(QStringLiteral("Ã")));
}

// The folder is "/" + PATH from the server's root; an account set up with
// it under its login folder keeps working, and says so.
void TstAreaTroca::ftpPastaDaRaiz()
{
    // User "casa" logs in to /casa. The first folder is reached from the server's root, so
    // folderFromLogin is false.
    TestFaultFtp &servidor = TestFaultFtp::shared();
    const QString daRaiz = servidor.newFolder(QStringLiteral("raiz"));
    grava(QDir(servidor.root()).filePath(daRaiz + "/P001261215001.0000"), "1\n");
    platform::FtpSession raiz(servidor.hostPort(), QStringLiteral("casa"), TestFaultFtp::password(), daRaiz, TestFaultFtp::security());
    QVERIFY2(raiz.connect(), qPrintable(raiz.errorText()));
    QVERIFY(!raiz.folderFromLogin());
    QCOMPARE(*raiz.list(), QStringList{QStringLiteral("P001261215001.0000")});

    // This folder lies under casa/ and is given relative to it. It is found only from the login
    // folder, which folderFromLogin reports.
    const QString daCasa = servidor.newFolder(QStringLiteral("casa"), QStringLiteral("casa"));
    grava(QDir(servidor.root()).filePath("casa/" + daCasa + "/P001261215002.0000"), "2\n");
    platform::FtpSession casa(servidor.hostPort(), QStringLiteral("casa"), TestFaultFtp::password(), daCasa, TestFaultFtp::security());
    QVERIFY2(casa.connect(), qPrintable(casa.errorText()));
    QVERIFY(casa.folderFromLogin());
    QCOMPARE(*casa.list(), QStringList{QStringLiteral("P001261215002.0000")});
    QTemporaryDir local;
    // A limit of ten bytes is enough for the two-byte file.
    QVERIFY2(casa.get(QStringLiteral("P001261215002.0000"), local.filePath(QStringLiteral("x")), 10), qPrintable(casa.errorText()));
    QCOMPARE(conteudo(local.filePath(QStringLiteral("x"))), QByteArray("2\n"));

    platform::FtpSession nenhuma(servidor.hostPort(), QStringLiteral("casa"), TestFaultFtp::password(), QStringLiteral("nao_existe"),
                                 TestFaultFtp::security());
    // A folder found from neither place is Refused.
    QVERIFY(!nenhuma.connect());
    QCOMPARE(nenhuma.failure(), platform::FtpFailure::Refused);
}

// A file put again under a name already there replaces it, also where the
// server refuses to rename onto an existing name.
void TstAreaTroca::ftpRenomeiaSobreExistente()
{
    TestFaultFtp &servidor = TestFaultFtp::shared();
    const QString pasta = servidor.newFolder(QStringLiteral("rnto"));
    const QDir area(QDir(servidor.root()).filePath(pasta));
    grava(area.filePath(QStringLiteral("Conf0010000153.0012")), "antigo\n");
    QTemporaryDir local;
    grava(local.filePath(QStringLiteral("novo")), "novo\n");
    // User "rnto" refuses a rename onto an existing name (553). The put must still replace the
    // content.
    platform::FtpSession sessao(servidor.hostPort(), QStringLiteral("rnto"), TestFaultFtp::password(), pasta, TestFaultFtp::security());
    QVERIFY2(sessao.connect(), qPrintable(sessao.errorText()));
    QVERIFY2(sessao.put(local.filePath(QStringLiteral("novo")), QStringLiteral("Conf0010000153.0012")), qPrintable(sessao.errorText()));
    QCOMPARE(conteudo(area.filePath(QStringLiteral("Conf0010000153.0012"))), QByteArray("novo\n"));
    // Only one file remains in the folder, so no temporary name was left after the upload.
    QCOMPARE(area.entryList(QDir::Files), QStringList{QStringLiteral("Conf0010000153.0012")});
}

void TstAreaTroca::nomesTemporarios()
{
    // The moment is in UTC. The name carries it as yyyyMMddHHmmss: 2026-12-15 23:59:58 becomes
    // 20261215235958.
    const QDateTime feito(QDate(2026, 12, 15), QTime(23, 59, 58), QTimeZone::utc());
    const QString nome = platform::FtpSession::temporaryName(QStringLiteral("P001261215001.0000"), feito, 4321);
    QCOMPARE(nome, QStringLiteral("TMP20261215235958-4321-P001261215001.0000"));
    // MomentoTemporario reads back the same UTC moment, and the name passes the temporary mask.
    QCOMPARE(MomentoTemporario(nome), std::optional<QDateTime>(feito));
    QVERIFY(NomeCasaMascara(nome, kMascaraTemporarios));
    // Rejected: no timestamp, month 13, nothing after the number, and a plain exchange name.
    for (const char *outro :
         {"TMP4321-P001261215001.0000", "TMP20261315235958-1-P001261215001.0000", "TMP20261215235958-1-", "P001261215001.0000"})
        QVERIFY2(!MomentoTemporario(QString::fromLatin1(outro)), outro);
}

// Of these failures, only a Connection failure may blame the Internet.
void TstAreaTroca::textoFalha_data()
{
    QTest::addColumn<platform::FtpFailure>("falha");
    QTest::addColumn<bool>("culpaInternet");
    QTest::newRow("connection") << platform::FtpFailure::Connection << true;
    QTest::newRow("refused") << platform::FtpFailure::Refused << false;
    QTest::newRow("local disk") << platform::FtpFailure::Local << false;
    QTest::newRow("not a file") << platform::FtpFailure::NotPlainFile << false;
    QTest::newRow("untrusted certificate") << platform::FtpFailure::Untrusted << false;
    QTest::newRow("no TLS") << platform::FtpFailure::NoTls << false;
}

void TstAreaTroca::textoFalha()
{
    QFETCH(platform::FtpFailure, falha);
    QFETCH(bool, culpaInternet);
    // The text starts with the title, CR, the reason and CR, and ends with the support contact.
    const QString texto = TextoFalhaTroca(kFalhaRecepcao, QStringLiteral("motivo"), QStringLiteral("contato"), falha);
    QVERIFY(texto.startsWith(kFalhaRecepcao + QStringLiteral("\rmotivo\r")));
    QCOMPARE(texto.contains(QStringLiteral("Internet")), culpaInternet);
    QVERIFY(texto.endsWith(QStringLiteral("Suporte Técnico: contato")));
}

// The test class is declared in this .cpp, so its moc output is included right after.
VEXA_TEST_MAIN(TstAreaTroca)
#include "tst_areatroca.moc"
