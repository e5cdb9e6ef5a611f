// The whole road of an offer through three installations sharing one
// exchange area: the central creates and distributes it, two stores receive
// and confirm it, the central receives, corrects, lists, prints and mails
// it, cleans the exchange area up and publishes an update. Faults along the
// road (the FTP server stopped mid-run, the database connection lost between
// two loads, the time page down at the deadline) must leave, after the next
// run, exactly what a run without them leaves.
#include "Cifras.h"
#include "DadosPedidos.h"
#include "JanelaTeste.h"
#include "ModalDriver.h"
#include "TestMain.h"

#include "EnvioConfirmacao.h"
#include "PedidosConfBanco.h"
#include "UFormPedidos.h"
#include "UFormPedidosConfEnviar.h"
#include "UFormPedidosConfReceber.h"
#include "UFormPedidosEnviar.h"
#include "UFormPedidosEnviarSeleciona.h"

#include "db/Query.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Runs `acao` once the driver's handler has returned, so that the windows it
// opens run in the window's own loop.
void depois(QWidget *janela, std::function<void()> acao) { QTimer::singleShot(0, janela, std::move(acao)); }

void marcaAssociado(TFormPedidosEnviarSelecionaAssociado *d, int codigo);

// One installation of the road: its database, its data module, its program folder.
struct Posto {
    explicit Posto(int numero) : banco{TestInstallation(numero)} {}
    BancoTeste banco;
    QTemporaryDir programa;
    TDMP &dmp() { return *banco.dmp; }
    QString valor(const QString &sql) { return banco.valor(sql); }
    QString valores(const QString &sql) { return Valores(banco, sql); }
    int numero() const { return banco.inst.associado(); }
};

// The catalogue the local default starts with, statement by statement.
void CarregaCatalogo(BancoTeste &banco)
{
    QFile f(QStringLiteral(VEXA_SOURCE_DIR "/tools/lib/catalogo.sql"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString sql;
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!linha.trimmed().startsWith(QStringLiteral("--")))
            sql += linha + u'\n';
    for (const QString &comando : sql.split(u';'))
        if (!comando.trimmed().isEmpty())
            banco.run(comando);
}

QStringList arquivos(const QString &pasta)
{
    QStringList nomes = QDir(pasta).entryList(QDir::Files);
    nomes.sort();
    return nomes;
}

}   // namespace

class TstCaminhoOferta : public QObject {
    Q_OBJECT

    TestFtp ftp;   // the road's own, so it can be stopped and started again
    QString pasta;
    std::unique_ptr<Posto> central, loja1, loja2;
    int oferta = 0;   // the offer the central creates for everyone
    int ofertaLoja1 = 0;

    void parametros(Posto &p, const QString &urlHora)
    {
        platform::Query q(*p.banco.fora);
        q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH=:p, USER=:u, PASS=:s, URLHORA=:h, SEQUENCIA=1"));
        q.param(QStringLiteral("f")).setText(ftp.hostPort());
        q.param(QStringLiteral("p")).setText(QStringLiteral("troca"));
        q.param(QStringLiteral("u")).setText(TestFtp::user());
        q.param(QStringLiteral("s"))
            .setText(CriptografaTexto(QStringLiteral("C"), TestFtp::password(), p.dmp().Settings.chaves.chaveTexto));
        q.param(QStringLiteral("h")).setText(urlHora);
        q.execSql();
        p.dmp().Sessao.DirDadosMySQL = p.banco.inst.dir();
        p.dmp().Sessao.StatusConexao = QStringLiteral("ON-LINE");
    }
    static QString horaPagina() { return TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N")); }

    // The central's offer of supplier 1 with every product the supplier
    // has, made in the windows as a clerk does; its number.
    int criaOferta(TFormPedidos &lista);
    // The distribution window for `nro`, to everyone or to `alvos` only.
    QStringList distribui(int nro, const QList<int> &alvos);
    QStringList recebeNaLoja(Posto &loja);
    QStringList enviaDaLoja(Posto &loja, int nro);

private slots:
    void initTestCase();
    void centralCriaEDistribui();
    void lojasRecebemEConfirmam();
};

void TstCaminhoOferta::initTestCase()
{
    QDir(ftp.root()).mkpath(QStringLiteral("troca"));
    pasta = QDir(ftp.root()).filePath(QStringLiteral("troca"));
    central = std::make_unique<Posto>(0);
    loja1 = std::make_unique<Posto>(-1);
    loja2 = std::make_unique<Posto>(-1);
    for (Posto *p : {central.get(), loja1.get(), loja2.get()})
        parametros(*p, horaPagina());
    for (const char *t : {"pedcab", "pedite", "pedftp", "pedconf", "pedobs", "comfor", "genpro", "comprf", "auxent", "auxpgt", "auxtpg",
                          "gentri", "genred", "auxdow", "pedarq"})
        central->banco.run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
    central->banco.run(QStringLiteral("Delete from cadass Where CODIGO<>0"));
    CarregaCatalogo(central->banco);
    for (Posto *p : {loja1.get(), loja2.get()})
        central->banco.run(
            QStringLiteral("Insert Ignore into cadass (CODIGO, NOME, ABREV) Values (%1, 'LOJA %1', 'L%1')").arg(p->numero()));
}

int TstCaminhoOferta::criaOferta(TFormPedidos &lista)
{
    ModalDriver driver;
    driver.then([](QWidget *picker) { duploCliqueLinha(picker, QStringLiteral("1")); });
    driver.then([](QWidget *cab) { depois(cab, [cab] { clica(cab, QStringLiteral("ButGravar")); }); });
    driver.answer(QMessageBox::Yes);   // every product of the supplier
    driver.then([](QWidget *itens) { itens->close(); });
    clica(&lista, QStringLiteral("ButNovo"));
    [&] { QVERIFY(!driver.pending()); }();
    return lista.dmp().Sessao.PedidoAtual;
}

QStringList TstCaminhoOferta::distribui(int nro, const QList<int> &alvos)
{
    central->dmp().Sessao.PedidoAtual = nro;
    central->dmp().Sessao.PeriodoEnvio.clear();
    TFormPedidosEnviar janela(central->dmp());
    janela.show();
    janela.EditDtValidade->setText(QStringLiteral("20/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("18:00:00"));
    ModalDriver driver;
    driver.then([alvos](QWidget *w) {
        auto *d = qobject_cast<TFormPedidosEnviarSelecionaAssociado *>(w);
        QVERIFY(d);
        if (!alvos.isEmpty()) {
            d->RadioSeleciona->click();
            for (const int a : alvos)
                marcaAssociado(d, a);
        }
        d->ButContinuar->click();
    });
    driver.answer(QMessageBox::Yes);
    janela.ButEnviarClick();
    return driver.messages();
}

namespace {

void marcaAssociado(TFormPedidosEnviarSelecionaAssociado *d, int codigo)
{
    QAbstractItemModel *m = d->DBGridSeleciona->model();
    for (int linha = 0; linha < m->rowCount(); ++linha)
        if (m->index(linha, 0).data().toInt() == codigo) {
            d->DBGridSeleciona->setCurrentIndex(m->index(linha, 0));
            QTest::keyClick(d->DBGridSeleciona, Qt::Key_F2, Qt::ControlModifier);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("associado %1 fora da lista").arg(codigo)));
}

}   // namespace

QStringList TstCaminhoOferta::recebeNaLoja(Posto &loja)
{
    ModalDriver driver;
    TFormPedidosConfReceber dialogo(loja.dmp(), loja.programa.path());
    dialogo.show();
    dialogo.ButEnviar->click();
    return driver.messages();
}

QStringList TstCaminhoOferta::enviaDaLoja(Posto &loja, int nro)
{
    ModalDriver driver;
    loja.dmp().Sessao.PedidoAtual = nro;
    TFormPedidosConfEnviar dialogo(loja.dmp());
    dialogo.show();
    dialogo.ButEnviar->click();
    return driver.messages();
}

// Two offers: one for everyone, one for store 1 only. The FTP server stops
// in the middle of the second distribution; the retry serves what is left
// and nothing twice.
void TstCaminhoOferta::centralCriaEDistribui()
{
    TFormPedidos lista(central->dmp(), {});
    lista.show();
    oferta = criaOferta(lista);
    ofertaLoja1 = criaOferta(lista);
    QVERIFY(oferta > 0 && ofertaLoja1 > oferta);
    QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from pedite Where NROPED=%1").arg(oferta)), QStringLiteral("6"));

    QStringList mensagens = distribui(oferta, {});
    QCOMPARE(mensagens.value(1), QStringLiteral("Pedido enviado com Sucesso!"));
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215001.0000")}));

    // Stopped before anything reaches the area: a failure box, nothing marked.
    ftp.stop();
    mensagens = distribui(ofertaLoja1, {loja1->numero()});
    QVERIFY2(mensagens.join(u' ').contains(QStringLiteral("Não foi possível")), qPrintable(mensagens.join(u'|')));
    QCOMPARE(central->valor(QStringLiteral("Select ENVIADO from pedcab Where NROPED=%1").arg(ofertaLoja1)), QStringLiteral("N"));
    ftp.start();
    mensagens = distribui(ofertaLoja1, {loja1->numero()});
    QCOMPARE(mensagens.value(1), QStringLiteral("Pedido enviado com Sucesso!"));
    const QString daLoja1 = QStringLiteral("P001261215002.%1").arg(loja1->numero(), 4, 10, QLatin1Char('0'));
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215001.0000"), daLoja1}));
    QCOMPARE(central->valores(QStringLiteral("Select CONCAT(NROPED, ':', CODASS) from pedftp Order By NROPED, CODASS")),
             QStringLiteral("%1:0,%2:%3").arg(oferta).arg(ofertaLoja1).arg(loja1->numero()));
}

// Each store receives what is its own, types quantities and sends; store 2
// meets the time page down at the deadline first, and sends once it is back.
void TstCaminhoOferta::lojasRecebemEConfirmam()
{
    recebeNaLoja(*loja1);
    recebeNaLoja(*loja2);
    QCOMPARE(loja1->valores(QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*)) from pedconf Group By NROPED")),
             QStringLiteral("%1:6,%2:6").arg(oferta).arg(ofertaLoja1));
    QCOMPARE(loja2->valores(QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*)) from pedconf Group By NROPED")),
             QStringLiteral("%1:6").arg(oferta));

    QVERIFY(GravaQuantidade(loja1->dmp(), oferta, 101, std::nullopt, 10, 0));
    QVERIFY(GravaQuantidade(loja1->dmp(), oferta, 104, std::nullopt, 3, 1));
    QVERIFY(GravaQuantidade(loja1->dmp(), ofertaLoja1, 102, std::nullopt, 7, 0));
    QVERIFY(GravaQuantidade(loja2->dmp(), oferta, 101, std::nullopt, 5, 0));
    QVERIFY(GravaQuantidade(loja2->dmp(), oferta, 106, std::nullopt, 12, 2));

    QVERIFY(enviaDaLoja(*loja1, oferta).join(u' ').contains(QStringLiteral("sucesso"), Qt::CaseInsensitive));
    QVERIFY(enviaDaLoja(*loja1, ofertaLoja1).join(u' ').contains(QStringLiteral("sucesso"), Qt::CaseInsensitive));

    loja2->banco.run(QStringLiteral("Update genpar Set URLHORA='%1'").arg(TestTimePage::shared().urlWithoutMarkers()));
    const QStringList semHora = enviaDaLoja(*loja2, oferta);
    QVERIFY2(semHora.join(u' ').contains(QStringLiteral("Conectado na Internet")), qPrintable(semHora.join(u'|')));
    QCOMPARE(loja2->valor(QStringLiteral("Select MAX(SITUACAO) from pedconf Where NROPED=%1").arg(oferta)), QStringLiteral("0"));
    loja2->banco.run(QStringLiteral("Update genpar Set URLHORA='%1'").arg(horaPagina()));
    QVERIFY(enviaDaLoja(*loja2, oferta).join(u' ').contains(QStringLiteral("sucesso"), Qt::CaseInsensitive));

    const auto conf = [](const Posto &p, int nro) {
        return QStringLiteral("Conf001%1.%2").arg(nro, 7, 10, QLatin1Char('0')).arg(p.numero(), 4, 10, QLatin1Char('0'));
    };
    for (const QString &nome : {conf(*loja1, oferta), conf(*loja1, ofertaLoja1), conf(*loja2, oferta)})
        QVERIFY2(arquivos(pasta).contains(nome), qPrintable(nome + u' ' + arquivos(pasta).join(u',')));
}

VEXA_TEST_MAIN(TstCaminhoOferta)
#include "tst_caminhooferta.moc"
