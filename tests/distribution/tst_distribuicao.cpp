// Distributing offers through a real FTP server: to all, to chosen
// associates, a re-send, the server stopped part way, refusals.
#include "distribution/DistribuicaoPedidos.h"
#include "foundation/Cifras.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestMain.h"
#include "troca/ArquivoTroca.h"
#include "troca/PrazoPedido.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QFile>

namespace {

// The central's public key its files are checked with.
QByteArray chaveCentral;

// The files put in the area, each checked against the signature put beside
// it; a signature without its file fails the test.
QStringList arquivos(const QString &pasta)
{
    // Walks the folder in name order, so the returned list is sorted (every M name of a pair comes
    // before its P name). QVERIFY2 returns from the function it sits in, so each check runs inside
    // a void lambda to compile in a function that returns a list; a failed check is still recorded
    // and fails the test.
    QStringList nomes;
    for (const QString &nome : QDir(pasta).entryList(QDir::Files, QDir::Name)) {
        const QString caminho = QDir(pasta).filePath(nome);
        if (nome.endsWith(kSufixoAssinatura)) {
            // The data file's name is the signature's name with the suffix cut off by `chopped`.
            [&] { QVERIFY2(QFile::exists(caminho.chopped(kSufixoAssinatura.size())), qPrintable(nome)); }();
            continue;
        }
        // Each data file is checked with the central's key, which is why `chaveCentral` must be
        // set in init before any test calls this.
        const ConferenciaAssinatura c =
            ConfereAssinaturaTroca(caminho, nome, caminho + kSufixoAssinatura, chaveCentral, QStringLiteral("da Central"));
        // The reason the check gives is added to the failure text, so a bad signature names both
        // the file and the cause.
        [&] { QVERIFY2(c.situacao == ConferenciaAssinatura::Situacao::Valida, qPrintable(nome + u' ' + c.motivo)); }();
        nomes << nome;
    }
    return nomes;
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // An unreadable or missing file gives an empty array, so the later QCOMPARE fails on the
    // content instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}   // namespace

class TstDistribuicao : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so each one gets a new BancoTeste, a new
    // central key and the same five associates and two offers.
    void init();
    void paraTodos();
    void textoDoEnvio_data();
    void textoDoEnvio();
    void tresAssociadosNaVirada();
    void reenvioSoAosQueFaltam();
    void servidorParadoNoMeio();
    void pedidoSemLinhasRecusado();
    void semNumerosLivres();
    void numerosPorLojaEscolhida();
    void registroDoEnvio();
    void prazoDoPedido();
    void outraEstacaoDistribuindo();

private:
    // genpar pointing at `ftp` and a fresh folder; the folder as the test sees it.
    QString apontaPara(TestFtp &ftp, int sequencia);
    EnvioPedidos envio(const QList<int> &pedidos, const QList<int> &associados) const;
    std::unique_ptr<BancoTeste> banco;
};

void TstDistribuicao::init()
{
    VEXA_PREPARA(banco, std::make_unique<BancoTeste>());
    chaveCentral = ChaveTrocaTeste(banco->inst.dir()).publica;
    // Signatures are required, so every file a send writes must have its signature beside it.
    // `arquivos` checks that for each name it returns.
    banco->dmp->Settings.assinaturaTroca = InstallSettings::Assinatura::Obrigatoria;
    PreparaFornecedores(*banco);
    // cadass is emptied first, so the associates are exactly 0 to 4. Code 0 is the central, so
    // sending to {0, 1, 2, 3, 4} is sending to everyone.
    VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from cadass"));
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (0, 'CENTRAL', 'CENT'), "
                              "(1, 'LOJA UM', 'UM'), (2, 'LOJA DOIS', 'DOIS'), (3, 'LOJA TRES', 'TRES'), "
                              "(4, 'LOJA QUATRO', 'QUATRO')"));
    // Offer 153 has three items and, from the next update, observations with a line feed and a
    // tab. Offer 154 has two items and no observations, so sends of 154 alone write only P files.
    InserePedido(*banco, 153, QStringLiteral("2026-12-10"), QStringLiteral("N"), {101, 102, 103});
    VEXA_VERIFY_SQL(*banco, QStringLiteral("Update pedcab Set OBS='Entrega em 48h.\nPagamento\tà vista' Where NROPED=153"));
    InserePedido(*banco, 154, QStringLiteral("2026-12-11"), QStringLiteral("N"), {104, 105});
}

// Updates every genpar row (there is no Where). The password is stored through CriptografaTexto
// with the install's text key, and SEQUENCIA is the number the next file name takes. The return
// value is the folder joined to the server root, so the test reads the uploaded files straight
// from disk.
QString TstDistribuicao::apontaPara(TestFtp &ftp, int sequencia)
{
    const QString pasta = ftp.newFolder(QStringLiteral("dist"));
    platform::Query q(*banco->fora);
    q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH=:p, USER=:u, PASS=:s, SEQUENCIA=:n"));
    q.param(QStringLiteral("f")).setText(ftp.hostPort());
    q.param(QStringLiteral("p")).setText(pasta);
    q.param(QStringLiteral("u")).setText(TestFtp::user());
    q.param(QStringLiteral("s"))
        .setText(CriptografaTexto(QStringLiteral("C"), TestFtp::password(), banco->dmp->Settings.chaves.chaveTexto));
    q.param(QStringLiteral("n")).setInteger(sequencia);
    q.execSql();
    return QDir(ftp.root()).filePath(pasta);
}

// The validity (2026-12-20 18:00) and the server moment (2026-12-15 17:00) are fixed. The server
// date shows up in the file names (261215), in pedftp DATA/HORA and in refusal messages as
// 15/12/26.
EnvioPedidos TstDistribuicao::envio(const QList<int> &pedidos, const QList<int> &associados) const
{
    EnvioPedidos e;
    e.pedidos = pedidos;
    e.associados = associados;
    e.validade = QDate(2026, 12, 20);
    e.horaValidade = QTime(18, 0, 0);
    e.servidor.data = QDate(2026, 12, 15);
    e.servidor.hora = QTime(17, 0, 0);
    return e;
}

void TstDistribuicao::textoDoEnvio_data()
{
    QTest::addColumn<QList<int>>("pedidos");
    QTest::addColumn<QList<int>>("associados");
    QTest::addColumn<QString>("texto");
    // Code 0 is not counted: {0..5} reads as 5 associates. One associate gives the singular form,
    // and several offers are listed joined by ", " in the plural.
    QTest::newRow("todos com a central") << QList<int>{12} << QList<int>{0, 1, 2, 3, 4, 5} << "Pedido 12 enviado a 5 associados.";
    QTest::newRow("um associado") << QList<int>{12} << QList<int>{7} << "Pedido 12 enviado a 1 associado.";
    QTest::newRow("sequencia") << QList<int>{12, 13} << QList<int>{1, 2} << "Pedidos 12, 13 enviados a 2 associados.";
}

void TstDistribuicao::textoDoEnvio()
{
    QFETCH(QList<int>, pedidos);
    QFETCH(QList<int>, associados);
    QFETCH(QString, texto);
    QCOMPARE(TextoPedidosEnviados(pedidos, associados), texto);
}

void TstDistribuicao::paraTodos()
{
    const QString pasta = apontaPara(TestFtp::shared(), 7);
    DistribuicaoPedidos d(*banco->dmp);
    // Sending to all of 0 to 4 collapses to the central. There is one pair of names ending .0000
    // and one pedftp row with CODASS 0, not five.
    const ResultadoEnvio r = d.executa(envio({153}, {0, 1, 2, 3, 4}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(r.mensagem, QStringLiteral("Pedido enviado com Sucesso!"));
    // The counter starts at 7: the P file takes 007 and the M file 008, and genpar is left at 9
    // for the next name.
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("M001261215008.0000"), QStringLiteral("P001261215007.0000")}));
    QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(NROPED, '/', CODASS, '/', DATA, '/', HORA) from pedftp")),
             QStringLiteral("153/0/2026-12-15/17:00:00"));
    QCOMPARE(banco->valor(QStringLiteral("Select SEQUENCIA from genpar")), QStringLiteral("9"));
    QCOMPARE(banco->valor(QStringLiteral("Select ENVIADO from pedcab Where NROPED=153")), QStringLiteral("S"));
    // Only the offer sent is marked; 154 stays N.
    QCOMPARE(banco->valor(QStringLiteral("Select ENVIADO from pedcab Where NROPED=154")), QStringLiteral("N"));

    // The offer file loads into a store's pedconf column for column, with
    // real dates for the moment and the deadline.
    const QByteArray oferta = conteudo(pasta + "/P001261215007.0000");
    const QList<QByteArray> linhas = oferta.split('\n');
    // split() keeps the empty piece after the final '\n', so three items give four pieces.
    QCOMPARE(linhas.size(), 4);   // three items and the last line feed
    const QList<QByteArray> campos = linhas[0].split('\t');
    // Each line has 30 tab-separated columns. Columns 13 to 16 are the send date and time and the
    // validity date and time in ISO form, and column 17 is the first product code.
    QCOMPARE(campos.size(), 30);
    QCOMPARE(campos[0], QByteArray("153"));
    QCOMPARE(campos[13], QByteArray("2026-12-15"));
    QCOMPARE(campos[14], QByteArray("17:00:00"));
    QCOMPARE(campos[15], QByteArray("2026-12-20"));
    QCOMPARE(campos[16], QByteArray("18:00:00"));
    QCOMPARE(campos[17], QByteArray("101"));
    // In the observations file the line feed and the tab in OBS are written as a backslash
    // followed by the raw character. The offer number comes first, and the file has one line per
    // offer.
    QCOMPARE(conteudo(pasta + "/M001261215008.0000"), QByteArray("153\tEntrega em 48h.\\\nPagamento\\\tà vista\n"));
    banco->run(QStringLiteral("Delete from pedconf"));
    // Loading the P file back into pedconf proves its columns fit the table. DTVALID comes out as
    // the validity and CODASS as 0 for all three items.
    QVERIFY(CarregaArquivoTroca(*banco->fora, pasta + "/P001261215007.0000", QStringLiteral("pedconf")));
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where DTVALID='2026-12-20' and CODASS=0")), QStringLiteral("3"));
}

void TstDistribuicao::tresAssociadosNaVirada()
{
    // Starting at 998, the three stores take 998, 999 and then 1, because the counter wraps from
    // 999 to 1 and never uses 0. genpar ends at 2.
    const QString pasta = apontaPara(TestFtp::shared(), 998);
    DistribuicaoPedidos d(*banco->dmp);
    QList<int> vistos;
    // Returning true lets the send go on. The lambda records every percentage it is given.
    d.progresso = [&](int p) {
        vistos << p;
        return true;
    };
    const ResultadoEnvio r = d.executa(envio({154}, {1, 2, 3}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215001.0003"), QStringLiteral("P001261215998.0001"),
                                           QStringLiteral("P001261215999.0002")}));
    QCOMPARE(banco->valor(QStringLiteral("Select SEQUENCIA from genpar")), QStringLiteral("2"));
    QCOMPARE(Valores(*banco, QStringLiteral("Select CODASS from pedftp Where NROPED=154 Order By CODASS")), QStringLiteral("1,2,3"));
    // Progress is reported once before the first store and after each store: 0, then 100*1/3 = 33,
    // 100*2/3 = 66, then 100.
    QCOMPARE(vistos, QList<int>({0, 33, 66, 100}));
    QCOMPARE(banco->valor(QStringLiteral("Select ENVIADO from pedcab Where NROPED=154")), QStringLiteral("S"));
}

void TstDistribuicao::reenvioSoAosQueFaltam()
{
    const QString pasta = apontaPara(TestFtp::shared(), 1);
    DistribuicaoPedidos d(*banco->dmp);
    // The first run gives stores 1 and 2 names 001 and 002. The second run only serves store 3,
    // which takes 003, so `alvos` is 1.
    QCOMPARE(d.executa(envio({154}, {1, 2})).situacao, ResultadoEnvio::Situacao::Enviado);
    // The same offer again to 1, 2 and 3: only 3 still lacks it.
    const ResultadoEnvio r = d.executa(envio({154}, {1, 2, 3}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(r.alvos, 1);
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215001.0001"), QStringLiteral("P001261215002.0002"),
                                           QStringLiteral("P001261215003.0003")}));
    // Sent to everyone by hand already: nothing left to send.
    QCOMPARE(d.executa(envio({154}, {1, 2, 3})).situacao, ResultadoEnvio::Situacao::Recusado);
    // Nor to all at once, since some stores hold it.
    QCOMPARE(d.executa(envio({154}, {0, 1, 2, 3, 4})).situacao, ResultadoEnvio::Situacao::Recusado);
    // The refused runs log nothing, and no CODASS 0 row is ever added for 154.
    QCOMPARE(Valores(*banco, QStringLiteral("Select CODASS from pedftp Order By CODASS")), QStringLiteral("1,2,3"));
}

void TstDistribuicao::servidorParadoNoMeio()
{
    // A server of its own, so stopping it does not take down the shared one other tests use.
    auto proprio = std::make_unique<TestFtp>();
    const QString pasta = apontaPara(*proprio, 10);
    DistribuicaoPedidos d(*banco->dmp);
    d.progresso = [&](int p) {
        // The first store is served; the server goes away before the second.
        if (p > 0)
            proprio->stop();
        return true;
    };
    const ResultadoEnvio r = d.executa(envio({153}, {1, 2, 3}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::FalhaEnvio);
    QCOMPARE(r.mensagem, QStringLiteral("Não foi possível enviar o arquivo!"));
    QCOMPARE(r.servidos, 1);
    // Store 1 has both files and is logged; nothing else was logged.
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("M001261215011.0001"), QStringLiteral("P001261215010.0001")}));
    QCOMPARE(Valores(*banco, QStringLiteral("Select CODASS from pedftp")), QStringLiteral("1"));
    // Store 1's pair used 10 and 11, so the counter is at 12 after the failure, even though the
    // send as a whole failed.
    QCOMPARE(banco->valor(QStringLiteral("Select SEQUENCIA from genpar")), QStringLiteral("12"));
    // pedarq logs only the names that went out, in the order they were numbered: P before M.
    QCOMPARE(Valores(*banco, QStringLiteral("Select ARQUIVO from pedarq Order By SEQUENCIA")),
             QStringLiteral("P001261215010.0001,M001261215011.0001"));

    // The next run, the server back: the others only, under new numbers.
    d.progresso = nullptr;
    // The retry points to a new folder on the shared server, starting at 12. Store 2 takes P 012
    // and M 013, and store 3 takes P 014 and M 015. Store 1, already logged, is skipped.
    const QString outra = apontaPara(TestFtp::shared(), 12);
    const ResultadoEnvio depois = d.executa(envio({153}, {1, 2, 3}));
    QCOMPARE(depois.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(arquivos(outra), QStringList({QStringLiteral("M001261215013.0002"), QStringLiteral("M001261215015.0003"),
                                           QStringLiteral("P001261215012.0002"), QStringLiteral("P001261215014.0003")}));
    QCOMPARE(Valores(*banco, QStringLiteral("Select CODASS from pedftp Order By CODASS")), QStringLiteral("1,2,3"));
}

void TstDistribuicao::pedidoSemLinhasRecusado()
{
    const QString pasta = apontaPara(TestFtp::shared(), 5);
    // A code the offer copied was deleted: the export would give no line.
    banco->run(QStringLiteral("Update pedcab Set TPAGTO=99 Where NROPED=154"));
    // Offer 155 has no items at all.
    InserePedido(*banco, 155, QStringLiteral("2026-12-11"), QStringLiteral("N"), {});
    DistribuicaoPedidos d(*banco->dmp);
    const ResultadoEnvio r = d.executa(envio({153, 154, 155}, {0, 1, 2, 3, 4}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Recusado);
    // Every offer that gives no line is named, zero-padded to seven digits. 153 is valid but is
    // not sent either, because the whole request is refused.
    QVERIFY2(r.mensagem.contains(QStringLiteral("0000154, 0000155")), qPrintable(r.mensagem));
    QVERIFY(arquivos(pasta).isEmpty());
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedftp")), QStringLiteral("0"));
    // The counter is unchanged at 5, the same as before the run, so nothing is numbered before the
    // request is accepted.
    QCOMPARE(banco->valor(QStringLiteral("Select SEQUENCIA from genpar")), QStringLiteral("5"));
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedcab Where ENVIADO='S'")), QStringLiteral("0"));
}

void TstDistribuicao::semNumerosLivres()
{
    const QString pasta = apontaPara(TestFtp::shared(), 1);
    // 998 of store 1's 999 numbers of the day are taken; 999 is free, then 1 again.
    banco->run(QStringLiteral("Insert Into pedarq (DATA, CODASS, SEQUENCIA, ARQUIVO) Select '2026-12-15', 1, seq, "
                              "CONCAT('X', seq) from seq_1_to_998"));
    DistribuicaoPedidos d(*banco->dmp);
    // Store 1 needs two names and only 999 is free, so the refusal names the day (15/12/26) and
    // the store (.0001). Store 2 is not served either.
    ResultadoEnvio r = d.executa(envio({153}, {1, 2}));   // offer and observations: two names each
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Recusado);
    QVERIFY(r.mensagem.contains(QStringLiteral("15/12/26")));
    QVERIFY2(r.mensagem.contains(QStringLiteral(".0001")), qPrintable(r.mensagem));
    QVERIFY(arquivos(pasta).isEmpty());
    // Store 2's numbers are its own.
    r = d.executa(envio({153}, {2}));
    // The refusal left the counter at 1, so store 2 takes 001 for P and 002 for M.
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("M001261215002.0002"), QStringLiteral("P001261215001.0002")}));
    // Offer 154 has no observations, so store 1 needs one name. Numbers 3 to 998 are taken for it,
    // so it gets 999, and the counter wraps to 1.
    r = d.executa(envio({154}, {1}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("M001261215002.0002"), QStringLiteral("P001261215001.0002"),
                                           QStringLiteral("P001261215999.0001")}));
    QCOMPARE(banco->valor(QStringLiteral("Select SEQUENCIA from genpar")), QStringLiteral("1"));
}

// An offer with observations to 500 stores chosen one by one, then to 300
// more the same day: 1,600 names, every store its pair, none put twice.
void TstDistribuicao::numerosPorLojaEscolhida()
{
    const QString pasta = apontaPara(TestFtp::shared(), 1);
    // Adds stores 5 to 800, so cadass holds 0 to 800. The central is never in either list below,
    // so nothing collapses to a send to all.
    banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Select seq, CONCAT('LOJA ', seq), CONCAT('L', seq) "
                              "from seq_5_to_800"));
    QList<int> primeiras, outras;
    for (int a = 1; a <= 800; ++a)
        (a <= 500 ? primeiras : outras) << a;
    DistribuicaoPedidos d(*banco->dmp);
    ResultadoEnvio r = d.executa(envio({153}, primeiras));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(r.servidos, 500);
    r = d.executa(envio({153}, outras));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(r.servidos, 300);

    const QStringList nomes = arquivos(pasta);
    QCOMPARE(nomes.size(), 1600);
    QHash<QString, QStringList> porLoja;
    for (const QString &n : nomes)
        porLoja[n.section(u'.', 1)] << n.left(4);
    QCOMPARE(porLoja.size(), 800);
    for (auto it = porLoja.cbegin(); it != porLoja.cend(); ++it)
        QCOMPARE(it.value(), QStringList({QStringLiteral("M001"), QStringLiteral("P001")}));
    // No name was handed out twice across the two runs.
    QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(COUNT(*), '/', COUNT(DISTINCT ARQUIVO)) from pedarq")),
             QStringLiteral("1600/1600"));
    // The counter walked on through both runs: 1,600 numbers after 1.
    QCOMPARE(banco->valor(QStringLiteral("Select SEQUENCIA from genpar")), QString::number(1600 % 999 + 1));
    // Each of the 800 stores has its own pedftp row.
    QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedftp Where NROPED=153")), QStringLiteral("800"));
}

// Each send keeps its deadline, and each name the offers it carries.
void TstDistribuicao::registroDoEnvio()
{
    apontaPara(TestFtp::shared(), 7);
    DistribuicaoPedidos d(*banco->dmp);
    // Both offers go in one P file, so pedarqped maps that one name to both 153 and 154. Only 153
    // has observations, so the single M file carries 153 alone.
    QCOMPARE(d.executa(envio({153, 154}, {0, 1, 2, 3, 4})).situacao, ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(NROPED, '/', CODASS, '/', DTVALID, '/', HRVALID) from pedftp "
                                            "Order By NROPED")),
             QStringLiteral("153/0/2026-12-20/18:00:00,154/0/2026-12-20/18:00:00"));
    QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(ARQUIVO, ':', NROPED) from pedarqped Order By ARQUIVO, NROPED")),
             QStringLiteral("M001261215008.0000:153,P001261215007.0000:153,P001261215007.0000:154"));
    QCOMPARE(Valores(*banco, QStringLiteral("Select CONCAT(CODASS, ':', SEQUENCIA) from pedarq Order By SEQUENCIA")),
             QStringLiteral("0:7,0:8"));
}

void TstDistribuicao::prazoDoPedido()
{
    // Three rows: 153 sent to all (CODASS 0), 154 sent to store 2 with a deadline, and 154 sent to
    // store 3 with NULL deadline columns.
    banco->run(QStringLiteral("Insert Into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                              "(153, 0, '2026-12-15', '10:00:00', '2026-12-20', '18:00:00'), "
                              "(154, 2, '2026-12-15', '10:00:00', '2026-12-21', '09:30:00'), "
                              "(154, 3, '2026-12-15', '10:00:00', NULL, NULL)"));
    platform::Connection &c = *banco->fora;
    // Store 1 has no row of its own for 153, but it gets the deadline of the send to all through
    // the CODASS 0 row.
    QCOMPARE(PrazoPedido(c, 153, 1), std::optional<QDateTime>(QDateTime(QDate(2026, 12, 20), QTime(18, 0))));
    QCOMPARE(PrazoPedido(c, 154, 2), std::optional<QDateTime>(QDateTime(QDate(2026, 12, 21), QTime(9, 30))));
    // Sent before sends kept their deadline; not sent to store 1 at all.
    QCOMPARE(PrazoPedido(c, 154, 3), std::nullopt);
    QCOMPARE(PrazoPedido(c, 154, 1), std::nullopt);
}

void TstDistribuicao::outraEstacaoDistribuindo()
{
    apontaPara(TestFtp::shared(), 1);
    // The lock name ends with the test database's name, so it only blocks distribution on this
    // database.
    const QString trava = QStringLiteral("quorvane.distribuicao.") + banco->inst.database();
    // A timeout of 0 takes the lock at once. The send below must then refuse instead of waiting.
    banco->run(QStringLiteral("Select GET_LOCK('%1', 0)").arg(trava));
    DistribuicaoPedidos d(*banco->dmp);
    const ResultadoEnvio r = d.executa(envio({153}, {1}));
    QCOMPARE(r.situacao, ResultadoEnvio::Situacao::Recusado);
    // Either wording is accepted, one naming the station that holds the lock and one for when no
    // station name is given.
    QVERIFY2(r.mensagem.contains(QStringLiteral("em andamento na estação ")) ||
                 r.mensagem.contains(QStringLiteral("em andamento em outra estação")),
             qPrintable(r.mensagem));
    QVERIFY2(!r.mensagem.contains(QStringLiteral("em a ")), qPrintable(r.mensagem));
    // Once the lock is released, the same request goes through.
    banco->run(QStringLiteral("Select RELEASE_LOCK('%1')").arg(trava));
    QCOMPARE(d.executa(envio({153}, {1})).situacao, ResultadoEnvio::Situacao::Enviado);
}

VEXA_TEST_MAIN(TstDistribuicao)
#include "tst_distribuicao.moc"
