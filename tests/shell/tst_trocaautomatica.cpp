// The exchange runs from the command line: what each outcome prints and
// returns, and the built program run as a timer runs it, without a display.
#include "confirmation/LimpezaTroca.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/RecebimentoPedidos.h"
#include "foundation/Cifras.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Assinatura.h"
#include "platform/zip/ZipArchive.h"
#include "shell/TrocaAutomatica.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/CaminhosTeste.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/TestMain.h"
#include "troca/BuscaAtualizacao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// An offer as the central writes it: thirty fields a line, CODASS 0.
QByteArray oferta(int nro, int produtos)
{
    QByteArray out;
    // Each product p from 1 to produtos adds one line that starts with nro and carries p in the
    // product field, with p % 10 as the last digit of the field after it. So oferta(40, 3) gives
    // three lines that all begin with 40. With produtos 0 or below the loop never runs.
    for (int p = 1; p <= produtos; ++p)
        out += QByteArray::number(nro) +
               "\t2026-12-10\t10\tFORNECEDOR\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t"
               "2026-12-15\t17:00:00\t2026-12-20\t18:00:00\t" +
               QByteArray::number(p) + "\t789000000000" + QByteArray::number(p % 10) + "\tPRODUTO\t2.5\t3.9\t0\t0\tN\t\\N\t\\N\tN\t0\t0\n";
    // Every line ends in "\t0\t0\n", so lojaRecebeOferta can drop one field from a line by
    // replacing that tail with "\t0\n".
    return out;
}

// True only when the file opened for writing and write reported every byte of conteudo. A failed
// write returns -1, which never equals a size, and the file closes when f goes out of scope.
bool grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// Result of one run of the built program. status stays -1 when the run did not finish in time, is
// -2 when it ended abnormally, and otherwise holds its exit code.
struct Execucao {
    int status = -1;
    QString saida;
    QString erros;
};

// The built program with these arguments, from a folder that is no
// installation, with no display to open windows on.
Execucao executa(const QStringList &argumentos)
{
    Execucao e;
    // The working folder is removed when executa returns, after the process has ended or been
    // killed.
    QTemporaryDir fora;
    QProcess p;
    p.setWorkingDirectory(fora.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drops the display variables and VEXA_INSTALL_DIR from the inherited environment. The child
    // then sees none of them, whatever the shell running the tests had set.
    for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "VEXA_INSTALL_DIR"})
        env.remove(QString::fromLatin1(v));
    // The logging categories' warnings share standard error; what is checked
    // here is the run's own detail lines.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vexa.*=false"));
    // As a user session (and systemd) gives it; Qt warns without one.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fora.path());
    p.setProcessEnvironment(env);
    // VEXA_BIN_DIR is joined to the name at compile time, so the run uses the program built
    // alongside the tests.
    p.start(QStringLiteral(VEXA_BIN_DIR "/Quorvane"), argumentos);
    // Waits up to sixty seconds. On timeout the process is killed and reaped, and e is returned
    // with status -1 and both outputs empty, which no expected summary matches.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return e;
    }
    // A crash gives -2, so it is never mistaken for a timeout or for any of the kSaida exit codes
    // the tests compare against.
    e.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Both streams are read only after exit. The summary line goes to standard output, and the
    // detail lines go to standard error.
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// Points an installation at an exchange folder the way every start reads
// it: the settings file, which the schema upgrade brings genpar back to.
void apontaTroca(BancoTeste &b, const QString &relativa)
{
    // The settings in memory and the settings file get the same host and relative folder, so the
    // child, which reads the file, agrees with this process.
    TDMP &dmp = *b.dmp;
    dmp.Settings.hostTroca = TestFtp::shared().hostPort();
    dmp.Settings.pastaTroca = relativa;
    QString erro;
    // A failed save makes QVERIFY2 return from this helper only. That is why central and
    // centralLembretes follow their call with VEXA_PARA_SE_FALHOU before going on.
    QVERIFY2(dmp.Settings.save(installSettingsPath(b.inst.dir()), &erro), qPrintable(erro));
    ApontaTroca(*b.fora, dmp, TestFtp::shared().hostPort(), relativa);
}

// Builds a receive result whose new and loaded counts are both pedidos. For example,
// recebimento(SR::FalhaRecepcao, 2, reason) is expected to end its line with "(2 pedidos recebidos
// antes da falha)".
ResultadoRecebimento recebimento(ResultadoRecebimento::Situacao situacao, int pedidos, const QString &motivo = {})
{
    ResultadoRecebimento r;
    r.situacao = situacao;
    r.pedidosNovos = pedidos;
    r.carregados = pedidos;
    r.motivo = motivo;
    return r;
}

}   // namespace

// comando and resumo check argument parsing and summary text inside this process. The remaining
// tests run the built program against the store installation loja, which init resets before each
// test, or against a central made inside the test.
class TstTrocaAutomatica : public QObject {
    Q_OBJECT

    BancoTeste *loja = nullptr;
    // Made once in initTestCase. Its public half is installed in the store as the central's key,
    // and its semente signs the offers the tests place in the area.
    ChaveInstalacao chaveCentral;
    // Absolute path of the fresh exchange folder that init creates on the shared FTP server for
    // each test.
    QString pasta;

    // Database lock name of the store's receive. lojaOcupada takes this same lock on another
    // connection so that the program finds it held.
    QString nomeTrava() const { return QStringLiteral("quorvane.recebimento.") + loja->inst.database(); }

private slots:
    // Each argument list starts with the program's name, as argv does.
    void comando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<ComandoTroca>("comando");
        // Without --troca there is no exchange command, and the program opens its windows.
        QTest::newRow("windows") << QStringList{"Quorvane"} << ComandoTroca::Nenhum;
        QTest::newRow("receive") << QStringList{"Quorvane", "--troca", "receber"} << ComandoTroca::Receber;
        // --troca is found even after other options such as --dir and its value.
        QTest::newRow("clean-up after --dir") << QStringList{"Quorvane", "--dir", "/x", "--troca", "limpar"} << ComandoTroca::Limpar;
        QTest::newRow("reminders") << QStringList{"Quorvane", "--troca", "lembretes"} << ComandoTroca::Lembretes;
        // A missing word and a word in a different case both give Invalido, so matching is exact
        // and case-sensitive.
        QTest::newRow("no word") << QStringList{"Quorvane", "--troca"} << ComandoTroca::Invalido;
        QTest::newRow("capitals") << QStringList{"Quorvane", "--troca", "Receber"} << ComandoTroca::Invalido;
    }
    void comando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(ComandoTroca, comando);
        QCOMPARE(LeComandoTroca(argumentos), comando);
    }

    // The Saida functions run here while the rows are built, so each row carries the computed
    // status, line and details next to the expected ones, and resumo only compares them.
    void resumo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QStringList>("detalhes");
        QTest::addColumn<int>("statusEsperado");
        QTest::addColumn<QString>("linhaEsperada");
        QTest::addColumn<QStringList>("detalhesEsperados");
        // The details default to empty; most failure and busy rows expect no detail lines.
        const auto linha = [](const char *nome, const SaidaTroca &s, int status, const QString &esperada,
                              const QStringList &detalhes = {}) {
            QTest::newRow(nome) << s.status << s.resumo << s.detalhes << status << esperada << detalhes;
        };
        using SR = ResultadoRecebimento::Situacao;
        ResultadoRecebimento r = recebimento(SR::Concluido, 3);
        // Each refusal becomes a detail prefixed "Recusado: " and counts as one refused file in
        // the summary.
        r.recusados << QStringLiteral("P001261215005.0000: a linha 1 tem 29 campos em vez de 30");
        linha("offers and a refusal", SaidaRecebimentoPedidos(r), kSaidaConcluida,
              QStringLiteral("Recebimento de pedidos: 3 pedidos recebidos, 1 arquivo recusado."),
              {QStringLiteral("Recusado: P001261215005.0000: a linha 1 tem 29 campos em vez de 30")});
        r = recebimento(SR::Concluido, 1);
        // Two notes are counted as "2 carregados sem assinatura conferida", and the one skipped
        // name as "1 nome ignorado". The details list the notes first, then the skipped name.
        r.notas << QStringLiteral("P001261215001.0000: sem assinatura") << QStringLiteral("M001261215002.0000: sem assinatura");
        r.ignorados << QStringLiteral("P001xx.0000");
        linha("unsigned and skipped", SaidaRecebimentoPedidos(r), kSaidaConcluida,
              QStringLiteral("Recebimento de pedidos: 1 pedido recebido, 2 carregados sem assinatura conferida, 1 nome ignorado."),
              {QStringLiteral("Sem assinatura conferida: P001261215001.0000: sem assinatura"),
               QStringLiteral("Sem assinatura conferida: M001261215002.0000: sem assinatura"), QStringLiteral("Ignorado: P001xx.0000")});
        // With zero new orders the line says "nenhum pedido novo" and still goes on to count the
        // correction.
        r = recebimento(SR::Concluido, 0);
        r.correcoes << QStringLiteral("Cor001000015300002.0012");
        linha("a correction of the central", SaidaRecebimentoPedidos(r), kSaidaConcluida,
              QStringLiteral("Recebimento de pedidos: nenhum pedido novo, 1 correção da Central."),
              {QStringLiteral("Correção da Central: Cor001000015300002.0012")});
        linha("nothing new", SaidaRecebimentoPedidos(recebimento(SR::Concluido, 0)), kSaidaConcluida,
              QStringLiteral("Recebimento de pedidos: nenhum pedido novo."));
        // A busy store is neither success nor failure: it gets kSaidaOcupada, with the motivo
        // naming where the other receive runs.
        linha("store busy", SaidaRecebimentoPedidos(recebimento(SR::Ocupado, 0, QStringLiteral("a estação CAIXA2"))), kSaidaOcupada,
              QStringLiteral("Recebimento de pedidos: outro recebimento está em andamento na estação CAIXA2; nada foi feito agora."));
        linha("no connection", SaidaRecebimentoPedidos(recebimento(SR::FalhaConexao, 0, QStringLiteral("Couldn't connect to server"))),
              kSaidaFalha, QStringLiteral("Recebimento de pedidos: Não foi possível estabelecer conexão! Couldn't connect to server"));
        // A fetch failure after some offers loaded appends the count already received, in
        // parentheses after the reason.
        linha("fetch failed after two offers",
              SaidaRecebimentoPedidos(recebimento(SR::FalhaRecepcao, 2, QStringLiteral("A transferência de P001261215003.0000 falhou"))),
              kSaidaFalha,
              QStringLiteral("Recebimento de pedidos: Não foi possível receber arquivos! A transferência de P001261215003.0000 falhou "
                             "(2 pedidos recebidos antes da falha)"));
        r = recebimento(SR::Concluido, 0);
        // The carriage returns inside the fault's text come out as spaces, so the summary stays a
        // single line.
        r.erro = FalhaTroca{FalhaTroca::Tipo::Pasta, QStringLiteral("Não foi possível criar a pasta\r/dados/VexaQV0007:\rsem permissão")};
        linha("a local fault on one line", SaidaRecebimentoPedidos(r), kSaidaFalha,
              QStringLiteral("Recebimento de pedidos: Não foi possível criar a pasta /dados/VexaQV0007: sem permissão"));

        using SC = ResultadoConfCent::Situacao;
        // Held files are listed before ignored names in the details, even though the summary
        // counts the ignored name first.
        ResultadoConfCent c;
        c.carregados = 1;
        c.pendentes << QStringLiteral("Conf0010000153.0012: confirmação fora do prazo");
        c.ignorados << QStringLiteral("Conf001xx.0012");
        linha("a confirmation, one held", SaidaRecebimentoConfirmacoes(c), kSaidaConcluida,
              QStringLiteral("Recebimento de confirmações: 1 confirmação recebida, 1 nome ignorado, 1 arquivo retido para verificação."),
              {QStringLiteral("Retido para verificação: Conf0010000153.0012: confirmação fora do prazo"),
               QStringLiteral("Ignorado: Conf001xx.0012")});
        // Each case starts from a default result so lists from the previous case do not carry
        // over.
        c = ResultadoConfCent{};
        c.correcoesPublicadas << QStringLiteral("Cor001000015300002.0012") << QStringLiteral("Cor001000015300001.0013");
        // Published and pending corrections are counted separately and listed in that order, each
        // with its own prefix.
        c.correcoesPendentes << QStringLiteral("Cor001000015400001.0012: 550 Permission denied");
        linha("corrections published and pending", SaidaRecebimentoConfirmacoes(c), kSaidaConcluida,
              QStringLiteral("Recebimento de confirmações: nenhuma confirmação nova, 2 correções publicadas, 1 correção pendente."),
              {QStringLiteral("Correção publicada: Cor001000015300002.0012"), QStringLiteral("Correção publicada: Cor001000015300001.0013"),
               QStringLiteral("Correção pendente: Cor001000015400001.0012: 550 Permission denied")});
        // An empty result is a concluded run with no details.
        linha("no confirmation", SaidaRecebimentoConfirmacoes(ResultadoConfCent{}), kSaidaConcluida,
              QStringLiteral("Recebimento de confirmações: nenhuma confirmação nova."));
        c = ResultadoConfCent{};
        c.situacao = SC::Ocupado;
        c.motivo = QStringLiteral("outra estação");
        linha("central busy", SaidaRecebimentoConfirmacoes(c), kSaidaOcupada,
              QStringLiteral("Recebimento de confirmações: outro recebimento está em andamento em outra estação; nada foi feito agora."));
        c = ResultadoConfCent{};
        // A removal failure with two already loaded reports "(2 confirmações recebidas antes da
        // falha)" after the reason.
        c.situacao = SC::FalhaRemocao;
        c.carregados = 2;
        c.motivo = QStringLiteral("550 Permission denied");
        linha("removal failed", SaidaRecebimentoConfirmacoes(c), kSaidaFalha,
              QStringLiteral("Recebimento de confirmações: Não foi possível concluir a recepção dos arquivos! 550 Permission denied "
                             "(2 confirmações recebidas antes da falha)"));

        using SL = ResultadoLimpeza::Situacao;
        ResultadoLimpeza l;
        // Each deleted name becomes an "Apagado: " detail. The count is pluralised, so two gives
        // "2 arquivos apagados" and one gives "1 arquivo apagado".
        l.apagados << QStringLiteral("P001061212001.0000") << QStringLiteral("M001061212002.0000");
        linha("two deleted", SaidaLimpeza(l), kSaidaConcluida, QStringLiteral("Limpeza da área de troca: 2 arquivos apagados."),
              {QStringLiteral("Apagado: P001061212001.0000"), QStringLiteral("Apagado: M001061212002.0000")});
        linha("nothing old", SaidaLimpeza(ResultadoLimpeza{}), kSaidaConcluida,
              QStringLiteral("Limpeza da área de troca: nenhum arquivo antigo a apagar."));
        l = ResultadoLimpeza{};
        // A time page that cannot be read is reported as a connection failure, since the clean-up
        // cannot judge age without it.
        l.situacao = SL::FalhaHora;
        l.motivo = QStringLiteral("A página de hora não pôde ser lida");
        linha("no time page", SaidaLimpeza(l), kSaidaFalha,
              QStringLiteral("Limpeza da área de troca: Não foi possível estabelecer conexão! A página de hora não pôde ser lida"));
        l = ResultadoLimpeza{};
        l.situacao = SL::FalhaExclusao;
        // On a failed deletion the files deleted before it are still listed in the details and
        // counted in the parentheses.
        l.apagados << QStringLiteral("P001061212001.0000");
        l.motivo = QStringLiteral("550 Permission denied");
        linha("deletion failed", SaidaLimpeza(l), kSaidaFalha,
              QStringLiteral(
                  "Limpeza da área de troca: Erro ao realizar manutenção! 550 Permission denied (1 arquivo apagado antes da falha)"),
              {QStringLiteral("Apagado: P001061212001.0000")});
        l = ResultadoLimpeza{};
        l.situacao = SL::Ocupado;
        l.motivo = QStringLiteral("a estação SERVIDOR");
        linha("clean-up busy", SaidaLimpeza(l), kSaidaOcupada,
              QStringLiteral("Limpeza da área de troca: outra limpeza está em andamento na estação SERVIDOR; nada foi feito agora."));
    }
    // The line is compared first, so a mismatch shows the text difference before the status or the
    // details.
    void resumo()
    {
        QFETCH(int, status);
        QFETCH(QString, linha);
        QFETCH(QStringList, detalhes);
        QFETCH(int, statusEsperado);
        QFETCH(QString, linhaEsperada);
        QFETCH(QStringList, detalhesEsperados);
        QCOMPARE(linha, linhaEsperada);
        QCOMPARE(status, statusEsperado);
        QCOMPARE(detalhes, detalhesEsperados);
    }

    // The store gets its exchange key and the central's public key, and chaveCentral keeps the
    // signing half for the tests.
    void initTestCase()
    {
        VEXA_PREPARA(loja, new BancoTeste);
        chaveCentral = ChaveAvulsaTeste();
        ChaveTrocaTeste(loja->inst.dir());
        DefineChaveCentralTeste(loja->inst.dir(), *loja->dmp, chaveCentral.publica);
    }
    void cleanupTestCase() { delete loja; }

    // loja is null when initTestCase failed, and then there is nothing to reset.
    void init()
    {
        if (!loja)
            return;
        // Empties the tables the receive fills, so each test's counts start from zero.
        for (const char *t : {"pedconf", "pedobs", "auxdow"})
            VEXA_VERIFY_SQL(*loja, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        // A new folder per test keeps files left by earlier tests out of the area the program
        // reads.
        const QString relativa = TestFtp::shared().newFolder(QStringLiteral("automatica"));
        pasta = QDir(TestFtp::shared().root()).filePath(relativa);
        apontaTroca(*loja, relativa);
    }

    // A store's timer run: the offer loads, a malformed file is named and
    // waits, and a newer update in the area is left for the clerk's program
    // (nothing fetched, the offers not held back).
    void lojaRecebeOferta()
    {
        // Offer 40 with three products, signed with the central's key, is expected to load.
        QVERIFY(grava(pasta + "/P001261215001.0000", oferta(40, 3)));
        AssinaNaAreaTeste(pasta, QStringLiteral("P001261215001.0000"), chaveCentral.semente);
        // Offer 43's only line loses one field, giving the "29 campos em vez de 30" refusal even
        // though it is signed.
        QVERIFY(grava(pasta + "/P001261215005.0000", QByteArray(oferta(43, 1)).replace("\t0\t0\n", "\t0\n")));
        AssinaNaAreaTeste(pasta, QStringLiteral("P001261215005.0000"), chaveCentral.semente);
        // A new update key is written into the installation, so the update package below carries a
        // signature that key can check.
        const auto chave = platform::generateEd25519();
        QVERIFY(chave && GravaChaveAtualizacao(loja->inst.dir(), QString::fromLatin1(chave->publicKey.toBase64())));
        // The package is numbered one above the running version, so it counts as newer.
        const QString nome = QStringLiteral("QV%1.zip").arg(NumeroVersao() + 1);
        QVERIFY(platform::zipCreate(
            pasta + u'/' + nome,
            {{QStringLiteral("Quorvane"), "#!/bin/sh\n"}, {QStringLiteral("VERSAO"), QByteArray::number(NumeroVersao() + 1)}}, nullptr));
        QFile arquivo(pasta + u'/' + nome);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(
            grava(pasta + u'/' + nome + QStringLiteral(".sig"), platform::signEd25519(arquivo.readAll(), chave->privateKey)->toBase64()));

        const Execucao e = executa({QStringLiteral("--troca"), QStringLiteral("receber"), QStringLiteral("--dir"), loja->inst.dir()});
        // Only the summary reaches standard output, followed by a newline; the refusal detail is
        // on standard error.
        QCOMPARE(e.saida, QStringLiteral("Recebimento de pedidos: 1 pedido recebido, 1 arquivo recusado.\n"));
        QVERIFY2(e.erros.startsWith(QStringLiteral("Recusado: P001261215005.0000: a linha 1 tem 29 campos")), qPrintable(e.erros));
        QCOMPARE(e.status, kSaidaConcluida);
        // Grouping pedconf by offer shows that only offer 40 loaded, with all three product rows.
        QCOMPARE(loja->valor(QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*)) from pedconf Group By NROPED")), QStringLiteral("40:3"));
        // No Atualiza file in the installation shows that the newer package was left in the area
        // and not fetched.
        QCOMPARE(QDir(loja->inst.dir()).entryList({QStringLiteral("Atualiza*")}), QStringList());

        // The second run finds offer 40 already received. Only the start is checked because the
        // refused file may still be reported.
        const Execucao outra = executa({QStringLiteral("--troca"), QStringLiteral("receber"), QStringLiteral("--dir"), loja->inst.dir()});
        QVERIFY2(outra.saida.startsWith(QStringLiteral("Recebimento de pedidos: nenhum pedido novo")), qPrintable(outra.saida));
        QCOMPARE(outra.status, kSaidaConcluida);
    }

    // Another station holds the receive: the run loads nothing, says which
    // station, and fails so that the timer's status shows it.
    void lojaOcupada()
    {
        QVERIFY(grava(pasta + "/P001261215001.0000", oferta(40, 3)));
        AssinaNaAreaTeste(pasta, QStringLiteral("P001261215001.0000"), chaveCentral.semente);
        const std::unique_ptr<platform::Connection> outra = loja->inst.connection();
        // Timeout 0 returns at once. The lock stays held on this connection until it is released
        // after the run.
        outra->run(("Select GET_LOCK('" + nomeTrava() + "', 0)").toUtf8());
        // The station is known by the address the server sees it from.
        const auto host = outra->run("Select SUBSTRING_INDEX(HOST, ':', 1) from information_schema.PROCESSLIST Where ID=CONNECTION_ID()");
        QVERIFY(host.rows && !host.rows->rows.empty() && host.rows->rows.at(0).at(0));
        const QString ip = QString::fromUtf8(*host.rows->rows.at(0).at(0));
        // Any station row with that address is replaced by one named BALCAO, so the busy message
        // can name it.
        VEXA_VERIFY_SQL(*loja, QStringLiteral("Delete from estacoes Where IP='%1'").arg(ip));
        VEXA_VERIFY_SQL(*loja,
                        QStringLiteral("Insert into estacoes (COD, ESTACAO, IP, MULTIPLOS) Values (900, 'BALCAO', '%1', 'N')").arg(ip));

        const Execucao e = executa({QStringLiteral("--troca"), QStringLiteral("receber"), QStringLiteral("--dir"), loja->inst.dir()});
        // Released before any check, so a failing comparison does not leave the lock held for
        // later tests.
        outra->run(("Select RELEASE_LOCK('" + nomeTrava() + "')").toUtf8());
        QCOMPARE(e.status, kSaidaOcupada);
        QCOMPARE(e.saida,
                 QStringLiteral("Recebimento de pedidos: outro recebimento está em andamento na estação BALCAO; nada foi feito agora.\n"));
        // The busy run loaded nothing, even though a signed offer was waiting.
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
    }

    // Only the central cleans the area and reminds the stores.
    void recusadosNaLoja_data()
    {
        // palavra is the word after --troca; inicio is how the summary must begin.
        QTest::addColumn<QString>("palavra");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("clean-up") << QStringLiteral("limpar")
                                  << QStringLiteral("Limpeza da área de troca: só a Central apaga os arquivos antigos da área de troca");
        QTest::newRow("reminders") << QStringLiteral("lembretes")
                                   << QStringLiteral("Lembretes: só a Central envia lembretes de prazo aos associados");
        QTest::newRow("unknown") << QStringLiteral("enviar") << QStringLiteral("Uso: Quorvane --troca receber|limpar|lembretes");
    }
    void recusadosNaLoja()
    {
        QFETCH(QString, palavra);
        QFETCH(QString, inicio);
        // An offer placed in the area must survive, since a refused command touches nothing.
        QVERIFY(grava(pasta + "/P001200101001.0000", oferta(40, 1)));
        // --dir comes before --troca here, the reverse of the other runs.
        const Execucao e = executa({QStringLiteral("--dir"), loja->inst.dir(), QStringLiteral("--troca"), palavra});
        QVERIFY2(e.saida.startsWith(inicio), qPrintable(e.saida));
        QCOMPARE(e.status, kSaidaUso);
        QVERIFY(QFile::exists(pasta + "/P001200101001.0000"));
    }

    // At the central "receber" is the receive of confirmations, and the
    // clean-up deletes what is old by the time page.
    void central()
    {
        // VEXA_PREPARA fills central, and dono then owns it, so the installation is deleted on
        // every return from this test.
        BancoTeste *central = nullptr;
        VEXA_PREPARA(central, new BancoTeste{TestInstallation(0)});
        const std::unique_ptr<BancoTeste> dono(central);
        // The central is pointed at the same folder as the store, given relative to the FTP root.
        apontaTroca(*central, QDir(TestFtp::shared().root()).relativeFilePath(pasta));
        VEXA_PARA_SE_FALHOU();
        // The time page and DIAS=3 decide age. At this setting the clean-up is expected to delete
        // P001261201001 and keep P001261214002.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Update genpar Set URLHORA='%1', DIAS=3")
                                      .arg(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("10:00:00N"))));
        // A name the receive cannot use, expected back as "1 nome ignorado".
        QVERIFY(grava(pasta + "/Conf001xx.0012", "x\n"));
        QVERIFY(grava(pasta + "/P001261201001.0000", oferta(40, 1)));
        QVERIFY(grava(pasta + "/P001261214002.0000", oferta(41, 1)));
        // Offer 40 closed at 14/12 17:00 with one store's quantities; with
        // automatic sending its supplier is mailed after the receive.
        VEXA_VERIFY_SQL(*central,
                        QStringLiteral("Update genpar Set EMAILHOST='127.0.0.1', EMAILPORT=%1, EMAILUSER='%2', EMAILPASS='%3', "
                                       "EMAIL='central@grupo.com.br', EMAILASS='Pedido', EMAILMENS='Segue.'")
                            .arg(TestSmtp::shared().port())
                            .arg(TestSmtp::user(), CriptografaTexto("C", TestSmtp::password(), central->dmp->Settings.chaves.chaveTexto)));
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', 'vendas@alfa.com.br')"));
        // Offer 40 is already sent, and its validity window is set in pedftp. The single pedconf
        // row is the one store's quantities that the closing mails to supplier 10.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, ENVIADO) Values (40, '2026-12-10', 10, 'S')"));
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) "
                                                 "Values (40, 0, '2026-12-10', '09:00', '2026-12-14', '17:00')"));
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedconf (NROPED, DATA, CODFOR, COD_PAGTO, COD_TPAGTO, CODPRO, DESCRICAO, "
                                                 "CUSTO, QUANTIDADE, TROCA, EMAIL, CODASS) "
                                                 "Values (40, '2026-12-10', 10, 1, 1, 7, 'ARROZ', 10, 3, 0, 'N', 1)"));
        {
            // The braces end ini's scope, so the settings are written to the file before the child
            // process reads it.
            QSettings ini(central->inst.dir() + QStringLiteral("/Config/Quorvane.ini"), QSettings::IniFormat);
            ini.setValue("Pedidos/EnvioAutomatico", true);
            ini.setValue("Email/TextoSimples", true);
        }
        // Clears earlier messages so the count below holds only this run's mail.
        TestSmtp::shared().clear();

        const Execucao r = executa({QStringLiteral("--troca"), QStringLiteral("receber"), QStringLiteral("--dir"), central->inst.dir()});
        // Shows the status and standard error when the run did not conclude, before the exact text
        // checks.
        QVERIFY2(r.status == kSaidaConcluida, qPrintable(QString::number(r.status) + u' ' + r.erros));
        QCOMPARE(r.saida, QStringLiteral("Recebimento de confirmações: nenhuma confirmação nova, 1 nome ignorado. "
                                         "Encerramento: 1 pedido encerrado, 1 enviado ao fornecedor.\n"));
        QCOMPARE(r.erros, QStringLiteral("Ignorado: Conf001xx.0012\n"
                                         "Enviado ao fornecedor: Pedido 0000040: enviado a ALFA (vendas@alfa.com.br)\n"));
        QCOMPARE(r.status, kSaidaConcluida);
        // Exactly one mail, to the single supplier of the closed offer.
        QCOMPARE(TestSmtp::shared().messages().size(), 1);
        // The next run finds it sent: nothing more is said or mailed.
        const Execucao deNovo =
            executa({QStringLiteral("--troca"), QStringLiteral("receber"), QStringLiteral("--dir"), central->inst.dir()});
        // The ignored name is still reported, but no closing line appears and no second mail is
        // sent.
        QCOMPARE(deNovo.saida, QStringLiteral("Recebimento de confirmações: nenhuma confirmação nova, 1 nome ignorado.\n"));
        QCOMPARE(TestSmtp::shared().messages().size(), 1);

        {
            // A clean-up from another station holds the area: this one waits for the next time.
            const std::unique_ptr<platform::Connection> outra = central->inst.connection();
            // The name is wrapped in SQL quotes here, since it is spliced straight into both
            // statements.
            const QByteArray trava = "'quorvane.limpeza." + central->inst.database().toUtf8() + "'";
            outra->run("Select GET_LOCK(" + trava + ", 0)");
            const Execucao ocupada =
                executa({QStringLiteral("--troca"), QStringLiteral("limpar"), QStringLiteral("--dir"), central->inst.dir()});
            outra->run("Select RELEASE_LOCK(" + trava + ")");
            QCOMPARE(ocupada.status, kSaidaOcupada);
            // The busy clean-up deleted nothing, not even the file the next run removes.
            QVERIFY(QFile::exists(pasta + "/P001261201001.0000"));
        }
        // With the lock released, the same command deletes the older offer only.
        const Execucao l = executa({QStringLiteral("--troca"), QStringLiteral("limpar"), QStringLiteral("--dir"), central->inst.dir()});
        QCOMPARE(l.saida, QStringLiteral("Limpeza da área de troca: 1 arquivo apagado.\n"));
        QCOMPARE(l.erros, QStringLiteral("Apagado: P001261201001.0000\n"));
        QCOMPARE(l.status, kSaidaConcluida);
        QVERIFY(!QFile::exists(pasta + "/P001261201001.0000"));
        QVERIFY(QFile::exists(pasta + "/P001261214002.0000"));
    }

    // The central's reminders from a timer: one line of counts, a line per
    // store, nothing twice; a second run while one goes on is refused.
    void centralLembretes()
    {
        BancoTeste *central = nullptr;
        VEXA_PREPARA(central, new BancoTeste{TestInstallation(0)});
        const std::unique_ptr<BancoTeste> dono(central);
        central->dmp->Settings.emailTextoSimples = true;
        apontaTroca(*central, QDir(TestFtp::shared().root()).relativeFilePath(pasta));
        VEXA_PARA_SE_FALHOU();
        // A private SMTP instance, so the message counts hold only this test's mail.
        TestSmtp smtp;
        VEXA_VERIFY_SQL(*central, QStringLiteral("Update genpar Set URLHORA='%1', LEMBRETES='24;2', EMAILHOST='127.0.0.1', "
                                                 "EMAILPORT=%2, EMAILUSER='%3', EMAILPASS='%4', EMAIL='central@grupo.com.br'")
                                      .arg(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("16:00:00N")))
                                      .arg(smtp.port())
                                      .arg(TestSmtp::user(), CriptografaTexto(QStringLiteral("C"), TestSmtp::password(),
                                                                              central->dmp->Settings.chaves.chaveTexto)));
        // Empties the offer and reminder tables so that only offer 40 and the two stores below can
        // produce reminders.
        for (const char *t : {"pedftp", "pedconf", "pedlemb", "pedcab"})
            VEXA_VERIFY_SQL(*central, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        // Keeps only code 0, then adds one store with an e-mail and one with just a phone number.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Delete from cadass Where CODIGO<>0"));
        VEXA_VERIFY_SQL(*central,
                        QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV, EMAIL, TELEFONES) Values "
                                       "(1, 'MERCADO UM', 'UM', 'compras@um.com.br', ''), (2, 'MERCADO DOIS', 'DOIS', '', '2222')"));
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, ENVIADO) Values (40, '2026-12-10', 10, 'S')"));
        // Offer 40 is still open at the time page's hour, so both stores are due a reminder.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Insert into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                                                 "(40, 0, '2026-12-10', '09:00:00', '2026-12-15', '17:00:00')"));
        const QStringList argumentos{QStringLiteral("--troca"), QStringLiteral("lembretes"), QStringLiteral("--dir"), central->inst.dir()};

        const Execucao e = executa(argumentos);
        // Standard error is appended to the failure message to show why the counts differ.
        QVERIFY2(e.saida == QStringLiteral("Lembretes: 1 enviado, 1 sem e-mail (telefonar).\n"), qPrintable(e.saida + e.erros));
        // Skipping empty parts drops the piece after the final newline, leaving one entry per
        // detail line.
        const QStringList detalhes = e.erros.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(detalhes.size(), 2);
        QVERIFY2(detalhes[0].startsWith(QStringLiteral("Enviado: Pedido 0000040")) &&
                     detalhes[0].endsWith(QStringLiteral("compras@um.com.br")),
                 qPrintable(e.erros));
        // The store without an e-mail is listed to be phoned, with its code padded to four digits.
        QVERIFY2(detalhes[1].startsWith(QStringLiteral("Telefonar: Pedido 0000040")) && detalhes[1].contains(QStringLiteral("0002 DOIS")),
                 qPrintable(e.erros));
        QCOMPARE(e.status, kSaidaConcluida);
        QCOMPARE(smtp.messages().size(), 1);

        // The reminders already sent are not repeated, and the run still concludes.
        const Execucao outra = executa(argumentos);
        QCOMPARE(outra.saida, QStringLiteral("Lembretes: nenhum lembrete a enviar agora.\n"));
        QCOMPARE(outra.status, kSaidaConcluida);

        // With pedlemb emptied the reminders would be due again, so the busy answer below cannot
        // come from having nothing to send.
        VEXA_VERIFY_SQL(*central, QStringLiteral("Delete from pedlemb"));
        const std::unique_ptr<platform::Connection> trava = central->inst.connection();
        trava->run(("Select GET_LOCK('quorvane.lembretes." + central->inst.database() + "', 0)").toUtf8());
        const Execucao ocupada = executa(argumentos);
        trava->run(("Select RELEASE_LOCK('quorvane.lembretes." + central->inst.database() + "')").toUtf8());
        QVERIFY2(ocupada.saida.startsWith(QStringLiteral("Lembretes: outro envio de lembretes está em andamento")),
                 qPrintable(ocupada.saida));
        QCOMPARE(ocupada.status, kSaidaOcupada);
        // The refused run sent no mail, so the count stays at the first run's one.
        QCOMPARE(smtp.messages().size(), 1);
    }
};

VEXA_TEST_MAIN(TstTrocaAutomatica)
#include "tst_trocaautomatica.moc"
