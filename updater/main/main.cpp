// The updater: installs the update archive the main program fetched (or
// looks for one), keeps a backup, and starts the main program again.
#include "foundation/Mensagens.h"
#include "foundation/TraducoesQt.h"
#include "foundation/UDMPrincipal.h"
#include "shell/Atualizacao.h"
#include "updater/UFormVexaUpdate.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLockFile>

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    CarregaTraducoesQt(app);
    QApplication::setApplicationName(QStringLiteral("Vexa Update - Atualizador de Versão"));
    const QString pasta = QDir::currentPath();

    // One updater at a time, and the main program does not start while it runs.
    QLockFile trava(QDir(pasta).filePath(kTravaAtualizador));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(5000) && trava.error() == QLockFile::LockFailedError) {
        MensagemInformacao(nullptr, QStringLiteral("Uma atualização do programa já está em andamento."));
        return 1;
    }

    TDMP dmp(LeitorConfiguracao::Atualizador, pasta);
    QString erro;
    if (!dmp.DataModuleCreate(&erro)) {
        MensagemErro(nullptr, erro);
        return 1;
    }
    TFormVexaUpdate form(dmp, pasta);
#ifdef VEXA_GANCHOS_TESTE
    // Only in a build made for tests: an installed updater never takes its
    // wait from the environment.
    if (const QByteArray espera = qgetenv("VEXA_ESPERA_ATUALIZADOR_MS"); !espera.isEmpty())
        form.EsperaMaximaMs = espera.toInt();
#endif
    form.LiberaTrava = [&trava] { trava.unlock(); };
    QObject::connect(&form, &TFormVexaUpdate::finalizado, &app, [&app] { app.exit(0); });
    form.show();
    return app.exec();
}
