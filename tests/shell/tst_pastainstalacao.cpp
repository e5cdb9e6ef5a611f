// Which folder the program works in: a desktop entry starts it from the
// user's home, a shortcut of the old kind from the installation itself.
#include "tests/support/TestMain.h"

#include "shell/PastaInstalacao.h"

#include <QTemporaryDir>

class TstPastaInstalacao : public QObject {
    Q_OBJECT

private slots:
    // Rows follow the priority order. A --dir value wins over the variable, the variable over the
    // current folder, and a current folder holding Config over the home installation. With Config
    // nowhere, the current folder is still returned, and a trailing --dir with no value is
    // skipped.
    void chosenInOrder_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("variavel");
        QTest::addColumn<bool>("atualTemConfig");
        QTest::addColumn<bool>("pessoalTemConfig");
        QTest::addColumn<QString>("esperada");   // "atual", "pessoal" or a literal path

        QTest::newRow("command line first") << QStringList{"Quorvane", "--dir", "/srv/loja"} << "/opt/x" << true << true << "/srv/loja";
        QTest::newRow("then the variable") << QStringList{"Quorvane"} << "/opt/x" << true << true << "/opt/x";
        QTest::newRow("current folder with Config") << QStringList{"Quorvane"} << "" << true << true << "atual";
        QTest::newRow("home installation") << QStringList{"Quorvane"} << "" << false << true << "pessoal";
        QTest::newRow("nothing anywhere: current, which then says what is missing")
            << QStringList{"Quorvane"} << "" << false << false << "atual";
        QTest::newRow("--dir without a value is ignored") << QStringList{"Quorvane", "--dir"} << "" << true << false << "atual";
    }

    void chosenInOrder()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, variavel);
        QFETCH(bool, atualTemConfig);
        QFETCH(bool, pessoalTemConfig);
        QFETCH(QString, esperada);

        // Two fresh temporary folders are passed as the current folder and the home, so only the
        // Config folders made here affect the choice.
        QTemporaryDir atual, casa;
        if (atualTemConfig)
            QVERIFY(QDir(atual.path()).mkpath(QStringLiteral("Config")));
        if (pessoalTemConfig)
            QVERIFY(QDir(casa.path()).mkpath(QStringLiteral("Quorvane/Config")));
        const QString pessoal = QDir(casa.path()).filePath(QStringLiteral("Quorvane"));
        // The data rows cannot know the temporary paths, so the markers atual and pessoal are
        // turned into them here; any other text is expected exactly as given.
        const QString certa = esperada == u"atual" ? atual.path() : esperada == u"pessoal" ? pessoal : esperada;
        QCOMPARE(PastaInstalacao(argumentos, atual.path(), variavel, casa.path()), certa);
    }
};

VEXA_TEST_MAIN(TstPastaInstalacao)
#include "tst_pastainstalacao.moc"
