// The exchange signature's text: exactly one form is read, whatever a
// forger writes; signing streams the file.
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/TestMain.h"
#include "troca/AssinaturaTroca.h"
#include "troca/NomesTroca.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// Checks that the exchange-signature text written by AssinaArquivoTroca is read back by
// LeAssinaturaTroca only in its exact form. It also checks that ConfereAssinaturaTroca and
// DecideAssinatura sort a signed file into valid, missing, keyless or invalid and decide whether
// it loads, and that signing a 100 MiB file keeps peak memory low. The fixed UTC send time is
// signed into the text and compared after reading, so the round trip can be checked. The helpers
// arquivo and assinatura share one temporary folder and one test key.
const QDateTime kEnvio(QDate(2026, 12, 15), QTime(17, 0, 0), QTimeZone::utc());

}   // namespace

class TstAssinaturaTroca : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // One key per test object: semente is what signs and publica is what checks, so a signature
    // made here is valid only against this same publica.
    const ChaveInstalacao chave = ChaveAvulsaTeste();

    QString arquivo(const QByteArray &conteudo)
    {
        // Every call writes the same name, the one the signature is made for, so each call
        // overwrites the last file; a failed open is not reported here.
        const QString caminho = dir.filePath(QStringLiteral("P001261215001.0000"));
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
        return caminho;
    }
    QByteArray assinatura(const QString &caminho)
    {
        const QString sig = caminho + QStringLiteral(".sig");
        // A non-empty string means signing failed; qFatal stops the whole run instead of letting
        // later comparisons work on an empty text.
        if (const QString erro = AssinaArquivoTroca(caminho, QStringLiteral("P001261215001.0000"), chave.semente, kEnvio, sig);
            !erro.isEmpty())
            qFatal("%s", qPrintable(erro));
        QFile f(sig);
        // Returns an empty array if the .sig cannot be opened, which makes LeAssinaturaTroca fail
        // in the calling test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Each row pairs a substring "de" that the real signature text contains with a replacement
    // "para"; for example "CR LF" turns the first "\n" into "\r\n".
    void formaExata_data()
    {
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QByteArray>("para");
        QTest::newRow("CR LF") << QByteArray("\n") << QByteArray("\r\n");
        QTest::newRow("sem a última quebra") << QByteArray("==\n") << QByteArray("==");
        QTest::newRow("linha a mais") << QByteArray("==\n") << QByteArray("==\nextra\n");
        QTest::newRow("espaço no fim") << QByteArray("0000\n") << QByteArray("0000 \n");
        QTest::newRow("resumo com um dígito a mais") << QByteArray("sha512 ") << QByteArray("sha512 A");
        QTest::newRow("outra versão") << QByteArray("QV-ASSINATURA 1") << QByteArray("QV-ASSINATURA 2");
        QTest::newRow("hora sem Z") << QByteArray("Z\n") << QByteArray("\n");
        QTest::newRow("nome com espaço") << QByteArray("arquivo ") << QByteArray("arquivo a ");
    }
    // A text that is not exactly the one signing writes is no signature.
    void formaExata()
    {
        QFETCH(QByteArray, de);
        QFETCH(QByteArray, para);
        // The unaltered text must read back with the signed name and send time before any change
        // is tried.
        const QByteArray texto = assinatura(arquivo("1\tx\n"));
        const std::optional<AssinaturaTroca> lida = LeAssinaturaTroca(texto);
        QVERIFY(lida);
        QCOMPARE(lida->arquivo, QStringLiteral("P001261215001.0000"));
        QCOMPARE(lida->envio, kEnvio);
        QByteArray mudada = texto;
        // Only the first occurrence is replaced, and the row fails if the signature no longer
        // contains its "de" text.
        const qsizetype onde = mudada.indexOf(de);
        QVERIFY(onde >= 0);
        mudada.replace(onde, de.size(), para);
        QVERIFY(!LeAssinaturaTroca(mudada));
    }

    void conferencia()
    {
        using S = ConferenciaAssinatura::Situacao;
        const QString caminho = arquivo("1\tx\n");
        assinatura(caminho);
        const QString sig = caminho + QStringLiteral(".sig");
        ConferenciaAssinatura c =
            ConfereAssinaturaTroca(caminho, QStringLiteral("P001261215001.0000"), sig, chave.publica, QStringLiteral("da Central"));
        QCOMPARE(c.situacao, S::Valida);
        QCOMPARE(c.envio, kEnvio);
        // An empty signature path is Ausente: with true as the second argument it is refused, and
        // with false it loads with the no-signature note.
        c = ConfereAssinaturaTroca(caminho, QStringLiteral("P001261215001.0000"), {}, chave.publica, QStringLiteral("da Central"));
        QCOMPARE(c.situacao, S::Ausente);
        QVERIFY(DecideAssinatura(c, true).recusa.size() > 0);
        QCOMPARE(DecideAssinatura(c, false).nota, kNotaSemAssinatura);
        // An empty public key gives SemChave, which loads only when the second argument is false.
        c = ConfereAssinaturaTroca(caminho, QStringLiteral("P001261215001.0000"), sig, {}, QStringLiteral("da Central"));
        QCOMPARE(c.situacao, S::SemChave);
        QVERIFY(!DecideAssinatura(c, true).carrega);
        QVERIFY(DecideAssinatura(c, false).carrega);
        // The signature names "...001.0000", so checking it for "...002.0000" is Invalida and
        // never loads, even with false.
        c = ConfereAssinaturaTroca(caminho, QStringLiteral("P001261215002.0000"), sig, chave.publica, QStringLiteral("da Central"));
        QCOMPARE(c.situacao, S::Invalida);
        QVERIFY(!DecideAssinatura(c, false).carrega);
    }

    // A large offer is signed in one pass of fixed-size blocks: the
    // process grows by far less than the file.
    void arquivoGrandeMemoriaConstante()
    {
        const QString caminho = dir.filePath(QStringLiteral("grande"));
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 100 blocks of 1 MiB give a 100 MiB file.
            const QByteArray bloco(1 << 20, 'x');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(f.write(bloco), qint64(bloco.size()));
        }
        // VmHWM is the peak resident size in kB, times 1024 for bytes; without /proc both readings
        // are 0 and the check passes trivially.
        const auto residente = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                return qint64(0);
            for (const QByteArray &linha : status.readAll().split('\n'))
                if (linha.startsWith("VmHWM:"))
                    return linha.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
            return qint64(0);
        };
        const qint64 antes = residente();
        QCOMPARE(AssinaArquivoTroca(caminho, QStringLiteral("P001261215001.0000"), chave.semente, kEnvio, caminho + QStringLiteral(".sig")),
                 QString());
        // Because VmHWM is a high-water mark, any spike during signing counts; the limit of 32 MiB
        // is under a third of the file.
        QVERIFY2(residente() - antes < (32 << 20), qPrintable(QString::number(residente() - antes)));
        QFile::remove(caminho);
    }
};

VEXA_TEST_MAIN(TstAssinaturaTroca)
#include "tst_assinaturatroca.moc"
