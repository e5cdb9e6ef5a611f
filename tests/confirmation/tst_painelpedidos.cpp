// The central's board of open offers against a real installation and time
// page: who each offer went to and who answered (by file and by hand, sent
// to all or one by one), the totals the supplier listing would print, the
// answers over time, expired offers left out; and where its buttons lead.
#include "confirmation/ConfCentBanco.h"
#include "confirmation/PainelBanco.h"
#include "confirmation/UFormPainelPedidos.h"
#include "reports/ListagemFornecedores.h"
#include "reports/Valores.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace {

BancoTeste *banco = nullptr;

const QDateTime kAgora(QDate(2026, 12, 16), QTime(12, 0, 0));

QDateTime momento(const char *texto) { return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// One confirmed line of a store loaded from a file, as the receive leaves it.
void linha(int nroPed, int codass, int codpro, double custo, double quantidade, double troca, const char *envio)
{
    const QStringList m = QString::fromLatin1(envio).split(u' ');
    banco->run(QStringLiteral("Insert into pedconf (NROPED, DATA, CODFOR, NOME, COD_PAGTO, COD_TPAGTO, CODPRO, DESCRICAO, CUSTO, "
                              "QUANTIDADE, TROCA, DTENVIO, HRENVIO, EMAIL, CODASS) Select %1, DATA, CODFOR, 'X', PAGTO, TPAGTO, %2, "
                              "'PRODUTO', %3, %4, %5, '%6', '%7', "
                              "'N', %8 from pedcab Where NROPED=%1")
                   .arg(nroPed)
                   .arg(codpro)
                   .arg(custo)
                   .arg(quantidade)
                   .arg(troca)
                   .arg(m.at(0), m.at(1))
                   .arg(codass));
}

void recebido(int nroPed, int codass, const char *chegada)
{
    const QStringList m = QString::fromLatin1(chegada).split(u' ');
    banco->run(QStringLiteral("Insert into pedrec (NROPED, CODASS, ORIGEM, ARQUIVO, ALTERADO, DATA, HORA) Values (%1, %2, 'A', "
                              "'Sel001%3.%4', 'N', '%5', '%6')")
                   .arg(nroPed)
                   .arg(codass)
                   .arg(nroPed, 7, 10, QLatin1Char('0'))
                   .arg(codass, 4, 10, QLatin1Char('0'))
                   .arg(m.at(0), m.at(1)));
}

// What the supplier listing of one offer totals, from its own lines.
QPair<qint64, qint64> totaisDaListagem(int nroPed, const QDate &data)
{
    FiltroListagemFornecedores f;
    f.PedIni = f.PedFim = nroPed;
    f.DataIni = f.DataFim = data;
    qint64 valor = 0;
    qint64 quantidade = 0;
    LeListagemFornecedores(*banco->fora, f, [&](const LinhaFornecedor &l) {
        valor += EmUnidades(l.Quantidade * l.Custo, 2);
        quantidade += EmUnidades(l.Quantidade, 3);
        return true;
    });
    return {valor, quantidade};
}

const PedidoPainel *pedido(const DadosPainel &d, int nroPed)
{
    for (const PedidoPainel &p : d.pedidos)
        if (p.nroPed == nroPed)
            return &p;
    return nullptr;
}

QString numeros(const DadosPainel &d)
{
    QStringList n;
    for (const PedidoPainel &p : d.pedidos)
        n << QString::number(p.nroPed);
    return n.join(u',');
}

}   // namespace

class TstPainelPedidos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VEXA_PREPARA(banco, new BancoTeste);
        for (const char *t : {"pedconf", "pedrec", "cadass"})
            banco->run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        PreparaFornecedores(*banco);
        // Stores 1 to 4 in the group, 5 has left it.
        banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV, DTEXCLUSAO) Values (0, 'CENTRAL', 'CENTR', NULL), "
                                  "(1, 'MERCADO UM', 'UM', NULL), (2, 'MERCADO DOIS', 'DOIS', NULL), (3, 'MERCADO TRES', 'TRES', NULL), "
                                  "(4, 'MERCADO QUATRO', 'QUATRO', NULL), (5, 'MERCADO CINCO', 'CINCO', '2026-11-30')"));
        // 201 to all, open; 202 to stores 1 and 3 one by one, of the other
        // supplier, open; 203 to all, closed two days ago; 204 to all, open;
        // 205 sent before deadlines were recorded.
        InserePedido(*banco, 201, QStringLiteral("2026-12-15"), QStringLiteral("S"), {101, 102, 103, 104});
        InserePedido(*banco, 202, QStringLiteral("2026-12-15"), QStringLiteral("S"), {200});
        banco->run(QStringLiteral("Update pedcab Set CODFOR=20 Where NROPED=202"));
        InserePedido(*banco, 203, QStringLiteral("2026-12-10"), QStringLiteral("S"), {101});
        InserePedido(*banco, 204, QStringLiteral("2026-12-16"), QStringLiteral("S"), {101});
        InserePedido(*banco, 205, QStringLiteral("2026-12-01"), QStringLiteral("S"), {101});
        banco->run(QStringLiteral("Insert into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                                  "(201, 0, '2026-12-15', '08:00:00', '2026-12-16', '18:00:00'), "
                                  "(202, 1, '2026-12-15', '09:00:00', '2026-12-17', '12:00:00'), "
                                  "(202, 3, '2026-12-15', '09:00:00', '2026-12-17', '12:00:00'), "
                                  "(203, 0, '2026-12-10', '08:00:00', '2026-12-14', '12:00:00'), "
                                  "(204, 0, '2026-12-16', '08:00:00', '2026-12-16', '12:00:00'), "
                                  "(205, 0, '2026-12-01', '08:00:00', NULL, NULL)"));
        // 201: store 1 by file (one line at a cost whose amount rounds half
        // up, one of exchange only), store 2 by hand.
        linha(201, 1, 101, 15.25, 3, 0, "2026-12-15 09:05:00");
        linha(201, 1, 103, 8.5, 2.5, 0, "2026-12-15 09:05:00");
        linha(201, 1, 104, 0.223, 5, 0, "2026-12-15 09:05:00");
        linha(201, 1, 102, 7, 0, 2, "2026-12-15 09:05:00");
        recebido(201, 1, "2026-12-15 09:10:00");
        QCOMPARE(CriaConfirmacaoManual(*banco->dmp, 201, 2, QDate(2026, 12, 15), QTime(11, 30)), std::optional<int>(4));
        CorrigeQuantidade(*banco->dmp, 201, 102, 2, 4, 0);
        // 202: store 3 by file. 203: store 1, before it closed. 204: store 4.
        linha(202, 3, 200, 9, 10, 0, "2026-12-16 09:55:00");
        recebido(202, 3, "2026-12-16 10:00:00");
        linha(203, 1, 101, 15.25, 1, 0, "2026-12-12 10:00:00");
        recebido(203, 1, "2026-12-12 10:01:00");
        linha(204, 4, 101, 15.25, 1, 0, "2026-12-16 11:00:00");
        recebido(204, 4, "2026-12-16 11:00:30");
    }
    void cleanupTestCase() { delete banco; }

    // Sent-to, answered, by hand, the open offers only, nearest deadline first.
    void contagens()
    {
        const DadosPainel d = LePainel(*banco->fora, kAgora, 0);
        // 204's deadline is this very second: still open.
        QCOMPARE(numeros(d), QStringLiteral("204,201,202"));
        struct Esperado {
            int nroPed, enviados, respondidos, manuais, codFor;
            const char *envio, *prazo;
        };
        for (const Esperado &e : {Esperado{201, 4, 2, 1, 10, "2026-12-15 08:00:00", "2026-12-16 18:00:00"},
                                  Esperado{202, 2, 1, 0, 20, "2026-12-15 09:00:00", "2026-12-17 12:00:00"},
                                  Esperado{204, 4, 1, 0, 10, "2026-12-16 08:00:00", "2026-12-16 12:00:00"}}) {
            const PedidoPainel *p = pedido(d, e.nroPed);
            QVERIFY(p);
            QCOMPARE(p->enviados, e.enviados);
            QCOMPARE(p->respondidos, e.respondidos);
            QCOMPARE(p->manuais, e.manuais);
            QCOMPARE(p->codFor, e.codFor);
            QCOMPARE(p->envio, momento(e.envio));
            QCOMPARE(p->prazo, momento(e.prazo));
            // The bar and "Sem resposta" count the same stores.
            QCOMPARE(p->enviados - p->respondidos, static_cast<int>(AssociadosSemResposta(*banco->dmp, e.nroPed).size()));
        }
        QCOMPARE(pedido(d, 202)->fornecedor, QStringLiteral("BETA ALIMENTOS"));

        // A second later 204 is closed; asked for, the last days' closed ones come back.
        QCOMPARE(numeros(LePainel(*banco->fora, kAgora.addSecs(1), 0)), QStringLiteral("201,202"));
        QCOMPARE(numeros(LePainel(*banco->fora, kAgora, 3)), QStringLiteral("203,204,201,202"));
        QCOMPARE(numeros(LePainel(*banco->fora, kAgora, 1)), QStringLiteral("204,201,202"));
    }

    // Each offer's value and quantity are the supplier listing's totals of
    // it, and the suppliers' add their offers.
    void totais()
    {
        const DadosPainel d = LePainel(*banco->fora, kAgora, 3);
        for (const PedidoPainel &p : d.pedidos) {
            const QPair<qint64, qint64> listagem = totaisDaListagem(p.nroPed, p.data);
            QCOMPARE(p.valor, listagem.first);
            QCOMPARE(p.quantidade, listagem.second);
        }
        // 45,75 + 21,25 + 1,12 (1,115 rounded up) + 28,00 by hand.
        QCOMPARE(pedido(d, 201)->valor, qint64(9612));
        QCOMPARE(pedido(d, 201)->quantidade, qint64(14500));
        QCOMPARE(TextoValorPainel(pedido(d, 201)->valor, 2), QStringLiteral("96,12"));

        const QList<TotalFornecedor> t = TotaisPorFornecedor(LePainel(*banco->fora, kAgora, 0).pedidos);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].nome, QStringLiteral("ALFA DISTRIBUIDORA"));
        QCOMPARE(t[0].pedidos, 2);
        QCOMPARE(t[0].valor, qint64(9612 + 1525));
        QCOMPARE(t[0].quantidade, qint64(15500));
        QCOMPARE(t[1].codFor, 20);
        QCOMPARE(t[1].valor, qint64(9000));
        QCOMPARE(TextoValorPainel(1234567, 2), QStringLiteral("12.345,67"));
        QCOMPARE(TextoValorPainel(-5, 3), QStringLiteral("-0,005"));
    }

    // Arrivals: the moment the central loaded a file, or the moment on the
    // lines of one made by hand; counted in stretches of the offer's time.
    void chegadas()
    {
        const DadosPainel d = LePainel(*banco->fora, kAgora, 0);
        QList<ChegadaPainel> de201;
        for (const ChegadaPainel &c : d.chegadas)
            if (c.nroPed == 201)
                de201 << c;
        QCOMPARE(de201.size(), 2);
        QCOMPARE(de201[0].momento, momento("2026-12-15 09:10:00"));
        QCOMPARE(de201[1].momento, momento("2026-12-15 11:30:00"));
        // 28 hours in 28 stretches: one answer in the second, one in the fourth.
        const QList<FaixaChegada> f = FaixasChegada(d.chegadas, 201, momento("2026-12-15 08:00:00"), kAgora, 28);
        QCOMPARE(f.size(), 28);
        QCOMPARE(f[1].inicio, momento("2026-12-15 09:00:00"));
        QCOMPARE(f[1].quantas, 1);
        QCOMPARE(f[3].quantas, 1);
        int soma = 0;
        for (const FaixaChegada &x : f)
            soma += x.quantas;
        QCOMPARE(soma, 2);
    }

    void faixas_data()
    {
        QTest::addColumn<QString>("momentos");
        QTest::addColumn<QString>("esperado");
        // Stretches of one hour from 08:00 to 12:00.
        QTest::newRow("dentro") << "08:30,09:59,10:00"
                                << "1,1,1,0";
        QTest::newRow("antes vai à primeira") << "07:00"
                                              << "1,0,0,0";
        QTest::newRow("depois vai à última") << "12:00,13:00"
                                             << "0,0,0,2";
        QTest::newRow("nenhuma") << ""
                                 << "0,0,0,0";
    }
    void faixas()
    {
        QFETCH(QString, momentos);
        QFETCH(QString, esperado);
        QList<ChegadaPainel> c;
        for (const QString &m : momentos.split(u',', Qt::SkipEmptyParts))
            c << ChegadaPainel{7, QDateTime(QDate(2026, 12, 16), QTime::fromString(m, QStringLiteral("HH:mm"))), 1};
        c << ChegadaPainel{8, QDateTime(QDate(2026, 12, 16), QTime(9, 0)), 5};   // another offer's
        QStringList r;
        for (const FaixaChegada &f :
             FaixasChegada(c, 7, QDateTime(QDate(2026, 12, 16), QTime(8, 0)), QDateTime(QDate(2026, 12, 16), QTime(12, 0)), 4))
            r << QString::number(f.quantas);
        QCOMPARE(r.join(u','), esperado);
    }

    void textoPrazo()
    {
        QCOMPARE(TextoPrazoPainel(-1), QStringLiteral("Encerrado"));
        QCOMPARE(TextoPrazoPainel(3909), QStringLiteral("1:05:09"));
        QCOMPARE(TextoPrazoPainel(2 * 86400 + 3 * 3600 + 15 * 60 + 59), QStringLiteral("2 d 03:15"));
    }

    // The window reads on its own connection and the time page, shows the
    // bars and the time left, and its buttons open the right windows.
    void janela()
    {
        banco->run(QStringLiteral("Update genpar Set URLHORA='%1'")
                       .arg(TestTimePage::shared().url(QStringLiteral("16/12/26"), QStringLiteral("10:00:00N"))));
        GanchosPainelPedidos g;
        int listagens = 0;
        int pedidoListado = 0;
        QString dataListada;
        g.listagem = [&](QWidget &) {
            ++listagens;
            pedidoListado = banco->dmp->Sessao.PedidoAtual;
            dataListada = banco->dmp->Sessao.DataPedidoAtual;
        };
        std::optional<int> lembrado;
        g.lembretes = [&](QWidget &, std::optional<int> nroPed) { lembrado = nroPed; };
        TFormPainelPedidos w(*banco->dmp, g);
        QVERIFY(!w.ButLembretes->isHidden());
        w.show();
        QTRY_VERIFY(!w.lendo());
        QVERIFY2(w.dados().agora.isValid(), qPrintable(w.LabelSituacao->text()));
        QCOMPARE(w.dados().agora, QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        QCOMPARE(w.GradePedidos->rowCount(), 3);
        QCOMPARE(w.GradePedidos->item(1, 0)->text(), QStringLiteral("0000201"));
        const auto *barra = qobject_cast<QProgressBar *>(w.GradePedidos->cellWidget(1, 2));
        QVERIFY(barra);
        QCOMPARE(barra->value(), 2);
        QCOMPARE(barra->maximum(), 4);
        QCOMPARE(barra->text(), QStringLiteral("2 de 4 (1 à mão)"));
        QCOMPARE(w.GradePedidos->item(1, 3)->text(), QStringLiteral("2"));
        QCOMPARE(w.GradePedidos->item(1, 6)->text(), QStringLiteral("96,12"));
        // 204 closes at noon on the time page's clock.
        QVERIFY(w.GradePedidos->item(0, 5)->text().startsWith(QStringLiteral("1:59:")) ||
                w.GradePedidos->item(0, 5)->text() == QStringLiteral("2:00:00"));
        QCOMPARE(w.GradeFornecedores->rowCount(), 2);
        QCOMPARE(w.GradeFornecedores->item(0, 2)->text(), QStringLiteral("111,37"));
        // The first row's offer is charted: 204, its one answer.
        QCOMPARE(w.pedidoGrafico(), 204);
        QCOMPARE(w.faixasGrafico().size(), TFormPainelPedidos::kFaixasGrafico);

        // Closed ones on request.
        w.CheckBoxEncerrados->setChecked(true);
        QTRY_VERIFY(!w.lendo());
        QCOMPARE(w.GradePedidos->rowCount(), 4);
        QCOMPARE(w.GradePedidos->item(0, 5)->text(), QStringLiteral("Encerrado"));

        w.escolhePedido(201);
        QCOMPARE(w.pedidoAtual(), 201);
        // From its send at 08:00 on the 15th to 10:00 on the 16th, 2 h 10 a
        // stretch: 09:10 in the first, 11:30 in the second.
        QCOMPARE(w.pedidoGrafico(), 201);
        QCOMPARE(w.faixasGrafico().first().inicio, momento("2026-12-15 08:00:00"));
        QCOMPARE(w.faixasGrafico().at(0).quantas, 1);
        QCOMPARE(w.faixasGrafico().at(1).quantas, 1);
        clica(&w, QStringLiteral("ButListagem"));
        QCOMPARE(listagens, 1);
        QCOMPARE(pedidoListado, 201);
        QCOMPARE(dataListada, QStringLiteral("15/12/26"));
        clica(&w, QStringLiteral("ButLembretes"));
        QCOMPARE(lembrado, std::optional<int>(201));
        QTRY_VERIFY(!w.lendo());

        ModalDriver driver;
        driver.thenDialog([](QWidget *d) {
            QCOMPARE(d->objectName(), QStringLiteral("TFormPedidosConfCentSemResposta"));
            const auto *grade = filho<QTableWidget>(d, QStringLiteral("DBGrid1"));
            // Stores 3 and 4; 5 has left the group, 1 and 2 answered.
            QCOMPARE(grade->rowCount(), 2);
            QCOMPARE(grade->item(0, 0)->text(), QStringLiteral("3"));
            static_cast<QDialog *>(d)->reject();
        });
        QTimer::singleShot(0, &w, [&w] { clica(&w, QStringLiteral("ButSemResposta")); });
        QTRY_VERIFY(!driver.pending());
        w.hide();
    }

    // Without a reminders window the button is not there; without the time
    // page the board says why and keeps what it showed.
    void semGanchosNemHora()
    {
        banco->run(QStringLiteral("Update genpar Set URLHORA='%1'").arg(TestTimePage::shared().urlWithoutMarkers()));
        TFormPainelPedidos w(*banco->dmp, GanchosPainelPedidos{});
        QVERIFY(w.ButLembretes->isHidden());
        w.show();
        QTRY_VERIFY(!w.lendo());
        QVERIFY2(w.LabelSituacao->text().startsWith(QStringLiteral("A página de hora")), qPrintable(w.LabelSituacao->text()));
        QCOMPARE(w.GradePedidos->rowCount(), 0);
        w.hide();
    }
};

VEXA_TEST_MAIN(TstPainelPedidos)
#include "tst_painelpedidos.moc"
