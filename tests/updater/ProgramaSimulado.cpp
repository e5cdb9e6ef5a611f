// A stand-in for the main program in the updater's tests: answers
// "--versao" with VEXA_VERSAO_SIMULADA (100 when unset); otherwise holds the
// single-instance guard of its working folder for VEXA_SEGURA_MS milliseconds and ends.
#include "shell/InstanciaUnica.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--versao") == 0) {
        const QByteArray v = qgetenv("VEXA_VERSAO_SIMULADA");
        std::printf("%s\n", v.isEmpty() ? "100" : v.constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    InstanciaUnica guarda(InstanciaUnica::nomePara(QDir::currentPath()));
    if (!guarda.tryAcquire())
        return 1;
    std::printf("pronto\n");
    std::fflush(stdout);
    QThread::msleep(static_cast<unsigned long>(qEnvironmentVariableIntValue("VEXA_SEGURA_MS")));
    return 0;
}
