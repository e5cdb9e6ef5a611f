// Every file the programs write is replaced whole or not at all: on a disk
// that fills up the old file stays byte for byte, nothing temporary is left
// behind and the failure names the folder.
#include "tests/support/LimiteArquivo.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/ArquivoConfiguracao.h"
#include "foundation/ArquivoIni.h"
#include "foundation/InstallSettings.h"
#include "foundation/Relatorio.h"
#include "foundation/SessionState.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/Connection.h"
#include "platform/file/SafeFile.h"
#include "reports/ListagemFornecedores.h"
#include "reports/PaginasRelatorio.h"
#include "reports/SaidasListagem.h"
#include "shell/Configuracoes.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"
#include "troca/BuscaAtualizacao.h"
#include "troca/LinhasTroca.h"

#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Also a valid ini file, so the settings writers take it as theirs.
const QByteArray kAnterior = "[Anterior]\nTexto=\"conteúdo que deve ficar\"\n";
// Smaller than anything a writer below writes.
constexpr rlim_t kCabe = 16;

// Returns the whole file, or an empty array when it cannot be opened, so a missing target compares
// unequal to kAnterior instead of stopping the test here.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, since some targets lie in a subfolder of the temporary folder,
// then truncates and writes. A failed QVERIFY only returns from this helper: the failure is still
// recorded, but the caller goes on.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(conteudo), conteudo.size());
}

// Every folder field sits under dir, so any path a writer derives from these values stays inside
// the folder the test watches.
ValoresConfiguracao valores(const QString &dir)
{
    ValoresConfiguracao v;
    v.Filial = QStringLiteral("0007");
    v.SenhaMySQL = QStringLiteral("segredo");
    v.HostMySQL = QStringLiteral("127.0.0.1:3306");
    v.DirTemporario = dir + QStringLiteral("/Temp");
    v.DirPadrao = dir;
    v.DirDadosMySQL = dir + QStringLiteral("/dados");
    return v;
}

// Keeps only the permission bits (07777 drops the file-type bits), so 0600 compares directly. A
// stat failure gives 0, which never equals an expected mode.
mode_t modo(const QString &caminho)
{
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Looks for a tool in a bin folder beside the test executable's folder.
QString binario(const char *nome) { return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + QLatin1String(nome); }

// codigo stays -1 after a timeout or crash, which fails both the codigo > 0 and the codigo == 0
// checks.
struct Execucao {
    int codigo = -1;
    QString erro;
};

Execucao executa(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    Execucao e;
    // Waits up to 60 seconds. If the program never started, waitForFinished returns false at once,
    // so that case also ends here as "não terminou" with codigo -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        e.erro = QStringLiteral("não terminou");
        return e;
    }
    // After a crash the exit code has no meaning, so only a normal exit passes its code through.
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.erro = QString::fromUtf8(p.readAllStandardError());
    return e;
}

}   // namespace

// Each row of writersKeepTheOldFileOnAFullDisk names one writer. alvo says where that writer puts
// its file and escreve runs it, and both match on the same row text. Adding a writer takes a row,
// a branch in escreve and, unless it writes to saida.dat, a branch in alvo.
class TstGravacaoSegura : public QObject {
    Q_OBJECT

    QTemporaryDir fontes_;   // inputs some writers read, outside the folder under test
    // Path of a 70-line report made once in initTestCase; the copy and PDF cases read it as their
    // source.
    QString relatorio_;

    // Where a writer puts its file below `pasta`.
    QString alvo(const QString &caso, const QString &pasta)
    {
        // These writers choose their own file from pasta. alvo must give the same path they pick,
        // or the old content would be planted somewhere the writer never touches.
        if (caso == u"configuração pelo diálogo")
            return CaminhoArquivoConfiguracao(pasta);
        if (caso == u"Quorvane.ini" || caso == u"chave de atualização")
            return installSettingsPath(pasta);
        return pasta + QStringLiteral("/saida.dat");
    }

    // Returns the writer's own success flag and leaves its reason in *erro. The dialog and
    // update-key branches ignore caminho and write where alvo predicted from pasta.
    bool escreve(const QString &caso, const QString &pasta, const QString &caminho, QString *erro)
    {
        if (caso == u"arquivo de configuração")
            return GravaConfiguracao(caminho, valores(pasta), InstallSettings::standard().chaves, erro);
        if (caso == u"configuração pelo diálogo") {
            TDMP dmp(LeitorConfiguracao::Principal, pasta);
            dmp.Settings = InstallSettings::standard();
            return GravaConfiguracaoInstalacao(dmp, valores(pasta), erro);
        }
        if (caso == u"Quorvane.ini")
            return InstallSettings::standard().save(caminho, erro);
        // This writer has no error out-parameter, so erro stays empty and the folder check in the
        // test is skipped for this row.
        if (caso == u"chave de atualização")
            return GravaChaveAtualizacao(pasta, QStringLiteral("bm92YSBjaGF2ZSBww7pibGljYSBkZSB0ZXN0ZSAzMg=="));
        if (caso == u"arquivo de troca") {
            // Needs the shared test MariaDB server. seq_1_to_200 yields 200 rows, far beyond the
            // kCabe byte limit.
            auto conexao = TestMariaDb::shared().rootConnection(QStringLiteral("mysql"));
            try {
                const ResultadoTroca<qint64> linhas =
                    ExportaArquivoTroca(*conexao, "SELECT seq, 'linha de troca' FROM seq_1_to_200", caminho);
                // The export reports failure in two ways: a failed result carrying mensagem, or a
                // thrown DbError. Both end in false with erro filled.
                if (linhas)
                    return true;
                *erro = linhas.falha().mensagem;
            } catch (const platform::DbError &e) {
                *erro = e.message();
            }
            return false;
        }
        if (caso == u"cópia de linhas de troca")
            return CopiaLinhasTroca(fontes_.filePath(QStringLiteral("troca.crlf")), true, caminho, {}, erro);
        // 200 lines written in one call exceed the kCabe limit.
        if (caso == u"relatório")
            return GravaLinhasRelatorio(caminho, QStringList(200, QStringLiteral("linha do relatório")), erro);
        if (caso == u"cópia do relatório")
            return platform::copyFileSafely(relatorio_, caminho, erro);
        if (caso == u"PDF")
            return GravaPdfRelatorio(relatorio_, QStringLiteral("S"), caminho, erro);
        if (caso == u"CSV") {
            CsvListagemFornecedores csv;
            if (!csv.abre(caminho, erro))
                return false;
            LinhaFornecedor l;
            l.Descricao = QStringLiteral("ARROZ TIPO 1");
            csv.linha(l);
            return csv.fecha(erro);
        }
        // A row name with no branch aborts the whole run, so a misspelt row cannot pass silently.
        qFatal("caso desconhecido");
    }

private slots:
    // Runs once before all tests. The inputs go into fontes_, outside every folder under test, so
    // the EntradasPasta snapshots never see them.
    void initTestCase()
    {
        QVERIFY(fontes_.isValid());
        // 100 lines of 9 bytes each, 900 bytes in all, with CR LF endings.
        grava(fontes_.filePath(QStringLiteral("troca.crlf")), QByteArray("1\tlinha\r\n").repeated(100));
        relatorio_ = fontes_.filePath(QStringLiteral("relatorio.wri"));
        QString erro;
        // Written with no limit in force, so the copy and PDF cases start from a complete report.
        QVERIFY2(GravaLinhasRelatorio(relatorio_, QStringList(70, QStringLiteral("linha do relatório")), &erro), qPrintable(erro));
    }

    // Why every step is checked by hand: on this Qt a QSaveFile whose flush
    // failed on a full disk still commits, and the cut file takes the old
    // one's place. Should Qt mend it, this fails and can go.
    void qsaveFileCommitsACutFile()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("x"));
        grava(caminho, kAnterior);
        // 4096 bytes against a 16-byte limit, so the write cannot fit.
        const QByteArray novo(4096, 'n');
        bool descarregou = true, confirmou = false;
        {
            LimiteArquivo limite(kCabe);
            QVERIFY(limite.ativo());
            QSaveFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(novo);
            descarregou = f.flush();
            confirmou = f.commit();
        }
        // The expected sequence is a failed flush followed by a successful commit.
        QVERIFY(!descarregou);
        QVERIFY(confirmou);
        const QByteArray depois = le(caminho);
        // The file now holds neither the old content nor the new: the cut file took the old one's
        // place.
        QVERIFY(depois != kAnterior && depois != novo);
    }

    void writersKeepTheOldFileOnAFullDisk_data()
    {
        QTest::addColumn<QString>("caso");
        for (const char *caso : {"arquivo de configuração", "configuração pelo diálogo", "Quorvane.ini", "chave de atualização",
                                 "arquivo de troca", "cópia de linhas de troca", "relatório", "cópia do relatório", "PDF", "CSV"})
            QTest::newRow(caso) << QString::fromUtf8(caso);
    }

    void writersKeepTheOldFileOnAFullDisk()
    {
        QFETCH(QString, caso);
        QTemporaryDir dir;
        const QString pasta = dir.path();
        // The target is computed before anything is written, so the old file sits exactly where
        // the writer will aim.
        const QString caminho = alvo(caso, pasta);
        grava(caminho, kAnterior);
        const QString folder = QFileInfo(caminho).absolutePath();
        // The snapshot includes the target itself, so a temporary left behind and a removed target
        // both show up as a difference.
        const QStringList antes = EntradasPasta(folder);

        QString erro;
        bool ok = true;
        {
            // The guard lives only inside this block, so the checks and the retry below run after
            // it is destroyed.
            LimiteArquivo limite(kCabe);
            QVERIFY(limite.ativo());
            ok = escreve(caso, pasta, caminho, &erro);
        }
        QVERIFY2(!ok, "the write reported success");
        // Compared byte for byte, so a half-written or truncated replacement would differ.
        QCOMPARE(le(caminho), kAnterior);
        QCOMPARE(EntradasPasta(folder), antes);
        // The update key's writer gives no reason, only its result.
        if (caso != u"chave de atualização")
            QVERIFY2(erro.contains(QDir::toNativeSeparators(folder)), qPrintable(erro));

        // With room the same call replaces the file.
        erro.clear();
        // erro was cleared above, so any message here comes only from this call.
        QVERIFY2(escreve(caso, pasta, caminho, &erro), qPrintable(erro));
        // kAnterior is itself valid ini text, so this is what shows that the settings writers
        // really rewrote the file.
        QVERIFY(le(caminho) != kAnterior);
        // A successful write also leaves no temporary behind.
        QCOMPARE(EntradasPasta(folder), antes);
    }

    // A report written line by line is a new file: one the disk cut short
    // is removed and not shown.
    void reportCutShortIsRemoved()
    {
        QTemporaryDir dir;
        SessionState sessao;
        sessao.Filial = QStringLiteral("0000");
        sessao.DirTemporario = dir.path();
        EstadoRelatorio rel;
        int mostrado = 0;
        // Counts how often the report would be shown; a cut report must never reach the viewer.
        rel.MostraRelatorio = [&] { ++mostrado; };
        // The report is started before the limit, so its file exists and only the later lines run
        // into the limit.
        QVERIFY2(IniciaRelatorio(rel, sessao, QStringLiteral("R"), QStringLiteral("Relatórios"), QStringLiteral("N"), 0, false),
                 qPrintable(rel.ErroRelatorio));
        bool terminou = true;
        {
            LimiteArquivo limite(kCabe);
            QVERIFY(limite.ativo());
            // The return values are ignored. Lines past the limit are expected to fail, and only
            // the result of FinalizaRelatorio is judged.
            for (int i = 0; i < 200; ++i)
                GravaLinhaRelatorio(rel, QStringLiteral("linha do relatório"));
            terminou = FinalizaRelatorio(rel);
        }
        QVERIFY(!terminou);
        QCOMPARE(mostrado, 0);
        // The error names the report's folder, which must then be empty because the cut file was
        // removed.
        QVERIFY2(rel.ErroRelatorio.contains(rel.PastaRelatorio), qPrintable(rel.ErroRelatorio));
        QCOMPARE(EntradasPasta(rel.PastaRelatorio), QStringList());
    }

    // The publisher's tool: a key that cannot be written is no key at all,
    // and the tool says where and why.
    void signingToolOnAFullDisk()
    {
        QTemporaryDir dir;
        const QString chave = dir.filePath(QStringLiteral("chave"));
        Execucao e;
        {
            LimiteArquivo limite(kCabe);
            QVERIFY(limite.ativo());
            // The tool is started while the limit guard is alive.
            e = executa(binario("sign-update-bin"), {QStringLiteral("keygen"), chave});
        }
        // A positive code means the tool exited normally and reported failure; the -1 from a crash
        // or timeout does not pass.
        QVERIFY2(e.codigo > 0, qPrintable(e.erro));
        QVERIFY2(e.erro.contains(dir.path()), qPrintable(e.erro));
        // Neither the key nor a temporary remains.
        QVERIFY(EntradasPasta(dir.path()).isEmpty());

        // The signature beside an archive: its place taken by a folder.
        const Execucao gerou = executa(binario("sign-update-bin"), {QStringLiteral("keygen"), chave});
        QVERIFY2(gerou.codigo == 0, qPrintable(gerou.erro));
        // The generated key is readable and writable by its owner only.
        QCOMPARE(modo(chave), mode_t(0600));
        const QString saida = dir.filePath(QStringLiteral("saida"));
        // A folder occupies the signature's path, so writing the signature file must fail.
        QVERIFY(QDir().mkpath(saida + QStringLiteral("/QV7.zip.sig")));
        // Any existing file serves as the program input, so the test reuses the CRLF lines from
        // initTestCase.
        const QString programa = fontes_.filePath(QStringLiteral("troca.crlf"));
        e = executa(binario("sign-update-bin"),
                    {QStringLiteral("sign"), QStringLiteral("--key"), chave, QStringLiteral("--program"), programa,
                     QStringLiteral("--version"), QStringLiteral("7"), QStringLiteral("--out"), saida});
        QVERIFY2(e.codigo > 0, qPrintable(e.erro));
        QVERIFY2(e.erro.contains(saida), qPrintable(e.erro));
        // With --version 7 the outputs are named QV7.zip and QV7.zip.sig. The archive stays, the
        // blocking folder is untouched and nothing temporary remains.
        QCOMPARE(EntradasPasta(saida), QStringList({QStringLiteral("QV7.zip"), QStringLiteral("QV7.zip.sig")}));
    }

    void secretsAreOwnerOnlyFromTheFirstByte()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("Quorvane.ini"));
        {
            // While the file is open, the replacement exists only as a temporary in the same
            // folder.
            platform::SafeFile f(caminho, platform::SafeFile::Access::OwnerOnly);
            QVERIFY(f.open());
            const QStringList temporarios = EntradasPasta(dir.path());
            // Exactly one entry, the temporary, because the target itself does not exist yet.
            QCOMPARE(temporarios.size(), 1);
            // The temporary already has mode 0600 before any byte is written.
            QCOMPARE(modo(dir.filePath(temporarios.first())), mode_t(0600));
            f.write("[Cifra]\n");
            QVERIFY(f.commit());
        }
        QCOMPARE(modo(caminho), mode_t(0600));
        // The mode is widened to 0644 to show that saving the settings narrows it again instead of
        // keeping what was there.
        QVERIFY(::chmod(QFile::encodeName(caminho).constData(), 0644) == 0);
        QString erro;
        QVERIFY2(InstallSettings::standard().save(caminho, &erro), qPrintable(erro));
        QCOMPARE(modo(caminho), mode_t(0600));

        // Other files keep the mode they had.
        const QString outro = dir.filePath(QStringLiteral("relatorio.wri"));
        grava(outro, kAnterior);
        // A mode other than 0600 or 0644, so finding it again after the rewrite shows the old mode
        // was carried over.
        QVERIFY(::chmod(QFile::encodeName(outro).constData(), 0640) == 0);
        QVERIFY(GravaLinhasRelatorio(outro, {QStringLiteral("a")}, &erro));
        QCOMPARE(modo(outro), mode_t(0640));
    }

    void unfinishedWriteLeavesNothing()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("x"));
        grava(caminho, kAnterior);
        {
            // The file is destroyed at the end of the block without commit, as happens to a writer
            // that stops halfway.
            platform::SafeFile f(caminho);
            QVERIFY(f.open());
            f.write("novo");
        }
        // The old content survives and the temporary is gone, leaving only x.
        QCOMPARE(le(caminho), kAnterior);
        QCOMPARE(EntradasPasta(dir.path()), QStringList{QStringLiteral("x")});
    }

    // Each row is a value an ini writer must quote or escape for QSettings to read it back
    // unchanged: blanks at the ends, the ; and , marks, quotes and backslashes, control
    // characters, and the @ that QSettings treats as a type mark.
    void iniTextReadsBackThroughQSettings_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("plain") << "apeevqem/JGAoxjgdbe";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks at the ends") << "  chave com brancos  ";
        QTest::newRow("list and comment marks") << "LPT1=/dev/lp0;LPT2=/dev/lp1, LPT3";
        QTest::newRow("quotes and backslashes") << "a \"b\" \\c\\";
        QTest::newRow("line breaks and tabs") << "um\r\ndois\tTrês";
        // The literal is split so the C++ escape stops after \x01; written as one literal,
        // "\x01abc" would swallow abc as hex digits.
        QTest::newRow("control then hex digit") << QString("\x01"
                                                           "abc");
        QTest::newRow("accents") << "Suporte Vexa: São Paulo, açúcar";
        QTest::newRow("type mark") << "@Variant(x)";
    }

    void iniTextReadsBackThroughQSettings()
    {
        QFETCH(QString, valor);
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("Quorvane.ini"));
        ArquivoIni ini;
        // The same value goes into a key with a section and a key without one. The numeric key in
        // another section checks that the value does not disturb its neighbours.
        ini.define(QStringLiteral("Suporte/Contato"), valor);
        ini.define(QStringLiteral("Cifra/ChaveInicial"), QStringLiteral("4711"));
        ini.define(QStringLiteral("Solta"), valor);
        QString erro;
        QVERIFY2(ini.grava(caminho, &erro), qPrintable(erro));
        QSettings lido(caminho, QSettings::IniFormat);
        QCOMPARE(lido.status(), QSettings::NoError);
        QCOMPARE(lido.value("Suporte/Contato").toString(), valor);
        QCOMPARE(lido.value("Solta").toString(), valor);
        // A number written as text must read back through toUInt as 4711.
        QCOMPARE(lido.value("Cifra/ChaveInicial").toUInt(), 4711u);

        // Read back and written again, nothing changes.
        ArquivoIni denovo;
        // Reading the file back and rendering it again must give the same text, so le and grava
        // undo each other for every value above.
        QVERIFY(denovo.le(caminho, &erro));
        QCOMPARE(denovo.texto(), ini.texto());
    }
};

VEXA_TEST_MAIN(TstGravacaoSegura)
#include "tst_gravacaosegura.moc"
