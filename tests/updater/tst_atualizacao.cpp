// Update archives: signature and content checks, the safe extraction, the
// check against a real FTP exchange area, and the real VexaUpdate program
// replacing a stand-in main program that holds the single-instance guard.
#include "tests/support/CaminhosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include "confirmation/RecebimentoPedidos.h"
#include "foundation/Cifras.h"
#include "foundation/UFuncoes1.h"
#include "platform/crypto/Assinatura.h"
#include "platform/net/FtpSession.h"
#include "platform/zip/ZipArchive.h"
#include "shell/Atualizacao.h"
#include "shell/SessaoUsuario.h"
#include "shell/UFormQVUpdate.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/ModalDriver.h"
#include "troca/AreaTroca.h"
#include "updater/InstalaAtualizacao.h"
#include "updater/UFormVexaUpdate.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace {

using Entradas = QList<std::pair<QString, QByteArray>>;

// Returns the whole file, or empty when it cannot be opened. Several checks compare installed
// program bytes with what it returns.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any earlier content. Only the open is checked, and a QVERIFY failing in this void
// helper returns from the helper alone.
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
    // The first arg fills %1 with a command that had its own %1 filled, and the second fills %2.
    // So programaNovo(300) gives `if [ "$1" = "--versao" ]; then echo 300; exit 0; fi` followed by
    // `echo 300 > iniciado.txt`. With falhaAutoteste, that branch becomes `exit 1`.
    return QStringLiteral("#!/bin/sh\nif [ \"$1\" = \"--versao\" ]; then %1; fi\necho %2 > iniciado.txt\n")
        .arg(falhaAutoteste ? QStringLiteral("exit 1") : QStringLiteral("echo %1; exit 0").arg(versao))
        .arg(versao)
        .toUtf8();
}

// Program first, VERSAO last. Cases drop the program with removeFirst, drop the version with
// removeLast, and swap the program through first().
Entradas pacoteNormal(quint64 versao)
{
    return {{QStringLiteral("Quorvane"), programaNovo(versao)}, {QStringLiteral("VERSAO"), QByteArray::number(versao)}};
}

}   // namespace

class TstAtualizacao : public QObject {
    Q_OBJECT

    platform::Ed25519KeyPair chave;
    // A second pair, for archives signed with a key that no installation here holds as its update
    // key.
    platform::Ed25519KeyPair outra;
    // The base64 public half of chave. It is written as the update key of each installation made
    // here.
    QString chavePublica;
    // One installation for the cases that need no other: each case takes
    // workstation numbers and an exchange folder of its own.
    std::unique_ptr<TestInstallation> instalacao_;
    // Each updateRoad row takes two numbers from here, starting at 100. Rows sharing the one
    // installation therefore never reuse a workstation.
    int proximaEstacao_ = 100;

    TestInstallation &instalacao()
    {
        // Built on the first call only, with the update key written at that point. The lambda
        // gives QVERIFY a void function to return from, since this one returns a reference.
        if (!instalacao_) {
            instalacao_ = std::make_unique<TestInstallation>();
            [&] { QVERIFY(GravaChaveAtualizacao(instalacao_->dir(), chavePublica)); }();
        }
        return *instalacao_;
    }

    // Writes `arquivo` with the entries and, unless `assinatura` is empty,
    // its signature by `privada` beside it.
    void criaPacote(const QString &arquivo, const Entradas &entradas, const QByteArray &privada)
    {
        // zipCreate's error text becomes the failure message.
        QString erro;
        QVERIFY2(platform::zipCreate(arquivo, entradas, &erro), qPrintable(erro));
        // With an empty privada no .sig is written, so the archive looks unsigned to the check.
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

    // An exchange folder of its own on the FTP server, named in genpar; a
    // user of the misbehaving server when `usuarioFalho` is given.
    QString preparaTroca(TDMP &dmp, const QString &usuarioFalho = {})
    {
        // The misbehaving server speaks plain FTP only.
        dmp.Settings.trocaTextoSimples = !usuarioFalho.isEmpty();
        // Uses the misbehaving server with its shared password and a fresh folder. The returned
        // path is how the test sees that folder on disk.
        if (!usuarioFalho.isEmpty()) {
            TestFaultFtp &ftp = TestFaultFtp::shared();
            const QString pasta = ftp.newFolder(QStringLiteral("atualizacao"));
            ApontaTroca(dmp.ZeosConnection, dmp, ftp.hostPort(), pasta, usuarioFalho, TestFaultFtp::password());
            return QDir(ftp.root()).filePath(pasta);
        }
        // The regular server gets the folder relative to its root, with no user or password given.
        // The returned path is the local folder that archives are written into.
        TestFtp &ftp = TestFtp::shared();
        const QString pasta = QDir(ftp.root()).filePath(ftp.newFolder(QStringLiteral("atualizacao")));
        ApontaTroca(dmp.ZeosConnection, dmp, ftp.hostPort(), QDir(ftp.root()).relativeFilePath(pasta));
        return pasta;
    }

    // One check of the area at a workstation whose program folder is `pasta`.
    static ResultadoBusca buscaNaEstacao(TDMP &dmp, int estacao, const QString &pasta, qint64 limite = kTamanhoMaximoAtualizacao)
    {
        // Connects with connect() directly rather than ConectaAreaTroca. On failure it returns
        // conectou false with the session's error and skips the check. The installed version is
        // fixed at 100, and the station and size limit come from the caller.
        const ParametrosTroca p = *LeParametrosTroca(dmp);
        platform::FtpSession sessao = SessaoTroca(p);
        if (!sessao.connect()) {
            ResultadoBusca r;
            r.conectou = false;
            r.motivo = sessao.errorText();
            return r;
        }
        OpcoesBusca o = OpcoesBuscaLocal(dmp, pasta);
        o.versaoInstalada = 100;
        o.codEstacao = estacao;
        o.tamanhoMaximo = limite;
        return BuscaAtualizacao(dmp, sessao, o);
    }

    // The updater's window at a program folder, run to its end; the texts it showed.
    static QStringList rodaAtualizador(
        TDMP &dmp, const QString &pasta, std::function<bool()> programaAberto = [] { return false; })
    {
        // The window runs with pasta as the current folder. The earlier one is restored before the
        // QVERIFY, so a failed wait still puts the process back where it was.
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(pasta);
        ModalDriver driver;
        TFormVexaUpdate form(dmp, pasta);
        form.ProgramaAberto = std::move(programaAberto);
        QSignalSpy fim(&form, &TFormVexaUpdate::finalizado);
        form.show();
        // count() catches a window that ended during show(), before wait() could start. Otherwise
        // the wait lasts up to 60 s.
        const bool terminou = fim.count() > 0 || fim.wait(60000);
        QDir::setCurrent(anterior);
        // The lambda gives QVERIFY a void function to return from, since this one returns the
        // messages.
        [&] { QVERIFY2(terminou, "the updater window did not end"); }();
        return driver.messages();
    }

private slots:
    void initTestCase()
    {
        // Fresh pairs are made on each run, so signatures are made only by this process.
        chave = *platform::generateEd25519();
        outra = *platform::generateEd25519();
        chavePublica = QString::fromLatin1(chave.publicKey.toBase64());
    }

    void cleanupTestCase() { instalacao_.reset(); }

    void entriesAreExtractedWithoutFoldersAndHostileNamesRefuseAll_data()
    {
        // Only an entry inside a plain folder is kept, landing without its folder. A name that
        // climbs out, is absolute, starts with a drive or uses a backslash makes the whole archive
        // refused.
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
        // No signature is needed here: only extraction is under test.
        criaPacote(arquivo, {{QStringLiteral("VERSAO"), "1"}, {nome, "x"}}, {});
        QDir(dir.path()).mkdir(QStringLiteral("saida"));
        const auto escritos = platform::zipExtractAll(arquivo, dir.filePath(QStringLiteral("saida")), nullptr);
        // has_value tells whether extraction accepted the archive. A refused archive must write no
        // file at all, not even VERSAO.
        QCOMPARE(escritos.has_value(), aceito);
        const QStringList presentes = QDir(dir.filePath(QStringLiteral("saida"))).entryList(QDir::Files);
        const QStringList esperados = aceito ? QStringList{QStringLiteral("Quorvane"), QStringLiteral("VERSAO")} : QStringList();
        QCOMPARE(presentes, esperados);
    }

    void packageCheck_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        // An empty reason means accepted. Otherwise r.motivo must start with the given text, and
        // "corrupt" only requires it to begin with "o arquivo".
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
        // QV5.zip with VERSAO 5, the version read back when the archive is accepted.
        const QString arquivo = dir.filePath(QStringLiteral("QV5.zip"));
        Entradas e = pacoteNormal(5);
        if (caso == u"no program")
            e.removeFirst();
        if (caso == u"no version")
            e.removeLast();
        if (caso == u"hostile name")
            e.append({QStringLiteral("../x"), "x"});
        // "other key" signs with outra, but the check uses chavePublica.
        criaPacote(arquivo, e, caso == u"other key" ? outra.privateKey : chave.privateKey);
        if (caso == u"tampered") {
            QByteArray dados = le(arquivo);
            // Flips the lowest bit of the middle byte after signing. In a 400-byte archive byte
            // 200 changes, and the signature no longer matches.
            dados[dados.size() / 2] = static_cast<char>(dados[dados.size() / 2] ^ 1);
            grava(arquivo, dados);
        }
        if (caso == u"corrupt") {
            // A short text that is not a zip archive, re-signed with the right key. The signature
            // passes, so only the content check can refuse it.
            grava(arquivo, QByteArray("PK\x03\x04 not really a zip archive"));
            grava(arquivo + QStringLiteral(".sig"), platform::signEd25519(le(arquivo), chave.privateKey)->toBase64());
        }
        // An empty signature stands in for a missing .sig file.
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
        // situacao is carried as an int and compared by value. arquivoFica is true only when the
        // main program stays open.
        QTest::addColumn<bool>("arquivoFica");
        using S = ResultadoAtualizacao::Situacao;
        QTest::newRow("tampered") << "tampered" << int(S::Recusada) << false;
        QTest::newRow("no program") << "no program" << int(S::Recusada) << false;
        QTest::newRow("corrupt") << "corrupt" << int(S::Recusada) << false;
        QTest::newRow("hostile name") << "hostile name" << int(S::Recusada) << false;
        QTest::newRow("not newer") << "not newer" << int(S::Recusada) << false;
        QTest::newRow("self-check fails") << "self-check fails" << int(S::AutotesteFalhou) << false;
        QTest::newRow("installed program without version, older archive") << "no version" << int(S::ProgramaSemVersao) << false;
        QTest::newRow("main program stays open") << "open" << int(S::ProgramaAberto) << true;
    }

    void badArchivesLeaveTheOldProgram()
    {
        QFETCH(QString, caso);
        QFETCH(int, situacao);
        QFETCH(bool, arquivoFica);
        QTemporaryDir dir;
        instalaPrograma(dir.path(), 100);
        if (caso == u"no version")
            qputenv("VEXA_VERSAO_SIMULADA", "sem");
        const QByteArray antigo = le(dir.filePath(QStringLiteral("Quorvane")));
        const QString arquivo = dir.filePath(kArquivoAtualizacao);
        // 50 for "not newer" and "no version", below the installed 100. Every other case gets 200.
        const quint64 versao = caso == u"not newer" || caso == u"no version" ? 50 : 200;
        Entradas e = pacoteNormal(versao);
        if (caso == u"no program")
            e.removeFirst();
        if (caso == u"hostile name")
            e.append({QStringLiteral("../../Quorvane"), "x"});
        // Replaces the program entry with one whose --versao exits 1.
        if (caso == u"self-check fails")
            e.first().second = programaNovo(versao, true);
        criaPacote(arquivo, e, chave.privateKey);
        if (caso == u"tampered") {
            QByteArray dados = le(arquivo);
            // Byte 10 is flipped after signing.
            dados[10] = static_cast<char>(dados[10] ^ 1);
            grava(arquivo, dados);
        }
        if (caso == u"corrupt") {
            // 300 'Z' bytes, re-signed so that only the content check can refuse them.
            grava(arquivo, QByteArray(300, 'Z'));
            grava(arquivo + QStringLiteral(".sig"), platform::signEd25519(le(arquivo), chave.privateKey)->toBase64());
        }
        // Moves the signature to the name the installer reads.
        QFile::rename(arquivo + QStringLiteral(".sig"), dir.filePath(kAssinaturaAtualizacao));

        OpcoesAtualizacao opcoes;
        opcoes.pasta = dir.path();
        opcoes.chavePublica = chavePublica;
        // Waits at most 300 ms for the program to close, polling every 50 ms, which is about six
        // polls before the "open" case gives up.
        opcoes.esperaMaximaMs = 300;
        opcoes.intervaloMs = 50;
        // caso is captured by reference, and only "open" reports the program as running.
        opcoes.programaAberto = [&caso] { return caso == u"open"; };
        const ResultadoAtualizacao r = InstalaAtualizacao(opcoes);
        QCOMPARE(int(r.situacao), situacao);
        QVERIFY(!TextoResultadoAtualizacao(r).isEmpty());
        // In every case the installed program is byte for byte the old one.
        QCOMPARE(le(dir.filePath(QStringLiteral("Quorvane"))), antigo);
        QCOMPARE(QFile::exists(arquivo), arquivoFica);
        // A backup copy may exist only after a failed self-check.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Backup/Quorvane"))) || caso == u"self-check fails");
        // Checks that the hostile entry never lands in the parent folder.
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
        // The window runs with the installation as the current folder, starting ON-LINE. The
        // braces destroy it before the folder is restored.
        QDir::setCurrent(inst.dir());
        dmp->Sessao.StatusConexao = QStringLiteral("ON-LINE");
        ModalDriver driver;
        {
            TFormQVUpdate janela(*dmp, ModoBusca::Principal);
            janela.exec();
        }
        QVERIFY(driver.messages().isEmpty());
        QDir::setCurrent(anterior);
        // Afterwards the status reads VexaUpdate, the archive and signature are kept, and the name
        // file holds the archive's name.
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
        // Station 3 is the station auxrec records below for the refused archive.
        dmp->Sessao.CodEstacao = 3;

        const QString pasta = preparaTroca(*dmp);

        // An older one, the one to take, a newer one badly signed, and the
        // newest still without its signature.
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV200.zip")), pacoteNormal(200), chave.privateKey);
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV300.zip")), pacoteNormal(300), chave.privateKey);
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV350.zip")), pacoteNormal(350), outra.privateKey);
        criaPacote(QDir(pasta).filePath(QStringLiteral("QV400.zip")), pacoteNormal(400), {});
        // Each check opens its own session. QVERIFY sits in an inner lambda because the outer one
        // returns a ResultadoBusca.
        const auto busca = [&](quint64 instalada) {
            const ParametrosTroca p = *LeParametrosTroca(*dmp);
            platform::FtpSession sessao = SessaoTroca(p);
            [&] { QVERIFY(sessao.connect()); }();
            OpcoesBusca o = OpcoesBuscaLocal(*dmp, inst.dir());
            o.versaoInstalada = instalada;
            return BuscaAtualizacao(*dmp, sessao, o);
        };
        // The unsigned and the refused ones hold nothing back.
        ResultadoBusca r = busca(100);
        // With 100 installed: QV300, the highest well-signed archive, is taken, QV200 below it is
        // passed over, QV350 is refused, and QV400 waits for its signature.
        QVERIFY(r.baixada);
        QCOMPARE(r.pendentes, QStringList{QStringLiteral("QV400.zip")});
        QCOMPARE(r.nome, QStringLiteral("QV300.zip"));
        QCOMPARE(r.recusados.size(), 1);
        QVERIFY(r.recusados.first().startsWith(QStringLiteral("QV350.zip: a assinatura não confere")));
        // Refused at this station only, and for the whole installation by name never.
        QVERIFY(!JaRecebido(*dmp, QStringLiteral("QV350.zip")));
        // The refusal is recorded by file name for station 3.
        QCOMPARE(inst.connection()->run("Select CODESTACAO from auxrec Where ARQUIVO='QV350.zip'").rows->rows.at(0).at(0).value(),
                 QByteArray("3"));
        // Not recorded for any station until it is installed.
        QVERIFY(!JaRecebido(*dmp, QStringLiteral("QV300.zip")));
        // QV400 is removed, so the last check has nothing pending.
        QFile::remove(QDir(pasta).filePath(QStringLiteral("QV400.zip")));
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
        // Forwarded channels put the updater's output into the test log.
        atualizador.setProcessChannelMode(QProcess::ForwardedChannels);
        // An installed updater takes no wait from the environment: it waits
        // for the program as always.
        QProcessEnvironment envAtualizador = QProcessEnvironment::systemEnvironment();
        envAtualizador.insert(QStringLiteral("VEXA_ESPERA_ATUALIZADOR_MS"), QStringLiteral("1"));
        atualizador.setProcessEnvironment(envAtualizador);
        atualizador.start(QStringLiteral(VEXA_BIN_DIR "/VexaUpdate"), {});
        QVERIFY(atualizador.waitForStarted());
        // The updater is killed on timeout, so no process outlives the test.
        if (!atualizador.waitForFinished(60000)) {
            atualizador.kill();
            QFAIL("VexaUpdate did not end");
        }
        QVERIFY(principal.state() == QProcess::NotRunning || principal.waitForFinished(5000));
        QCOMPARE(atualizador.exitCode(), 0);
        // The new program's bytes are in place, the old ones are in Backup, and the archive is
        // removed.
        QCOMPARE(le(QDir(inst.dir()).filePath(QStringLiteral("Quorvane"))), programaNovo(300));
        QCOMPARE(le(QDir(inst.dir()).filePath(QStringLiteral("Backup/Quorvane"))), antigo);
        QVERIFY(!QFile::exists(QDir(inst.dir()).filePath(kArquivoAtualizacao)));
        // The restart runs asynchronously, so QTRY polls for up to 10 s until the new program
        // writes "300".
        QTRY_VERIFY_WITH_TIMEOUT(le(QDir(inst.dir()).filePath(QStringLiteral("iniciado.txt"))).trimmed() == "300", 10000);
        // The install is recorded exactly once under the archive's name.
        QCOMPARE(inst.connection()->run("Select COUNT(*) from auxatu Where ARQUIVO='QV300.zip'").rows->rows.at(0).at(0).value(),
                 QByteArray("1"));

        // Up to date now: nothing more to fetch.
        r = busca(300);
        // With 300 installed nothing is fetched. QV350, already refused at station 3, is not
        // reported again.
        QVERIFY(!r.baixada);
        QVERIFY(r.recusados.isEmpty());
    }

    // Archives as the exchange area may hold them, checked by two
    // workstations (3 and 4) of one installation.
    void updateRoad_data()
    {
        // Seven rows, each run with two fresh stations of the shared installation.
        QTest::addColumn<QString>("caso");
        for (const char *caso :
             {"half-uploaded archive", "junk signature", "unsigned higher version", "oversized archive",
              "oversized archive, server without SIZE", "failed self-check twice", "program that does not answer its version"})
            QTest::newRow(caso) << caso;
    }

    void updateRoad()
    {
        QFETCH(QString, caso);
        // Each row gets its own area. Only the row whose name contains "SIZE" uses the misbehaving
        // server, as user "semsize".
        TestInstallation &inst = instalacao();
        auto dmp = inst.dataModule();
        const int a = proximaEstacao_++;
        const int b = proximaEstacao_++;
        const QString area = preparaTroca(*dmp, caso.contains(QStringLiteral("SIZE")) ? QStringLiteral("semsize") : QString());
        QTemporaryDir pastaA;
        QTemporaryDir pastaB;
        const auto zip = [&](quint64 v) { return QDir(area).filePath(QStringLiteral("QV%1.zip").arg(v)); };
        const auto recebido = [](const QTemporaryDir &d) { return le(d.filePath(kArquivoAtualizacao)); };
        qputenv("VEXA_VERSAO_SIMULADA", "100");

        if (caso == u"half-uploaded archive") {
            // Station a looks while the archive is still arriving beside its signature.
            criaPacote(zip(200), pacoteNormal(200), chave.privateKey);
            const QByteArray inteiro = le(zip(200));
            // Only the first half of the archive is written back, beside its valid signature.
            grava(zip(200), inteiro.left(inteiro.size() / 2));
            ResultadoBusca r = buscaNaEstacao(*dmp, a, pastaA.path());
            // Station a connects, fetches nothing, and refuses the half archive once.
            QVERIFY(r.conectou && !r.baixada);
            QCOMPARE(r.recusados.size(), 1);
            grava(zip(200), inteiro);
            // With the full file back, station b fetches exactly those bytes.
            r = buscaNaEstacao(*dmp, b, pastaB.path());
            QVERIFY2(r.baixada, qPrintable(r.recusados.join(u'\n')));
            QCOMPARE(recebido(pastaB), inteiro);
            // The whole upload is another content for station a too.
            r = buscaNaEstacao(*dmp, a, pastaA.path());
            QVERIFY2(r.baixada, qPrintable(r.recusados.join(u'\n')));
            QCOMPARE(recebido(pastaA), inteiro);
        } else if (caso == u"junk signature") {
            // A valid archive whose signature file is then replaced.
            criaPacote(zip(200), pacoteNormal(200), chave.privateKey);
            const QByteArray assinatura = le(zip(200) + QStringLiteral(".sig"));
            // Replaced with a short base64 text that is not a signature.
            grava(zip(200) + QStringLiteral(".sig"), "bGl4bw==");
            ResultadoBusca r = buscaNaEstacao(*dmp, a, pastaA.path());
            QVERIFY(!r.baixada);
            QCOMPARE(r.recusados.size(), 1);
            QVERIFY2(r.recusados.first().contains(QStringLiteral("a assinatura não confere")), qPrintable(r.recusados.first()));
            // The same content is not examined again at that station.
            r = buscaNaEstacao(*dmp, a, pastaA.path());
            // The second check at station a fetches nothing and reports no refusal.
            QVERIFY(!r.baixada);
            QVERIFY(r.recusados.isEmpty());
            // With the real signature back, b fetches the archive, and a fetches it too, since its
            // signature file changed.
            grava(zip(200) + QStringLiteral(".sig"), assinatura);
            r = buscaNaEstacao(*dmp, b, pastaB.path());
            QVERIFY2(r.baixada, qPrintable(r.recusados.join(u'\n')));
            r = buscaNaEstacao(*dmp, a, pastaA.path());
            QVERIFY2(r.baixada, qPrintable(r.recusados.join(u'\n')));
        } else if (caso == u"unsigned higher version") {
            // A name with a very large version number, whose archive has no signature. It stays
            // pending while QV200 is fetched.
            const QString alta = QStringLiteral("QV999999999999999999.zip");
            criaPacote(QDir(area).filePath(alta), pacoteNormal(200), {});
            criaPacote(zip(200), pacoteNormal(200), chave.privateKey);
            ResultadoBusca r = buscaNaEstacao(*dmp, a, pastaA.path());
            QVERIFY2(r.baixada, qPrintable(r.recusados.join(u'\n')));
            QCOMPARE(r.nome, QStringLiteral("QV200.zip"));
            QCOMPARE(r.pendentes, QStringList{alta});
            // The summary text mentions the archive waiting for its signature.
            QVERIFY(ResumoBusca(r).contains(QStringLiteral("aguardando assinatura")));

            // The window tells what it found, and says so when it found nothing.
            const QString anterior = QDir::currentPath();
            QDir::setCurrent(pastaB.path());
            // The window works as station b in pastaB.
            dmp->Sessao.CodEstacao = b;
            const auto janela = [&] {
                ModalDriver driver;
                TFormQVUpdate form(*dmp, ModoBusca::Principal);
                form.defineVersaoInstalada(100);
                form.exec();
                return driver.messages().join(u'\n');
            };
            // With the signed archive gone, the window first sees only the unsigned one. After
            // that it sees nothing, and finally an address with no server.
            QFile::remove(zip(200));
            QFile::remove(zip(200) + QStringLiteral(".sig"));
            const QString aguardando = janela();
            QFile::remove(QDir(area).filePath(alta));
            const QString nada = janela();
            // Points the area at loopback port 1, where the test expects nothing to answer.
            ApontaTroca(dmp->ZeosConnection, *dmp, QStringLiteral("127.0.0.1:1"), QStringLiteral("atualizacao"));
            const QString semServidor = janela();
            // The current folder is restored before any check can end the function.
            QDir::setCurrent(anterior);
            QVERIFY2(semServidor.contains(QStringLiteral("servidor indisponível")), qPrintable(semServidor));
            QVERIFY2(aguardando.contains(alta + QStringLiteral(": arquivo aguardando assinatura")), qPrintable(aguardando));
            QVERIFY2(nada.contains(QStringLiteral("nenhuma atualização")), qPrintable(nada));
            // No window run left an archive in pastaB.
            QVERIFY(!QFile::exists(pastaB.filePath(kArquivoAtualizacao)));
        } else if (caso.startsWith(QStringLiteral("oversized archive"))) {
            Entradas grande = pacoteNormal(300);
            // Bytes that do not compress, so that the archive is as large.
            QRandomGenerator gerador(42);
            // 64 KiB from the fixed seed 42, taking the lowest byte of each generated 32-bit
            // value, so the bytes are the same on every run.
            QByteArray lastro(64 * 1024, Qt::Uninitialized);
            for (qsizetype i = 0; i < lastro.size(); ++i)
                lastro[i] = static_cast<char>(gerador.generate() & 0xff);
            grande.append({QStringLiteral("lastro"), lastro});
            criaPacote(zip(300), grande, chave.privateKey);
            criaPacote(zip(200), pacoteNormal(200), chave.privateKey);
            // Confirms the two archives sit on either side of the 16 KiB limit before the check
            // relies on it.
            QVERIFY(QFileInfo(zip(300)).size() > 16 * 1024 && QFileInfo(zip(200)).size() < 16 * 1024);
            // A 16 KiB limit for this check. The refusal must name QV300.zip and the limit, while
            // QV200 is fetched.
            const ResultadoBusca r = buscaNaEstacao(*dmp, a, pastaA.path(), 16 * 1024);
            QVERIFY2(r.conectou && r.baixada, qPrintable(r.motivo));
            QCOMPARE(r.nome, QStringLiteral("QV200.zip"));
            QCOMPARE(r.recusados.size(), 1);
            QVERIFY2(r.recusados.first().contains(QStringLiteral("QV300.zip")) && r.recusados.first().contains(QStringLiteral("limite")),
                     qPrintable(r.recusados.first()));
            // Nothing of the large one stayed in the program folder.
            QCOMPARE(QDir(pastaA.path()).entryList(QDir::Files, QDir::Name),
                     QStringList({kNomeAtualizacao, kArquivoAtualizacao, kAssinaturaAtualizacao}));
        } else if (caso == u"failed self-check twice") {
            // A signed build that does not start: the updater refuses it at
            // this station, the program is started again and its check does
            // not hand the same archive back; the receive of offers goes on.
            // Newer than this build, so that the receive below looks at it too.
            const quint64 nova = NumeroVersao() + 1;
            // A signed archive whose program fails its --versao check.
            Entradas quebrado = pacoteNormal(nova);
            quebrado.first().second = programaNovo(nova, true);
            criaPacote(zip(nova), quebrado, chave.privateKey);
            instalaPrograma(pastaA.path(), 100);
            const QByteArray antigo = le(pastaA.filePath(QStringLiteral("Quorvane")));
            auto dmpAtualizador = inst.dataModule();
            // Registers this machine's name and address as a station. The updater's separate data
            // module then ends on the same station number, as checked below.
            const int estacao = RegistraEstacao(*dmp, NomeEstacao(), IPLocal());
            // In round one the archive is fetched and the updater refuses it by its self-check. In
            // round two nothing is fetched and the loop ends.
            for (int vez = 1; vez <= 2; ++vez) {
                const ResultadoBusca r = buscaNaEstacao(*dmp, estacao, pastaA.path());
                QVERIFY2(r.conectou && r.recusados.isEmpty(), qPrintable(r.motivo + r.recusados.join(u'\n')));
                QCOMPARE(r.baixada, vez == 1);
                if (!r.baixada)
                    break;
                // The updater runs in pastaA with its own data module. Its messages must mention
                // the self-check.
                const QStringList textos = rodaAtualizador(*dmpAtualizador, pastaA.path());
                QCOMPARE(dmpAtualizador->Sessao.CodEstacao, estacao);
                QVERIFY2(textos.join(u'\n').contains(QStringLiteral("autoteste")), qPrintable(textos.join(u'\n')));
                // The program is unchanged and the refused archive is gone.
                QCOMPARE(le(pastaA.filePath(QStringLiteral("Quorvane"))), antigo);
                QVERIFY(!QFile::exists(pastaA.filePath(kArquivoAtualizacao)));
            }
            QVERIFY(!QFile::exists(pastaA.filePath(kArquivoAtualizacao)));
            dmp->Sessao.CodEstacao = estacao;
            // A store that can check the central's files goes on past the update.
            DefineChaveCentralTeste(inst.dir(), *dmp, ChaveAvulsaTeste().publica);
            // The receive concludes, and its result hands no update back.
            const ResultadoRecebimento rr = RecebimentoPedidos(*dmp, pastaA.path()).executa();
            QCOMPARE(rr.situacao, ResultadoRecebimento::Situacao::Concluido);
            QVERIFY(!rr.atualizacao);
            // Another station still takes it and judges it for itself.
            QVERIFY(buscaNaEstacao(*dmp, estacao + 1, pastaB.path()).baixada);
            // A mended build under the same name is another content.
            QFile::remove(zip(nova));
            // The rebuilt archive, under the same name with a working program, is fetched again at
            // the same station.
            criaPacote(zip(nova), pacoteNormal(nova), chave.privateKey);
            QVERIFY(buscaNaEstacao(*dmp, estacao, pastaA.path()).baixada);
        } else if (caso == u"program that does not answer its version") {
            // Only an older signed archive is there: nothing may go in over a
            // program whose version is unknown, and nothing is fetched for it.
            criaPacote(zip(50), pacoteNormal(50), chave.privateKey);
            instalaPrograma(pastaA.path(), 100);
            qputenv("VEXA_VERSAO_SIMULADA", "sem");
            const QByteArray antigo = le(pastaA.filePath(QStringLiteral("Quorvane")));
            // With no archive in the folder, the updater asks for a reinstall and fetches nothing.
            QString textos = rodaAtualizador(*dmp, pastaA.path()).join(u'\n');
            QVERIFY2(textos.contains(QStringLiteral("Reinstale o programa")), qPrintable(textos));
            QVERIFY(!QFile::exists(pastaA.filePath(kArquivoAtualizacao)));
            QCOMPARE(le(pastaA.filePath(QStringLiteral("Quorvane"))), antigo);
            // Handed an archive fetched before, it refuses it the same way.
            QVERIFY(QFile::copy(zip(50), pastaA.filePath(kArquivoAtualizacao)));
            // The archive and signature are copied in as if fetched earlier. The same refusal
            // follows, with no backup made.
            QVERIFY(QFile::copy(zip(50) + QStringLiteral(".sig"), pastaA.filePath(kAssinaturaAtualizacao)));
            textos = rodaAtualizador(*dmp, pastaA.path()).join(u'\n');
            QVERIFY2(textos.contains(QStringLiteral("Reinstale o programa")), qPrintable(textos));
            QCOMPARE(le(pastaA.filePath(QStringLiteral("Quorvane"))), antigo);
            QVERIFY(!QFile::exists(pastaA.filePath(QStringLiteral("Backup/Quorvane"))));
        }
    }

    // The archive is read once: what replaces it on disk after its
    // signature was checked is not what gets unpacked.
    void archiveIsUnpackedFromTheBytesChecked()
    {
        QTemporaryDir dir;
        // The archive and signature go under the names the installer reads.
        const QString arquivo = dir.filePath(kArquivoAtualizacao);
        criaPacote(arquivo, pacoteNormal(200), chave.privateKey);
        QFile::rename(arquivo + QStringLiteral(".sig"), dir.filePath(kAssinaturaAtualizacao));
        const QString outro = dir.filePath(QStringLiteral("outro.zip"));
        // The intruder is unsigned and answers 200, so only the bytes unpacked can tell the
        // archives apart.
        const QByteArray intruso = "#!/bin/sh\nif [ \"$1\" = \"--versao\" ]; then echo 200; exit 0; fi\n";
        criaPacote(outro, {{QStringLiteral("Quorvane"), intruso}, {QStringLiteral("VERSAO"), "200"}}, {});
        // The program in place, asked its version after the check, swaps the archive.
        grava(dir.filePath(QStringLiteral("Quorvane")), QStringLiteral("#!/bin/sh\ncp '%1' '%2'\necho 100\n").arg(outro, arquivo).toUtf8());
        // Owner read, write and execute, so the installer can run the script when it asks the
        // version.
        QFile::setPermissions(dir.filePath(QStringLiteral("Quorvane")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        OpcoesAtualizacao opcoes;
        opcoes.pasta = dir.path();
        opcoes.chavePublica = chavePublica;
        opcoes.programaAberto = [] { return false; };
        // The script puts outro.zip over the archive when run. The install must still yield
        // programaNovo(200), the content of the bytes that were checked.
        const ResultadoAtualizacao r = InstalaAtualizacao(opcoes);
        QCOMPARE(int(r.situacao), int(ResultadoAtualizacao::Situacao::Instalada));
        QCOMPARE(le(dir.filePath(QStringLiteral("Quorvane"))), programaNovo(200));
    }

    // Whatever escapes the install step ends in a message, with the old
    // program in place and the updater ending.
    void unexpectedFailureIsToldAndKeepsTheProgram()
    {
        auto dmp = instalacao().dataModule();
        QTemporaryDir pasta;
        instalaPrograma(pasta.path(), 100);
        const QByteArray antigo = le(pasta.filePath(QStringLiteral("Quorvane")));
        criaPacote(pasta.filePath(kArquivoAtualizacao), pacoteNormal(200), chave.privateKey);
        QFile::rename(pasta.filePath(kArquivoAtualizacao + QStringLiteral(".sig")), pasta.filePath(kAssinaturaAtualizacao));
        // programaAberto throws. The window must show exactly one message, carrying the exception
        // text and the sentence saying the old program stays.
        const QStringList textos = rodaAtualizador(*dmp, pasta.path(), []() -> bool { throw std::runtime_error("falha simulada"); });
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().contains(QStringLiteral("falha simulada")) &&
                     textos.first().contains(QStringLiteral("O programa anterior continua instalado")),
                 qPrintable(textos.first()));
        QCOMPARE(le(pasta.filePath(QStringLiteral("Quorvane"))), antigo);
    }

    // The updater's lock is looked for in the installation folder the
    // program works in, not in the folder it was started from.
    void updaterLockIsFoundFromAnyFolder()
    {
        QTemporaryDir instalacao;
        QTemporaryDir outraPasta;
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(outraPasta.path());
        // "--dir" names the installation while the current folder is elsewhere. Each call waits 50
        // ms.
        const QStringList argumentos = {QStringLiteral("Quorvane"), QStringLiteral("--dir"), instalacao.path()};
        // Starting values make a failed tryLock fail the checks: livreComTrava starts true and
        // must end false, and livreComTravaAlheia starts false and must end true.
        bool livreComTrava = true;
        bool livreSemTrava = false;
        bool livreComTravaAlheia = false;
        {
            // The lock is released when the block ends and QLockFile is destroyed.
            QLockFile trava(QDir(instalacao.path()).filePath(kTravaAtualizador));
            if (trava.tryLock(0))
                livreComTrava = AtualizadorLiberado(argumentos, 50);
        }
        // With no lock anywhere, the updater is free.
        livreSemTrava = AtualizadorLiberado(argumentos, 50);
        {
            // A lock in the folder it was started from is no installation's.
            QLockFile trava(QDir(outraPasta.path()).filePath(kTravaAtualizador));
            // A lock only in the current folder leaves the updater free.
            if (trava.tryLock(0))
                livreComTravaAlheia = AtualizadorLiberado(argumentos, 50);
        }
        QDir::setCurrent(anterior);
        QVERIFY(!livreComTrava);
        QVERIFY(livreSemTrava);
        QVERIFY(livreComTravaAlheia);
    }

    // Whether the program updates itself is the program's own folder's
    // matter, not the folder it works in.
    void packageIsToldByTheProgramFolder()
    {
        // /usr/bin counts as installed by a package, and a writable temporary folder does not.
        QVERIFY(InstaladoPorPacote(QStringLiteral("/usr/bin")));
        QTemporaryDir gravavel;
        QVERIFY(!InstaladoPorPacote(gravavel.path()));
        QTemporaryDir montagem;
        // A 64 KiB read-only tmpfs. The case is skipped where mounting is not allowed.
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), montagem.path()});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP("a read-only folder cannot be mounted here");
        // A read-only folder counts as installed by a package.
        QVERIFY(InstaladoPorPacote(montagem.path()));
        // Working in a folder it may not write changes nothing for a program
        // that may replace itself.
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(montagem.path());
        ModalDriver driver;
        // Called with no parent while working inside the read-only mount. It must allow
        // self-updating and show no message.
        const bool pode = PodeAtualizarSozinho(nullptr);
        // The current folder is restored before umount, since a mount that is a process's current
        // folder stays busy.
        QDir::setCurrent(anterior);
        QProcess::execute(QStringLiteral("umount"), {montagem.path()});
        QVERIFY(pode);
        QVERIFY(driver.messages().isEmpty());
    }
};

VEXA_TEST_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
