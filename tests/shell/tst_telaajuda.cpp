// The help screen and the support link that hands a message to the e-mail program.
#include <QPushButton>   // before ModalDriver.h, which uses it

#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include "foundation/UDMPrincipal.h"
#include "shell/NetMail.h"
#include "shell/UFormTelaAjuda.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrlQuery>

// Builds the help screen on a data module with standard settings and sends each mailto it opens to
// abreMailto, so no real e-mail program is started.
class TstTelaAjuda : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Made again in init with standard settings, so each test starts from the default support
    // address.
    std::unique_ptr<TDMP> dmp_;
    QList<QUrl> lancados_;

public slots:
    // A slot because QDesktopServices names the handler by the string "abreMailto"; it records
    // each URL instead of opening it.
    void abreMailto(const QUrl &url) { lancados_ << url; }

private slots:
    void init()
    {
        dmp_ = std::make_unique<TDMP>(LeitorConfiguracao::Principal, dir_.path());
        dmp_->Settings = InstallSettings::standard();
        lancados_.clear();
        // From here on, every mailto opened through QDesktopServices::openUrl lands in lancados_.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "abreMailto");
    }

    // Unset after each test so the handler never points at an object that is gone.
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }

    void screenShowsShortcutsAndLogo_data()
    {
        QTest::addColumn<bool>("comFigura");
        QTest::newRow("without wallpaper") << false;
        QTest::newRow("with wallpaper") << true;
    }

    void screenShowsShortcutsAndLogo()
    {
        QFETCH(bool, comFigura);
        QDir(dir_.path()).mkpath(QStringLiteral("Figuras"));
        const QString figura = dir_.filePath(QStringLiteral("Figuras/wallpaper.bmp"));
        // dir_ lives across data rows, so the wallpaper from the earlier row is removed before
        // this one.
        QFile::remove(figura);
        if (comFigura) {
            QImage imagem(40, 20, QImage::Format_RGB32);
            imagem.fill(Qt::darkGreen);
            // A small BMP is enough to give the screen a logo.
            QVERIFY(imagem.save(figura, "BMP"));
        }

        TFormTelaAjuda ajuda(*dmp_);
        QCOMPARE(ajuda.windowTitle(), QStringLiteral("Ajuda"));
        QCOMPARE(ajuda.size(), QSize(368, 480));
        QCOMPARE(ajuda.Label1->text(), QStringLiteral("Quorvane - Vexa Solution"));
        QCOMPARE(ajuda.Label2->text(), QStringLiteral("Teclas de Atalho:"));
        QStringList atalhos;
        for (const QLabel *l : ajuda.Atalhos)
            atalhos << l->text();
        QCOMPARE(atalhos,
                 (QStringList{"Alt + F4= Finaliza as Janelas;", "F1 = Tela de Ajuda;", "Alt + T = Utilitários;", "Alt + U = Usuário;",
                              "Alt + P = Pedidos;", "Alt + A = Associados;", "Alt + D = Produtos;", "Alt + F = Fornecedores."}));
        // The first and last shortcut labels keep their object names.
        QCOMPARE(ajuda.findChild<QLabel *>(QStringLiteral("Label01")), ajuda.Atalhos.first());
        QCOMPARE(ajuda.findChild<QLabel *>(QStringLiteral("Label8")), ajuda.Atalhos.last());
        QCOMPARE(ajuda.Label4->text(), QStringLiteral("Suporte Técnico:"));
        QCOMPARE(ajuda.LabelSuporte->text(), dmp_->Settings.emailSuporte);
        QCOMPARE(ajuda.LabelSuporte->cursor().shape(), Qt::PointingHandCursor);
        // The logo is empty exactly when there is no wallpaper file.
        QCOMPARE(ajuda.ImageLogo->pixmap().isNull(), !comFigura);
    }

    // Each click composes one message, subject and body percent-encoded.
    void supportClickComposesAMessageEachTime()
    {
        TFormTelaAjuda ajuda(*dmp_);
        // Opens through QDesktopServices, which hands the address to the handler installed in
        // init.
        ajuda.NetMail1->AbreEndereco = [this](const QUrl &url) { return QDesktopServices::openUrl(url); };
        ajuda.show();
        QTest::mouseClick(ajuda.LabelSuporte, Qt::LeftButton);
        QTest::mouseClick(ajuda.LabelSuporte, Qt::LeftButton);
        QCOMPARE(lancados_.size(), 2);
        // Both clicks compose the same message.
        QCOMPARE(lancados_[0], lancados_[1]);
        // Spaces are encoded as %20 in both the subject and the body.
        QCOMPARE(lancados_[0].toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:suporte@vexa.com.br?subject=De%20Cliente%20para%20Suporte"
                                "&Body=Digite%20aqui%20sua%20menssagem..."));
        QVERIFY(!ajuda.NetMail1->Execute());
    }

    // Characters that mean something in an address stay inside their value.
    void subjectAndBodyCannotChangeTheAddress()
    {
        const QString assunto = QStringLiteral("Preço 10% & frete=0 + ICMS?");
        const QString corpo = QStringLiteral("linha 1\r\nlinha 2 #fim&cc=outro@x.com");
        const QUrl url = TNetMail::EnderecoMailto(QStringLiteral("a@b.com"), assunto, corpo);
        const QUrlQuery query(url);
        QCOMPARE(url.path(), QStringLiteral("a@b.com"));
        // "&" and "=" inside the values create no extra item, such as a cc.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), assunto);
        QCOMPARE(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), corpo);
        // No raw "+" is left, so a plus in the subject can't be read back as a space.
        QVERIFY(!url.toString(QUrl::FullyEncoded).contains(u'+'));
    }

    void badAddressIsRefused_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("mensagem");
        // Empty and blank addresses get the same message; an address without "@" gets another.
        QTest::newRow("empty") << QString() << QStringLiteral("Informe o e-mail do destinatário!");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Informe o e-mail do destinatário!");
        QTest::newRow("no @") << QStringLiteral("suporte.vexa.com.br") << QStringLiteral("E-mail inválido!");
    }

    void badAddressIsRefused()
    {
        QFETCH(QString, mail);
        QFETCH(QString, mensagem);
        dmp_->Settings.emailSuporte = mail;
        ModalDriver driver;
        TFormTelaAjuda ajuda(*dmp_);
        // The click handler is called directly, so the screen need not be shown.
        ajuda.LabelSuporteClick();
        QCOMPARE(driver.messages(), QStringList{mensagem});
        // A refused address opens nothing.
        QVERIFY(lancados_.isEmpty());
        QVERIFY(!ajuda.NetMail1->Execute());
    }

    // A desktop without an e-mail program: the box names the address.
    void withoutMailProgramTheAddressIsShown()
    {
        ModalDriver driver;
        TFormTelaAjuda ajuda(*dmp_);
        // Returning false is how a desktop without an e-mail program is simulated.
        ajuda.NetMail1->AbreEndereco = [](const QUrl &) { return false; };
        ajuda.LabelSuporteClick();
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Nenhum programa de e-mail foi encontrado nesta estação.\n"
                                                               "Escreva para: ") +
                                                dmp_->Settings.emailSuporte});
    }

    void mostraAjudaShowsTheScreenModally()
    {
        ModalDriver driver;
        bool vista = false;
        // Runs on the modal window when it appears and closes it, so that MostraAjuda can return.
        driver.then([&](QWidget *w) {
            vista = qobject_cast<TFormTelaAjuda *>(w) != nullptr;
            w->close();
        });
        MostraAjuda(*dmp_, nullptr);
        QVERIFY(vista);
    }
};

VEXA_TEST_MAIN(TstTelaAjuda)
#include "tst_telaajuda.moc"
