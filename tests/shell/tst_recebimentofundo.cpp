// A store's receive in the background against the real servers: what each
// round tells, the lock shared with the other receives, an update found, and
// the way out while a round runs. Minutes last a few milliseconds here.
#include "confirmation/UFormPedidosConf.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Assinatura.h"
#include "platform/zip/ZipArchive.h"
#include "shell/AvisoRecebimento.h"
#include "shell/RecebimentoFundo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"
#include "troca/BuscaAtualizacao.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Timeout in milliseconds for every wait in this file, twenty seconds, because each round talks to
// real FTP and database servers.
constexpr int kEspera = 20000;

// An offer as the central writes it: thirty fields a line, CODASS 0, the
// deadline 20/12/2026 18:00.
QByteArray oferta(int nro, int produtos)
{
    // Builds one line per product for order `nro`; line p carries product number p and a barcode
    // ending in p % 10. For example, oferta(40, 3) gives three lines for order 40, which
    // rodadaTrazPedidoNovo expects as three pedconf rows.
    QByteArray out;
    for (int p = 1; p <= produtos; ++p)
        out += QByteArray::number(nro) +
               "\t2026-12-10\t10\tFORNECEDOR X\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t"
               "2026-12-15\t17:00:00\t2026-12-20\t18:00:00\t" +
               QByteArray::number(p) + "\t789000000000" + QByteArray::number(p % 10) + "\tPRODUTO\t2.5\t3.9\t0\t0\tN\t\\N\t\\N\tN\t0\t0\n";
    return out;
}

bool grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    // True only when the file opened and every byte went out; a short write counts as a failure.
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

}   // namespace

class TstRecebimentoFundo : public QObject {
    Q_OBJECT

    BancoTeste *loja = nullptr;
    // The key pair whose seed signs every offer the tests drop and whose public half initTestCase
    // gives the store.
    ChaveInstalacao chaveCentral;
    // Local path of the FTP folder that init makes fresh for each test, so files left by one test
    // never reach the next.
    QString pasta;
    // Program folder handed to each RecebimentoFundo, where a found update is downloaded; it is
    // renewed per test so the update file from atualizacaoOferecida appears nowhere else.
    std::unique_ptr<QTemporaryDir> programa;

    // The database-wide named lock that the receives share; outraEstacaoRecebendo holds it on a
    // second connection so that the round finds it taken.
    QString nomeTrava() const { return QStringLiteral("quorvane.recebimento.") + loja->inst.database(); }

    void poeOferta(const QString &nome, const QByteArray &conteudo)
    {
        // The file is written first and then signed, so the signature covers the finished content.
        QVERIFY(grava(pasta + u'/' + nome, conteudo));
        AssinaNaAreaTeste(pasta, nome, chaveCentral.semente);
    }

    // One round started now, waited for.
    static RodadaFundo umaRodada(RecebimentoFundo &fundo)
    {
        // The spy is made before the round starts so that a round ending at once is still caught.
        QSignalSpy fim(&fundo, &RecebimentoFundo::rodadaTerminada);
        // rodaAgora refuses while a round is already running, and the caller then gets a default
        // RodadaFundo.
        if (!fundo.rodaAgora())
            return {};
        // On timeout the default result comes back and the caller's comparisons fail on it.
        if (!fim.wait(kEspera))
            return {};
        // First argument of the first emission, since only one round was started.
        return fim.at(0).at(0).value<RodadaFundo>();
    }

private slots:
    void initTestCase()
    {
        VEXA_PREPARA(loja, new BancoTeste);
        chaveCentral = ChaveAvulsaTeste();
        ChaveTrocaTeste(loja->inst.dir());
        // The central's public key is stored so that the offers signed with chaveCentral's seed
        // are accepted.
        DefineChaveCentralTeste(loja->inst.dir(), *loja->dmp, chaveCentral.publica);
    }
    void cleanupTestCase() { delete loja; }

    void init()
    {
        // With no store prepared there is nothing to reset.
        if (!loja)
            return;
        // Empties what a round writes (the order lines and the receive log) so that each test's
        // counts start at zero.
        for (const char *t : {"pedconf", "pedobs", "auxdow"})
            VEXA_VERIFY_SQL(*loja, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        const QString relativa = TestFtp::shared().newFolder(QStringLiteral("fundo"));
        pasta = QDir(TestFtp::shared().root()).filePath(relativa);
        // Points the store's exchange at the new folder; falhaAvisadaUmaVez later breaks this
        // setting and restores it from `pasta`.
        ApontaTroca(*loja->fora, *loja->dmp, TestFtp::shared().hostPort(), relativa);
        // An interval of two minutes; with msPorMinuto at 50, as rodadaTrazPedidoNovo sets it,
        // rounds come about 100 ms apart.
        VEXA_VERIFY_SQL(*loja, QStringLiteral("Update genpar Set INTERVALORECEBE=2"));
        programa = std::make_unique<QTemporaryDir>();
    }

    // Rounds on their own: the first brings the offer and names it with its
    // supplier and deadline, beside the window, without a box; the next one
    // brings nothing and tells nothing.
    void rodadaTrazPedidoNovo()
    {
        poeOferta(QStringLiteral("P001261215001.0000"), oferta(40, 3));
        QWidget principal;
        principal.show();
        RecebimentoFundo fundo(*loja->dmp, programa->path());
        fundo.msPorMinuto = 50;
        AvisoRecebimento aviso(fundo, &principal, false);
        QSignalSpy novos(&fundo, &RecebimentoFundo::pedidosRecebidos);
        QSignalSpy avisos(&fundo, &RecebimentoFundo::avisoMudou);
        QSignalSpy rodadas(&fundo, &RecebimentoFundo::rodadaTerminada);
        // inicia sets the rounds going on their own timer; this test never calls rodaAgora.
        fundo.inicia();
        QVERIFY(fundo.ativo());
        // Two rounds: the first loads order 40 and the second finds nothing new, so the counts
        // below prove that the second told nothing.
        QTRY_COMPARE_WITH_TIMEOUT(rodadas.size(), 2, kEspera);

        QCOMPARE(novos.size(), 1);
        const auto pedidos = novos.at(0).at(0).value<QList<PedidoNovo>>();
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].numero, 40);
        // The deadline is read from the offer's last date-and-time pair, not from its first dates.
        QCOMPARE(pedidos[0].prazo, std::optional<QDateTime>(QDateTime(QDate(2026, 12, 20), QTime(18, 0))));
        QCOMPARE(TextoPedidoNovo(pedidos[0]), QStringLiteral("Novo pedido 40 — FORNECEDOR X, prazo até 20/12/2026 18:00"));
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf Where NROPED=40")), QStringLiteral("3"));
        // A round that loads well raises no failure notice.
        QCOMPARE(avisos.size(), 0);

        NotaFundo *nota = aviso.notaPedidos();
        QVERIFY(nota && nota->isVisible());
        QCOMPARE(nota->LabelTexto->text(), TextoPedidoNovo(pedidos[0]));
        // The note sits beside the window; no modal box is opened.
        QVERIFY(!QApplication::activeModalWidget());
        // Clicking the note's text dismisses it.
        QTest::mouseClick(nota->LabelTexto, Qt::LeftButton);
        QVERIFY(!nota->isVisible());
        fundo.para();
        QVERIFY(!fundo.ativo());
    }

    // Another station (or the receive window, or a timer run) is receiving:
    // the round is skipped without a word and the next one loads.
    void outraEstacaoRecebendo()
    {
        poeOferta(QStringLiteral("P001261215001.0000"), oferta(41, 2));
        QWidget principal;
        RecebimentoFundo fundo(*loja->dmp, programa->path());
        AvisoRecebimento aviso(fundo, &principal, false);
        QSignalSpy avisos(&fundo, &RecebimentoFundo::avisoMudou);
        const std::unique_ptr<platform::Connection> outra = loja->inst.connection();
        // A timeout of 0 makes GET_LOCK return at once; holding the lock on its own connection
        // leaves the store's connection finding it busy.
        outra->run(("Select GET_LOCK('" + nomeTrava() + "', 0)").toUtf8());
        const RodadaFundo pulada = umaRodada(fundo);
        // Released before the checks so that the second round can take it.
        outra->run(("Select RELEASE_LOCK('" + nomeTrava() + "')").toUtf8());
        QCOMPARE(pulada.resultado.situacao, ResultadoRecebimento::Situacao::Ocupado);
        // A skipped round loads nothing at all.
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
        QCOMPARE(avisos.size(), 0);
        QVERIFY(!aviso.notaFalha() && !aviso.notaPedidos());
        QVERIFY(!QApplication::activeModalWidget());

        // The lock is free now, so this round loads order 41 and its two lines.
        QCOMPARE(umaRodada(fundo).novos.size(), 1);
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("2"));
    }

    // A failure is told once, then again only when it changes: the server
    // down, then a refused file (named), then all well.
    void falhaAvisadaUmaVez()
    {
        QWidget principal;
        RecebimentoFundo fundo(*loja->dmp, programa->path());
        AvisoRecebimento aviso(fundo, &principal, false);
        QSignalSpy avisos(&fundo, &RecebimentoFundo::avisoMudou);
        // Points the exchange at a local port where no connection can be made.
        VEXA_VERIFY_SQL(*loja, QStringLiteral("Update genpar Set FTP='127.0.0.1:1'"));
        umaRodada(fundo);
        umaRodada(fundo);
        // Two failing rounds with the same message give a single notice.
        QCOMPARE(avisos.size(), 1);
        const QString fora = avisos.at(0).at(0).toString();
        QVERIFY2(fora.startsWith(QStringLiteral("Recebimento de pedidos: Não foi possível estabelecer conexão!")), qPrintable(fora));
        QVERIFY(aviso.notaFalha() && aviso.notaFalha()->isVisible());
        QCOMPARE(aviso.notaFalha()->LabelTexto->text(), fora);

        // relativeFilePath recovers the relative folder name that init received, putting the store
        // back on this test's folder.
        ApontaTroca(*loja->fora, *loja->dmp, TestFtp::shared().hostPort(), QDir(TestFtp::shared().root()).relativeFilePath(pasta));
        // Dropping one "\t0" from the end leaves 29 fields instead of 30, which is the count the
        // refusal text names.
        poeOferta(QStringLiteral("P001261215005.0000"), QByteArray(oferta(43, 1)).replace("\t0\t0\n", "\t0\n"));
        umaRodada(fundo);
        umaRodada(fundo);
        // The second round repeats the same refusal, so only one notice is added for it.
        QCOMPARE(avisos.size(), 2);
        QVERIFY2(avisos.at(1).at(0).toString().startsWith(QStringLiteral("Recusado: P001261215005.0000: a linha 1 tem 29 campos")),
                 qPrintable(avisos.at(1).at(0).toString()));

        QVERIFY(QFile::remove(pasta + QStringLiteral("/P001261215005.0000")));
        umaRodada(fundo);
        QCOMPARE(avisos.size(), 3);
        // Once the refused file is gone the round succeeds, and the notice changes to an empty
        // text, which hides the failure note.
        QCOMPARE(avisos.at(2).at(0).toString(), QString());
        QVERIFY(!aviso.notaFalha()->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // An update found is fetched for the updater and offered in a note; the
    // offers behind it still arrive, nothing is installed, and "Instalar
    // agora" closes the store's window for the way out.
    void atualizacaoOferecida()
    {
        const auto chave = platform::generateEd25519();
        QVERIFY(chave && GravaChaveAtualizacao(loja->inst.dir(), QString::fromLatin1(chave->publicKey.toBase64())));
        // One more than the running version, so the archive is newer than the program.
        const QString nome = QStringLiteral("QV%1.zip").arg(NumeroVersao() + 1);
        QVERIFY(platform::zipCreate(
            pasta + u'/' + nome,
            {{QStringLiteral("Quorvane"), "#!/bin/sh\n"}, {QStringLiteral("VERSAO"), QByteArray::number(NumeroVersao() + 1)}}, nullptr));
        QFile arquivo(pasta + u'/' + nome);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QVERIFY(
            grava(pasta + u'/' + nome + QStringLiteral(".sig"), platform::signEd25519(arquivo.readAll(), chave->privateKey)->toBase64()));
        poeOferta(QStringLiteral("P001261215001.0000"), oferta(42, 1));

        QWidget principal;
        principal.show();
        RecebimentoFundo fundo(*loja->dmp, programa->path());
        AvisoRecebimento aviso(fundo, &principal, false);
        QSignalSpy atualizacoes(&fundo, &RecebimentoFundo::atualizacaoDisponivel);
        const RodadaFundo rodada = umaRodada(fundo);
        QCOMPARE(atualizacoes.size(), 1);
        QVERIFY(fundo.atualizacaoBaixada());
        // The archive lands in the program folder under kArquivoAtualizacao, ready for the
        // updater.
        QVERIFY(QFile::exists(QDir(programa->path()).filePath(kArquivoAtualizacao)));
        QCOMPARE(rodada.novos.size(), 1);
        // The session's connection status is not switched to the update state, so nothing was
        // installed by the round.
        QVERIFY(loja->dmp->Sessao.StatusConexao != u"VexaUpdate");
        QCOMPARE(umaRodada(fundo).resultado.situacao, ResultadoRecebimento::Situacao::Concluido);
        // A second round that finds the same update sends no second offer.
        QCOMPARE(atualizacoes.size(), 1);

        NotaFundo *nota = aviso.notaAtualizacao();
        QVERIFY(nota && nota->isVisible());
        QVERIFY(nota->LabelTexto->text().startsWith(QStringLiteral("Uma atualização do programa está disponível")));
        QCOMPARE(nota->ButAcao->text(), QStringLiteral("Instalar agora"));
        QVERIFY(!QApplication::activeModalWidget());

        TFormPedidosConf conf(*loja->dmp, {}, &principal);
        conf.show();
        // Waits until the window is really shown, so that its closing below can be observed.
        QTRY_VERIFY(conf.isVisible());
        QSignalSpy fechada(&conf, &QDialog::finished);
        QTest::mouseClick(nota->ButAcao, Qt::LeftButton);
        // The click closes the open store window as accepted, clearing the way for the exit.
        QCOMPARE(fechada.size(), 1);
        QCOMPARE(fechada.at(0).at(0).toInt(), int(QDialog::Accepted));
        QVERIFY(!conf.isVisible());
    }

    // 0 in the parameters: no round at all.
    void intervaloZeroNaoRecebe()
    {
        VEXA_VERIFY_SQL(*loja, QStringLiteral("Update genpar Set INTERVALORECEBE=0"));
        poeOferta(QStringLiteral("P001261215001.0000"), oferta(44, 1));
        RecebimentoFundo fundo(*loja->dmp, programa->path());
        fundo.msPorMinuto = 1;
        QSignalSpy rodadas(&fundo, &RecebimentoFundo::rodadaTerminada);
        fundo.inicia();
        // With an interval of 0, inicia leaves the receive inactive.
        QVERIFY(!fundo.ativo());
        // At one millisecond per minute, 300 ms would be room for many rounds if any timer had
        // been started.
        QTest::qWait(300);
        QCOMPARE(rodadas.size(), 0);
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
    }

    // The program ends while a round runs: the round finishes whole (the
    // file loaded and logged together) before the way out goes on, and
    // tells nothing any more.
    void saidaDuranteRodada()
    {
        // Two hundred lines make the round last long enough to still be running when it is
        // checked.
        poeOferta(QStringLiteral("P001261215001.0000"), oferta(45, 200));
        auto fundo = std::make_unique<RecebimentoFundo>(*loja->dmp, programa->path());
        QSignalSpy novos(fundo.get(), &RecebimentoFundo::pedidosRecebidos);
        QVERIFY(fundo->rodaAgora());
        QVERIFY(fundo->emAndamento());
        QVERIFY(!fundo->rodaAgora());   // never two at once
        // Destroying the receive mid-round returns only after the round has finished, as the
        // counts below show.
        fundo.reset();
        // Both counts come back in one value: "200|1" means all 200 lines loaded and exactly one
        // log row written.
        QCOMPARE(loja->valor(QStringLiteral("Select CONCAT(COUNT(*), '|', (Select COUNT(*) from auxdow)) from pedconf")),
                 QStringLiteral("200|1"));
        // Once destroyed, the round announces nothing new.
        QCOMPARE(novos.size(), 0);
        QCoreApplication::processEvents();
    }
};

VEXA_TEST_MAIN(TstRecebimentoFundo)
#include "tst_recebimentofundo.moc"
