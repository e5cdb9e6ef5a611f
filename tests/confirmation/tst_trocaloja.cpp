// A store's exchange against a real FTP server: receiving offers,
// observations and an update, and sending a confirmation.
#include "confirmation/EnvioConfirmacao.h"
#include "confirmation/PedidosConfBanco.h"
#include "confirmation/RecebimentoPedidos.h"
#include "distribution/DistribuicaoPedidos.h"
#include "foundation/Cifras.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Assinatura.h"
#include "platform/crypto/Selo.h"
#include "platform/zip/ZipArchive.h"
#include "shell/Atualizacao.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestMain.h"
#include "troca/TravaInstalacao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

BancoTeste *banco = nullptr;
// The central's key the store checks offers with; the offers written here signed with it.
ChaveInstalacao chaveCentral;

// An offer line as the central writes it: thirty fields, CODASS 0.
QByteArray linhaOferta(int nro, int produto, const QByteArray &descricao)
{
    // Builds one tab-separated offer line of thirty fields: offer number at 0, product code at 17,
    // barcode at 18, description at 19, quantity at 22 and the store code at 29, the last two
    // holding 0. The barcode is twelve fixed digits plus the product's last digit, so product 7
    // gets 7890000000007. Tests swap the ending "\t0\t0\n" to shorten a line or to name a store.
    return QByteArray::number(nro) +
           "\t2026-12-10\t10\tFORNECEDOR\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t"
           "2026-12-15\t17:00:00\t2026-12-20\t18:00:00\t" +
           QByteArray::number(produto) + "\t789000000000" + QByteArray::number(produto % 10) + "\t" + descricao +
           "\t2.5\t3.9\t0\t0\tN\t\\N\t\\N\tN\t0\t0\n";
}

// Concatenates one line per product, numbered from 1 up to `produtos`, all under offer `nro`;
// oferta(40, 3) gives three lines for products 1, 2 and 3, described "PRODUTO 1" to "PRODUTO 3".
QByteArray oferta(int nro, int produtos)
{
    QByteArray out;
    for (int p = 1; p <= produtos; ++p)
        out += linhaOferta(nro, p, "PRODUTO " + QByteArray::number(p));
    return out;
}

// Writes `conteudo` to `caminho`, then signs it with the central's seed when its name has the
// offer or observation prefix, so that the receiving side finds a signature beside it.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    {
        // The inner scope closes and flushes the file before the signature is made over its bytes.
        QFile f(caminho);
        // QVERIFY failing here returns only from this helper; the calling slot goes on and fails
        // at its own checks.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    const QFileInfo arquivo(caminho);
    if (NomeCasaMascara(arquivo.fileName(), kPrefixoPedidos + u'*') || NomeCasaMascara(arquivo.fileName(), kPrefixoObservacoes + u'*'))
        AssinaNaAreaTeste(arquivo.path(), arquivo.fileName(), chaveCentral.semente);
}

// An unopenable or missing file reads as an empty array, so comparisons against it fail instead of
// throwing.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only plain files are listed, and they are sorted, so comparisons do not depend on the order the
// directory returns.
QStringList arquivos(const QString &pasta)
{
    QStringList nomes = QDir(pasta).entryList(QDir::Files);
    nomes.sort();
    return nomes;
}

// The names with their signatures beside them.
QStringList comAssinaturas(const QStringList &nomes)
{
    // Keeps the given order and puts each name's signature name right after it; the callers
    // compare this against the sorted listing.
    QStringList todos;
    for (const QString &n : nomes)
        todos << n << NomeAssinatura(n);
    return todos;
}

// The lines of a confirmation the store sealed for `chave`'s central.
QList<LinhaTroca> linhasLacradas(const QString &caminho, const QByteArray &semente = chaveCentral.semente)
{
    // If the seal does not open with `semente`, an empty list comes back, and size checks fail
    // instead of dereferencing nothing.
    const std::optional<QByteArray> aberta = platform::openSealed(le(caminho), semente);
    return aberta ? LeLinhasTroca(*aberta) : QList<LinhaTroca>();
}

}   // namespace

// QtTest calls init() before every slot, so each slot starts with empty exchange tables and a new
// FTP folder.
class TstTrocaLoja : public QObject {
    Q_OBJECT

    QString pasta;   // the exchange folder as the test sees it
    // The program directory the receiving code writes into; an accepted update archive lands here
    // as Atualiza.zip.
    QTemporaryDir programa;
    // Set as the database data directory; after a receive, the VexaQV folder under it for this
    // branch must hold no leftover copies.
    QTemporaryDir dados;

    // The branch suffix that ends this store's own file names, where files meant for every store
    // end in .0000.
    QString filial() const { return banco->inst.filial(); }

private slots:
    // The order matters: the database must exist before its session takes the data directory, and
    // the central key must be generated before its public half is registered, because grava signs
    // offers with its seed.
    void initTestCase()
    {
        VEXA_PREPARA(banco, new BancoTeste);
        banco->dmp->Sessao.DirDadosMySQL = dados.path();
        chaveCentral = ChaveAvulsaTeste();
        ChaveTrocaTeste(banco->inst.dir());
        DefineChaveCentralTeste(banco->inst.dir(), *banco->dmp, chaveCentral.publica);
    }
    void cleanupTestCase() { delete banco; }

    // Every slot begins with no loaded offers, observations, received-file records or pending
    // sends, and with an exchange folder of its own.
    void init()
    {
        for (const char *t : {"pedconf", "pedobs", "auxdow", "pedenv"})
            VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        TestFtp &ftp = TestFtp::shared();
        // A new folder per slot keeps one slot's files from being seen by the next, although the
        // FTP server is shared.
        const QString relativa = ftp.newFolder(QStringLiteral("loja"));
        pasta = QDir(ftp.root()).filePath(relativa);
        ApontaTroca(*banco->fora, *banco->dmp, ftp.hostPort(), relativa);
        // Reset each time because atualizacaoPrimeiro leaves the status at "VexaUpdate".
        banco->dmp->Sessao.StatusConexao = QStringLiteral("ON-LINE");
    }

    // Offers for all and for this store, their observations; another
    // store's file and a malformed one stay where they are.
    void recebeTodasAsEtapas()
    {
        // This store's offer: the same name pattern, but with the branch suffix where a shared
        // file has .0000.
        const QString minha = QStringLiteral("P001261215002.") + filial();
        grava(pasta + "/P001261215001.0000", oferta(40, 3));
        grava(pasta + u'/' + minha, oferta(41, 2));
        grava(pasta + "/M001261215003.0000", "40\tEntrega em 48h.\\\nPagamento\\\tà vista\n");
        const QString minhasObs = QStringLiteral("M001261215007.") + filial();
        grava(pasta + u'/' + minhasObs, "41\tSó para esta loja\n");
        grava(pasta + "/P001261215004.9998", oferta(42, 1));   // another store's
        QByteArray curta = oferta(43, 1);
        // Dropping one "\t0" leaves 29 fields, which the receiver must refuse with the line number
        // and field count.
        curta.replace("\t0\t0\n", "\t0\n");   // 29 fields
        grava(pasta + "/P001261215005.0000", curta);
        grava(pasta + "/P001261215006.0000", oferta(44, 1).replace("\t0\t0\n", "\t0\t7\n"));   // claims a store
        grava(pasta + "/P001xx.0000", oferta(45, 1));                                          // not a name the central writes

        // The progress callback only records percentages; the check below expects both 33 and 66
        // among them.
        RecebimentoPedidos r(*banco->dmp, programa.path());
        QList<int> progresso;
        r.progresso = [&](int p, const QString &) { progresso << p; };
        const ResultadoRecebimento res = r.executa();
        QCOMPARE(res.situacao, ResultadoRecebimento::Situacao::Concluido);
        QVERIFY(!res.atualizacao);
        // Four files load: the two offer files and the two observation files, the same four names
        // that auxdow is expected to record.
        QCOMPARE(res.carregados, 4);
        // Only the short file and the one that claims store 7 count as refused; the other store's
        // file and the badly named one are neither loaded nor refused.
        QCOMPARE(res.recusados.size(), 2);
        // Sorted so that the assertions do not depend on the order in which the receiver refused
        // the files.
        QStringList recusados = res.recusados;
        recusados.sort();
        QVERIFY2(recusados[0].startsWith(QStringLiteral("P001261215005.0000: a linha 1 tem 29 campos")), qPrintable(recusados[0]));
        QVERIFY2(recusados[1].startsWith(QStringLiteral("P001261215006.0000: a linha 1 traz o associado 7")), qPrintable(recusados[1]));
        QVERIFY(progresso.contains(33) && progresso.contains(66));

        // Offer 40 came with three products and offer 41 with two.
        QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*)) from pedconf Group By NROPED")),
                 QStringLiteral("40:3,41:2"));
        // In observations, a backslash before a line feed or a tab keeps that character inside the
        // text instead of ending the line or field.
        QCOMPARE(banco->valor(QStringLiteral("Select OBS from pedobs Where NROPED=40")),
                 QStringLiteral("Entrega em 48h.\nPagamento\tà vista"));
        QCOMPARE(banco->valor(QStringLiteral("Select OBS from pedobs Where NROPED=41")), QStringLiteral("Só para esta loja"));
        QCOMPARE(Valores(*banco, QStringLiteral("Select ARQUIVO from auxdow Order By ARQUIVO")),
                 QStringList({"M001261215003.0000", minhasObs, "P001261215001.0000", minha}).join(u','));
        // Files for all stay, this store's own left, refused ones stay for the central.
        QCOMPARE(arquivos(pasta), comAssinaturas({"M001261215003.0000", "P001261215001.0000", "P001261215004.9998", "P001261215005.0000",
                                                  "P001261215006.0000"}) +
                                      QStringList{"P001xx.0000"});
        QCOMPARE(arquivos(QDir(dados.path()).filePath(QStringLiteral("VexaQV") + filial())), QStringList());

        // Nothing new the second time.
        RecebimentoPedidos outra(*banco->dmp, programa.path());
        // The files are still on the server, but auxdow already names them, so nothing loads again
        // and pedconf keeps its 3 + 2 = 5 rows.
        QCOMPARE(outra.executa().carregados, 0);
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("5"));
    }

    // The central sends offer 40 again: the store keeps its typed quantities
    // and its sent state, and no line doubles.
    void ofertaRecebidaDeNovoNaoDobra()
    {
        grava(pasta + "/P001261215001.0000", oferta(40, 3));
        RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        // Product 2's typed quantity must survive the offer arriving again.
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=5 Where CODPRO=2"));
        grava(pasta + "/P001261216001.0000", oferta(40, 3) + oferta(46, 1));
        const ResultadoRecebimento res = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        // Only the new file counts as loaded. Its copy of offer 40 adds no rows: 40 stays at three
        // lines with quantity sum 5, and 46 arrives with one line at 0.
        QCOMPARE(res.carregados, 1);
        QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*), ':', SUM(QUANTIDADE)) from pedconf "
                                                "Group By NROPED")),
                 QStringLiteral("40:3:5,46:1:0"));
    }

    // A file that crossed in ASCII mode: every line ends CR LF, a line feed
    // inside an observation too. It loads as sent, and no copy stays behind,
    // also when part of it is here already.
    void arquivoEmCrLf()
    {
        grava(pasta + "/P001261215001.0000", oferta(40, 2));
        RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        // The whole new file gets CR LF endings, including offer 40's lines that are already
        // loaded, so the rows that are already here are tested too.
        grava(pasta + "/P001261216001.0000", QByteArray(oferta(40, 2) + oferta(47, 3)).replace("\n", "\r\n"));
        // The escaped line break inside the observation is a backslash followed by CR LF; it must
        // come out as a single line feed, as in the LF case.
        grava(pasta + "/M001261216002.0000", "47\tEntrega em 48h.\\\r\nPagamento\\\tà vista\r\n");
        const ResultadoRecebimento res = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        QVERIFY2(res.recusados.isEmpty(), qPrintable(res.recusados.join(u'\n')));
        QCOMPARE(res.carregados, 2);
        // Each offer is expected to show a store code sum of 0 and SITUACAO exactly one character
        // long, the values the plain LF file gives.
        QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*), ':', SUM(CODASS), ':', MAX(LENGTH(SITUACAO))) "
                                                "from pedconf Group By NROPED")),
                 QStringLiteral("40:2:0:1,47:3:0:1"));
        QCOMPARE(banco->valor(QStringLiteral("Select OBS from pedobs Where NROPED=47")),
                 QStringLiteral("Entrega em 48h.\nPagamento\tà vista"));
        QCOMPARE(arquivos(QDir(dados.path()).filePath(QStringLiteral("VexaQV") + filial())), QStringList());
    }

    // Another station of the store is receiving: this one is told who, and
    // loads nothing, so no offer or observation doubles.
    void recebimentoEmOutraEstacao()
    {
        grava(pasta + "/P001261215001.0000", oferta(40, 3));
        grava(pasta + "/M001261215003.0000", "40\tEntrega em 48h.\n");
        // A second data module on the same installation plays another station of the store.
        const std::unique_ptr<TDMP> outra = banco->inst.dataModule();
        {
            // The other station holds the "recebimento" lock until this scope ends, which is the
            // release the later comment speaks of.
            TravaInstalacao trava(*outra, QStringLiteral("recebimento"));
            QVERIFY(!trava.obtem());
            const ResultadoRecebimento res = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
            QCOMPARE(res.situacao, ResultadoRecebimento::Situacao::Ocupado);
            QVERIFY2(res.motivo.contains(QStringLiteral("estação")), qPrintable(res.motivo));
            // The location part of the busy message is either a named station or the generic "em
            // outra estação".
            const QString onde = LocalDaTrava(res.motivo);
            QVERIFY2(onde.startsWith(QStringLiteral("na estação ")) || onde == QStringLiteral("em outra estação"), qPrintable(onde));
            QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
            QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from auxdow")), QStringLiteral("0"));
        }
        // Released: the run goes on, and the other station's next run finds nothing new.
        QCOMPARE(RecebimentoPedidos(*banco->dmp, programa.path()).executa().carregados, 2);
        QCOMPARE(RecebimentoPedidos(*outra, programa.path()).executa().carregados, 0);
        // Three offer lines and one observation show that neither station loaded anything twice.
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(COUNT(*), '|', (Select COUNT(*) from pedobs)) from pedconf")),
                 QStringLiteral("3|1"));
    }

    // An update archive comes first and alone.
    void atualizacaoPrimeiro()
    {
        // A signed archive of a version newer than this build; an unsigned one is never taken.
        const auto chave = platform::generateEd25519();
        // The receiver checks update archives against this public key, which is written
        // base64-encoded into the installation directory.
        QVERIFY(chave && GravaChaveAtualizacao(banco->inst.dir(), QString::fromLatin1(chave->publicKey.toBase64())));
        // The number is one above NumeroVersao(), so the archive counts as newer than the running
        // build.
        const QString nome = QStringLiteral("QV%1.zip").arg(NumeroVersao() + 1);
        QVERIFY(platform::zipCreate(
            pasta + u'/' + nome,
            {{QStringLiteral("Quorvane"), "#!/bin/sh\n"}, {QStringLiteral("VERSAO"), QByteArray::number(NumeroVersao() + 1)}}, nullptr));
        const QByteArray arquivo = le(pasta + u'/' + nome);
        // The .sig file holds the base64 Ed25519 signature over the exact archive bytes that were
        // read back above.
        grava(pasta + u'/' + nome + QStringLiteral(".sig"), platform::signEd25519(arquivo, chave->privateKey)->toBase64());
        // A second archive with no signature and no zip content, which must not be the one taken.
        grava(pasta + "/QV2026_12.zip", "PK-zip");
        grava(pasta + "/P001261215001.0000", oferta(40, 1));
        ResultadoRecebimento res = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        QVERIFY(res.atualizacao);
        // Finding the update switches the session status and stops the run before the offers load,
        // so pedconf stays empty.
        QCOMPARE(banco->dmp->Sessao.StatusConexao, QStringLiteral("VexaUpdate"));
        // The copy placed in the program directory must be byte-identical to the signed archive.
        QCOMPARE(le(programa.filePath(QStringLiteral("Atualiza.zip"))), arquivo);
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
        // Installed on this station: the next run receives the offers.
        RegistraAtualizacaoInstalada(*banco->dmp, banco->dmp->Sessao.CodEstacao, nome);
        banco->dmp->Sessao.StatusConexao = QStringLiteral("ON-LINE");
        res = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        QVERIFY(!res.atualizacao);
        QCOMPARE(res.carregados, 1);
    }

    void semConexao()
    {
        // Sends the exchange to port 1 on the loopback address; the run is expected to end as a
        // connection failure, not as busy or concluded.
        banco->run(QStringLiteral("Update genpar Set FTP='127.0.0.1:1'"));
        const ResultadoRecebimento res = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        QCOMPARE(res.situacao, ResultadoRecebimento::Situacao::FalhaConexao);
    }

    // The due time is 18:00:00 and is inclusive: a send at that exact second goes out, and one
    // second later it is refused.
    void prazoDoEnvio_data()
    {
        QTest::addColumn<QTime>("agora");
        QTest::addColumn<bool>("enviado");
        QTest::newRow("the last second") << QTime(18, 0, 0) << true;
        QTest::newRow("one second late") << QTime(18, 0, 1) << false;
    }

    // Offer 40 with 40 products of which 3 carry a quantity or an exchange,
    // one description holding a tab; due 2026-12-20 at 18:00:00.
    void prazoDoEnvio()
    {
        QFETCH(QTime, agora);
        QFETCH(bool, enviado);
        QByteArray linhas;
        // Every product except 7 is described "PRODUTO 100-p", so descriptions run opposite to
        // codes: product 30 is "PRODUTO 70" and product 12 is "PRODUTO 88".
        for (int p = 1; p <= 40; ++p)
            linhas += linhaOferta(40, p, p == 7 ? "CAFE\\\tTORRADO" : "PRODUTO " + QByteArray::number(100 - p));
        grava(pasta + "/P001261215001.0000", linhas);
        RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        // Three products are touched: 7 gets a quantity, 30 gets a quantity and an exchange, and
        // 12 gets only an exchange. That is why three lines are expected.
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=2 Where CODPRO=7"));
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=1.5, TROCA=1 Where CODPRO=30"));
        banco->run(QStringLiteral("Update pedconf Set TROCA=2 Where CODPRO=12"));

        // The server clock is put on the offer's due day, and only the hour changes between the
        // two rows.
        HoraServidor h;
        h.data = QDate(2026, 12, 20);
        h.hora = agora;
        const ResultadoConfirmacao r = EnviaConfirmacao(*banco->dmp, 40, h);
        const QString nome = QStringLiteral("Sel0010000040.") + filial();
        if (!enviado) {
            QCOMPARE(r.situacao, ResultadoConfirmacao::Situacao::Vencido);
            QCOMPARE(r.mensagem, QStringLiteral("Pedido já passou da Validade de Entrega!"));
            QVERIFY(!QFile::exists(pasta + u'/' + nome));
            // A late send must leave every row unmarked, so the offer stays editable and no file
            // is written.
            QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where CODASS<>0")), QStringLiteral("0"));
            return;
        }
        QCOMPARE(r.situacao, ResultadoConfirmacao::Situacao::Enviado);
        const QList<LinhaTroca> enviadas = linhasLacradas(pasta + u'/' + nome);
        // Only rows with a quantity or an exchange are sent, ordered by description: "CAFE..."
        // comes before "PRODUTO 70", which comes before "PRODUTO 88".
        QCOMPARE(enviadas.size(), 3);
        // By description: CAFE, PRODUTO 70 (30), PRODUTO 88 (12).
        QCOMPARE(enviadas[0].bruta,
                 QByteArray("40\t2026-12-10\t10\tFORNECEDOR\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t2026-12-20\t"
                            "18:00:00\t2026-12-20\t18:00:00\t7\t7890000000007\tCAFE\\\tTORRADO\t2.5\t3.9\t2\t0\tN\t\\N\t"
                            "\\N\tN\t0\t") +
                     QByteArray::number(banco->inst.associado()));
        // Fields 13 and 14 of the sent line carry the due day and hour, the same as fields 15 and
        // 16. Field 22 holds the typed quantity, and field 29 holds this store's associate code
        // instead of 0.
        QCOMPARE(enviadas[1].campos[17], QByteArray("30"));
        QCOMPARE(enviadas[1].campos[22], QByteArray("1.5"));
        QCOMPARE(enviadas[2].campos[17], QByteArray("12"));
        // Every row of the offer is now sent, also those not in the file.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where CODASS=%1").arg(banco->inst.associado())),
                 QStringLiteral("40"));
        // Sent once: a second send is refused.
        QCOMPARE(EnviaConfirmacao(*banco->dmp, 40, h).situacao, ResultadoConfirmacao::Situacao::Recusado);
    }

    // While the file travels the offer holds no row lock: another station's
    // quantity and its window's expiry answer at once, the quantity refused
    // as for a sent offer, and a second send of the same offer is told.
    void envioSemTravarAsLinhas()
    {
        grava(pasta + "/P001261215001.0000", oferta(40, 3));
        RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=2 Where CODPRO=1"));
        const std::unique_ptr<TDMP> outra = banco->inst.dataModule();
        // This connection gives up on a row lock after two seconds, and the check below allows
        // less than one second, so any waiting on a lock at all would fail it.
        outra->ZeosConnection.run("SET SESSION innodb_lock_wait_timeout=2");
        HoraServidor h;
        h.data = QDate(2026, 12, 19);
        h.hora = QTime(9, 0, 0);
        bool visto = false;
        qint64 espera = -1;
        QString segundo;
        // The callback runs while the file travels. On its first call it acts as the other
        // station, and it returns true only if that station's quantity was refused and no offer
        // was expired. Later calls just return true.
        const ResultadoConfirmacao r = EnviaConfirmacao(*banco->dmp, 40, h, [&](qint64, qint64) {
            if (visto)
                return true;
            visto = true;
            QElapsedTimer relogio;
            relogio.start();
            const bool gravou = GravaQuantidade(*outra, 40, 2, std::nullopt, 5, 0);
            // A later day is passed so that offer 40 would expire if the sending state did not
            // shield it; zero closed offers are expected.
            const int encerrados = EncerraVencidos(*outra, QDate(2026, 12, 21), QTime(9, 0, 0));
            espera = relogio.elapsed();
            segundo = EnviaConfirmacao(*outra, 40, h).mensagem;
            return !gravou && encerrados == 0;
        });
        QVERIFY(visto);
        QVERIFY2(espera >= 0 && espera < 1000, qPrintable(QString::number(espera)));
        QVERIFY2(segundo.startsWith(QStringLiteral("O Pedido 40 está sendo enviado ")), qPrintable(segundo));
        // Guards the wording of the station part of the "being sent" message.
        QVERIFY(!segundo.contains(QStringLiteral(" em a ")));
        QCOMPARE(r.situacao, ResultadoConfirmacao::Situacao::Enviado);
        // After the send, quantities still sum to 2, every row carries the store's code and
        // SITUACAO stays 0.
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(SUM(QUANTIDADE), '|', MIN(CODASS), '|', MAX(SITUACAO)) from pedconf")),
                 QStringLiteral("2|%1|0").arg(banco->inst.associado()));
        // The in-progress mark in pedenv is removed once the send finishes.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedenv")), QStringLiteral("0"));
        // Open again for edits once the mark is gone.
        banco->run(QStringLiteral("Update pedconf Set CODASS=0"));
        QVERIFY(GravaQuantidade(*outra, 40, 2, std::nullopt, 5, 0));
    }

    // A send that died after its put is settled as sent at the next send or
    // start; one that died before it is cleared and can be sent again.
    void envioInterrompido()
    {
        grava(pasta + "/P001261215001.0000", oferta(40, 2) + oferta(41, 2));
        RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=1"));
        // Both offers are marked as being sent from "CAIXA 1", as if two sends had died halfway.
        banco->run(QStringLiteral("Insert into pedenv (NROPED, ESTACAO, MOMENTO) Values (40, 'CAIXA 1', NOW()), "
                                  "(41, 'CAIXA 1', NOW())"));
        // Only offer 40's confirmation exists on the server, which shows that its put happened and
        // offer 41's did not.
        grava(pasta + u'/' + NomeConfirmacao(40, banco->inst.associado()), "40\n");
        // While pedenv marks offer 41 as being sent, its quantity cannot change.
        QVERIFY(!GravaQuantidade(*banco->dmp, 41, 1, std::nullopt, 3, 0));
        // The settling decides by the server file: 40 becomes sent, and 41's mark is dropped with
        // its rows left at store code 0.
        const AcertoEnvios a = AcertaEnviosInterrompidos(*banco->dmp);
        QVERIFY2(a.motivo.isEmpty(), qPrintable(a.motivo));
        QCOMPARE(a.enviados, QList<int>{40});
        QCOMPARE(a.desmarcados, QList<int>{41});
        QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(NROPED, ':', MIN(CODASS)) from pedconf Group By NROPED")),
                 QStringLiteral("40:%1,41:0").arg(banco->inst.associado()));
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedenv")), QStringLiteral("0"));
        QVERIFY(GravaQuantidade(*banco->dmp, 41, 1, std::nullopt, 3, 0));

        // The same through the send of the offer itself.
        banco->run(QStringLiteral("Update pedconf Set CODASS=0 Where NROPED=40"));
        // Offer 40 is marked again with its old file still on the server. The send settles it as
        // sent, and the content stays "40\n", so the file was not written again.
        banco->run(QStringLiteral("Insert into pedenv (NROPED, ESTACAO, MOMENTO) Values (40, 'CAIXA 1', NOW())"));
        HoraServidor h;
        h.data = QDate(2026, 12, 19);
        h.hora = QTime(9, 0, 0);
        QCOMPARE(EnviaConfirmacao(*banco->dmp, 40, h).situacao, ResultadoConfirmacao::Situacao::Enviado);
        QCOMPARE(banco->valor(QStringLiteral("Select MIN(CODASS) from pedconf Where NROPED=40")), QString::number(banco->inst.associado()));
        QCOMPARE(le(pasta + u'/' + NomeConfirmacao(40, banco->inst.associado())), QByteArray("40\n"));
    }

    // A negative quantity makes the send refuse with a message about "negativa", and the folder
    // keeps only the offer and its signature.
    void negativoRecusado()
    {
        grava(pasta + "/P001261215001.0000", oferta(40, 2));
        RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=-1 Where CODPRO=1"));
        HoraServidor h;
        h.data = QDate(2026, 12, 19);
        h.hora = QTime(9, 0, 0);
        const ResultadoConfirmacao r = EnviaConfirmacao(*banco->dmp, 40, h);
        QCOMPARE(r.situacao, ResultadoConfirmacao::Situacao::Recusado);
        QVERIFY(r.mensagem.contains(QStringLiteral("negativa")));
        QCOMPARE(arquivos(pasta), comAssinaturas({"P001261215001.0000"}));
    }

    // The whole road through the exchange area: the central distributes an
    // offer to this store, the store receives it, enters a quantity and
    // sends its confirmation, and nothing goes twice.
    void daCentralALoja()
    {
        // A second installation acts as the central and distributes offer 153 into this store's
        // exchange folder.
        TestInstallation central(0);
        // Signed with the central's own key, sealed for it.
        const ChaveInstalacao chaveDaCentral = ChaveTrocaTeste(central.dir());
        DefineChaveCentralTeste(banco->inst.dir(), *banco->dmp, chaveDaCentral.publica);
        auto dmpCentral = central.dataModule();
        auto c = central.connection();
        const QString loja = QString::number(banco->inst.associado());
        // The central's offer and reference tables are emptied so that only the rows inserted
        // below feed the distribution.
        for (const char *sql : {"Delete from pedcab", "Delete from pedite", "Delete from pedftp", "Delete from comfor",
                                "Delete from auxpgt", "Delete from auxtpg", "Delete from auxree"})
            c->run(sql);
        // Payment, payment-type, reimbursement and supplier rows that the distributed offer lines
        // refer to, plus this store as an associate.
        c->run("Insert into auxpgt (CODIGO, DESCRICAO, PRAZO) Values (1, 'A VISTA', 'N')");
        c->run("Insert into auxtpg (CODIGO, DESCRICAO) Values (1, 'BOLETO')");
        c->run("Insert into auxree (CODIGO, DESCRICAO) Values (1, 'BONIFICACAO')");
        c->run("Insert into comfor (CODIGO, NOME) Values (10, 'ALFA DISTRIBUIDORA')");
        c->run("Insert into cadass (CODIGO, NOME, ABREV) Values (" + loja.toUtf8() + ", 'LOJA', 'LOJA')");
        c->run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) "
               "Values (153, CURRENT_DATE, 10, 1, 0, 1, 1, 'N', 0, 'N')");
        c->run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) Values "
               "(153, 1, 101, '7890000000101', 'ARROZ 5KG', 15.25, 19.9, 'N'), "
               "(153, 2, 102, '7890000000102', 'FEIJAO 1KG', 7, 8.5, 'N')");
        // The central writes into the same FTP folder the store reads from, given as a path
        // relative to the server root.
        ApontaTroca(*c, *dmpCentral, TestFtp::shared().hostPort(), QDir(TestFtp::shared().root()).relativeFilePath(pasta));
        c->run("Update genpar Set SEQUENCIA=1");

        EnvioPedidos envio;
        envio.pedidos = {153};
        envio.associados = {banco->inst.associado()};
        // The validity date is set five days ahead, and the store's rows must carry that date in
        // DTVALID.
        envio.validade = QDate::currentDate().addDays(5);
        envio.horaValidade = QTime(18, 0, 0);
        envio.servidor.data = QDate::currentDate();
        envio.servidor.hora = QTime(9, 0, 0);
        const ResultadoEnvio enviado = DistribuicaoPedidos(*dmpCentral).executa(envio);
        QCOMPARE(enviado.situacao, ResultadoEnvio::Situacao::Enviado);

        const ResultadoRecebimento recebido = RecebimentoPedidos(*banco->dmp, programa.path()).executa();
        // The only file loaded is the one addressed to this store, and nothing is refused.
        QCOMPARE(recebido.carregados, 1);
        QVERIFY(recebido.recusados.isEmpty());
        QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(CODPRO, ':', DTVALID, ':', CODASS) from pedconf Order By CODPRO")),
                 QStringLiteral("101:%1:0,102:%1:0").arg(envio.validade.toString(Qt::ISODate)));
        // After receiving, the store's own file and its signature are gone from the area, unlike
        // files meant for every store.
        QCOMPARE(arquivos(pasta), QStringList());   // the store's own file left the area

        banco->run(QStringLiteral("Update pedconf Set QUANTIDADE=12 Where CODPRO=102"));
        HoraServidor agora;
        agora.data = QDate::currentDate();
        agora.hora = QTime(10, 0, 0);
        // Only product 102 gets a quantity, so the sealed confirmation must hold that single line.
        QCOMPARE(EnviaConfirmacao(*banco->dmp, 153, agora).situacao, ResultadoConfirmacao::Situacao::Enviado);
        const QString confirmacao = QStringLiteral("Sel0010000153.") + banco->inst.filial();
        // The store's public key goes with it, for the central to register.
        QCOMPARE(arquivos(pasta), QStringList{NomeArquivoChave(banco->inst.associado())} + comAssinaturas({confirmacao}));
        // The confirmation opens only with the seed of this central's key, the one it was sealed
        // for.
        const QList<LinhaTroca> linhas = linhasLacradas(pasta + u'/' + confirmacao, chaveDaCentral.semente);
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas[0].campos[17], QByteArray("102"));
        QCOMPARE(linhas[0].campos[22], QByteArray("12"));
        // Field 29 carries the store's associate code, which the central uses to tell whose
        // confirmation it is.
        QCOMPARE(linhas[0].campos[29], loja.toUtf8());
        // Received again, nothing loads twice.
        QCOMPARE(RecebimentoPedidos(*banco->dmp, programa.path()).executa().carregados, 0);
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("2"));
        // Puts back the central key from initTestCase, so that grava's signatures made with
        // chaveCentral verify in any slot that runs after this one.
        DefineChaveCentralTeste(banco->inst.dir(), *banco->dmp, chaveCentral.publica);
    }
};

VEXA_TEST_MAIN(TstTrocaLoja)
#include "tst_trocaloja.moc"
