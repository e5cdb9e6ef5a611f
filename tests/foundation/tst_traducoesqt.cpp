// Qt's own texts in Portuguese after the programs' start code.
#include "tests/support/TestMain.h"

#include "foundation/TraducoesQt.h"

#include <QAction>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

// Each slot depends on initTestCase having loaded the catalogue. The expected strings are the
// exact Portuguese texts, with their & mnemonic markers.
class TstTraducoesQt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The catalogue is looked for where the Qt installation keeps its translations. If the
        // Portuguese qtbase file is absent, every slot in the class is skipped instead of failing.
        const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("qtbase_pt_BR.qm"))))
            QSKIP("Qt's Portuguese texts are not installed (Debian package qt6-translations-l10n)");
        // CarregaTraducoesQt must report success for the running application, because every later
        // comparison expects the translated texts.
        QVERIFY(CarregaTraducoesQt(*qApp));
    }

    void standardButtons_data()
    {
        // The button is stored as an int and cast back to QMessageBox::StandardButton when it is
        // used.
        QTest::addColumn<int>("botao");
        QTest::addColumn<QString>("texto");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("&Sim");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("&Não");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("Cancelar");
    }

    void standardButtons()
    {
        QFETCH(int, botao);
        QFETCH(QString, texto);
        QMessageBox caixa(QMessageBox::Question, QStringLiteral("Teste"), QStringLiteral("Deseja continuar?"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // button() returns null for a flag not given to the constructor, so each data row must
        // name one of Yes, No and Cancel.
        QCOMPARE(caixa.button(QMessageBox::StandardButton(botao))->text(), texto);
    }

    void lineEditContextMenu()
    {
        QLineEdit campo(QStringLiteral("texto"));
        std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
        QStringList textos;
        for (const QAction *acao : menu->actions())
            textos << acao->text().section(u'\t', 0, 0);   // the shortcut follows a tab
        // On failure the joined list shows every entry the menu offered, with each shortcut cut
        // off.
        QVERIFY2(textos.contains(QStringLiteral("&Copiar")), qPrintable(textos.join(u'|')));
        QVERIFY2(textos.contains(QStringLiteral("Selecionar tudo")), qPrintable(textos.join(u'|')));
    }
};

VEXA_TEST_MAIN(TstTraducoesQt)
#include "tst_traducoesqt.moc"
