// The two ciphers and the installation configuration file.
#include "tests/support/TestMain.h"

#include "foundation/ArquivoConfiguracao.h"
#include "foundation/Cifras.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The text key comes from the standard settings. Every helper below uses this same key.
QByteArray chave() { return InstallSettings::standard().chaves.chaveTexto; }

// Mode "C" enciphers, mode "D" deciphers.
QString cifra(const QString &t) { return CriptografaTexto("C", t, chave()); }

// Mode "C" as the Windows program ran it, on given bytes from a given seed.
QString cifraOriginal(const QByteArray &bytes, int semente)
{
    const QByteArray k = chave();
    // The output starts with the seed as two hex digits, and a seed above 255 would not fit in
    // them.
    QString out = QStringLiteral("%1").arg(semente, 2, 16, QLatin1Char('0'));
    int s = semente;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each byte is added to the previous output value, not to the previous plain byte, then
        // reduced mod 255 and XORed with the key byte, cycling through the key. With seed 0x10 and
        // byte 0x41, the sum 81 is what is XORed.
        const int v = ((s + static_cast<unsigned char>(bytes[i])) % 255) ^ static_cast<unsigned char>(k[i % k.size()]);
        out += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0'));
        s = v;
    }
    return out.toUpper();
}

void writeFile(const QString &path, const QStringList &lines)
{
    // Creates missing parent folders first. Lines are then written as Latin-1 with CRLF endings.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &l : lines)
        f.write(l.toLatin1() + "\r\n");
}

}   // namespace

class TstConfiguracao : public QObject {
    Q_OBJECT

private slots:
    void textCipherRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one char") << "0";
        QTest::newRow("host") << "192.168.0.10:3307";
        QTest::newRow("accents") << "C:/Diretório/Ação";
        // 303 characters force the key to wrap many times.
        QTest::newRow("longer than the key") << QString(300, u'z') + "fim";
        QTest::newRow("blanks kept") << "  a b  ";
        QTest::newRow("outside the code page") << "Łódź-日本";
        // These two code page bytes would also read as a valid UTF-8 character, so the round trip
        // checks that they are not misread.
        QTest::newRow("code page bytes that read as UTF-8") << "Ã©";
    }

    void textCipherRoundTrip()
    {
        QFETCH(QString, text);
        const QString c = cifra(text);
        // Two hex digits hold the seed, and two more hold each byte that BytesTextoCifra produces.
        QCOMPARE(c.size(), 2 + 2 * BytesTextoCifra(text).size());
        QVERIFY(TextoCifradoValido(c));
        QCOMPARE(c, c.toUpper());
        QCOMPARE(CriptografaTexto("D", c, chave()), text);
        // Deciphering accepts lower-case hex as well.
        QCOMPARE(CriptografaTexto("D", c.toLower(), chave()), text);   // either case
    }

    // What the cipher works on: one byte of the code page per letter, as the
    // Windows program enciphered it; UTF-8 only where the page cannot say it.
    void textCipherCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "Senha1" << QByteArray("Senha1");
        QTest::newRow("accented") << "Ação1" << QByteArray("A\xE7\xE3o1");
        // One code page byte is expected here, so the page is not plain Latin-1.
        QTest::newRow("euro sign") << "€5"
                                   << QByteArray("\x80"
                                                 "5");
        // When any character falls outside the page, the whole text is expected as UTF-8.
        QTest::newRow("outside the page") << "Łódź" << QStringLiteral("Łódź").toUtf8();
        QTest::newRow("page bytes that read as UTF-8") << "Ã©" << QStringLiteral("Ã©").toUtf8();
        QTest::newRow("empty") << "" << QByteArray();
    }

    void textCipherCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(BytesTextoCifra(text), bytes);
        const QString c = cifra(text);
        if (text.isEmpty()) {
            QCOMPARE(c, QString());
            return;
        }
        // The seed is read back from the first two hex digits. The rest must then equal the
        // reference computation exactly, so the seed is the only random part.
        QCOMPARE(c, cifraOriginal(bytes, c.left(2).toInt(nullptr, 16)));
        QCOMPARE(CriptografaTexto("D", c, chave()), text);
    }

    // Values already stored: by the Windows program (code page) and by the
    // builds that enciphered UTF-8 bytes; both read back as the text.
    void textCipherReadsStoredValues_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Senha1") << "Senha1";
        QTest::newRow("accented, Windows program") << QByteArray("A\xE7\xE3o1") << "Ação1";
        QTest::newRow("accented, UTF-8 build") << QStringLiteral("Ação1").toUtf8() << "Ação1";
        QTest::newRow("path, Windows program") << QByteArray("C:\\Diret\xF3rio") << "C:\\Diretório";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void textCipherReadsStoredValues()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Seeds 0 and 255 are the ends of what two hex digits can carry. Each stored form must
        // decode from every one of these seeds.
        for (const int semente : {0, 0x5A, 254, 255})
            QCOMPARE(CriptografaTexto("D", cifraOriginal(bytes, semente), chave()), text);
    }

    void textCipherEdges()
    {
        QCOMPARE(cifra(""), QString());
        QCOMPARE(CriptografaTexto("D", "", chave()), QString());
        // An unknown mode, or a lower-case "c", gives an empty result instead of enciphering.
        QCOMPARE(CriptografaTexto("X", "abc", chave()), QString());
        QCOMPARE(CriptografaTexto("c", "abc", chave()), QString());

        // A new seed each time: same text, different cipher, same meaning.
        const QString first = cifra("VexaQV");
        QString other;
        // A repeated seed could yield the same cipher by chance, so up to 20 attempts are made.
        for (int i = 0; i < 20 && (other.isEmpty() || other == first); ++i)
            other = cifra("VexaQV");
        QVERIFY(other != first);
        QCOMPARE(CriptografaTexto("D", other, chave()), QStringLiteral("VexaQV"));

        // Seed 200 and byte 100: (200 + 100) mod 255 = 45 before the key.
        const int v = 45 ^ static_cast<unsigned char>(chave()[0]);
        // "C8" is seed 200 in hex, followed by the single enciphered byte.
        const QString crafted = QStringLiteral("C8%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        QCOMPARE(CriptografaTexto("D", crafted, chave()), QStringLiteral("d"));

        // A two-character key wraps from its last character to its first; a
        // lone digit left at the end is ignored.
        QCOMPARE(CriptografaTexto("D", "0039F02A", "AB"), QStringLiteral("xyz"));
        QCOMPARE(CriptografaTexto("D", "0039F02A7", "AB"), QStringLiteral("xyz"));
    }

    void passwordCipher()
    {
        CipherKeys k = InstallSettings::standard().chaves;
        // Fixed parameters make the output a known vector that can be compared byte for byte.
        k.chaveInicial = 4711;
        k.multiplicador = 31337;
        k.somador = 20201;
        QCOMPARE(CifraSenha("Senha123", k).toHex(), QByteArray("41605dce60a3eecf"));
        QCOMPARE(DecifraSenha(QByteArray::fromHex("41605dce60a3eecf"), k), QByteArray("Senha123"));
        // 32-bit wrap-around and every byte value.
        const QByteArray bytes("\x00\xff\x80", 3);
        // The overload taking three numbers directly is used here, with 0xFFFFFFFF values that
        // force the 32-bit arithmetic to wrap.
        QCOMPARE(CifraSenha(bytes, 0xFFFFFFFFu, 7, 0xFFFFFFFFu).toHex(), QByteArray("fff9b7"));
        QCOMPARE(DecifraSenha(CifraSenha(bytes, 0xFFFFFFFFu, 7, 0xFFFFFFFFu), 0xFFFFFFFFu, 7, 0xFFFFFFFFu), bytes);
        // An empty password enciphers to an empty array.
        QCOMPARE(CifraSenha("", k), QByteArray());
    }

    // Seven lines are the full file, and the seventh, the legend, is optional for the main reader.
    // Three lines are enough for the updater, which reads up to the host, and two are too few for
    // either reader.
    void readsConfiguration_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("updater");
        QTest::newRow("seven lines") << 7 << true << true;
        QTest::newRow("without line 7") << 6 << true << true;
        QTest::newRow("three lines") << 3 << false << true;
        QTest::newRow("two lines") << 2 << false << false;
    }

    void readsConfiguration()
    {
        QFETCH(int, lines);
        QFETCH(bool, main);
        QFETCH(bool, updater);
        QTemporaryDir dir;
        const QString path = CaminhoArquivoConfiguracao(dir.path());
        // Values by position: branch, MySQL password (left empty), host, two folders, data folder
        // and legend.
        const QStringList values{"0012", "", "db:3307", dir.filePath("Temp"), dir.filePath("Padrao"), "/var/lib/mysql", "Loja 12"};
        QStringList file;
        for (int i = 0; i < lines; ++i)
            file << cifra(values[i]);
        writeFile(path, file);

        const auto m = LeConfiguracao(path, LeitorConfiguracao::Principal, InstallSettings::standard().chaves);
        QCOMPARE(m.ok, main);
        if (main) {
            QCOMPARE(m.valores.Filial, QStringLiteral("0012"));
            QCOMPARE(m.valores.SenhaMySQL, QString());
            QCOMPARE(m.valores.HostMySQL, QStringLiteral("db:3307"));
            QCOMPARE(m.valores.DirDadosMySQL, QStringLiteral("/var/lib/mysql"));
            QCOMPARE(m.valores.LegendaConfirmacao, lines == 7 ? QStringLiteral("Loja 12") : QString());
            QVERIFY(QDir(dir.filePath("Temp")).exists());
            QVERIFY(QDir(dir.filePath("Padrao")).exists());
        } else {
            QCOMPARE(m.erro, MensagemArquivoViolado());
            // A refused file must create nothing.
            QVERIFY(!QDir(dir.filePath("Temp")).exists());
        }
        const auto u = LeConfiguracao(path, LeitorConfiguracao::Atualizador, InstallSettings::standard().chaves);
        QCOMPARE(u.ok, updater);
        if (updater)
            QCOMPARE(u.valores.HostMySQL, QStringLiteral("db:3307"));
    }

    void refusesDamagedFiles()
    {
        QTemporaryDir dir;
        const auto keys = InstallSettings::standard().chaves;
        const QString path = CaminhoArquivoConfiguracao(dir.path());

        // A missing file gets the same message as a damaged one.
        auto r = LeConfiguracao(path, LeitorConfiguracao::Principal, keys);
        QVERIFY(!r.ok);
        QCOMPARE(r.erro, MensagemArquivoViolado());

        // Hand-edited line: not cipher text.
        writeFile(path, {cifra("0000"), "", cifra("localhost"), "nao sou hex", cifra(dir.path()), cifra(dir.path())});
        r = LeConfiguracao(path, LeitorConfiguracao::Principal, keys);
        QVERIFY(!r.ok);
        QVERIFY(r.erro.startsWith(MensagemArquivoViolado()));
        // The error names the offending line, here "linha 4".
        QVERIFY(r.erro.contains("linha 4"));

        // A stray last digit, as a hand copy may leave it, is ignored by the
        // cipher and so by the reader.
        writeFile(path, {cifra("0000"), "", cifra("localhost") + "7", cifra(dir.path()), cifra(dir.path()), cifra(dir.path())});
        r = LeConfiguracao(path, LeitorConfiguracao::Principal, keys);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.valores.HostMySQL, QStringLiteral("localhost"));

        // A required line of blanks counts as empty.
        writeFile(path, {cifra("0000"), "", "   ", cifra(dir.path()), cifra(dir.path()), cifra(dir.path())});
        // A required line made only of spaces is refused.
        QVERIFY(!LeConfiguracao(path, LeitorConfiguracao::Principal, keys).ok);

        // Only one directory level is created; a missing parent is reported.
        const QString deep = dir.filePath("nao/existe");
        // Only the last level of a folder path is created, so a missing parent makes the read fail
        // with that path in the error.
        writeFile(path, {cifra("0000"), "", cifra("localhost"), cifra(deep), cifra(dir.path()), cifra(dir.path())});
        r = LeConfiguracao(path, LeitorConfiguracao::Principal, keys);
        QVERIFY(!r.ok);
        QVERIFY(r.erro.contains(deep));
    }

    void writesConfiguration()
    {
        QTemporaryDir dir;
        const auto keys = InstallSettings::standard().chaves;
        const QString path = CaminhoArquivoConfiguracao(dir.path());
        // The legend is left empty, so the one already in the file must be kept.
        ValoresConfiguracao v{"7", "segredo", "servidor", dir.filePath("t"), dir.filePath("p"), "/dados", {}};
        writeFile(path, {cifra("1"), "", cifra("x"), cifra("x"), cifra("x"), cifra("x"), cifra("Legenda antiga")});
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        QString erro;
        QVERIFY(GravaConfiguracao(path, v, keys, &erro));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // The legend from the previous file is written back, so the file has all seven CRLF lines.
        QCOMPARE(written.count("\r\n"), 7);
        // The written file must carry no read or write permission for group or others.
        QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());

        const auto r = LeConfiguracao(path, LeitorConfiguracao::Principal, keys);
        QVERIFY2(r.ok, qPrintable(r.erro));
        // A branch written as "7" reads back padded to four digits, "0007".
        QCOMPARE(r.valores.Filial, QStringLiteral("0007"));
        QCOMPARE(r.valores.SenhaMySQL, QStringLiteral("segredo"));
        QCOMPARE(r.valores.LegendaConfirmacao, QStringLiteral("Legenda antiga"));
        // The password must not appear as plain text in the file.
        QVERIFY(!written.contains("segredo"));

        // Same settings, new seeds: a different file.
        QVERIFY(GravaConfiguracao(path, v, keys, &erro));
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QVERIFY(g.readAll() != written);
    }
};

VEXA_TEST_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
