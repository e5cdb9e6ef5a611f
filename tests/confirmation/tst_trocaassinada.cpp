// Signed offers and signed, sealed confirmations between a central and a
// store over a real FTP server: what a forger with the FTP login can no
// longer do, what a group still moving over accepts, and the clean-up of
// signatures left behind.
#include "confirmation/EnvioConfirmacao.h"
#include "confirmation/LimpezaTroca.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/RecebimentoPedidos.h"
#include "distribution/DistribuicaoPedidos.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Selo.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using Modo = InstallSettings::Assinatura;

// An offer line as the central writes it: thirty fields, CODASS 0.
QByteArray linhaOferta(int nro, int produto, const QByteArray &custo)
{
    // Fields are tab-separated; the product code also forms the barcode, as 789000000 followed by
    // it. The send time is 17:00:00, the same server time that distribui uses. For example,
    // linhaOferta(153, 101, "15.25") starts "153\t2026-12-10\t" and has
    // "101\t789000000101\tPRODUTO\t15.25\t11.9" where the cost goes. The \N fields are MySQL's
    // null marker in tab-separated data.
    return QByteArray::number(nro) +
           "\t2026-12-10\t10\tALFA DISTRIBUIDORA\t2\t30 DIAS\t30\t1\tBOLETO\t2\tDESCONTO\tS\t2.5\t2026-12-15\t17:00:00\t2026-12-20\t"
           "18:00:00\t" +
           QByteArray::number(produto) + "\t789000000" + QByteArray::number(produto) + "\tPRODUTO\t" + custo +
           "\t11.9\t0\t0\tN\t\\N\t\\N\tN\t0\t0\n";
}

// A confirmation line of store `codass`, sent at 17:30 of the offer's day.
QByteArray linhaConfirmacao(int nro, int codass, int produto, int quantidade)
{
    // Same layout as the offer line, but the cost is fixed at 8.5. The quantity takes the field
    // after 11.9 and the store code closes the line. For example, linhaConfirmacao(153, 5, 102, 1)
    // ends "\t1\t0\tN\t\\N\t\\N\tN\t0\t5\n".
    return QByteArray::number(nro) +
           "\t2026-12-10\t10\tALFA DISTRIBUIDORA\t2\t30 DIAS\t30\t1\tBOLETO\t2\tDESCONTO\tS\t2.5\t2026-12-15\t17:30:00\t2026-12-20\t"
           "18:00:00\t" +
           QByteArray::number(produto) + "\t789000000" + QByteArray::number(produto) + "\tPRODUTO\t8.5\t11.9\t" +
           QByteArray::number(quantidade) + "\t0\tN\t\\N\t\\N\tN\t0\t" + QByteArray::number(codass) + "\n";
}

// Creates the file or truncates it. If the open fails, QVERIFY returns from this helper only; the
// failure is recorded but the calling test goes on.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The QFile destructor closes the file, so the bytes are on disk before the helper returns.
    f.write(conteudo);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exchange files in the area; the store's key file, which every send
// puts and nothing removes, is not one of them.
QStringList arquivos(const QString &pasta)
{
    // QDir::Files leaves out directories and the dot entries. Sorting makes each comparison with a
    // literal QStringList independent of the server's listing order.
    QStringList nomes = QDir(pasta).entryList(QDir::Files);
    nomes.removeIf([](const QString &n) { return NomeCasaMascara(n, kMascaraChaves); });
    nomes.sort();
    return nomes;
}

// One installation under test: its database, opened with the installation number, and a temporary
// directory that initTestCase makes its MySQL data directory. Both go away with the Posto.
struct Posto {
    explicit Posto(int numero) : banco{TestInstallation(numero)} {}
    BancoTeste banco;
    QTemporaryDir dados;
    TDMP &dmp() { return *banco.dmp; }
    QString dir() const { return banco.inst.dir(); }
    QString valor(const QString &sql) { return banco.valor(sql); }
};

}   // namespace

// Runs a central and one store against the same FTP folder, which is fresh for each test. init
// clears both databases and links the keys again before every test.
class TstTrocaAssinada : public QObject {
    Q_OBJECT

    std::unique_ptr<Posto> central, loja;
    // chaveCentral is set anew in each init; chaveLoja is made once, in initTestCase, in the
    // store's directory.
    ChaveInstalacao chaveCentral, chaveLoja;
    // The forger's key is never registered anywhere, so anything it signs matches no one.
    const ChaveInstalacao forjador = ChaveAvulsaTeste();
    // Its public part is registered at the central under kOutraLoja. A signature made with it
    // belongs to a real associate, just not to this store.
    const ChaveInstalacao outraLoja = ChaveAvulsaTeste();
    // A third associate added to cadass in init, so a distribution can reach more than the store.
    static constexpr int kOutraLoja = 9;
    // Absolute path, on the FTP server's disk, of the current test's folder. The tests read and
    // write exchange files there directly.
    QString pasta;

    int codLoja() const { return loja->banco.inst.associado(); }
    QString filial() const { return loja->banco.inst.filial(); }
    // The sealed confirmation name for order nro of this store; 153 is the only order init
    // creates.
    QString selada(int nro = 153) const { return NomeConfirmacaoSelada(nro, codLoja()); }

    // Sends order 153 to the given associates with validity 2026-12-20 18:00, the server clock set
    // to 2026-12-15 17:00.
    ResultadoEnvio distribui(const QList<int> &associados)
    {
        EnvioPedidos e;
        e.pedidos = {153};
        e.associados = associados;
        e.validade = QDate(2026, 12, 20);
        e.horaValidade = QTime(18, 0, 0);
        e.servidor = HoraServidor{QDate(2026, 12, 15), QTime(17, 0, 0)};
        return DistribuicaoPedidos(central->dmp()).executa(e);
    }
    // Each run gets a new program directory, which is deleted when the function returns.
    ResultadoRecebimento recebeNaLoja()
    {
        QTemporaryDir programa;
        return RecebimentoPedidos(loja->dmp(), programa.path()).executa();
    }
    // Sets the store's quantity of product 101 first, so the confirmation carries it. It then
    // sends at 17:30, the same time linhaConfirmacao writes.
    ResultadoConfirmacao enviaDaLoja(int quantidade)
    {
        loja->banco.run(QStringLiteral("Update pedconf Set QUANTIDADE=%1 Where NROPED=153 and CODPRO=101").arg(quantidade));
        return EnviaConfirmacao(loja->dmp(), 153, HoraServidor{QDate(2026, 12, 15), QTime(17, 30, 0)});
    }
    ResultadoConfCent recebeNaCentral() { return RecebimentoConfirmacoes(central->dmp()).executa(); }
    // Sums only this store's lines, and gives "<NULL>" when there are none. For example, 7 of
    // product 101 plus the 1 of 102 that poeConfirmacao always adds reads "8".
    QString quantidadeNaCentral()
    {
        return central->valor(QStringLiteral("Select SUM(QUANTIDADE) from pedconf Where NROPED=153 and CODASS=%1").arg(codLoja()));
    }

    // A confirmation of store `codass` for 153 as the store puts it: sealed
    // for the central, under its sealed name; signed when `semente` is given.
    void poeConfirmacao(int quantidade, const QByteArray &semente, const QDateTime &envio = QDateTime::currentDateTimeUtc(),
                        bool lacrada = true)
    {
        // Always two lines, so the central's total is quantidade + 1: 4 gives 5, 7 gives 8.
        const QByteArray conteudo = linhaConfirmacao(153, codLoja(), 101, quantidade) + linhaConfirmacao(153, codLoja(), 102, 1);
        const QString nome = lacrada ? selada() : NomeConfirmacao(153, codLoja());
        // Sealing is done and checked even when lacrada is false, but in that case the clear bytes
        // are written.
        const std::optional<QByteArray> selado = platform::sealFor(conteudo, chaveCentral.publica);
        QVERIFY(selado);
        grava(QDir(pasta).filePath(nome), lacrada ? *selado : conteudo);
        // An empty semente leaves the file unsigned. Otherwise the signature carries the time
        // envio, which defaults to now in UTC.
        if (!semente.isEmpty())
            AssinaNaAreaTeste(pasta, nome, semente, envio);
    }

    // A central's offer 153 at three times the cost, under the name the
    // central uses next, signed as `caso` says.
    void poeOfertaForjada(const QString &nome, const QString &caso = QStringLiteral("outra chave"))
    {
        // Costs are 45.75 against the central's 15.25, and 21 for product 102.
        grava(QDir(pasta).filePath(nome), linhaOferta(153, 101, "45.75") + linhaOferta(153, 102, "21"));
        // The central's own seed goes along so that "forma", "outro nome" and "conteudo alterado"
        // start from a genuine central signature and then spoil it.
        estragaAssinatura(nome, caso, chaveCentral.semente);
    }

    // The signature beside `nome` as a forger or a mishap leaves it.
    void estragaAssinatura(const QString &nome, const QString &caso, const QByteArray &semente)
    {
        const QString caminho = QDir(pasta).filePath(nome);
        // "outra chave" signs with the unregistered key, and "outra loja" with associate 9's key.
        // Any case not named here must be "sem assinatura", which signs nothing; any other string
        // fails the QCOMPARE.
        if (caso == u"outra chave")
            AssinaNaAreaTeste(pasta, nome, forjador.semente);
        else if (caso == u"outra loja")
            AssinaNaAreaTeste(pasta, nome, outraLoja.semente);
        else if (caso == u"forma") {
            AssinaNaAreaTeste(pasta, nome, semente);
            // Re-signs properly, then rewrites the .sig with CRLF line endings. The signature
            // bytes are unchanged, but the file's form is not.
            grava(caminho + QStringLiteral(".sig"), le(caminho + QStringLiteral(".sig")).replace('\n', "\r\n"));
        } else if (caso == u"outro nome")
            QCOMPARE(AssinaArquivoTroca(caminho, QStringLiteral("P001261215777.0000"), semente, QDateTime::currentDateTimeUtc(),
                                        caminho + QStringLiteral(".sig")),
                     QString());
        else if (caso == u"conteudo alterado") {
            // Appends to the file after signing, so the signature no longer covers what is there.
            AssinaNaAreaTeste(pasta, nome, semente);
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::Append));
            f.write("x\n");
        } else
            QCOMPARE(caso, QStringLiteral("sem assinatura"));
    }

private slots:
    // Runs once. The central is installation 0 and the store is -1; both are marked on-line with
    // their own data directory.
    void initTestCase()
    {
        central = std::make_unique<Posto>(0);
        loja = std::make_unique<Posto>(-1);
        for (Posto *p : {central.get(), loja.get()}) {
            p->dmp().Sessao.DirDadosMySQL = p->dados.path();
            p->dmp().Sessao.StatusConexao = QStringLiteral("ON-LINE");
        }
        // Made once and kept across tests, while the central's key is linked again in each init.
        chaveLoja = ChaveTrocaTeste(loja->dir());
    }
    void cleanupTestCase()
    {
        // Destroys both installations here rather than when the test object itself is destroyed.
        loja.reset();
        central.reset();
    }

    // Runs before every test, so each test starts from empty exchange tables, one order 153, three
    // associates and a new folder.
    void init()
    {
        BancoTeste &c = central->banco;
        PreparaFornecedores(c);
        // The same tables are cleared on both sides; pedobs and pedenv are cleared only at the
        // store.
        for (const char *t : {"pedconf", "pedrec", "pedpend", "auxdow", "pedarq", "pedarqped", "chaveass", "recass"}) {
            c.run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
            loja->banco.run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        }
        loja->banco.run(QStringLiteral("Delete from pedobs"));
        loja->banco.run(QStringLiteral("Delete from pedenv"));
        c.run(QStringLiteral("Delete from cadass"));
        // Three associates: the central as code 0, the store under its own code, and kOutraLoja.
        c.run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (0, 'CENTRAL', 'CENT'), (%1, 'LOJA', 'LOJA'), "
                             "(%2, 'OUTRA', 'OUTRA')")
                  .arg(codLoja())
                  .arg(kOutraLoja));
        // auxree is not cleared, so the upsert keeps a row left by an earlier test from failing
        // the insert.
        c.run(QStringLiteral("Insert into auxree (CODIGO, DESCRICAO) Values (2, 'DESCONTO') On Duplicate Key Update CODIGO=2"));
        InserePedido(c, 153, QStringLiteral("2026-12-10"), QStringLiteral("N"), {101, 102, 103});

        TestFtp &ftp = TestFtp::shared();
        // A new folder per test keeps one test's leftover files and signatures out of the next.
        const QString relativa = ftp.newFolder(QStringLiteral("assinada"));
        pasta = QDir(ftp.root()).filePath(relativa);
        for (Posto *p : {central.get(), loja.get()}) {
            ApontaTroca(*p->banco.fora, p->dmp(), ftp.hostPort(), relativa);
            // Resets the sequence so every test's first offer takes the same name, which the tests
            // spell out.
            p->banco.run(QStringLiteral("Update genpar Set SEQUENCIA=1"));
        }
        // Needed on every run because chaveass was just cleared. Links the central with the store
        // and returns the central's key.
        chaveCentral = LigaChavesTrocaTeste(central->banco.inst, central->dmp(), {{&loja->banco.inst, &loja->dmp()}});
        // Gives the central a valid key for associate 9, used by the "outra loja" case.
        RegistraChaveAssociado(central->dmp(), kOutraLoja, outraLoja.publica);
    }

    // Signed offer to the store alone, sealed and signed confirmation back:
    // each leaves the area with its signature once loaded, and the store's
    // lines are never there in the clear.
    void caminhoAssinadoELacrado()
    {
        // Sent to the store alone, the offer's name ends in the store's filial.
        const QString oferta = QStringLiteral("P001261215001.") + filial();
        QCOMPARE(distribui({codLoja()}).situacao, ResultadoEnvio::Situacao::Enviado);
        QCOMPARE(arquivos(pasta), QStringList({oferta, oferta + QStringLiteral(".sig")}));

        ResultadoRecebimento r = recebeNaLoja();
        QCOMPARE(r.situacao, ResultadoRecebimento::Situacao::Concluido);
        QCOMPARE(r.carregados, 1);
        QVERIFY2(r.recusados.isEmpty() && r.notas.isEmpty() && r.ignorados.isEmpty(), qPrintable(r.recusados.join(u'|')));
        // Loading takes both the offer and its signature off the area.
        QCOMPARE(arquivos(pasta), QStringList());

        const ResultadoConfirmacao enviada = enviaDaLoja(5);
        QVERIFY2(enviada.situacao == ResultadoConfirmacao::Situacao::Enviado, qPrintable(enviada.mensagem + enviada.motivo));
        QCOMPARE(arquivos(pasta), QStringList({selada(), selada() + QStringLiteral(".sig")}));
        const QByteArray lacrada = le(QDir(pasta).filePath(selada()));
        // Neither a product name nor the order number shows in the sealed bytes.
        QVERIFY(!lacrada.contains("ARROZ") && !lacrada.contains("153\t"));
        // Only the central's key opens it.
        QVERIFY(!platform::openSealed(lacrada, forjador.semente));
        QVERIFY(!platform::openSealed(lacrada, chaveLoja.semente));
        const std::optional<QByteArray> aberta = platform::openSealed(lacrada, chaveCentral.semente);
        QVERIFY(aberta && aberta->startsWith("153\t") && aberta->contains("ARROZ 5KG"));

        const ResultadoConfCent c = recebeNaCentral();
        QCOMPARE(c.situacao, ResultadoConfCent::Situacao::Concluido);
        QCOMPARE(c.carregados, 1);
        QVERIFY2(c.recusados.isEmpty() && c.notas.isEmpty() && c.ignorados.isEmpty(), qPrintable(c.recusados.join(u'|')));
        QCOMPARE(quantidadeNaCentral(), QStringLiteral("5"));
        // Loading a confirmation records its send time in pedrec.
        QVERIFY(central->valor(QStringLiteral("Select ENVIO from pedrec Where NROPED=153")) != u"<NULL>");
        QCOMPARE(arquivos(pasta), QStringList());
    }

    // Put under the name the central uses next, a forged offer is refused
    // and told once; the central's own offer overwrites it and loads.
    void ofertaForjadaNoNomeSeguinte()
    {
        // With the sequence at 1 and the central among the targets, this is the name the central's
        // next offer takes.
        const QString nome = QStringLiteral("P001261215001.0000");
        poeOfertaForjada(nome);
        ResultadoRecebimento r = recebeNaLoja();
        QCOMPARE(r.carregados, 0);
        QCOMPARE(r.recusados.size(), 1);
        QVERIFY2(r.recusados[0].startsWith(nome + QStringLiteral(": a assinatura não confere com a chave da Central")),
                 qPrintable(r.recusados[0]));
        // A refused file leaves no row in auxdow.
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from auxdow")), QStringLiteral("0"));
        // The forged file is still in the area, yet a second run reports nothing more.
        r = recebeNaLoja();
        QCOMPARE(r.recusados, QStringList());
        QCOMPARE(r.carregados, 0);

        // With associate 9 gone from cadass and the targets being the central and the store, the
        // real offer lands under the forged file's .0000 name.
        central->banco.run(QStringLiteral("Delete from cadass Where CODIGO=%1").arg(kOutraLoja));
        QCOMPARE(distribui({0, codLoja()}).situacao, ResultadoEnvio::Situacao::Enviado);
        QCOMPARE(arquivos(pasta), QStringList({nome, nome + QStringLiteral(".sig")}));
        r = recebeNaLoja();
        QCOMPARE(r.carregados, 1);
        QCOMPARE(r.recusados, QStringList());
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from auxdow Where ARQUIVO='%1'").arg(nome)), QStringLiteral("1"));
        // The loaded cost is the central's 15.25, not the forged 45.75.
        QCOMPARE(loja->valor(QStringLiteral("Select CUSTO from pedconf Where CODPRO=101")), QStringLiteral("15.25"));
    }

    // Each of the five signature faults is tried on an offer and on a confirmation. Two
    // confirmation-only cases follow, making twelve rows.
    void assinaturaRecusada_data()
    {
        QTest::addColumn<bool>("oferta");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        const QList<std::pair<const char *, const char *>> casos = {
            {"sem assinatura", "o arquivo não tem assinatura"},
            {"forma", "a assinatura não tem a forma de uma assinatura do sistema"},
            {"outra chave", "a assinatura não confere com a chave"},
            {"outro nome", "a assinatura é do arquivo P001261215777.0000, não deste"},
            {"conteudo alterado", "o conteúdo do arquivo não é o que foi assinado"},
        };
        for (const bool oferta : {true, false})
            for (const auto &[caso, motivo] : casos)
                QTest::addRow("%s %s", oferta ? "oferta" : "confirmação", caso)
                    << oferta << QString::fromUtf8(caso) << QString::fromUtf8(motivo);
        // Signed with associate 9's registered key, so the reason names the associate's key rather
        // than the Central's.
        QTest::newRow("confirmação de outra loja")
            << false << QStringLiteral("outra loja") << QStringLiteral("a assinatura não confere com a chave do associado");
        // Properly signed but written in the clear under the unsealed name.
        QTest::newRow("confirmação aberta") << false << QStringLiteral("aberta") << QStringLiteral("a confirmação não veio lacrada");
    }
    // Refused, told once, never logged: the real file under that name
    // still loads when it comes.
    void assinaturaRecusada()
    {
        QFETCH(bool, oferta);
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        QStringList recusados;
        QStringList denovo;
        QString nome;
        if (oferta) {
            nome = QStringLiteral("P001261215001.0000");
            poeOfertaForjada(nome, caso);
            recusados = recebeNaLoja().recusados;
            denovo = recebeNaLoja().recusados;
            QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
            QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from auxdow")), QStringLiteral("0"));
        } else {
            // The central needs a sent offer before it takes confirmations. Its files are then
            // removed so only the planted confirmation is in the area.
            QCOMPARE(distribui({0, codLoja(), kOutraLoja}).situacao, ResultadoEnvio::Situacao::Enviado);
            for (const QString &n : arquivos(pasta))
                QFile::remove(QDir(pasta).filePath(n));
            const bool aberta = caso == u"aberta";
            poeConfirmacao(7, {}, {}, !aberta);
            nome = aberta ? NomeConfirmacao(153, codLoja()) : selada();
            // For "aberta", the "sem assinatura" case changes nothing; the proper signature that
            // follows leaves the missing seal as the only fault.
            estragaAssinatura(nome, aberta ? QStringLiteral("sem assinatura") : caso, chaveLoja.semente);
            if (aberta)
                AssinaNaAreaTeste(pasta, nome, chaveLoja.semente);
            recusados = recebeNaCentral().recusados;
            denovo = recebeNaCentral().recusados;
            QCOMPARE(quantidadeNaCentral(), QStringLiteral("<NULL>"));
            QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from auxdow")), QStringLiteral("0"));
        }
        // Exactly one refusal, its text starting with the file name and the case's reason.
        QCOMPARE(recusados.size(), 1);
        QVERIFY2(recusados[0].startsWith(nome + QStringLiteral(": ") + motivo), qPrintable(recusados[0]));
        QCOMPARE(denovo, QStringList());
        // Refusal leaves the file where it is; only a genuine file under that name replaces it.
        QVERIFY(arquivos(pasta).contains(nome));

        // Its maker's own file, put under that name, loads.
        if (oferta) {
            // One genuine line, cost 15.25, overwrites the refused offer and is signed with the
            // central's seed.
            grava(QDir(pasta).filePath(nome), linhaOferta(153, 101, "15.25"));
            AssinaNaAreaTeste(pasta, nome, chaveCentral.semente);
            QCOMPARE(recebeNaLoja().carregados, 1);
            QCOMPARE(loja->valor(QStringLiteral("Select CUSTO from pedconf")), QStringLiteral("15.25"));
        } else {
            // Signed by the store and sealed for the central: 7 + 1 gives 8.
            poeConfirmacao(7, chaveLoja.semente);
            QCOMPARE(recebeNaCentral().carregados, 1);
            QCOMPARE(quantidadeNaCentral(), QStringLiteral("8"));
        }
    }

    // A store's earlier signed confirmation put again over a later one is
    // refused; a later correction replaces.
    void confirmacaoAntigaNaoSubstitui()
    {
        QCOMPARE(distribui({codLoja()}).situacao, ResultadoEnvio::Situacao::Enviado);
        QCOMPARE(recebeNaLoja().carregados, 1);
        // Taken before the send, an hour back, so it is older than the confirmation that loads
        // next.
        const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-3600);
        QCOMPARE(enviaDaLoja(5).situacao, ResultadoConfirmacao::Situacao::Enviado);
        QCOMPARE(recebeNaCentral().carregados, 1);
        QCOMPARE(quantidadeNaCentral(), QStringLiteral("5"));

        // Signed an hour before the loaded one, so it is refused and the central keeps 5.
        poeConfirmacao(9, chaveLoja.semente, antes);
        ResultadoConfCent c = recebeNaCentral();
        QCOMPARE(c.recusados.size(), 1);
        QVERIFY2(c.recusados[0].startsWith(selada() + QStringLiteral(": foi assinada em ")), qPrintable(c.recusados[0]));
        QCOMPARE(quantidadeNaCentral(), QStringLiteral("5"));

        // Signed a minute ahead, so it replaces the earlier one: 7 + 1 gives 8, and it is listed
        // in substituidos.
        poeConfirmacao(7, chaveLoja.semente, QDateTime::currentDateTimeUtc().addSecs(60));
        c = recebeNaCentral();
        QCOMPARE(c.recusados, QStringList());
        QCOMPARE(c.substituidos, QStringList{selada()});
        QCOMPARE(quantidadeNaCentral(), QStringLiteral("8"));
        // Same name, so each write overwrote the previous file; once the correction loads, nothing
        // is left.
        QCOMPARE(arquivos(pasta), QStringList());
    }

    // A group still moving over: unsigned files load with a note, a wrong
    // signature is still refused, and a store whose key the central holds
    // must sign and seal.
    void grupoOpcional()
    {
        // The store holds the central's key but runs in the optional mode.
        DefineChaveCentralTeste(loja->dir(), loja->dmp(), chaveCentral.publica, Modo::Opcional);
        grava(QDir(pasta).filePath(QStringLiteral("P001261215001.0000")), linhaOferta(153, 101, "15.25"));
        // Offer 154 is signed with the forger's key while offer 153 stays unsigned.
        grava(QDir(pasta).filePath(QStringLiteral("P001261215002.0000")), linhaOferta(154, 101, "15.25"));
        AssinaNaAreaTeste(pasta, QStringLiteral("P001261215002.0000"), forjador.semente);
        const ResultadoRecebimento r = recebeNaLoja();
        QCOMPARE(r.carregados, 1);
        QCOMPARE(r.notas, QStringList{QStringLiteral("P001261215001.0000: carregado sem assinatura")});
        QCOMPARE(r.recusados.size(), 1);
        QVERIFY2(r.recusados[0].startsWith(QStringLiteral("P001261215002.0000: a assinatura não confere")), qPrintable(r.recusados[0]));
        for (const QString &n : arquivos(pasta))
            QFile::remove(QDir(pasta).filePath(n));

        central->dmp().Settings.assinaturaTroca = Modo::Opcional;
        QCOMPARE(distribui({0, codLoja(), kOutraLoja}).situacao, ResultadoEnvio::Situacao::Enviado);
        for (const QString &n : arquivos(pasta))
            QFile::remove(QDir(pasta).filePath(n));
        // With no key for the store at the central, an unsigned file in the clear is accepted with
        // a note: 4 + 1 gives 5.
        central->banco.run(QStringLiteral("Delete from chaveass Where CODIGO=%1").arg(codLoja()));
        poeConfirmacao(4, {}, {}, false);
        ResultadoConfCent c = recebeNaCentral();
        QCOMPARE(c.carregados, 1);
        QCOMPARE(c.notas, QStringList{NomeConfirmacao(153, codLoja()) + QStringLiteral(": carregado sem assinatura")});
        QCOMPARE(quantidadeNaCentral(), QStringLiteral("5"));

        // Once the store's key is back, an unsigned file is refused, and a signed file in the
        // clear is refused too; the total stays 5.
        RegistraChaveAssociado(central->dmp(), codLoja(), chaveLoja.publica);
        poeConfirmacao(6, {}, {}, false);
        c = recebeNaCentral();
        QCOMPARE(c.recusados.size(), 1);
        QVERIFY2(c.recusados[0].endsWith(QStringLiteral(": o arquivo não tem assinatura")), qPrintable(c.recusados[0]));
        AssinaNaAreaTeste(pasta, NomeConfirmacao(153, codLoja()), chaveLoja.semente);
        c = recebeNaCentral();
        QCOMPARE(c.recusados.size(), 1);
        QVERIFY2(c.recusados[0].endsWith(QStringLiteral(": a confirmação não veio lacrada para a Central")), qPrintable(c.recusados[0]));
        QCOMPARE(quantidadeNaCentral(), QStringLiteral("5"));
    }

    // Without the key it must check or sign with, a run says so and does nothing.
    void semChave()
    {
        // The store gets an empty central key.
        DefineChaveCentralTeste(loja->dir(), loja->dmp(), {});
        grava(QDir(pasta).filePath(QStringLiteral("P001261215001.0000")), linhaOferta(153, 101, "15.25"));
        AssinaNaAreaTeste(pasta, QStringLiteral("P001261215001.0000"), chaveCentral.semente);
        const ResultadoRecebimento r = recebeNaLoja();
        QCOMPARE(r.situacao, ResultadoRecebimento::Situacao::FalhaRecepcao);
        QVERIFY2(r.motivo.contains(QStringLiteral("[Troca] ChaveCentral")), qPrintable(r.motivo));
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
        for (const QString &n : arquivos(pasta))
            QFile::remove(QDir(pasta).filePath(n));

        // The central's key file is moved away only for the distribution, and put back before any
        // assertion. A failing QCOMPARE returns at once and would leave it missing for later
        // tests.
        const QString chave = installKeyPath(central->dir());
        QVERIFY(QFile::rename(chave, chave + QStringLiteral(".fora")));
        const ResultadoEnvio e = distribui({codLoja()});
        QVERIFY(QFile::rename(chave + QStringLiteral(".fora"), chave));
        QCOMPARE(e.situacao, ResultadoEnvio::Situacao::Recusado);
        QVERIFY2(e.mensagem.contains(QStringLiteral("Nada foi enviado.")), qPrintable(e.mensagem));
        QCOMPARE(arquivos(pasta), QStringList());
        // The refused send leaves the order marked as not sent.
        QCOMPARE(central->valor(QStringLiteral("Select ENVIADO from pedcab Where NROPED=153")), QStringLiteral("N"));
    }

    // A signature whose file is gone leaves once it is a day old, or at
    // once when it is no signature at all; one beside its file, or young
    // enough for its file to be on its way, stays.
    void assinaturaOrfaLimpa()
    {
        // The time the test page gives: 2026-12-15 10:00 UTC.
        const QDateTime pagina(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc());
        // Writes a file, signs it at envio, and removes the file unless ficaArquivo is set,
        // leaving an orphan signature.
        const auto assinatura = [&](const QString &nome, const QDateTime &envio, bool ficaArquivo) {
            grava(QDir(pasta).filePath(nome), "x\n");
            AssinaNaAreaTeste(pasta, nome, chaveCentral.semente, envio);
            if (!ficaArquivo)
                QFile::remove(QDir(pasta).filePath(nome));
        };
        // Three days old with no file: removed.
        assinatura(QStringLiteral("P001261210001.0005"), pagina.addDays(-3), false);
        // Two days old with no file: removed.
        assinatura(QStringLiteral("Sel0010000153.0005"), pagina.addDays(-2), false);
        // One hour old with no file: kept.
        assinatura(QStringLiteral("P001261215002.0000"), pagina.addSecs(-3600), false);
        // Old, but its file is still there: both kept.
        assinatura(QStringLiteral("P001261215003.0000"), pagina.addDays(-3), true);
        // Not a signature at all, with no file: removed at once.
        grava(QDir(pasta).filePath(QStringLiteral("Conf0010000153.0005.sig")), "x\n");
        // Sets DIAS=3 and points URLHORA at the test time page, which serves 15/12/26 10:00:00.
        central->banco.run(QStringLiteral("Update genpar Set DIAS=3, URLHORA='%1'")
                               .arg(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("10:00:00N"))));
        const ResultadoLimpeza r = LimpezaTroca(central->dmp()).executa();
        QCOMPARE(r.situacao, ResultadoLimpeza::Situacao::Concluido);
        // Only the young orphan and the pair whose file still exists remain.
        QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215002.0000.sig"), QStringLiteral("P001261215003.0000"),
                                               QStringLiteral("P001261215003.0000.sig")}));
    }
};

VEXA_TEST_MAIN(TstTrocaAssinada)
#include "tst_trocaassinada.moc"
