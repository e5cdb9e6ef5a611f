// The main window on a real installation: start, login, keys, exit dialog.
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include <QPushButton>   // before ModalDriver.h, which uses it

#include "foundation/ExecutaProtegido.h"
#include "shell/QuorvaneApplication.h"
#include "shell/UFormConfSaida.h"
#include "shell/UFormLogin.h"
#include "shell/UFormQuorvane.h"
#include "shell/VersaoPrograma.h"
#include "tests/support/ModalDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

class TstQuorvane : public QObject {
    Q_OBJECT

    static constexpr int kEspera = 60000;   // a login runs the table check

    // Gives the first cell of the first row as a number; the query must return a row with a
    // non-NULL value there.
    static long long count(platform::Connection &c, const QByteArray &sql) { return c.run(sql).rows->rows.at(0).at(0)->toLongLong(); }

    // The next modal window is the login: type the password and press OK.
    static void entra(ModalDriver &d)
    {
        // then queues this handler for the next modal window, so entra must be called before
        // whatever opens the login.
        d.then([](QWidget *w) {
            QVERIFY(qobject_cast<TFormLogin *>(w));
            w->findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(TestInstallation::senhaPadrao());
            w->findChild<QPushButton *>(QStringLiteral("ButOK"))->click();
        });
    }

    static void clica(ModalDriver &d, const QString &nome)
    {
        d.then([nome](QWidget *w) {
            QVERIFY(w->findChild<QPushButton *>(nome));
            w->findChild<QPushButton *>(nome)->click();
        });
    }

    // True once every queued handler has run and no modal window is open; the waits use it to know
    // that a login or dialog sequence has finished.
    static bool ocioso(const ModalDriver &d) { return !d.pending() && !QApplication::activeModalWidget(); }

    static std::unique_ptr<TDMP> modulo(const TestInstallation &inst)
    {
        auto dmp = std::make_unique<TDMP>(LeitorConfiguracao::Principal, inst.dir());
        QString erro;
        // Without a data module no check can run, so the failure stops the whole test program with
        // the error text.
        if (!dmp->DataModuleCreate(&erro))
            qFatal("%s", qPrintable(erro));
        return dmp;
    }

    static bool dadosVisiveis(const TFormQuorvane &f)
    {
        // The four data buttons appear together only after a login; all four are required so that
        // a partial layout does not pass.
        return f.ButPedidos->isVisible() && f.ButAssociados->isVisible() && f.ButProdutos->isVisible() && f.ButFornecedores->isVisible();
    }

private slots:
    void versionFromModificationTime()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("Quorvane"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(QDateTime(QDate(2017, 9, 7), QTime(15, 53, 40)), QFileDevice::FileModificationTime));
        f.close();
        // The version is the day, month and two-digit year, a dot, then the hour and minute;
        // seconds are dropped, and a missing file gives an empty string.
        QCOMPARE(VersaoArquivo(arquivo), QStringLiteral("070917.1553"));
        QCOMPARE(VersaoArquivo(dir.filePath(QStringLiteral("nada"))), QString());
        // Outside an installation the running program gives the version.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}\\.\\d{4}$")).match(VersaoPrograma()).hasMatch());
    }

    void errorHandlerText()
    {
        // The result is the message, a blank line made of two carriage returns, a fixed contact
        // line, then the contact text, all joined by \r; the message boxes checked later use \n
        // instead.
        QCOMPARE(TextoErroAplicacao(QStringLiteral("Tabela travada"), QStringLiteral("Fone 0800")),
                 QStringLiteral("Tabela travada\r\rEntre em contato com a Vexa Solution!\rFone 0800"));
    }

    // Central: the first login is cancelled, so the window rests logged out;
    // then Enter logs in and the data buttons appear.
    void centralStartLoginAndKeys()
    {
        TestInstallation inst(0);
        auto c = inst.connection();
        // pedtmp1 is a leftover temporary table that should be dropped when no one is logged in;
        // pedtmp is a control that must survive.
        c->run("CREATE TABLE pedtmp (x INT)");
        c->run("CREATE TABLE pedtmp1 (x INT)");
        auto dmp = modulo(inst);

        TFormQuorvane form(*dmp);
        int pedidos = 0, utilitarios = 0, fornecedores = 0;
        form.AbrePedidos = [&] { ++pedidos; };
        form.AbreUtilitarios = [&] { ++utilitarios; };
        form.AbreFornecedores = [&] { ++fornecedores; };
        QSignalSpy fim(&form, &TFormQuorvane::programaEncerrado);
        ModalDriver d;
        // The first modal window, the login opened at start, is cancelled, leaving the main window
        // up but logged out.
        clica(d, QStringLiteral("ButCancelar"));
        form.show();
        // The start is done once the queued click has run, no modal window is open and the clock
        // timer has started.
        QTRY_VERIFY_WITH_TIMEOUT(ocioso(d) && form.TimerDataHora->isActive(), kEspera);

        QCOMPARE(form.windowTitle(), QStringLiteral("Quorvane"));
        QCOMPARE(form.LabelFilial->text(), QStringLiteral("Central: 0000"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}\\.\\d{4}$")).match(form.LabelVersion->text()).hasMatch());
        QVERIFY(form.LabelData->text().startsWith(QLatin1String("Data: ")));
        QVERIFY(form.LabelHora->text().startsWith(QLatin1String("Hora: ")));
        QCOMPARE(dmp->Sessao.CodEstacao, 1);
        QCOMPARE(dmp->Sessao.StatusConexao, QStringLiteral("OFF-LINE"));
        QVERIFY(!dadosVisiveis(form) && form.ButPedidos->isHidden());
        // Nobody was connected: leftovers dropped; "pedtmp" alone is not one.
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                           "AND table_name IN ('pedtmp', 'pedtmp1')"),
                 1);

        // While logged out, Alt+P and Alt+F do nothing, but Alt+T still opens the utilities.
        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(pedidos + fornecedores, 0);
        QTest::keyClick(&form, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(utilitarios, 1);

        // Each click on the label toggles it between the database host and 30 blanks.
        QTest::mouseClick(form.LabelIP, Qt::LeftButton);
        QCOMPARE(form.LabelIP->text(), dmp->Sessao.HostMySQL);
        QTest::mouseClick(form.LabelIP, Qt::LeftButton);
        QCOMPARE(form.LabelIP->text(), QString(30, QLatin1Char(' ')));

        // The login handler is queued before Return opens the login again. This time it succeeds,
        // the data buttons appear and one logon row is marked connected.
        entra(d);
        QTest::keyClick(&form, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(ocioso(d), kEspera);
        QVERIFY(dadosVisiveis(form));
        QCOMPARE(dmp->Sessao.StatusConexao, QStringLiteral("ON-LINE"));
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 1);

        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);   // Alt alone only
        QCOMPARE(pedidos, 0);
        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
        QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(pedidos, 1);
        QCOMPARE(fornecedores, 1);
        form.ButAssociados->click();   // not plugged in: nothing happens
        QCOMPARE(fim.count(), 0);
        QVERIFY(form.isVisible());
    }

    void exitDialogOptions()
    {
        TestInstallation inst(0);
        auto c = inst.connection();
        auto dmp = modulo(inst);
        TFormQuorvane form(*dmp);
        QSignalSpy fim(&form, &TFormQuorvane::programaEncerrado);
        ModalDriver d;
        entra(d);
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(ocioso(d) && dadosVisiveis(form), kEspera);

        // Back: the window stays, the session too.
        clica(d, QStringLiteral("ButFechar"));
        // close() is refused when the queued handler presses ButFechar, leaving OpcaoSaida at
        // Voltar; ParametroForm holds 0000, the value that makes the dialog offer the switch
        // option.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(dmp->Sessao.OpcaoSaida, QStringLiteral("Voltar"));
        QCOMPARE(dmp->Sessao.ParametroForm, QStringLiteral("0000"));

        // Switch user (Ctrl+F2), confirmed: the old session closes, a new login follows.
        d.then([](QWidget *w) {
            QVERIFY(qobject_cast<TFormConfSaida *>(w));
            QTest::keyClick(w, Qt::Key_F2, Qt::ControlModifier);
        });
        d.answer(QMessageBox::Yes);
        entra(d);
        QVERIFY(!form.close());
        QTRY_VERIFY_WITH_TIMEOUT(ocioso(d), kEspera);
        QVERIFY(d.messages().contains(QStringLiteral("Deseja trocar de usuário?")));
        QVERIFY(form.isVisible() && dadosVisiveis(form));
        // The switch closes logon 1 and opens logon 2, so exactly one row stays connected.
        QCOMPARE(dmp->Sessao.CodLogon, 2);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 1);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CODLOGON=1 AND CONECTADO='N'"), 1);

        // Finish, by its label: the session is closed and the program ends.
        d.then([](QWidget *w) { QTest::mouseClick(w->findChild<QLabel *>(QStringLiteral("LabelOpcao1")), Qt::LeftButton); });
        // Clicking the label acts as the finish option. close() is accepted, programaEncerrado
        // fires once with code 0, and no logon row stays connected.
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QCOMPARE(fim.count(), 1);
        QCOMPARE(fim.at(0).at(0).toInt(), 0);
        QCOMPARE(dmp->Sessao.StatusConexao, QStringLiteral("OFF-LINE"));
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 0);
    }

    void exitDialogLayout_data()
    {
        QTest::addColumn<QString>("filial");
        QTest::addColumn<bool>("troca");
        QTest::newRow("central") << "0000" << true;
        QTest::newRow("associado") << "0012" << false;
    }

    void exitDialogLayout()
    {
        QFETCH(QString, filial);
        QFETCH(bool, troca);
        // A bare TDMP is enough, because the layout depends only on ParametroForm: 0000 shows the
        // switch-user option and the other code hides it.
        TDMP dmp;
        dmp.Sessao.ParametroForm = filial;
        dmp.Sessao.OpcaoSaida = QStringLiteral("Voltar");
        TFormConfSaida dlg(dmp);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Encerramento..."));
        QCOMPARE(dlg.ButTrocarUsuario->isVisible(), troca);
        QCOMPARE(dlg.LabelOpcao2->isVisible(), troca);
        QCOMPARE(dlg.LabelOpcao2_2->isVisible(), troca);
        if (!troca) {
            // Without the switch option, the finish button and its labels move to fixed positions;
            // with it, finish sits wholly to the left of switch.
            QCOMPARE(dlg.ButFinalizar->x(), 152);
            QCOMPARE(dlg.LabelOpcao1->x(), 96);
            QCOMPARE(dlg.LabelOpcao1_2->x(), 128);
        } else {
            QVERIFY(dlg.ButFinalizar->geometry().right() < dlg.ButTrocarUsuario->x());
        }

        // Hovering an option turns its labels yellow and the other's white.
        QEvent enter(QEvent::Enter);
        // Enter is sent directly, so no real mouse or screen position is needed. Entering the
        // label or the button of an option recolours the labels of both options.
        QCoreApplication::sendEvent(dlg.LabelOpcao1_2, &enter);
        QCOMPARE(dlg.LabelOpcao1->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        QCOMPARE(dlg.LabelOpcao2->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCoreApplication::sendEvent(dlg.ButTrocarUsuario, &enter);
        QCOMPARE(dlg.LabelOpcao1->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(dlg.LabelOpcao2_2->palette().color(QPalette::WindowText), QColor(Qt::yellow));

        // Ctrl+F2 means switch user. At the central it closes the dialog with Trocar. At an
        // associate it does nothing and the dialog stays with Voltar, and there Ctrl+F1 finishes
        // instead.
        QTest::keyClick(&dlg, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(dlg.isVisible(), !troca);
        QCOMPARE(dmp.Sessao.OpcaoSaida, troca ? QStringLiteral("Trocar") : QStringLiteral("Voltar"));
        if (!troca) {
            QTest::keyClick(&dlg, Qt::Key_F1, Qt::ControlModifier);
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dmp.Sessao.OpcaoSaida, QStringLiteral("Finalizar"));
        }
    }

    // Leaving a store with quantities typed in an open, unsent offer asks
    // first and names the offer; sent offers and untouched ones are not named.
    void exitAsksForUnsentQuantities()
    {
        TestInstallation inst;
        auto c = inst.connection();
        // Orders 12 and 17 are named: 12 has a quantity typed (its second row, with none, does not
        // matter) and 17 has only a TROCA value. Order 15 has nothing typed, 20 has CODASS equal
        // to this store's code and 21 has SITUACAO 1. Those three are left out, even though 20 and
        // 21 carry quantities.
        c->run("INSERT INTO pedconf (NROPED, CODPRO, QUANTIDADE, TROCA, SITUACAO, CODASS) VALUES "
               "(12, 1, 3, 0, 0, 0), (12, 2, 0, 0, 0, 0), (15, 1, 0, 0, 0, 0), (17, 1, 0, 2, 0, 0), "
               "(20, 1, 5, 0, 0, " +
               inst.filial().toUtf8() + "), (21, 1, 4, 0, 1, 0)");
        auto dmp = modulo(inst);
        dmp->Sessao.OpcaoSaida = QStringLiteral("Voltar");
        dmp->Conecta();
        TFormConfSaida dlg(*dmp);
        dlg.show();
        ModalDriver d;
        // The first question is answered No, so the dialog stays and OpcaoSaida stays Voltar; on
        // the second click, Yes lets it finish.
        d.answer(QMessageBox::No);
        dlg.ButFinalizar->click();
        QCOMPARE(d.messages().size(), 1);
        QCOMPARE(d.messages().at(0), QStringLiteral("Há pedidos com quantidades não enviados à Central: 12, 17.\n"
                                                    "Deseja finalizar o programa mesmo assim?"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dmp->Sessao.OpcaoSaida, QStringLiteral("Voltar"));
        d.answer(QMessageBox::Yes);
        dlg.ButFinalizar->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dmp->Sessao.OpcaoSaida, QStringLiteral("Finalizar"));
    }

    // At an associate the session lives in the confirmation window; the
    // program ends when it closes, or at once while there is none.
    void associateStartEndsWithItsSession_data()
    {
        QTest::addColumn<bool>("janela");
        QTest::newRow("sem janela") << false;
        QTest::newRow("com janela") << true;
    }

    void associateStartEndsWithItsSession()
    {
        QFETCH(bool, janela);
        TestInstallation inst;
        auto c = inst.connection();
        c->run("CREATE TABLE pedtmp1 (x INT)");
        // Another workstation is logged in: temporary tables stay.
        c->run("INSERT INTO logon (CODLOGON, CODUSUARIO, CODESTACAO, CONECTADO) VALUES (1, 99, 99, 'S')");
        auto dmp = modulo(inst);

        TFormQuorvane form(*dmp);
        int vezes = 0;
        QString statusNaJanela;
        if (janela)
            form.AbrePedidosConf = [&] {
                ++vezes;
                statusNaJanela = dmp->Sessao.StatusConexao;
            };
        QSignalSpy fim(&form, &TFormQuorvane::programaEncerrado);
        ModalDriver d;
        entra(d);
        form.show();
        // Only the end signal is awaited, since at an associate the main window does not stay up.
        QTRY_COMPARE_WITH_TIMEOUT(fim.count(), 1, kEspera);

        QCOMPARE(fim.at(0).at(0).toInt(), 0);
        QCOMPARE(form.LabelFilial->text(), QStringLiteral("Assoc.: ") + inst.filial());
        QVERIFY(!form.isVisible());
        QVERIFY(form.ButPedidos->isHidden());
        QCOMPARE(vezes, janela ? 1 : 0);
        if (janela)
            QCOMPARE(statusNaJanela, QStringLiteral("ON-LINE"));
        // This test's session is closed with a leaving time, the other workstation's session is
        // untouched, and pedtmp1 survives.
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CODLOGON=2 AND CONECTADO='N' AND DTSAI IS NOT NULL"), 1);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CODLOGON=1 AND CONECTADO='S'"), 1);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                           "AND table_name='pedtmp1'"),
                 1);
    }

    // With the database gone the session cannot be closed; the user is told
    // and the program still ends.
    void finishWithoutDatabaseStillEnds()
    {
        TDMP dmp;
        dmp.Sessao.Filial = QStringLiteral("0000");
        dmp.Settings.contatoSuporte = QStringLiteral("Fone 0800");
        TFormQuorvane form(dmp);
        // StatusConexao is set after the form is built and no connection was made, so the close
        // has a session to end but no database to end it in.
        dmp.Sessao.StatusConexao = QStringLiteral("ON-LINE");
        QSignalSpy fim(&form, &TFormQuorvane::programaEncerrado);
        ModalDriver d;
        clica(d, QStringLiteral("ButFinalizar"));
        // The window is never shown, yet close() is accepted and still reports code 0; the one
        // message carries the contact text joined with \n.
        QVERIFY(form.close());
        QCOMPARE(fim.count(), 1);
        QCOMPARE(fim.at(0).at(0).toInt(), 0);
        QCOMPARE(d.messages().size(), 1);
        QVERIFY(d.messages().at(0).endsWith(QStringLiteral("\n\nEntre em contato com a Vexa Solution!\nFone 0800")));
    }

    void failedConnectionEndsTheProgram()
    {
        TDMP dmp;
        dmp.Sessao.Filial = QStringLiteral("0000");
        // A host setting that cannot be reached makes the start fail. The program then ends with
        // code 1 rather than 0 and shows one message with the contact text.
        dmp.Sessao.HostMySQL = QStringLiteral("127.0.0.1:1");
        dmp.Settings.contatoSuporte = QStringLiteral("Fone 0800");
        TFormQuorvane form(dmp);
        QSignalSpy fim(&form, &TFormQuorvane::programaEncerrado);
        ModalDriver d;
        form.show();
        QTRY_COMPARE_WITH_TIMEOUT(fim.count(), 1, kEspera);
        QCOMPARE(fim.at(0).at(0).toInt(), 1);
        QVERIFY(!form.isVisible());
        QCOMPARE(d.messages().size(), 1);
        QVERIFY(d.messages().at(0).endsWith(QStringLiteral("\n\nEntre em contato com a Vexa Solution!\nFone 0800")));
    }
};

VEXA_TEST_MAIN(TstQuorvane)
#include "tst_quorvane.moc"
