// The README's road as pictures: a central and two stores sharing one
// exchange area; the central makes and distributes an offer, each store
// receives it, types quantities and sends them, the central receives and
// reviews. `vexa_screenshots_caminho DIR` writes DIR/NN-<where>-<step>.png,
// one per window and per box along the way. Run it under an X display with
// the test servers reachable (tools/screenshots --road does both).
#include "tests/support/JanelaTeste.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PostoCaminho.h"
#include "tests/support/TestServers.h"

#include "confirmation/PedidosConfBanco.h"
#include "confirmation/UFormPedidosConf.h"
#include "confirmation/UFormPedidosConfCent.h"
#include "confirmation/UFormPedidosConfCentReceber.h"
#include "confirmation/UFormPedidosConfEnviar.h"
#include "confirmation/UFormPedidosConfReceber.h"
#include "distribution/UFormPedidos.h"
#include "distribution/UFormPedidosEnviar.h"
#include "distribution/UFormPedidosEnviarSeleciona.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPixmap>

#include <cstdio>

namespace {

// Saves grabs of windows as numbered PNG files in one folder. numero_ runs across the whole road,
// so the files sort in the order the pictures were taken. falhas_ counts the pictures that could
// not be written, and main turns that count into its exit status.
class Fotografo {
public:
    explicit Fotografo(const QString &pasta) : pasta_(pasta) {}

    void tira(QWidget *janela, const QString &onde, const QString &passo)
    {
        // Pending events are handled first, such as a show or a click just made, so the grab shows
        // the window as it now stands.
        QCoreApplication::processEvents();
        // The number is raised before it is used and padded to two digits. For example, the third
        // picture, taken at "central" for "itens", is written as 03-central-itens.png.
        const QString arquivo = pasta_.filePath(QStringLiteral("%1-%2-%3.png").arg(++numero_, 2, 10, QLatin1Char('0')).arg(onde, passo));
        if (janela->grab().save(arquivo)) {
            std::printf("%s\n", qPrintable(arquivo));
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(arquivo));
            // A failed save is counted and the road goes on, so the run still produces every other
            // picture.
            ++falhas_;
        }
    }
    // Every box and dialog `driver` meets, pictured as `onde`-`passo`.
    void acompanha(ModalDriver &driver, const QString &onde, const QString &passo)
    {
        // onde and passo are copied into the observer because the driver calls it after acompanha
        // has returned. this is captured too, so the Fotografo must outlive every driver it
        // follows.
        driver.observe([this, onde, passo](QWidget *w) { tira(w, onde, passo); });
    }
    int falhas() const { return falhas_; }

private:
    QDir pasta_;
    // Raised for every attempt, failed saves included, so a failure leaves a gap in the numbering.
    int numero_ = 0;
    int falhas_ = 0;
};

// The address of the shared test time page for the fixed date and time given. PreparaCaminho
// receives it for all three installations.
QString hora() { return TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("17:00:00N")); }

// Queues the answers for the modal windows that ButNovo opens, in the order they come up: the
// supplier picker, the header, a Yes box, and then the items window. It then clicks ButNovo and
// gives the offer number that the flow left in the session. main treats 0 or less as no offer.
int criaOferta(Fotografo &foto, TFormPedidos &lista)
{
    // The driver must exist, with its handlers queued, before ButNovo is clicked, because the
    // first modal window opens inside that click.
    ModalDriver driver;
    driver.then([&](QWidget *picker) {
        foto.tira(picker, QStringLiteral("central"), QStringLiteral("fornecedor"));
        // Chooses the supplier whose first column shows 1, which closes the picker and lets the
        // header come up.
        duploCliqueLinha(picker, QStringLiteral("1"));
    });
    driver.then([&](QWidget *cab) {
        // Deferred to the header's own event loop, so the grab and the ButGravar click happen once
        // the dialog is showing rather than while it is being opened.
        QTimer::singleShot(0, cab, [&foto, cab] {
            foto.tira(cab, QStringLiteral("central"), QStringLiteral("cabecalho"));
            if (auto *b = cab->findChild<QAbstractButton *>(QStringLiteral("ButGravar")))
                b->click();
        });
    });
    driver.answer(QMessageBox::Yes);   // every product of the supplier
    driver.then([&](QWidget *itens) {
        QTimer::singleShot(0, itens, [&foto, itens] {
            foto.tira(itens, QStringLiteral("central"), QStringLiteral("itens"));
            // Closing the items window ends the chain of modal windows, so the ButNovo click
            // returns.
            itens->close();
        });
    });
    if (auto *novo = lista.findChild<QAbstractButton *>(QStringLiteral("ButNovo")))
        novo->click();
    return lista.dmp().Sessao.PedidoAtual;
}

void distribui(Fotografo &foto, Posto &central, int nro)
{
    // The send window is built over the session, so the offer number must be set, and PeriodoEnvio
    // cleared, before it is constructed.
    central.dmp().Sessao.PedidoAtual = nro;
    central.dmp().Sessao.PeriodoEnvio.clear();
    TFormPedidosEnviar janela(central.dmp());
    janela.show();
    janela.EditDtValidade->setText(QStringLiteral("20/12/26"));
    janela.EditHrValidade->setText(QStringLiteral("18:00:00"));
    // The window is pictured with the validity date and hour already filled in, before anything is
    // sent.
    foto.tira(&janela, QStringLiteral("central"), QStringLiteral("distribuicao"));
    ModalDriver driver;
    foto.acompanha(driver, QStringLiteral("central"), QStringLiteral("distribuicao"));
    // Only the associate selection dialog is continued. Any other window the send raises is just
    // pictured by the observer.
    driver.then([](QWidget *w) {
        if (auto *d = qobject_cast<TFormPedidosEnviarSelecionaAssociado *>(w))
            d->ButContinuar->click();
    });
    driver.answer(QMessageBox::Yes);
    // The send runs synchronously, and the dialogs it opens meet the handlers queued above, in
    // that order.
    janela.ButEnviarClick();
}

// One store's share of the road: it receives the offer, records quantities, shows its orders and
// sends its answer, with every box pictured under onde.
void loja(Fotografo &foto, Posto &p, const QString &onde, int nro, const QList<std::pair<int, double>> &quantidades)
{
    {
        ModalDriver driver;
        foto.acompanha(driver, onde, QStringLiteral("recebimento"));
        TFormPedidosConfReceber dialogo(p.dmp(), p.programa.path());
        dialogo.show();
        foto.tira(&dialogo, onde, QStringLiteral("recebimento"));
        dialogo.ButEnviar->click();
    }
    // Quantities are written straight into the store's data for offer nro, as pairs of product and
    // quantity. For loja1, that is 10 of product 101 and 3 of product 104.
    for (const auto &[produto, quantidade] : quantidades)
        GravaQuantidade(p.dmp(), nro, produto, std::nullopt, quantidade, 0);
    {
        GanchosPedidosConf ganchos;
        TFormPedidosConf janela(p.dmp(), ganchos);
        janela.show();
        // Events run for 300 ms before the grab, so the window has time to fill in before it is
        // pictured.
        QTest::qWait(300);
        foto.tira(&janela, onde, QStringLiteral("pedidos"));
    }
    ModalDriver driver;
    foto.acompanha(driver, onde, QStringLiteral("envio"));
    // The send dialog reads the current order from the session, so it is set before the dialog is
    // built.
    p.dmp().Sessao.PedidoAtual = nro;
    TFormPedidosConfEnviar dialogo(p.dmp());
    dialogo.show();
    foto.tira(&dialogo, onde, QStringLiteral("envio"));
    dialogo.ButEnviar->click();
}

// The console opens the receive dialog as it comes up.
void centralRecebe(Fotografo &foto, Posto &central)
{
    // The observer pictures every box. thenDialog clicks ButEnviar on the central's receive dialog
    // once that dialog is running.
    ModalDriver driver;
    foto.acompanha(driver, QStringLiteral("central"), QStringLiteral("recebimento"));
    driver.thenDialog([](QWidget *w) {
        if (auto *d = qobject_cast<TFormPedidosConfCentReceber *>(w))
            QTimer::singleShot(0, d, [d] { d->ButEnviar->click(); });
    });
    TFormPedidosConfCent console(central.dmp(), {});
    console.show();
    // Waits a second with events running, during which the console opens the receive dialog and it
    // is answered. Only then is the console pictured.
    QTest::qWait(1000);
    foto.tira(&console, QStringLiteral("central"), QStringLiteral("confirmacoes"));
}

}   // namespace

int main(int argc, char **argv)
{
    // Set before QApplication and any window, so every window formats numbers and dates in
    // Brazilian Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    // A missing DIR exits with 2, and a folder that cannot be created exits with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexa_screenshots_caminho DIR\n");
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    Fotografo foto(pasta);
    TestFtp &ftp = TestFtp::shared();
    // The shared exchange area is the "troca" folder under the test FTP server's root, used by the
    // central and both stores.
    QDir(ftp.root()).mkpath(QStringLiteral("troca"));
    Posto central(0), loja1(-1), loja2(-1);
    // If preparation fails, the road stops before any picture of it is taken.
    if (!PreparaCaminho(ftp, hora(), central, {&loja1, &loja2})) {
        std::fprintf(stderr, "cannot read the sample catalogue\n");
        return 1;
    }

    int oferta = 0;
    {
        // The list window is destroyed at the end of the block, before distribution. It is
        // pictured twice, before and after the new offer.
        TFormPedidos lista(central.dmp(), {});
        lista.show();
        foto.tira(&lista, QStringLiteral("central"), QStringLiteral("ofertas"));
        oferta = criaOferta(foto, lista);
        foto.tira(&lista, QStringLiteral("central"), QStringLiteral("ofertas"));
    }
    if (oferta <= 0) {
        std::fprintf(stderr, "the offer was not made\n");
        return 1;
    }
    distribui(foto, central, oferta);
    // Product 101 is ordered by both stores, with 10 from loja1 and 5 from loja2, so the central
    // receives two answers for it.
    loja(foto, loja1, QStringLiteral("loja1"), oferta, {{101, 10}, {104, 3}});
    loja(foto, loja2, QStringLiteral("loja2"), oferta, {{101, 5}, {106, 12}});
    centralRecebe(foto, central);
    // Exits with 0 only when every picture was written.
    return foto.falhas() == 0 ? 0 : 1;
}
