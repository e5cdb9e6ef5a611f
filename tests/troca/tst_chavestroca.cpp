// The exchange keys without windows: the texts a key travels in, the store's
// key file and the hostile forms the central refuses, its way through a real
// FTP area, the stores' keys at the central, and the keys tests wire.
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/Instalacao.h"
#include "platform/crypto/Assinatura.h"
#include "platform/net/FtpSession.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoChave.h"
#include "troca/ChavesTroca.h"

#include <QDir>
#include <QFile>

namespace {

// Tests exchange keys without windows: the text form of a 32-byte key read by ChaveDeTexto and
// written by TextoChave, the key-file name mask, and the two-line key file LeArquivoChave accepts.
// It also covers the store putting its key on a test FTP area and the central fetching it, the
// central's table of associates' keys, and TestInstallation::comChaves wiring a central to its
// stores. chaveNova makes fresh public keys, and grava overwrites a file so the FTP test can plant
// hostile contents under the store's key-file name. Rejections are checked by fragments of their
// Portuguese reasons, each of which must also name the file.
QByteArray chaveNova()
{
    const auto par = platform::generateEd25519();
    // An empty array when key generation fails.
    return par ? par->publicKey : QByteArray();
}

void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    // Truncate keeps a shorter content from leaving the tail of the earlier file; a failed QVERIFY
    // returns only from this helper.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

}   // namespace

class TstChavesTroca : public QObject {
    Q_OBJECT
private slots:
    void textoDaChave_data();
    void textoDaChave();
    void nomeDoArquivoDeChave_data();
    void nomeDoArquivoDeChave();
    void arquivoDeChave_data();
    void arquivoDeChave();
    void chavePelaAreaDeTroca();
    void chavesRegistradasNaCentral();
    void testesLigamAsChaves();
};

void TstChavesTroca::textoDaChave_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    const QString boa = TextoChave(QByteArray(32, '\x5a'));
    QTest::newRow("a key") << boa << true;
    QTest::newRow("blanks around") << "  " + boa + "\n" << true;
    QTest::newRow("a blank inside") << boa.left(10) + " " + boa.mid(10) << false;
    // The same bytes spelt another way ('a' → 'b' in the last digit's unused bits).
    QString outra = boa;
    // 32 bytes are 256 bits, and 43 digits carry 258, so the last digit, at index 42 before the
    // single '=', has two spare bits; raising it by one changes only those bits.
    outra[42] = QChar(outra[42].unicode() + 1);
    QTest::newRow("second spelling of the bytes") << outra << false;
    QTest::newRow("31 bytes") << TextoChave(QByteArray(31, '\x5a')) << false;
    QTest::newRow("33 bytes") << TextoChave(QByteArray(33, '\x5a')) << false;
    // '-' belongs only to the URL-safe alphabet, so a key spelt with it is refused.
    QTest::newRow("URL alphabet") << QString(boa).replace(0, 1, u'-') << false;
    QTest::newRow("empty") << QString() << false;
}

void TstChavesTroca::textoDaChave()
{
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    const auto chave = ChaveDeTexto(texto);
    QCOMPARE(chave.has_value(), valida);
    if (valida)
        QCOMPARE(TextoChave(*chave), texto.trimmed());
    // Four groups of four hex digits, the same for the same key.
    QVERIFY(QRegularExpression("^[0-9A-F]{4}( [0-9A-F]{4}){3}$").match(ImpressaoChave(QByteArray(32, '\x5a'))).hasMatch());
}

void TstChavesTroca::nomeDoArquivoDeChave_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("chave");
    QTest::newRow("store 12") << "Chave0012.pub" << true;
    QTest::newRow("store 9999") << "Chave9999.pub" << true;
    QTest::newRow("three digits") << "Chave012.pub" << false;
    QTest::newRow("five digits") << "Chave00012.pub" << false;
    QTest::newRow("lower case") << "chave0012.pub" << false;
    QTest::newRow("something after") << "Chave0012.pub.bak" << false;
    QTest::newRow("a blank") << "Chave 0012.pub" << false;
    QTest::newRow("letters") << "Chave00a2.pub" << false;
}

void TstChavesTroca::nomeDoArquivoDeChave()
{
    QFETCH(QString, nome);
    QFETCH(bool, chave);
    // The associate number is padded to four digits: 12 becomes "Chave0012.pub".
    QCOMPARE(NomeArquivoChave(12), QStringLiteral("Chave0012.pub"));
    QCOMPARE(NomeCasaMascara(nome, kMascaraChaves), chave);
    // No other run ever takes a key file for one of its own.
    for (const QString &mascara : {MascaraPedidos("*"), MascaraObservacoes("*"), kMascaraConfirmacoes, kMascaraAtualizacoes,
                                   kMascaraAssinaturas, kMascaraTemporarios})
        QVERIFY2(!NomeCasaMascara(nome, mascara), qPrintable(mascara));
}

void TstChavesTroca::arquivoDeChave_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("erro");   // empty: the key is read
    const QByteArray chave = QByteArray(32, '\x11');
    // The correct file for associate 12; most rows below alter it in a single way.
    const QByteArray certo = ConteudoArquivoChave(12, chave);
    const QByteArray base = TextoChave(chave).toLatin1();
    QTest::newRow("as written") << certo << QString();
    // A file for another associate must name both numbers in its reason.
    QTest::newRow("another associate") << ConteudoArquivoChave(13, chave) << "é do associado 0013, não do associado 0012";
    QTest::newRow("the central") << ConteudoArquivoChave(0, chave) << "é do associado 0000";
    QTest::newRow("an extra line") << certo + "Chave=" + base + "\n"
                                   << "não tem a forma";
    QTest::newRow("a line before") << "# loja\n" + certo << "não tem a forma";
    QTest::newRow("CR LF") << QByteArray(certo).replace("\n", "\r\n") << "não tem a forma";
    QTest::newRow("no last line feed") << certo.chopped(1) << "não tem a forma";
    QTest::newRow("lines swapped") << "Chave=" + base + "\nAssociado=0012\n"
                                   << "não tem a forma";
    QTest::newRow("blank after the sign") << QByteArray(certo).replace("Chave=", "Chave= ") << "não tem a forma";
    QTest::newRow("bad Base64") << QByteArray(certo).replace(base.left(4), "!!!!") << "não tem a forma";
    QTest::newRow("short key") << "Associado=0012\nChave=" + TextoChave(QByteArray(31, '\x11')).toLatin1() + "\n"
                               << "não tem a forma";
    QTest::newRow("three-digit associate") << QByteArray(certo).replace("0012", "012") << "não tem a forma";
    // The 300 extra line feeds would also break the form, yet the expected reason is the size one,
    // so size is judged before form.
    QTest::newRow("too long") << certo + QByteArray(300, '\n') << "grande demais";
    QTest::newRow("empty") << QByteArray() << "não tem a forma";
    QTest::newRow("NUL inside") << QByteArray(certo).insert(3, '\0') << "não tem a forma";
}

void TstChavesTroca::arquivoDeChave()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, erro);
    QString motivo;
    // The caller states the associate it expects (12) and the file name, which every failure
    // reason must contain.
    const auto chave = LeArquivoChave(conteudo, 12, QStringLiteral("Chave0012.pub"), &motivo);
    QCOMPARE(chave.has_value(), erro.isEmpty());
    if (chave) {
        QCOMPARE(*chave, QByteArray(32, '\x11'));
    } else {
        QVERIFY2(motivo.contains(erro), qPrintable(motivo));
        QVERIFY2(motivo.contains("Chave0012.pub"), qPrintable(motivo));
    }
}

// The store puts its key through a session as its runs will; the central
// fetches it with its communication parameters. What else lies under the
// name is refused, and a missing file is named.
void TstChavesTroca::chavePelaAreaDeTroca()
{
    TestFtp &servidor = TestFtp::shared();
    const QString pasta = servidor.newFolder(QStringLiteral("chaves"));
    const QString area = QDir(servidor.root()).filePath(pasta);
    TestInstallation loja;
    TestInstallation central;
    auto dmpLoja = loja.dataModule();
    auto dmpCentral = central.dataModule();
    // The central fetches with the communication parameters stored here, while the store below
    // uses a session it opens itself.
    ApontaTroca(*central.connection(), *dmpCentral, servidor.hostPort(), pasta);

    {
        platform::FtpSession sessao(servidor.hostPort(), TestFtp::user(), TestFtp::password(), pasta, TestFtp::security());
        QVERIFY2(sessao.connect(), qPrintable(sessao.errorText()));
        QString erro;
        QVERIFY2(PoeChaveDaLoja(*dmpLoja, sessao, &erro), qPrintable(erro));
        // The central itself puts nothing.
        const QString filial = dmpCentral->Sessao.Filial;
        dmpCentral->Sessao.Filial = QStringLiteral("0000");
        QVERIFY(PoeChaveDaLoja(*dmpCentral, sessao, &erro));
        dmpCentral->Sessao.Filial = filial;
    }
    const QString nome = NomeArquivoChave(loja.associado());
    QCOMPARE(QDir(area).entryList(QDir::Files), QStringList{nome});
    // Nothing left behind in the store's local folder.
    QVERIFY(!QFile::exists(QDir(*PastaLocalTroca(*dmpLoja, dmpLoja->Sessao.Filial)).filePath(nome)));

    QString erro;
    std::optional<QByteArray> chave = BuscaChaveDaLoja(*dmpCentral, loja.associado(), &erro);
    QVERIFY2(chave, qPrintable(erro));
    QCOMPARE(*chave, loja.chavePublica());
    QVERIFY(!QFile::exists(QDir(*PastaLocalTroca(*dmpCentral, dmpCentral->Sessao.Filial)).filePath(nome)));

    struct Caso {
        const char *nome;
        QByteArray conteudo;
        QString erro;
    };
    // Each case overwrites the key file on the server and must be refused with its own reason,
    // naming the file.
    const Caso casos[] = {
        {"another store's file", ConteudoArquivoChave(loja.associado() + 1, chaveNova()), "não do associado"},
        {"a large file", QByteArray(64 * 1024, 'A'), "grande demais"},
        {"garbage", "Associado=" + loja.filial().toLatin1() + "\nChave=nada\n", "não tem a forma"},
    };
    for (const Caso &c : casos) {
        grava(QDir(area).filePath(nome), c.conteudo);
        erro.clear();
        QVERIFY2(!BuscaChaveDaLoja(*dmpCentral, loja.associado(), &erro), c.nome);
        QVERIFY2(erro.contains(c.erro) && erro.contains(nome), qPrintable(erro));
    }
    // Once the file is gone, the reason says it is missing from the exchange area.
    QFile::remove(QDir(area).filePath(nome));
    QVERIFY(!BuscaChaveDaLoja(*dmpCentral, loja.associado(), &erro));
    QVERIFY2(erro.contains(nome + " não está na área de troca"), qPrintable(erro));
}

void TstChavesTroca::chavesRegistradasNaCentral()
{
    TestInstallation central;
    auto dmp = central.dataModule();
    QVERIFY(ChavesAssociados(*dmp).isEmpty());
    QVERIFY(!ChaveDoAssociado(*dmp, 7));

    const QByteArray a = chaveNova(), b = chaveNova(), c = chaveNova();
    // Registering 7 and then 7 again keeps one row per code, holding the latest key.
    RegistraChavesAssociados(*dmp, {{7, a}, {8, b}});
    RegistraChaveAssociado(*dmp, 7, c);   // replaced
    // A row that is no key (typed in by hand) is never taken for one.
    central.connection()->run("Insert into chaveass (CODIGO, CHAVE, IMPRESSAO) values (9, 'nada', '')");

    const QHash<int, QByteArray> chaves = ChavesAssociados(*dmp);
    QCOMPARE(chaves.size(), 2);
    QCOMPARE(chaves.value(7), c);
    QCOMPARE(chaves.value(8), b);
    const auto registrada = ChaveDoAssociado(*dmp, 7);
    QVERIFY(registrada);
    QCOMPARE(registrada->publica, c);
    QCOMPARE(registrada->impressao, ImpressaoChave(c));
    // The registration date is the current time, allowed to be up to 120 seconds off.
    QVERIFY(qAbs(registrada->data.secsTo(QDateTime::currentDateTime())) < 120);
    // The fingerprint is stored in IMPRESSAO in the same form ImpressaoChave gives.
    QCOMPARE(central.connection()->run("Select IMPRESSAO from chaveass Where CODIGO=8").rows->rows.at(0).at(0).value(),
             ImpressaoChave(b).toLatin1());
    QVERIFY(!ChaveDoAssociado(*dmp, 9));
}

void TstChavesTroca::testesLigamAsChaves()
{
    TestInstallation central;
    TestInstallation loja1;
    TestInstallation loja2;
    // Made by the setup, signatures optional until the group is wired.
    QCOMPARE(loja1.dataModule()->Settings.assinaturaTroca, InstallSettings::Assinatura::Opcional);
    QVERIFY(loja1.chavePublica() != loja2.chavePublica());

    // After wiring, each store holds the central's key text, and all three installations require
    // signatures; the central also registers each store's public key under its associate number.
    TestInstallation::comChaves(central, {&loja1, &loja2});
    for (const TestInstallation *loja : {&loja1, &loja2}) {
        const auto dmp = loja->dataModule();
        QCOMPARE(dmp->Settings.chaveCentral, TextoChave(central.chavePublica()));
        QCOMPARE(dmp->Settings.assinaturaTroca, InstallSettings::Assinatura::Obrigatoria);
    }
    const auto dmp = central.dataModule();
    QCOMPARE(dmp->Settings.assinaturaTroca, InstallSettings::Assinatura::Obrigatoria);
    const QHash<int, QByteArray> chaves = ChavesAssociados(*dmp);
    QCOMPARE(chaves.value(loja1.associado()), loja1.chavePublica());
    QCOMPARE(chaves.value(loja2.associado()), loja2.chavePublica());
}

VEXA_TEST_MAIN(TstChavesTroca)
#include "tst_chavestroca.moc"
