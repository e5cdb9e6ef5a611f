// Update archives: signature and content checks, the safe extraction, the
// check against a real FTP exchange area, and the real VexaUpdate program
// replacing a stand-in main program that holds the single-instance guard.
#include "JanelaTeste.h"
#include "TestMain.h"

#include "troca/AreaTroca.h"
#include "Atualizacao.h"
#include "BancoTeste.h"
#include "Cifras.h"
#include "InstalaAtualizacao.h"
#include "UFormQVUpdate.h"
#include "crypto/Assinatura.h"
#include "net/FtpSession.h"
#include "zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Entradas = QList<std::pair<QString, QByteArray>>;

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// A new program as a script: answers its self-check with `versao` (or
// fails it) and, started for real, leaves a mark in its folder.
QByteArray programaNovo(quint64 versao, bool falhaAutoteste = false)
{
    return QStringLiteral("#!/bin/sh\nif [ \"$1\" = \"--versao\" ]; then %1; fi\necho %2 > iniciado.txt\n")
        .arg(falhaAutoteste ? QStringLiteral("exit 1") : QStringLiteral("echo %1; exit 0").arg(versao))
        .arg(versao)
        .toUtf8();
}

Entradas pacoteNormal(quint64 versao)
{
    return {{QStringLiteral("Quorvane"), programaNovo(versao)}, {QStringLiteral("VERSAO"), QByteArray::number(versao)}};
}

}   // namespace

class TstAtualizacao : public QObject {
    Q_OBJECT

    platform::Ed25519KeyPair chave;
    platform::Ed25519KeyPair outra;
    QString chavePublica;

    // Writes `arquivo` with the entries and, unless `assinatura` is empty,
    // its signature by `privada` beside it.
    void criaPacote(const QString &arquivo, const Entradas &entradas, const QByteArray &privada)
    {
        QString erro;
        QVERIFY2(platform::zipCreate(arquivo, entradas, &erro), qPrintable(erro));
        if (!privada.isEmpty())
            grava(arquivo + QStringLiteral(".sig"), platform::signEd25519(le(arquivo), privada)->toBase64());
    }

    void instalaPrograma(const QString &pasta, quint64 versao)
    {
        const QString destino = QDir(pasta).filePath(QStringLiteral("Quorvane"));
        QFile::remove(destino);
        QVERIFY(QFile::copy(QStringLiteral(VEXA_BIN_DIR "/quorvane_simulado"), destino));
        qputenv("VEXA_VERSAO_SIMULADA", QByteArray::number(versao));
    }

    // An exchange folder of its own on the FTP server, named in genpar.
    QString preparaTroca(TDMP &dmp)
    {
        TestFtp &ftp = TestFtp::shared();
        const QString pasta = QDir(ftp.root()).filePath(ftp.newFolder(QStringLiteral("atualizacao")));
        ApontaTroca(dmp.ZeosConnection, dmp, ftp.hostPort(), QDir(ftp.root()).relativeFilePath(pasta));
        return pasta;
    }

private slots:
    void initTestCase()
    {
        chave = *platform::generateEd25519();
        outra = *platform::generateEd25519();
        chavePublica = QString::fromLatin1(chave.publicKey.toBase64());
    }

    void entriesAreExtractedWithoutFoldersAndHostileNamesRefuseAll_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("folder dropped") << "bin/Quorvane" << true;
        QTest::newRow("parent") << "../Quorvane" << false;
        QTest::newRow("deep parent") << "a/../../Quorvane" << false;
        QTest::newRow("absolute") << "/tmp/Quorvane" << false;
        QTest::newRow("drive") << "C:/Quorvane" << false;
        QTest::newRow("backslash") << "..\\Quorvane" << false;
    }

    void entriesAreExtractedWithoutFoldersAndHostileNamesRefuseAll()
    {
        QFETCH(QString, nome);
        QFETCH(bool, aceito);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("a.zip"));
        criaPacote(arquivo, {{QStringLiteral("VERSAO"), "1"}, {nome, "x"}}, {});
        QDir(dir.path()).mkdir(QStringLiteral("saida"));
        const auto escritos = platform::zipExtractAll(arquivo, dir.filePath(QStringLiteral("saida")), nullptr);
        QCOMPARE(escritos.has_value(), aceito);
        const QStringList presentes = QDir(dir.filePath(QStringLiteral("saida"))).entryList(QDir::Files);
        const QStringList esperados = aceito ? QStringList{QStringLiteral("Quorvane"), QStringLiteral("VERSAO")} : QStringList();
        QCOMPARE(presentes, esperados);
    }

    void packageCheck_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("signed") << "signed"
                                << "";
        QTest::newRow("tampered") << "tampered"
                                  << "a assinatura não confere";
        QTest::newRow("other key") << "other key"
                                   << "a assinatura não confere";
        QTest::newRow("no signature") << "no signature"
                                      << "a assinatura não confere";
        QTest::newRow("no program") << "no program"
                                    << "o arquivo não contém o programa";
        QTest::newRow("no version") << "no version"
                                    << "o arquivo não informa a sua versão";
        QTest::newRow("hostile name") << "hostile name"
                                      << "a entrada \"../x\" sairia";
        QTest::newRow("corrupt") << "corrupt"
                                 << "o arquivo";
    }

    void packageCheck()
    {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("QV5.zip"));
        Entradas e = pacoteNormal(5);
        if (caso == u"no program")
            e.removeFirst();
        if (caso == u"no version")
            e.removeLast();
        if (caso == u"hostile name")
            e.append({QStringLiteral("../x"), "x"});
        criaPacote(arquivo, e, caso == u"other key" ? outra.privateKey : chave.privateKey);
        if (caso == u"tampered") {
            QByteArray dados = le(arquivo);
            dados[dados.size() / 2] = static_cast<char>(dados[dados.size() / 2] ^ 1);
            grava(arquivo, dados);
        }
        if (caso == u"corrupt") {
            grava(arquivo, QByteArray("PK\x03\x04 not really a zip archive"));
            grava(arquivo + QStringLiteral(".sig"), platform::signEd25519(le(arquivo), chave.privateKey)->toBase64());
        }
        const QByteArray assinatura = caso == u"no signature" ? QByteArray() : le(arquivo + QStringLiteral(".sig"));
        const ConferenciaPacote r = ConferePacote(arquivo, assinatura, chavePublica);
        QCOMPARE(r.ok, motivo.isEmpty());
        QVERIFY2(motivo.isEmpty() || r.motivo.startsWith(motivo), qPrintable(r.motivo));
        if (r.ok)
            QCOMPARE(r.versao, quint64(5));
    }

    void badArchivesLeaveTheOldProgram_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<bool>("arquivoFica");
        using S = ResultadoAtualizacao::Situacao;
        QTest::newRow("tampered") << "tampered" << int(S::Recusada) << false;
        QTest::newRow("no program") << "no program" << int(S::Recusada) << false;
        QTest::newRow("corrupt") << "corrupt" << int(S::Recusada) << false;
        QTest::newRow("hostile name") << "hostile name" << int(S::Recusada) << false;
        QTest::newRow("not newer") << "not newer" << int(S::Recusada) << false;
        QTest::newRow("self-check fails") << "self-check fails" << int(S::Falha) << true;
        QTest::newRow("main program stays open") << "open" << int(S::ProgramaAberto) << true;
    }

    void badArchivesLeaveTheOldProgram()
    {
        QFETCH(QString, caso);
        QFETCH(int, situacao);
        QFETCH(bool, arquivoFica);
        QTemporaryDir dir;
        instalaPrograma(dir.path(), 100);
        const QByteArray antigo = le(dir.filePath(QStringLiteral("Quorvane")));
        const QString arquivo = dir.filePath(kArquivoAtualizacao);
        const quint64 versao = caso == u"not newer" ? 50 : 200;
        Entradas e = pacoteNormal(versao);
        if (caso == u"no program")
            e.removeFirst();
        if (caso == u"hostile name")
            e.append({QStringLiteral("../../Quorvane"), "x"});
        if (caso == u"self-check fails")
            e.first().second = programaNovo(versao, true);
        criaPacote(arquivo, e, chave.privateKey);
        if (caso == u"tampered") {
            QByteArray dados = le(arquivo);
            dados[10] = static_cast<char>(dados[10] ^ 1);
            grava(arquivo, dados);
        }
        if (caso == u"corrupt") {
            grava(arquivo, QByteArray(300, 'Z'));
            grava(arquivo + QStringLiteral(".sig"), platform::signEd25519(le(arquivo), chave.privateKey)->toBase64());
        }
        QFile::rename(arquivo + QStringLiteral(".sig"), dir.filePath(kAssinaturaAtualizacao));

        OpcoesAtualizacao opcoes;
        opcoes.pasta = dir.path();
        opcoes.chavePublica = chavePublica;
        opcoes.esperaMaximaMs = 300;
        opcoes.intervaloMs = 50;
        opcoes.programaAberto = [&caso] { return caso == u"open"; };
        const ResultadoAtualizacao r = InstalaAtualizacao(opcoes);
        QCOMPARE(int(r.situacao), situacao);
        QVERIFY(!TextoResultadoAtualizacao(r).isEmpty());
        QCOMPARE(le(dir.filePath(QStringLiteral("Quorvane"))), antigo);
        QCOMPARE(QFile::exists(arquivo), arquivoFica);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Backup/Quorvane"))) || caso == u"self-check fails");
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("../Quorvane"))));
    }

    void updateWindowReportsTheFetchedArchive()
    {
        TestInstallation inst;
        QVERIFY(GravaChaveAtualizacao(inst.dir(), chavePublica));
        auto dmp = inst.dataModule();
        const QString pasta = preparaTroca(*dmp);
        const quint64 nova = NumeroVersao() + 1;
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV%1.zip").arg(nova)), pacoteNormal(nova), chave.privateKey);
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(inst.dir());
        dmp->Sessao.StatusConexao = QStringLiteral("ON-LINE");
        ModalDriver driver;
        {
            TFormQVUpdate janela(*dmp, ModoBusca::Principal);
            janela.exec();
        }
        QVERIFY(driver.messages().isEmpty());
        QDir::setCurrent(anterior);
        QCOMPARE(dmp->Sessao.StatusConexao, QStringLiteral("VexaUpdate"));
        QVERIFY(QFile::exists(QDir(inst.dir()).filePath(kArquivoAtualizacao)));
        QVERIFY(QFile::exists(QDir(inst.dir()).filePath(kAssinaturaAtualizacao)));
        QCOMPARE(le(QDir(inst.dir()).filePath(kNomeAtualizacao)), QStringLiteral("QV%1.zip").arg(nova).toUtf8());
    }

    void signedUpdateTravelsFromFtpToInstall()
    {
        TestInstallation inst;
        QVERIFY(GravaChaveAtualizacao(inst.dir(), chavePublica));
        auto dmp = inst.dataModule();
        QCOMPARE(ChaveAtualizacao(inst.dir()), chavePublica);
        dmp->Sessao.CodEstacao = 3;

        const QString pasta = preparaTroca(*dmp);

        // An older one, the one to take, a newer one badly signed, and the
        // newest still without its signature.
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV200.zip")), pacoteNormal(200), chave.privateKey);
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV300.zip")), pacoteNormal(300), chave.privateKey);
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV350.zip")), pacoteNormal(350), outra.privateKey);
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV400.zip")), pacoteNormal(400), {});
        const auto busca = [&](quint64 instalada) {
            const ParametrosTroca p = LeParametrosTroca(*dmp);
            platform::FtpSession sessao(p.ftp, p.usuario, p.senha, p.pasta);
            [&] { QVERIFY(sessao.connect()); }();
            OpcoesBusca o = OpcoesBuscaLocal(*dmp, inst.dir());
            o.versaoInstalada = instalada;
            return BuscaAtualizacao(*dmp, sessao, o);
        };
        ResultadoBusca r = busca(100);
        QVERIFY(!r.baixada);
        QCOMPARE(r.pendentes, QStringList{QStringLiteral("QV400.zip")});
        QFile::remove(QDir(pasta).filePath(QStringLiteral("QV400.zip")));

        r = busca(100);
        QVERIFY(r.baixada);
        QCOMPARE(r.nome, QStringLiteral("QV300.zip"));
        QCOMPARE(r.recusados.size(), 1);
        QVERIFY(r.recusados.first().startsWith(QStringLiteral("QV350.zip: a assinatura não confere")));
        QVERIFY(JaRecebido(*dmp, QStringLiteral("QV350.zip")));
        // Not recorded for any station until it is installed.
        QVERIFY(!JaRecebido(*dmp, QStringLiteral("QV300.zip")));
        QVERIFY(QFile::exists(QDir(inst.dir()).filePath(kArquivoAtualizacao)));

        // The stand-in main program holds the guard for a while; the real
        // updater waits for it, installs, keeps the backup and restarts.
        instalaPrograma(inst.dir(), 100);
        const QByteArray antigo = le(QDir(inst.dir()).filePath(QStringLiteral("Quorvane")));
        QProcess principal;
        principal.setWorkingDirectory(inst.dir());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEXA_SEGURA_MS"), QStringLiteral("1500"));
        principal.setProcessEnvironment(env);
        principal.start(QDir(inst.dir()).filePath(QStringLiteral("Quorvane")), {});
        QVERIFY(principal.waitForReadyRead(10000));

        QProcess atualizador;
        atualizador.setWorkingDirectory(inst.dir());
        atualizador.setProcessChannelMode(QProcess::ForwardedChannels);
        atualizador.start(QStringLiteral(VEXA_BIN_DIR "/VexaUpdate"), {});
        QVERIFY(atualizador.waitForStarted());
        if (!atualizador.waitForFinished(60000)) {
            atualizador.kill();
            QFAIL("VexaUpdate did not end");
        }
        QVERIFY(principal.state() == QProcess::NotRunning || principal.waitForFinished(5000));
        QCOMPARE(atualizador.exitCode(), 0);
        QCOMPARE(le(QDir(inst.dir()).filePath(QStringLiteral("Quorvane"))), programaNovo(300));
        QCOMPARE(le(QDir(inst.dir()).filePath(QStringLiteral("Backup/Quorvane"))), antigo);
        QVERIFY(!QFile::exists(QDir(inst.dir()).filePath(kArquivoAtualizacao)));
        QTRY_VERIFY_WITH_TIMEOUT(le(QDir(inst.dir()).filePath(QStringLiteral("iniciado.txt"))).trimmed() == "300", 10000);
        QCOMPARE(inst.connection()->run("Select COUNT(*) from auxatu Where ARQUIVO='QV300.zip'").rows->rows.at(0).at(0).value(),
                 QByteArray("1"));

        // Up to date now: nothing more to fetch.
        r = busca(300);
        QVERIFY(!r.baixada);
        QVERIFY(r.recusados.isEmpty());
    }
};

VEXA_TEST_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
