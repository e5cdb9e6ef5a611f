// The whole road of an offer through three installations sharing one
// exchange area: the central creates and distributes it, two stores receive
// and confirm it, the central receives, corrects, lists, prints and mails
// it, cleans the exchange area up and publishes an update. Faults along the
// road (the FTP server stopped mid-run, the database connection lost between
// two loads, the time page down at the deadline) must leave, after the next
// run, exactly what a run without them leaves.
#include "foundation/Cifras.h"
#include "tests/support/CaminhosTeste.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PostoCaminho.h"
#include "tests/support/TestMain.h"

#include "confirmation/ConfCentBanco.h"
#include "confirmation/EnvioConfirmacao.h"
#include "confirmation/LimpezaTroca.h"
#include "confirmation/PedidosConfBanco.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/UFormPedidosConfCentReceber.h"
#include "confirmation/UFormPedidosConfEnviar.h"
#include "confirmation/UFormPedidosConfReceber.h"
#include "distribution/DistribuicaoPedidos.h"
#include "distribution/UFormPedidos.h"
#include "distribution/UFormPedidosEnviar.h"
#include "distribution/UFormPedidosEnviarSeleciona.h"
#include "reports/EnvioFornecedores.h"
#include "reports/GeraListagemFornecedores.h"
#include "reports/Impressao.h"
#include "shell/Atualizacao.h"

#include "platform/db/Query.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Runs `acao` once the driver's handler has returned, so that the windows it
// opens run in the window's own loop.
void depois(QWidget *janela, std::function<void()> acao) { QTimer::singleShot(0, janela, std::move(acao)); }

void marcaAssociado(TFormPedidosEnviarSelecionaAssociado *d, int codigo);

// The exchange files, without the signatures beside them.
QStringList arquivos(const QString &pasta)
{
    QStringList nomes = QDir(pasta).entryList(QDir::Files);
    nomes.removeIf([](const QString &n) { return n.endsWith(kSufixoAssinatura); });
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
    int ofertaDuas = 0;   // distributed to both stores, never confirmed

    static QString horaPagina() { return TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N")); }

    // The central's offer of supplier 1 with every product the supplier
    // has, made in the windows as a clerk does; its number.
    int criaOferta(TFormPedidos &lista);
    // The distribution window for `nro`, to everyone or to `alvos` only.
    QStringList distribui(int nro, const QList<int> &alvos);
    QStringList recebeNaLoja(Posto &loja);
    QStringList enviaDaLoja(Posto &loja, int nro);

    // The steps build on each other. Run alone (tst_caminhooferta
    // centralRecebe), a step first walks the one it needs; after that one
    // failed, it stops naming it.
    QSet<QByteArray> feitos, tentados;
    bool depoisDe(void (TstCaminhoOferta::*passo)(), const QByteArray &nome);

private slots:
    void initTestCase();
    void cleanup();
    void centralCriaEDistribui();
    void lojasRecebemEConfirmam();
    void centralRecebe();
    void centralRevisaListaEEnvia();
    void limpezaDaTroca();
    void atualizacaoAssinada();
};

void TstCaminhoOferta::initTestCase()
{
    QDir(ftp.root()).mkpath(QStringLiteral("troca"));
    pasta = QDir(ftp.root()).filePath(QStringLiteral("troca"));
    central = std::make_unique<Posto>(0);
    loja1 = std::make_unique<Posto>(-1);
    loja2 = std::make_unique<Posto>(-1);
    QVERIFY(PreparaCaminho(ftp, horaPagina(), *central, {loja1.get(), loja2.get()}));
}

void TstCaminhoOferta::cleanup()
{
    const QByteArray nome = QTest::currentTestFunction();
    tentados.insert(nome);
    if (!QTest::currentTestFailed())
        feitos.insert(nome);
}

bool TstCaminhoOferta::depoisDe(void (TstCaminhoOferta::*passo)(), const QByteArray &nome)
{
    if (feitos.contains(nome))
        return true;
    if (tentados.contains(nome)) {
        QTest::qFail(QByteArray("needs the step " + nome + ", which failed").constData(), __FILE__, __LINE__);
        return false;
    }
    tentados.insert(nome);
    (this->*passo)();
    if (QTest::currentTestFailed())
        return false;
    feitos.insert(nome);
    return true;
}

#define VEXA_DEPOIS_DE(passo)                                                                                                              \
    do {                                                                                                                                   \
        if (!depoisDe(&TstCaminhoOferta::passo, #passo))                                                                                   \
            return;                                                                                                                        \
    } while (false)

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

// Three offers: one for everyone and one for store 1 in the windows (the FTP
// server down at the first attempt of the second), one for both stores with
// the FTP server stopped between them; each retry serves what is left and
// nothing twice.
void TstCaminhoOferta::centralCriaEDistribui()
{
    TFormPedidos lista(central->dmp(), {});
    lista.show();
    oferta = criaOferta(lista);
    ofertaLoja1 = criaOferta(lista);
    ofertaDuas = criaOferta(lista);
    QVERIFY(oferta > 0 && ofertaLoja1 > oferta && ofertaDuas > ofertaLoja1);
    QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from pedite Where NROPED=%1").arg(oferta)), QStringLiteral("6"));

    QStringList mensagens = distribui(oferta, {});
    QVERIFY2(mensagens.value(1).startsWith(QStringLiteral("Pedido enviado com Sucesso!\nPedido %1 enviado a ").arg(oferta)),
             qPrintable(mensagens.join(u'|')));
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215001.0000")}));

    // Stopped before anything reaches the area: a failure box, nothing marked.
    ftp.stop();
    mensagens = distribui(ofertaLoja1, {loja1->numero()});
    QVERIFY2(mensagens.join(u' ').contains(QStringLiteral("Não foi possível")), qPrintable(mensagens.join(u'|')));
    QCOMPARE(central->valor(QStringLiteral("Select ENVIADO from pedcab Where NROPED=%1").arg(ofertaLoja1)), QStringLiteral("N"));
    ftp.start();
    mensagens = distribui(ofertaLoja1, {loja1->numero()});
    QCOMPARE(mensagens.value(1), QStringLiteral("Pedido enviado com Sucesso!\nPedido %1 enviado a 1 associado.").arg(ofertaLoja1));
    const QString daLoja1 = QStringLiteral("P001261215002.%1").arg(loja1->numero(), 4, 10, QLatin1Char('0'));
    QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("P001261215001.0000"), daLoja1}));

    // A third offer for both stores; the FTP server stops after the first
    // store was served. The retry serves the second only.
    EnvioPedidos envio;
    envio.pedidos = {ofertaDuas};
    envio.associados = {loja1->numero(), loja2->numero()};
    envio.validade = QDate(2026, 12, 20);
    envio.horaValidade = QTime(18, 0);
    envio.servidor = HoraServidor{QDate(2026, 12, 15), QTime(17, 0)};
    DistribuicaoPedidos comFalha(central->dmp());
    comFalha.progresso = [this](int percentual) {
        if (percentual > 0)
            ftp.stop();
        return true;
    };
    const ResultadoEnvio falhou = comFalha.executa(envio);
    QVERIFY(falhou.situacao != ResultadoEnvio::Situacao::Enviado);
    QCOMPARE(falhou.servidos, 1);
    ftp.start();
    const ResultadoEnvio retomado = DistribuicaoPedidos(central->dmp()).executa(envio);
    QCOMPARE(int(retomado.situacao), int(ResultadoEnvio::Situacao::Enviado));
    QCOMPARE(retomado.servidos, 1);
    QCOMPARE(
        central->valores(QStringLiteral("Select CONCAT(NROPED, ':', CODASS) from pedftp Order By NROPED, CODASS")),
        QStringLiteral("%1:0,%2:%3,%4:%3,%4:%5").arg(oferta).arg(ofertaLoja1).arg(loja1->numero()).arg(ofertaDuas).arg(loja2->numero()));
    QCOMPARE(arquivos(pasta).size(), 4);
}

// Each store receives what is its own, types quantities and sends; store 2
// meets the time page down at the deadline first, and sends once it is back.
void TstCaminhoOferta::lojasRecebemEConfirmam()
{
    VEXA_DEPOIS_DE(centralCriaEDistribui);
    QCOMPARE(recebeNaLoja(*loja1), QStringList{QStringLiteral("3 pedidos recebidos.")});
    QCOMPARE(recebeNaLoja(*loja2), QStringList{QStringLiteral("2 pedidos recebidos.")});
    QCOMPARE(recebeNaLoja(*loja2), QStringList());   // nothing new: no box
    QCOMPARE(loja1->valores(QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*)) from pedconf Group By NROPED")),
             QStringLiteral("%1:6,%2:6,%3:6").arg(oferta).arg(ofertaLoja1).arg(ofertaDuas));
    QCOMPARE(loja2->valores(QStringLiteral("Select CONCAT(NROPED, ':', COUNT(*)) from pedconf Group By NROPED")),
             QStringLiteral("%1:6,%2:6").arg(oferta).arg(ofertaDuas));

    QVERIFY(GravaQuantidade(loja1->dmp(), oferta, 101, std::nullopt, 10, 0));
    QVERIFY(GravaQuantidade(loja1->dmp(), oferta, 104, std::nullopt, 3, 1));
    QVERIFY(GravaQuantidade(loja1->dmp(), ofertaLoja1, 102, std::nullopt, 7, 0));
    QVERIFY(GravaQuantidade(loja2->dmp(), oferta, 101, std::nullopt, 5, 0));
    QVERIFY(GravaQuantidade(loja2->dmp(), oferta, 106, std::nullopt, 12, 2));

    QCOMPARE(enviaDaLoja(*loja1, oferta),
             QStringList{QStringLiteral("Pedido enviado com Sucesso!\nPedido %1 enviado à Central.").arg(oferta)});
    QVERIFY(enviaDaLoja(*loja1, ofertaLoja1).join(u' ').contains(QStringLiteral("sucesso"), Qt::CaseInsensitive));

    loja2->banco.run(QStringLiteral("Update genpar Set URLHORA='%1'").arg(TestTimePage::shared().urlWithoutMarkers()));
    const QStringList semHora = enviaDaLoja(*loja2, oferta);
    QVERIFY2(semHora.join(u' ').contains(QStringLiteral("Conectado na Internet")), qPrintable(semHora.join(u'|')));
    QCOMPARE(loja2->valor(QStringLiteral("Select MAX(SITUACAO) from pedconf Where NROPED=%1").arg(oferta)), QStringLiteral("0"));
    loja2->banco.run(QStringLiteral("Update genpar Set URLHORA='%1'").arg(horaPagina()));
    QVERIFY(enviaDaLoja(*loja2, oferta).join(u' ').contains(QStringLiteral("sucesso"), Qt::CaseInsensitive));

    const auto conf = [](const Posto &p, int nro) { return NomeConfirmacaoSelada(nro, p.numero()); };
    for (const QString &nome : {conf(*loja1, oferta), conf(*loja1, ofertaLoja1), conf(*loja2, oferta)})
        QVERIFY2(arquivos(pasta).contains(nome), qPrintable(nome + u' ' + arquivos(pasta).join(u',')));
}

namespace {

// Every connection to `banco` but the caller's, gone as in a server restart.
int DerrubaConexoes(BancoTeste &banco)
{
    const auto r = banco.fora->run("Select ID from information_schema.PROCESSLIST Where DB=DATABASE() and ID<>CONNECTION_ID()");
    for (const auto &linha : r.rows->rows)
        banco.fora->run("KILL CONNECTION " + *linha.at(0));
    return int(r.rows->rows.size());
}

}   // namespace

// The central receives the three confirmations: the FTP server stops in the
// middle of one run, the database connection drops between two loads of the
// next; whatever those runs did, the last one completes and every
// confirmation is there once.
void TstCaminhoOferta::centralRecebe()
{
    VEXA_DEPOIS_DE(lojasRecebemEConfirmam);
    // The FTP server stops after the first file: the run stops there.
    int arquivo = 0;
    RecebimentoConfirmacoes semFtp(central->dmp());
    semFtp.progresso = [&](int, const QString &) {
        if (++arquivo == 2)
            ftp.stop();
    };
    QVERIFY(semFtp.executa().situacao != ResultadoConfCent::Situacao::Concluido);
    ftp.start();

    // The database connection drops between two loads of the next run.
    arquivo = 0;
    int derrubadas = 0;
    RecebimentoConfirmacoes semBanco(central->dmp());
    semBanco.progresso = [&](int, const QString &) {
        if (++arquivo == 2)
            derrubadas = DerrubaConexoes(central->banco);
    };
    semBanco.executa();
    QVERIFY(derrubadas > 0);

    ModalDriver driver;
    TFormPedidosConfCentReceber dialogo(central->dmp());
    dialogo.show();
    dialogo.ButEnviar->click();
    QVERIFY2(!driver.messages().join(u' ').contains(QStringLiteral("Não foi possível")), qPrintable(driver.messages().join(u'|')));

    QCOMPARE(
        central->valores(QStringLiteral("Select CONCAT(NROPED, ':', CODASS, ':', COUNT(*), ':', SUM(QUANTIDADE), ':', SUM(TROCA)) "
                                        "from pedconf Group By NROPED, CODASS Order By NROPED, CODASS")),
        QStringLiteral("%1:%2:2:13:1,%1:%3:2:17:2,%4:%2:1:7:0").arg(oferta).arg(loja1->numero()).arg(loja2->numero()).arg(ofertaLoja1));
    QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from auxdow Where ARQUIVO Like 'Sel001%'")), QStringLiteral("3"));
    for (const QString &nome : QDir(pasta).entryList(QDir::Files))
        QVERIFY2(!nome.startsWith(kPrefixoSelado), qPrintable(nome));
}

// A line corrected, who has not answered, the listing per supplier printed
// to a file and mailed to the supplier; a correction after the mail clears
// that confirmation's mark.
void TstCaminhoOferta::centralRevisaListaEEnvia()
{
    VEXA_DEPOIS_DE(centralRecebe);
    TDMP &dmp = central->dmp();
    CorrigeQuantidade(dmp, oferta, 101, loja2->numero(), 8, 0);

    QList<int> semResposta;
    for (const AssociadoSemResposta &a : AssociadosSemResposta(dmp, oferta))
        semResposta << a.codigo;
    QVERIFY(!semResposta.contains(loja1->numero()) && !semResposta.contains(loja2->numero()));
    QVERIFY(semResposta.contains(3) || loja1->numero() == 3 || loja2->numero() == 3);
    QVERIFY(!semResposta.contains(0));

    QTemporaryDir temp;
    dmp.Sessao.DirTemporario = temp.path();
    FiltroListagemFornecedores filtro;
    filtro.DataIni = QDate::currentDate().addDays(-1);
    filtro.DataFim = QDate::currentDate().addDays(1);
    const ResultadoListagem lista =
        GeraListagemFornecedores(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, filtro, kTituloListagemFornecedores);
    QVERIFY2(lista.ok, qPrintable(lista.erro));
    QCOMPARE(lista.linhas, 5);
    QCOMPARE(lista.secoes.size(), size_t(1));
    QCOMPARE(lista.secoes[0].CodFor, qint64(1));

    QFile impresso(temp.filePath(QStringLiteral("impresso.prn")));
    QVERIFY(impresso.open(QIODevice::WriteOnly));
    QString erro;
    OpcoesImpressao opcoes;
    opcoes.Estilo = QStringLiteral("S");
    QVERIFY2(ImprimeTextoBruto(lista.arquivo, opcoes, impresso, &erro), qPrintable(erro));
    impresso.close();
    QVERIFY(impresso.open(QIODevice::ReadOnly));
    const QByteArray bytes = impresso.readAll();
    QVERIFY(bytes.startsWith("\x1b\x0f") || bytes.contains('\x0f'));
    QVERIFY(bytes.contains("SERRA AZUL"));
    QVERIFY(bytes.endsWith('\f') || bytes.contains('\f'));

    TestSmtp smtp;
    dmp.Settings.emailTextoSimples = true;
    central->banco.run(
        QStringLiteral("Update genpar Set EMAILHOST='127.0.0.1', EMAILPORT=%1, EMAILUSER='%2', EMAILPASS='%3', "
                       "EMAIL='central@grupo.example', EMAILASS='Pedido da Central', EMAILMENS='Segue o pedido.'")
            .arg(smtp.port())
            .arg(TestSmtp::user(), CriptografaTexto(QStringLiteral("C"), TestSmtp::password(), dmp.Settings.chaves.chaveTexto)));
    const ParametrosEmail parametros = LeParametrosEmail(dmp);
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(lista.secoes);
    QCOMPARE(envios.size(), size_t(1));
    QCOMPARE(envios[0].Para, QStringLiteral("vendas@serraazul.example"));
    platform::SmtpSession sessao(parametros.smtp);
    QVERIFY2(EnviaListagemFornecedor(dmp, filtro, parametros, sessao, envios[0]), qPrintable(envios[0].Erro));
    QCOMPARE(smtp.messages().size(), 1);
    QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from cadmail")), QStringLiteral("1"));
    QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from pedmail")), QStringLiteral("3"));
    QCOMPARE(central->valor(QStringLiteral("Select COUNT(*) from pedconf Where EMAIL<>'S'")), QStringLiteral("0"));

    QVERIFY(CorrigeQuantidade(dmp, oferta, 106, loja2->numero(), 11, 2));
    QCOMPARE(central->valores(QStringLiteral("Select Distinct CONCAT(NROPED, ':', CODASS) from pedconf Where EMAIL='N'")),
             QStringLiteral("%1:%2").arg(oferta).arg(loja2->numero()));
}

// The clean-up deletes the files for every associate older than the days
// kept, by the time page's date, once the offer's deadline has passed; a
// store's own file stays.
void TstCaminhoOferta::limpezaDaTroca()
{
    VEXA_DEPOIS_DE(centralRevisaListaEEnvia);
    // Old enough, but the offer runs to 20/12/26 18:00.
    central->banco.run(QStringLiteral("Update genpar Set DIAS=3, URLHORA='%1'")
                           .arg(TestTimePage::shared().url(QStringLiteral("19/12/26"), QStringLiteral("09:00:00N"))));
    ResultadoLimpeza r = LimpezaTroca(central->dmp()).executa();
    QCOMPARE(int(r.situacao), int(ResultadoLimpeza::Situacao::Concluido));
    QCOMPARE(r.apagados, QStringList());
    central->banco.run(QStringLiteral("Update genpar Set URLHORA='%1'")
                           .arg(TestTimePage::shared().url(QStringLiteral("21/12/26"), QStringLiteral("09:00:00N"))));
    r = LimpezaTroca(central->dmp()).executa();
    QCOMPARE(int(r.situacao), int(ResultadoLimpeza::Situacao::Concluido));
    QCOMPARE(r.apagados, QStringList{QStringLiteral("P001261215001.0000")});
    QVERIFY(!arquivos(pasta).contains(QStringLiteral("P001261215001.0000")));
}

// A signed update published in the exchange area reaches store 1 with its
// receive run, and the real updater installs it over a stand-in program.
void TstCaminhoOferta::atualizacaoAssinada()
{
    QTemporaryDir editor;
    const QString chave = editor.filePath(QStringLiteral("editor.key"));
    QProcess gera;
    gera.start(QStringLiteral(VEXA_BIN_DIR "/sign-update-bin"), {QStringLiteral("keygen"), chave});
    QVERIFY(gera.waitForFinished(30000) && gera.exitCode() == 0);
    const QString publica = QString::fromUtf8(gera.readAllStandardOutput()).section(QStringLiteral("ChavePublica="), 1).trimmed();
    QVERIFY(!publica.isEmpty());
    // The new program: answers its self-check and leaves a mark when started.
    const QString novo = editor.filePath(QStringLiteral("Quorvane"));
    {
        QFile f(novo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nif [ \"$1\" = \"--versao\" ]; then echo 999999999999; exit 0; fi\necho novo > iniciado.txt\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QProcess assina;
    assina.start(QStringLiteral(VEXA_BIN_DIR "/sign-update-bin"),
                 {QStringLiteral("sign"), QStringLiteral("--key"), chave, QStringLiteral("--program"), novo, QStringLiteral("--version"),
                  QStringLiteral("999999999999"), QStringLiteral("--out"), pasta});
    QVERIFY(assina.waitForFinished(30000) && assina.exitCode() == 0);
    QVERIFY(QFile::exists(QDir(pasta).filePath(QStringLiteral("QV999999999999.zip.sig"))));

    const QString pastaLoja = loja1->banco.inst.dir();
    QVERIFY(GravaChaveAtualizacao(pastaLoja, publica));
    QVERIFY(QFile::copy(QStringLiteral(VEXA_BIN_DIR "/quorvane_simulado"), QDir(pastaLoja).filePath(QStringLiteral("Quorvane"))));
    qputenv("VEXA_VERSAO_SIMULADA", "100");
    loja1->dmp().Sessao.CodEstacao = 1;
    ModalDriver driver;
    TFormPedidosConfReceber dialogo(loja1->dmp(), pastaLoja);
    dialogo.show();
    dialogo.ButEnviar->click();
    QCOMPARE(loja1->dmp().Sessao.StatusConexao, QStringLiteral("VexaUpdate"));
    QVERIFY(QFile::exists(QDir(pastaLoja).filePath(kArquivoAtualizacao)));

    QProcess atualizador;
    atualizador.setWorkingDirectory(pastaLoja);
    atualizador.start(QStringLiteral(VEXA_BIN_DIR "/VexaUpdate"), {});
    QVERIFY(atualizador.waitForStarted());
    if (!atualizador.waitForFinished(60000)) {
        atualizador.kill();
        QFAIL("VexaUpdate did not end");
    }
    QCOMPARE(atualizador.exitCode(), 0);
    QVERIFY(QFile::exists(QDir(pastaLoja).filePath(QStringLiteral("Backup/Quorvane"))));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(pastaLoja).filePath(QStringLiteral("iniciado.txt"))), 10000);
    QCOMPARE(loja1->valor(QStringLiteral("Select COUNT(*) from auxatu Where ARQUIVO='QV999999999999.zip'")), QStringLiteral("1"));
}

VEXA_TEST_MAIN(TstCaminhoOferta)
#include "tst_caminhooferta.moc"
