// The main program: one copy per desktop, the data module, the main window.
#include "AreaTroca.h"
#include "InstanciaUnica.h"
#include "Mensagens.h"
#include "QuorvaneApplication.h"
#include "UDMPrincipal.h"
#include "UFormAssociados.h"
#include "UFormFornecedores.h"
#include "UFormPedidos.h"
#include "UFormPedidosConf.h"
#include "UFormPedidosConfCent.h"
#include "UFormPedidosConfEnviar.h"
#include "UFormPedidosConfReceber.h"
#include "UFormPedidosEnviar.h"
#include "UFormProdutos.h"
#include "UFormQuorvane.h"

#include <QDir>
#include <QLocale>

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QuorvaneApplication app(argc, argv);
    // No display name: the desktop would append it to every caption, and
    // each window's caption is its own text.
    // The main window ends the program through programaEncerrado only.
    app.setQuitOnLastWindowClosed(false);

    InstanciaUnica instancia;
    if (!instancia.tryAcquire()) {
        MensagemInformacao(nullptr, QStringLiteral("Este programa já está aberto. A cópia \ranterior será ativada."));
        InstanciaUnica::notifyRunning(instancia.nome());
        return 0;
    }

    TDMP dmp(LeitorConfiguracao::Principal, QDir::currentPath());
    QString erro;
    if (!dmp.DataModuleCreate(&erro)) {
        MensagemErro(nullptr, erro);
        return 1;
    }
    app.setDataModule(&dmp);

    // What the offer list starts in the later subsystems.
    GanchosPedidos ganchosPedidos;
    ganchosPedidos.enviar = [&dmp](TFormPedidos &lista) { IniciaEnvioPedidos(dmp, lista); };
    // The supplier listing and the report viewer come with the reports.
    GanchosPedidosConfCent ganchosConfCent;
    ganchosPedidos.confirmacoes = [&dmp, &ganchosConfCent](TFormPedidos &lista) { MostraPedidosConfCent(dmp, &lista, ganchosConfCent); };

    TFormQuorvane form(dmp);
    form.AbreAssociados = [&] { MostraAssociados(dmp, &form); };
    form.AbreFornecedores = [&] { MostraFornecedores(dmp, &form); };
    form.AbreProdutos = [&] { MostraProdutos(dmp, &form); };
    form.AbrePedidos = [&] { MostraPedidos(dmp, &form, ganchosPedidos); };
    GanchosPedidosConf conf;
    conf.horaServidor = [&dmp]() -> std::optional<QDateTime> {
        QString erro;
        const auto hora = LeHoraServidor(LeParametrosTroca(dmp).urlHora, &erro);
        return hora ? std::optional<QDateTime>(QDateTime(hora->data, hora->hora)) : std::nullopt;
    };
    conf.receber = [&dmp](TFormPedidosConf &janela) {
        TFormPedidosConfReceber dialogo(dmp, QDir::currentPath(), &janela);
        dialogo.exec();
    };
    conf.enviar = [&dmp](TFormPedidosConf &janela) {
        TFormPedidosConfEnviar dialogo(dmp, &janela);
        dialogo.exec();
    };
    form.AbrePedidosConf = [&] { MostraPedidosConf(dmp, &form, conf); };
    QObject::connect(&instancia, &InstanciaUnica::activationRequested, &form, &TFormQuorvane::Ativa);
    QObject::connect(&form, &TFormQuorvane::programaEncerrado, &app, [&app](int code) { app.exit(code); });
    form.show();
    const int code = app.exec();
    app.setDataModule(nullptr);
    return code;
}
