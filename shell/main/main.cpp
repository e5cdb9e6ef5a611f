// The main program: one copy per installation, the data module, the main window.
#include "confirmation/UFormPainelPedidos.h"
#include "confirmation/UFormPedidosConf.h"
#include "confirmation/UFormPedidosConfCent.h"
#include "confirmation/UFormPedidosConfCentLembretes.h"
#include "confirmation/UFormPedidosConfEnviar.h"
#include "confirmation/UFormPedidosConfReceber.h"
#include "distribution/UFormPedidos.h"
#include "distribution/UFormPedidosEnviar.h"
#include "foundation/Mensagens.h"
#include "foundation/TraducoesQt.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/UFormAssociados.h"
#include "masterdata/UFormFornecedores.h"
#include "masterdata/UFormProdutos.h"
#include "reports/GeraListagemFornecedores.h"
#include "reports/ListagemPedido.h"
#include "reports/UFormMostraRelatorios.h"
#include "reports/UFormPedidosEncerrados.h"
#include "shell/Atualizacao.h"
#include "shell/InstanciaUnica.h"
#include "shell/PastaInstalacao.h"
#include "shell/QuorvaneApplication.h"
#include "shell/TrocaAutomatica.h"
#include "shell/UFormConfSaida.h"
#include "shell/UFormManutencaoMySQL.h"
#include "shell/UFormQuorvane.h"
#include "shell/UFormUsuarios.h"
#include "shell/UFormUtilitarios.h"
#include "troca/AreaTroca.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char **argv)
{
    // The updater's self-check and version question: answered before any
    // window, display or configuration is needed.
    if (argc == 2 && std::strcmp(argv[1], "--versao") == 0) {
        std::printf("%llu\n", static_cast<unsigned long long>(NumeroVersao()));
        return 0;
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // An exchange run started by a timer: no window, no display, and not the
    // one copy per installation, so the clerk's program still opens; the
    // run's own lock keeps it from overlapping another station's.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--troca") == 0) {
            // The supplier's PDF mailed after an offer closes needs fonts:
            // the graphical side of Qt on its offscreen platform, which
            // needs no display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            return RodaTrocaAutomatica(app.arguments());
        }
    QuorvaneApplication app(argc, argv);
    CarregaTraducoesQt(app);
    // No display name: the desktop would append it to every caption, and
    // each window's caption is its own text.
    // The main window ends the program through programaEncerrado only.
    app.setQuitOnLastWindowClosed(false);

    // While the updater replaces the program, the program does not start; it
    // waits a moment, as the updater lets go just before starting it.
    if (!AtualizadorLiberado(app.arguments(), 15000)) {
        MensagemInformacao(nullptr, QStringLiteral("O programa está sendo atualizado.\rAguarde o fim da atualização; "
                                                   "o programa será aberto em seguida."));
        return 0;
    }

    InstanciaUnica instancia(InstanciaUnica::nomePara(PastaInstalacaoDoProcesso(app.arguments())));
    if (!instancia.tryAcquire()) {
        MensagemInformacao(nullptr, QStringLiteral("Este programa já está aberto. A cópia \ranterior será ativada."));
        InstanciaUnica::notifyRunning(instancia.nome());
        return 0;
    }

    TDMP dmp(LeitorConfiguracao::Principal, EntraPastaInstalacao(app.arguments()));
    QString erro;
    if (!dmp.DataModuleCreate(&erro)) {
        MensagemErro(nullptr, erro);
        return 1;
    }
    app.setDataModule(&dmp);

    // What the offer list starts in the later subsystems.
    GanchosPedidos ganchosPedidos;
    ganchosPedidos.enviar = [&dmp](TFormPedidos &lista) { IniciaEnvioPedidos(dmp, lista); };
    GanchosPedidosConfCent ganchosConfCent;
    ganchosConfCent.listagem = [&dmp](TFormPedidosConfCent &console) { MostraListagemFornecedores(dmp, &console); };
    ganchosConfCent.mostraRelatorio = [&dmp](TFormPedidosConfCent &console, const QString &) { MostraRelatorio(dmp, &console); };
    ganchosConfCent.encerrados = [&dmp](TFormPedidosConfCent &console) {
        MostraPedidosEncerrados(dmp, &console, [&dmp](TFormPedidosEncerrados &janela) { MostraListagemFornecedores(dmp, &janela); });
    };
    ganchosPedidos.confirmacoes = [&dmp, &ganchosConfCent](TFormPedidos &lista) { MostraPedidosConfCent(dmp, &lista, ganchosConfCent); };

    TFormQuorvane form(dmp);
    // After an update was fetched the session is closed and the updater
    // started: the program ends for it.
    const auto encerraParaAtualizador = [&app] { QTimer::singleShot(0, &app, [&app] { app.exit(0); }); };
    form.AbreUtilitarios = [&] {
        if (MostraUtilitarios(dmp, &form))
            encerraParaAtualizador();
    };
    form.AbreAssociados = [&] { MostraAssociados(dmp, &form); };
    form.AbreFornecedores = [&] { MostraFornecedores(dmp, &form); };
    form.AbreProdutos = [&] { MostraProdutos(dmp, &form); };
    form.AbrePedidos = [&] { MostraPedidos(dmp, &form, ganchosPedidos); };
    GanchosPainelPedidos ganchosPainel;
    ganchosPainel.listagem = [&dmp](QWidget &painel) { MostraListagemFornecedores(dmp, &painel); };
    ganchosPainel.mostraRelatorio = [&dmp](QWidget &painel, const QString &) { MostraRelatorio(dmp, &painel); };
    ganchosPainel.lembretes = [&dmp](QWidget &painel, std::optional<int> nroPed) { AbreLembretes(&painel, dmp, nroPed); };
    form.AbrePainel = [&] { MostraPainelPedidos(dmp, &form, ganchosPainel); };
    GanchosPedidosConf conf;
    conf.horaServidor = [&dmp] {
        const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp);
        // The window shows it as any failure of its handler.
        if (!p)
            throw std::runtime_error(p.falha().mensagem.toStdString());
        return LeHoraServidorAssincrono(p->urlHora);
    };
    conf.receber = [&dmp](TFormPedidosConf &janela) {
        TFormPedidosConfReceber dialogo(dmp, QDir::currentPath(), &janela);
        dialogo.exec();
    };
    conf.enviar = [&dmp](TFormPedidosConf &janela) {
        TFormPedidosConfEnviar dialogo(dmp, &janela);
        dialogo.exec();
    };
    conf.usuarios = [&dmp](TFormPedidosConf &janela) {
        TFormUsuarios usuarios(dmp, &janela);
        usuarios.exec();
    };
    conf.manutencao = [&dmp](TFormPedidosConf &janela) {
        TFormManutencaoMySQL manutencao(dmp, &janela);
        manutencao.exec();
    };
    // The exit dialog decides; left without a choice, the window stays.
    conf.podeSair = [&dmp](TFormPedidosConf &janela) {
        SessionState &s = dmp.Sessao;
        s.OpcaoSaida = QStringLiteral("Voltar");
        s.ParametroForm = s.Filial;
        TFormConfSaida saida(dmp, &janela);
        saida.exec();
        return s.OpcaoSaida != u"Voltar";
    };
    conf.atualizacao = [&](TFormPedidosConf &janela) {
        if (!PodeAtualizarSozinho(&janela) || !EncerraParaAtualizar(dmp, &janela))
            return;
        janela.done(QDialog::Accepted);
        encerraParaAtualizador();
    };
    conf.listagem = [&dmp](TFormPedidosConf &janela) { MostraListagemPedido(dmp, &janela); };
    form.AbrePedidosConf = [&] { MostraPedidosConf(dmp, &form, conf); };
    QObject::connect(&instancia, &InstanciaUnica::activationRequested, &form, &TFormQuorvane::Ativa);
    QObject::connect(&form, &TFormQuorvane::programaEncerrado, &app, [&app](int code) { app.exit(code); });
    form.show();
    const int code = app.exec();
    app.setDataModule(nullptr);
    return code;
}
