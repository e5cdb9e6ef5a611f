// The store's confirmation window over OFFERS open offers of ITEMS products
// each: opening it and moving through every offer, beside the bare
// statements the same work needs, run on a plain connection in the same run.
// usage: bench_pedidosconf [OFFERS=50] [ITEMS=2000]
#include "bench/BancadaFtp.h"
#include "bench/Resumo.h"
#include "confirmation/PedidosConfBanco.h"
#include "confirmation/UFormPedidosConf.h"
#include "masterdata/PainelPesquisa.h"
#include "tests/support/TestServers.h"

#include <QApplication>
#include <QComboBox>
#include <cstdio>

using namespace bancada;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    // The defaults give 50 offers of 2000 items, which is 100,000 pedconf rows.
    const int ofertas = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    const int itens = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    TestInstallation inst;
    auto dmp = inst.dataModule();
    platform::Connection &c = dmp->ZeosConnection;
    // One row per offer and product. NROPED is the offer number 1..OFFERS, and the validity date
    // five days ahead keeps each offer open.
    c.run("Insert into pedconf (NROPED, DATA, CODFOR, NOME, DESC_PAGTO, DTENVIO, HRENVIO, DTVALID, HRVALID, CODPRO, "
          "BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, EMAIL, SITUACAO, CODASS) "
          "Select o.seq, CURRENT_DATE, 10, CONCAT('FORNECEDOR ', o.seq), 'A VISTA', CURRENT_DATE, '08:00:00', "
          "CURRENT_DATE + INTERVAL 5 DAY, '18:00:00', p.seq, '7891234567890', CONCAT('PRODUTO ', p.seq), 2.5, 3.9, 0, 0, "
          "'N', 'N', 0, 0 from seq_1_to_" +
          QByteArray::number(ofertas) + " o, seq_1_to_" + QByteArray::number(itens) + " p");
    // Integer division: with 50 offers only offers 1 to 25 get an observation, so the floor's test
    // below finds a row for the first half and none for the rest.
    c.run("Insert into pedobs (NROPED, OBS) Select seq, 'Entrega em 48h' from seq_1_to_" + QByteArray::number(ofertas / 2));

    // The floor: the header list once, then per offer its products and the
    // observation test, as bare statements.
    const double chao = segundos([&] {
        const ConsultaConf cab = MontaConsultaConf(PeriodoConf::Todo, ExibicaoConf::Todos, OrdemConf::Nome, 0, QDate());
        c.run(cab.sql.toUtf8());
        for (int o = 1; o <= ofertas; ++o) {
            // The offer number is pasted in place of :NroPed because c.run takes the statement as
            // plain text, without parameters.
            c.run(MontaConsultaItens(FiltroItens::Todos, OrdemItens::Descricao)
                      .replace(QStringLiteral(":NroPed"), QString::number(o))
                      .toUtf8());
            c.run("Select NROPED from pedobs Where NROPED=" + QByteArray::number(o) + " Limit 1");
        }
    });

    const long memoriaAntes = picoMemoriaKb();
    double abrir = 0, mover = 0;
    {
        TFormPedidosConf w(*dmp, GanchosPedidosConf{});
        abrir = segundos([&] {
            w.show();
            // The event loop is pumped until the header panel's record is active, so opening is
            // timed until the header list is loaded, not just until the window is shown.
            while (!w.PanelCab->registro().ativo())
                QCoreApplication::processEvents();
        });
        mover = segundos([&] {
            // Whole period and every offer, the same choice the floor's header statement makes.
            w.ComboBoxPeriodo->setCurrentText(QStringLiteral("Todo Período"));
            w.ComboBoxExibicao->setCurrentText(QStringLiteral("Todos os Pedidos"));
            RegistroTabela &r = w.PanelCab->registro();
            // Visits every header row in turn, the counterpart of the floor's per-offer loop.
            for (int i = 0; i < r.contagem(); ++i)
                r.vaiPara(i);
        });
    }
    // The floor also includes the header list, so it is compared with opening plus moving.
    const double programa = abrir + mover;
    std::printf("offers=%d items=%d\n", ofertas, itens);
    std::printf("window (program)        %7.2f s   opening %.2f s, moving through every offer %.2f s\n", programa, abrir, mover);
    std::printf("floor (bare statements) %7.2f s\n", chao);
    std::printf("ratio program/floor     %7.2f\n", programa / chao);
    Resumo("store's confirmation window over open offers", programa, chao, 1.5);
    // Peak values never fall, so the second figure shows how far the window raised the process's
    // peak.
    std::printf("peak memory             %ld kB before, %ld kB after\n", memoriaAntes, picoMemoriaKb());
    return 0;
}
