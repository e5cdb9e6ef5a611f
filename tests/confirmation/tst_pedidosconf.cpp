// The associate's confirmation window on a real store installation: the
// offers it lists, the deadline by the time page, quantities entered and
// refused, and the pending-offers list.
#include "BancoTeste.h"
#include "JanelaTeste.h"
#include "PainelPesquisa.h"
#include "PedidosConfBanco.h"
#include "TestMain.h"
#include "UFormPedidosConf.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPromise>
#include <QTcpServer>
#include <QTimer>
#include <array>
#include <QRadioButton>

namespace {

BancoTeste *banco = nullptr;

// Offer `nro` from the central with `produtos` products (codes 1..n, named
// in reverse so that the description order differs from the code order),
// sent by the central on `envio`, due `validade` at 14:00:00.
void recebe(int nro, int produtos, const QString &envio, const QString &validade, int codass = 0)
{
    banco->run(QStringLiteral("Insert into pedconf (NROPED, DATA, CODFOR, NOME, DESC_PAGTO, DTENVIO, HRENVIO, DTVALID, "
                              "HRVALID, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, EMAIL, "
                              "SITUACAO, CODASS) Select %1, '%2', 10, 'FORNECEDOR %1', 'A VISTA', '%2', '08:00:00', '%3', "
                              "'14:00:00', seq, LPAD(seq, 13, '0'), CONCAT('PRODUTO ', CHAR(91 - seq)), 2.5, 3.9, 0, 0, "
                              "'N', 'N', 0, %4 from seq_1_to_%5")
                   .arg(nro)
                   .arg(envio, validade)
                   .arg(codass)
                   .arg(produtos));
}

QString hoje() { return QDate::currentDate().toString(Qt::ISODate); }

QString colunaGrade(const PainelPesquisa *painel)
{
    QStringList valores;
    const auto *m = painel->DBGrid1->model();
    for (int linha = 0; linha < m->rowCount(); ++linha)
        valores << m->index(linha, 0).data().toString();
    return valores.join(u',');
}

struct Janela {
    explicit Janela(GanchosPedidosConf g = {}) : w(*banco->dmp, std::move(g))
    {
        w.show();
        QTRY_VERIFY(!w.windowTitle().isEmpty());
    }
    TFormPedidosConf w;
};

}   // namespace

class TstPedidosConf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        banco = new BancoTeste;
        banco->dmp->Sessao.LegendaConfirmacao = QStringLiteral("Loja Centro");
    }
    void cleanupTestCase() { delete banco; }
    void init()
    {
        banco->run(QStringLiteral("Delete from pedconf"));
        banco->run(QStringLiteral("Delete from pedobs"));
    }

    void abreComOsPedidosNaoEnviados()
    {
        const QString amanha = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        recebe(20, 3, hoje(), amanha);
        recebe(21, 2, hoje(), amanha, banco->inst.associado());                           // sent
        recebe(22, 2, QDate::currentDate().addDays(-20).toString(Qt::ISODate), amanha);   // older than 7 days
        banco->run(QStringLiteral("Insert into pedobs (NROPED, OBS) Values (20, 'entrega na segunda')"));
        Janela j;
        TFormPedidosConf &w = j.w;
        QCOMPARE(w.windowTitle(), QStringLiteral(">>> Confirmação dos Pedidos     - Loja Centro"));
        QVERIFY(w.LabelAssociado->text().startsWith(
            QStringLiteral("Associado: %1-ASSOCIADO").arg(banco->inst.associado(), 7, 10, QLatin1Char('0'))));
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("20"));
        // The products of the offer, by description.
        QCOMPARE(colunaGrade(w.PanelIte), QStringLiteral("3,2,1"));
        QVERIFY(w.PanelOBS->isVisible());
        QCOMPARE(w.LabelPedidosRestantes->text(), QStringLiteral("Há 0002 Pedidos a serem Enviados."));
        QVERIFY(w.LabelPedidosRestantes->isVisible());

        // "Enviados": the offers whose CODASS is this store's number.
        w.ComboBoxExibicao->setCurrentText(QStringLiteral("Enviados"));
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("21"));
        QVERIFY(!w.PanelOBS->isVisible());
        const auto *m = w.PanelCab->DBGrid1->model();
        QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

        // Nothing in the period: the searches and the item grid are closed.
        w.ComboBoxPeriodo->setCurrentText(QStringLiteral("Hoje"));
        w.ComboBoxExibicao->setCurrentText(QStringLiteral("Não Enviados"));
        banco->run(QStringLiteral("Update pedconf Set DTENVIO=DTENVIO - INTERVAL 1 DAY"));
        clica(&w, QStringLiteral("ButAtualizar"));
        QCOMPARE(colunaGrade(w.PanelCab), QString());
        QVERIFY(!w.PanelIte->DBGrid1->isEnabled());
        QVERIFY(!w.PanelCab->EditPesquisa->isEnabled());
        QVERIFY(!w.PanelOBS->isVisible());
    }

    void prazoPelaPaginaDeHora_data()
    {
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("abertos");
        QTest::newRow("the deadline's second") << "14:00:00"
                                               << "20,21";
        QTest::newRow("one second later") << "14:00:01"
                                          << "21";
    }

    // Offer 20 unsent and offer 21 sent, both due today at 14:00:00.
    void prazoPelaPaginaDeHora()
    {
        QFETCH(QString, hora);
        QFETCH(QString, abertos);
        recebe(20, 1, hoje(), hoje());
        recebe(21, 1, hoje(), hoje(), banco->inst.associado());
        GanchosPedidosConf g;
        g.horaServidor = [hora] {
            return QtFuture::makeReadyFuture(RespostaHora{HoraServidor{QDate::currentDate(), QTime::fromString(hora, "HH:mm:ss")}, {}});
        };
        Janela j(g);
        j.w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
        QCOMPARE(colunaGrade(j.w.PanelCab), abertos);
        QCOMPARE(banco->valor(QStringLiteral("Select GROUP_CONCAT(DISTINCT NROPED) from pedconf Where SITUACAO=0")), abertos);
    }

    // Without the time page nothing is closed.
    void semPaginaDeHoraNadaFecha()
    {
        recebe(20, 1, hoje(), QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        GanchosPedidosConf g;
        g.horaServidor = [] { return QtFuture::makeReadyFuture(RespostaHora{std::nullopt, QStringLiteral("fora do ar")}); };
        Janela j(g);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
    }

    // A page that accepts and never answers: the window opens and changes
    // order at once, the read ends by its limit and nothing is closed.
    void paginaDeHoraCalada()
    {
        recebe(20, 1, hoje(), QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        QTcpServer calada;
        QVERIFY(calada.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(calada.serverPort());
        QList<QFuture<RespostaHora>> leituras;
        GanchosPedidosConf g;
        g.horaServidor = [&] {
            leituras << LeHoraServidorAssincrono(url, LimitesHoraServidor(1));
            return leituras.last();
        };
        QElapsedTimer relogio;
        relogio.start();
        Janela j(g);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        QVERIFY2(relogio.elapsed() < 600, qPrintable(QString::number(relogio.elapsed())));
        relogio.restart();
        j.w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
        QVERIFY(relogio.elapsed() < 300);
        QCOMPARE(leituras.size(), 2);
        bool disparou = false;
        QTimer::singleShot(50, &j.w, [&] { disparou = true; });
        QTRY_VERIFY_WITH_TIMEOUT(leituras.last().isFinished(), 4000);
        QVERIFY(disparou);
        QVERIFY(leituras.last().result().erro.contains(QStringLiteral("hora oficial")));
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        QCOMPARE(banco->valor(QStringLiteral("Select SITUACAO from pedconf Where NROPED=20")), QStringLiteral("0"));
    }

    // A late answer closes what is due when it comes; the answer of a read
    // the user has moved on from is dropped.
    void respostaTardiaDaPaginaDeHora()
    {
        recebe(20, 1, hoje(), hoje());   // due today at 14:00:00
        std::array<QPromise<RespostaHora>, 2> respostas;
        std::size_t pedidas = 0;
        GanchosPedidosConf g;
        g.horaServidor = [&] {
            QPromise<RespostaHora> &p = respostas.at(pedidas++);
            p.start();
            return p.future();
        };
        const auto responde = [&](std::size_t i, const QTime &hora) {
            respostas.at(i).addResult(RespostaHora{HoraServidor{QDate::currentDate(), hora}, {}});
            respostas.at(i).finish();
        };
        Janela j(g);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        j.w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
        QCOMPARE(pedidas, std::size_t(2));
        // The first read, after the change: past the deadline, but stale.
        responde(0, QTime(15, 0));
        QTest::qWait(50);
        QCOMPARE(colunaGrade(j.w.PanelCab), QStringLiteral("20"));
        QCOMPARE(banco->valor(QStringLiteral("Select SITUACAO from pedconf Where NROPED=20")), QStringLiteral("0"));
        responde(1, QTime(14, 0, 1));
        QTRY_COMPARE(colunaGrade(j.w.PanelCab), QString());
        QCOMPARE(banco->valor(QStringLiteral("Select SITUACAO from pedconf Where NROPED=20")), QStringLiteral("1"));
    }

    // The products, where the store works, show rows and not a strip; the
    // offers above them too.
    void abreMostrandoAsGrades()
    {
        Janela j;
        confereTamanho(&j.w, j.w.PanelIte->DBGrid1, 12);
        confereTamanho(&j.w, j.w.PanelCab->DBGrid1, 6);
    }

    void quantidadeDigitada_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("troca");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("both") << "12,5"
                              << "2"
                              << ""
                              << "12.5|2";
        QTest::newRow("both empty") << ""
                                    << " "
                                    << ""
                                    << "0|0";
        QTest::newRow("letters") << "doze"
                                 << "0"
                                 << "Digite uma Quantidade válida!"
                                 << "0|0";
        QTest::newRow("infinite") << "inf"
                                  << "0"
                                  << "Digite uma Quantidade válida!"
                                  << "0|0";
        QTest::newRow("bad exchange") << "1"
                                      << "1e999"
                                      << "Digite uma Troca válida!"
                                      << "0|0";
        QTest::newRow("negative quantity") << "-4"
                                           << "0"
                                           << "A Quantidade do produto 2 - PRODUTO Y não pode ser negativa (-4,000)."
                                           << "0|0";
        QTest::newRow("exchange too large") << "1"
                                            << "100000000"
                                            << "A Troca do produto 2 - PRODUTO Y passa do limite de 99.999.999,999 (digitado: "
                                               "100.000.000,000)."
                                            << "0|0";
    }

    // Enter on a product opens the dialog; the grid stays on that product.
    void quantidadeDigitada()
    {
        QFETCH(QString, quantidade);
        QFETCH(QString, troca);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        recebe(20, 3, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        Janela j;
        TFormPedidosConf &w = j.w;
        w.PanelIte->registro().localizaChave({20, 2});
        ModalDriver driver;
        driver.then([&](QWidget *dialogo) {
            digita(dialogo, QStringLiteral("EditQuantidade"), quantidade);
            digita(dialogo, QStringLiteral("EditTroca"), troca);
            // Later, so that the driver is free to answer a refusal's box.
            QTimer::singleShot(0, dialogo, [dialogo] {
                clica(dialogo, QStringLiteral("ButOK"));
                if (dialogo->isVisible())
                    clica(dialogo, QStringLiteral("ButCancelar"));
            });
        });
        QTest::keyClick(w.PanelIte->DBGrid1, Qt::Key_Return);
        QCOMPARE(driver.messages(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(QUANTIDADE, '|', TROCA) from pedconf Where CODPRO=2")), gravado);
        QCOMPARE(w.PanelIte->registro().valor(QStringLiteral("CODPRO")).toInt(), 2);
    }

    // Sent from another station of the store after the grid was read.
    void quantidadeDePedidoEnviadoNoMeioTempo()
    {
        recebe(20, 2, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        Janela j;
        banco->run(QStringLiteral("Update pedconf Set CODASS=%1").arg(banco->inst.associado()));
        ModalDriver driver;
        driver.then([](QWidget *dialogo) {
            digita(dialogo, QStringLiteral("EditQuantidade"), QStringLiteral("9"));
            QTimer::singleShot(0, dialogo, [dialogo] { clica(dialogo, QStringLiteral("ButOK")); });
        });
        QTest::keyClick(j.w.PanelIte->DBGrid1, Qt::Key_Return);
        QCOMPARE(driver.messages().size(), 1);
        QVERIFY(driver.messages().first().contains(QStringLiteral("já foi enviado")));
        QCOMPARE(banco->valor(QStringLiteral("Select SUM(QUANTIDADE) from pedconf")), QStringLiteral("0"));
    }

    void enviarSemQuantidades()
    {
        recebe(20, 2, hoje(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        bool enviou = false;
        GanchosPedidosConf g;
        g.enviar = [&](TFormPedidosConf &) { enviou = true; };
        Janela j(g);
        ModalDriver driver;
        clica(&j.w, QStringLiteral("ButEnviar"));
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha a Quantidade e/ou Troca de algum Produto!")});
        QVERIFY(!enviou);
        // An exchange alone is enough to send.
        banco->run(QStringLiteral("Update pedconf Set TROCA=5 Where CODPRO=1"));
        clica(&j.w, QStringLiteral("ButEnviar"));
        QVERIFY(enviou);
        QCOMPARE(banco->dmp->Sessao.PedidoAtual, 20);
    }

    // An offer hidden by the period is chosen in the pending list: the
    // window shows every period and state and selects it.
    void pendenteEscondidoPeloPeriodo()
    {
        const QString amanha = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        recebe(20, 1, hoje(), amanha);
        recebe(30, 1, QDate::currentDate().addDays(-40).toString(Qt::ISODate), amanha);
        Janela j;
        TFormPedidosConf &w = j.w;
        QCOMPARE(colunaGrade(w.PanelCab), QStringLiteral("20"));
        ModalDriver driver;
        driver.then([](QWidget *lista) { duploCliqueLinha(lista, QStringLiteral("30")); });
        w.LabelPedidosRestantesClick();
        QCOMPARE(w.ComboBoxPeriodo->currentText(), QStringLiteral("Todo Período"));
        QCOMPARE(w.ComboBoxExibicao->currentText(), QStringLiteral("Todos os Pedidos"));
        QCOMPARE(w.pedidoAtual(), 30);
    }
};

VEXA_TEST_MAIN(TstPedidosConf)
#include "tst_pedidosconf.moc"
