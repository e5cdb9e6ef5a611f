// One picture per window of the program, over the sample catalogue, for
// reviews and the README: `vexa_screenshots DIR` writes DIR/<window>.png.
// Run it under an X display (tools/screenshots starts a private one).
#include "tests/support/JanelasPrograma.h"
#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexa_screenshots DIR\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(pasta.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    BancoTeste banco;
    PreparaCatalogoExemplo(banco);
    ModalDriver driver(true);
    int falhas = 0;
    for (const JanelaPrograma &j : JanelasDoPrograma()) {
        std::unique_ptr<QWidget> janela = j.cria(*banco.dmp);
        // The main window's first showing would start a whole session.
        if (j.nome == u"TFormQuorvane")
            janela->setAttribute(Qt::WA_DontShowOnScreen);
        janela->show();
        QCoreApplication::processEvents();
        const QString arquivo = pasta.filePath(QString(j.nome).remove(u' ').remove(u'(').remove(u')') + ".png");
        if (!janela->grab().save(arquivo)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(arquivo));
            ++falhas;
        } else {
            std::printf("%s\n", qPrintable(arquivo));
        }
        janela->hide();   // closing a window on a new record would ask about it
    }
    return falhas == 0 ? 0 : 1;
}
