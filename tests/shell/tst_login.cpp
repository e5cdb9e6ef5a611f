// The login window on a real installation: the list it offers, the checks
// of nick and password, and the connection log it writes.
#include <QPushButton>   // before ModalDriver.h, which uses it

#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/Cifras.h"
#include "foundation/SenhaUsuario.h"
#include "foundation/UFuncoes1.h"
#include "shell/SessaoUsuario.h"
#include "shell/UFormAlteraSenha.h"
#include "shell/UFormLogin.h"
#include "shell/UFormManutencaoMySQLAnalizar.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kSenhaVexa = QStringLiteral("Segredo#1");
const QString kSenhaErrada = QStringLiteral("Senha Incorreta! Tente novamente.\n"
                                            "Para maiores informações entre em contato com o administrador da Rede!");

// An installation and its own connection from outside; each test gets a
// fresh data module with this workstation registered.
struct Banco {
    long long conta(const QByteArray &sql) { return conexao->run(sql).rows->rows.at(0).at(0)->toLongLong(); }

    std::unique_ptr<TDMP> novoModulo()
    {
        auto dmp = inst.dataModule();
        RegistraEstacao(*dmp, QStringLiteral("CAIXA01"), QStringLiteral("10.0.0.7"));
        return dmp;
    }

    void addUser(int codigo, const QString &nick, const QString &senha)
    {
        conexao->run("INSERT INTO usuarios (CODIGO, NICK, SENHA) VALUES (" + QByteArray::number(codigo) + ", '" + nick.toUtf8() + "', '" +
                     HashSenha(senha).toUtf8() + "')");
    }

    TestInstallation inst{-1, kSenhaVexa};
    std::unique_ptr<platform::Connection> conexao = inst.connection();
};

// Types as the user does: keys into the fields, then OK.
void entra(TFormLogin &login, const QString &nick, const QString &senha)
{
    login.ComboUsuario->setEditText(QString());
    QTest::keyClicks(login.ComboUsuario, nick);
    login.EditPassword->clear();
    QTest::keyClicks(login.EditPassword, senha);
    login.ButOK->click();
}

}   // namespace

class TstLogin : public QObject {
    Q_OBJECT

    // Shared by the tests that leave the installation whole; init() brings
    // it back to "VEXA" alone and an empty connection log.
    std::unique_ptr<Banco> b_;
    std::unique_ptr<TDMP> dmp_;

private slots:
    void initTestCase() { b_ = std::make_unique<Banco>(); }

    void init()
    {
        b_->conexao->run("DELETE FROM logon");
        b_->conexao->run("DELETE FROM usuarios WHERE NICK<>'VEXA'");
        dmp_ = b_->novoModulo();
    }

    void cleanupTestCase()
    {
        dmp_.reset();
        b_.reset();
    }

    void onlyVexaIsSelectedAndPasswordFocused()
    {
        TFormLogin login(*dmp_);
        QCOMPARE(login.windowTitle(), QStringLiteral(">>> Login no Sistema Vexa"));
        QCOMPARE(login.size(), QSize(297, 146));
        QVERIFY(login.windowFlags() & Qt::WindowStaysOnTopHint);
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));

        QCOMPARE(login.EditAssociados->text(), b_->inst.filial() + QStringLiteral("-ASSOCIADO ") + b_->inst.filial());
        QVERIFY(!login.EditAssociados->isEnabled());
        QCOMPARE(login.ComboUsuario->count(), 1);
        QCOMPARE(login.ComboUsuario->currentText(), QStringLiteral("VEXA"));
        QCOMPARE(login.focusWidget(), login.EditPassword);
        QCOMPARE(login.EditPassword->echoMode(), QLineEdit::Password);

        // The focused field takes the focus colour and gives it back on leaving.
        const QColor foco = CorDelphi(dmp_->Sessao.CorFoco);
        QCOMPARE(login.EditPassword->palette().color(QPalette::Base), foco);
        login.ComboUsuario->setFocus();
        QCOMPARE(login.ComboUsuario->palette().color(QPalette::Base), foco);
        QVERIFY(login.EditPassword->palette().color(QPalette::Base) != foco);
    }

    void oneOtherUserIsSelected_severalAreNot()
    {
        b_->addUser(2, QStringLiteral("ZECA"), QStringLiteral("Z1"));
        {
            TFormLogin login(*dmp_);
            login.show();
            QCOMPARE(login.ComboUsuario->currentText(), QStringLiteral("ZECA"));
            QCOMPARE(login.focusWidget(), login.EditPassword);
        }
        b_->addUser(3, QStringLiteral("ANA"), QStringLiteral("A1"));
        TFormLogin login(*dmp_);
        login.show();
        QStringList itens;
        for (int i = 0; i < login.ComboUsuario->count(); ++i)
            itens << login.ComboUsuario->itemText(i);
        QCOMPARE(itens, (QStringList{"VEXA", "ANA", "ZECA"}));
        QCOMPARE(login.ComboUsuario->currentIndex(), -1);
        QCOMPARE(login.ComboUsuario->currentText(), QString());
        QCOMPARE(login.focusWidget(), login.ComboUsuario);
    }

    // The way the main window uses it: exec, a password of small and
    // capital letters and a symbol typed, Enter in the password field; the
    // field keeps it as typed, the table check runs and the form closes.
    void typedPasswordLogsInWithEnter()
    {
        ModalDriver driver;
        TFormLogin login(*dmp_);
        QString digitada;
        driver.then([&](QWidget *) {
            QTimer::singleShot(0, &login, [&] {
                QTest::keyClicks(login.EditPassword, kSenhaVexa);
                digitada = login.EditPassword->text();
                QTest::keyClick(login.EditPassword, Qt::Key_Return);
                if (login.isVisible())   // a failed login must fail the test, not hang it
                    login.reject();
            });
        });
        const int resultado = login.exec();
        QCOMPARE(digitada, kSenhaVexa);
        QVERIFY(driver.messages().isEmpty());
        QCOMPARE(resultado, int(QDialog::Accepted));
        QVERIFY(!login.FinalizaPrograma());
        const SessionState &s = dmp_->Sessao;
        QVERIFY(s.LoginOK);
        QCOMPARE(s.StatusConexao, QStringLiteral("ON-LINE"));
        QCOMPARE(s.NickUsuario, QStringLiteral("VEXA"));
        QCOMPARE(s.CodUsuario, 1);
        QCOMPARE(s.CodLogon, 1);
        QCOMPARE(b_->conta("SELECT COUNT(*) FROM logon WHERE CODLOGON=1 AND CODUSUARIO=1 AND CODESTACAO=1 "
                           "AND CONECTADO='S' AND DTENT IS NOT NULL"),
                 1);
    }

    void wrongPasswordTwiceThenRight()
    {
        ModalDriver driver;
        TFormLogin login(*dmp_);
        login.show();
        entra(login, QStringLiteral("vexa"), QStringLiteral("X"));
        QCOMPARE(login.EditPassword->text(), QString());
        QCOMPARE(login.focusWidget(), login.EditPassword);
        entra(login, QStringLiteral("VEXA"), QStringLiteral("Y"));
        QCOMPARE(driver.messages(), (QStringList{kSenhaErrada, kSenhaErrada}));
        QCOMPARE(dmp_->Sessao.TentativasSenha, 2);
        QCOMPARE(b_->conta("SELECT COUNT(*) FROM logon"), 0);
        QVERIFY(login.isVisible());

        entra(login, QStringLiteral("VEXA"), kSenhaVexa);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(dmp_->Sessao.LoginOK);
        QCOMPARE(b_->conta("SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 1);
        QCOMPARE(driver.messages().size(), 2);
    }

    // A password of the current rules is compared as typed: the same
    // letters in other case are wrong.
    void newPasswordLogsInOnlyAsTyped()
    {
        ModalDriver driver;
        TFormLogin login(*dmp_);
        login.show();
        entra(login, QStringLiteral("VEXA"), kSenhaVexa.toUpper());
        entra(login, QStringLiteral("VEXA"), kSenhaVexa.toLower());
        QCOMPARE(driver.messages(), (QStringList{kSenhaErrada, kSenhaErrada}));
        QVERIFY(!dmp_->Sessao.LoginOK);
        entra(login, QStringLiteral("VEXA"), kSenhaVexa);
        QVERIFY(dmp_->Sessao.LoginOK);
        QCOMPARE(driver.messages().size(), 2);   // and not asked for a new one
    }

    // A user of the old capitals rule (the legacy cipher here) logs in with
    // the password typed in small letters, as before, and is asked for a new
    // one at each login until he chooses it; then only the new one works.
    void legacyUserIsAskedForANewPasswordUntilHeChoosesIt()
    {
        b_->conexao->run("INSERT INTO usuarios (CODIGO, NICK, SENHA) VALUES (2, 'VELHO', CONVERT(UNHEX('" +
                         CifraSenha("ANTIGA", dmp_->Settings.chaves).toHex() + "') USING latin1))");
        const QString aviso = QStringLiteral("A sua senha foi criada pela regra antiga (somente letras maiúsculas) e precisa ser trocada.\n"
                                             "Escolha uma nova senha de 8 a 64 caracteres, com letras, dígitos e símbolos.");
        const QString nova = QStringLiteral("nova-Senha!7");
        // The table check comes first, then the change dialog.
        auto analise = [](QWidget *w) { QVERIFY(qobject_cast<TFormManutencaoMySQLAnalizar *>(w)); };
        auto responde = [](const QString &senha, const QString &confirma) {
            return [=](QWidget *w) {
                auto *d = qobject_cast<TFormAlteraSenha *>(w);
                QVERIFY(d);
                QVERIFY(!d->EditAtual->isVisible());
                d->EditSenha->setText(senha);
                d->EditConfirma->setText(confirma);
                QTimer::singleShot(0, d, [d] { d->ButOK->click(); });
            };
        };
        auto cancela = [](QWidget *w) { QTimer::singleShot(0, w, [w] { qobject_cast<QDialog *>(w)->reject(); }); };

        {   // Cancelled: still logged in, asked again next time.
            ModalDriver driver;
            driver.thenDialog(analise);
            driver.thenDialog(cancela);
            TFormLogin login(*dmp_);
            login.show();
            entra(login, QStringLiteral("velho"), QStringLiteral("antiga"));
            QCOMPARE(driver.messages(), QStringList{aviso});
            QVERIFY(!driver.pending());
            QVERIFY(dmp_->Sessao.LoginOK);
            QCOMPARE(dmp_->Sessao.NickUsuario, QStringLiteral("VELHO"));
        }
        {   // A new password too short first, then a good one.
            ModalDriver driver;
            driver.thenDialog(analise);
            driver.thenDialog(responde(QStringLiteral("Curta1!"), QStringLiteral("Curta1!")));
            driver.thenDialog(responde(nova, nova));
            TFormLogin login(*dmp_);
            login.show();
            entra(login, QStringLiteral("VELHO"), QStringLiteral("ANTIGA"));
            QCOMPARE(driver.messages(), (QStringList{aviso, QStringLiteral("A senha deve ter de 8 a 64 caracteres.")}));
            QVERIFY(!driver.pending());
            QCOMPARE(login.result(), int(QDialog::Accepted));
            QVERIFY(dmp_->Sessao.LoginOK);
            QCOMPARE(b_->conta("SELECT COUNT(*) FROM usuarios WHERE NICK='VELHO' AND TROCASENHA='N'"), 1);
        }
        {   // The old password no longer works; the new one, as typed, does and asks nothing.
            ModalDriver driver;
            TFormLogin login(*dmp_);
            login.show();
            entra(login, QStringLiteral("VELHO"), QStringLiteral("ANTIGA"));
            entra(login, QStringLiteral("VELHO"), nova.toUpper());
            QCOMPARE(driver.messages(), (QStringList{kSenhaErrada, kSenhaErrada}));
            entra(login, QStringLiteral("VELHO"), nova);
            QVERIFY(dmp_->Sessao.LoginOK);
            QCOMPARE(driver.messages().size(), 2);
        }
    }

    void thirdWrongPasswordEndsTheProgram()
    {
        ModalDriver driver;
        TFormLogin login(*dmp_);
        login.show();
        for (int i = 0; i < 3; ++i)
            entra(login, QStringLiteral("VEXA"), QStringLiteral("ERRADA"));
        QCOMPARE(driver.messages(), (QStringList{kSenhaErrada, kSenhaErrada, QStringLiteral("Senha Incorreta! Finalizando o Sistema!")}));
        QVERIFY(login.FinalizaPrograma());
        QTRY_VERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!dmp_->Sessao.LoginOK);
        QCOMPARE(b_->conta("SELECT COUNT(*) FROM logon"), 0);
    }

    void unknownNickEmptiesBothFields()
    {
        ModalDriver driver;
        TFormLogin login(*dmp_);
        login.show();
        entra(login, QStringLiteral("ninguem"), kSenhaVexa);
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Nome de Usuário Inexistente!")});
        QCOMPARE(login.ComboUsuario->currentText(), QString());
        QCOMPARE(login.EditPassword->text(), QString());
        QCOMPARE(login.focusWidget(), login.ComboUsuario);
        QCOMPARE(dmp_->Sessao.TentativasSenha, 0);
        QVERIFY(login.isVisible() && !login.FinalizaPrograma());
    }

    // Switching user: the previous session's row is closed as the form
    // shows, before the new one is written; the same user again is not
    // "already online".
    void loginAgainClosesThePreviousRowFirst()
    {
        ModalDriver driver;
        {
            TFormLogin login(*dmp_);
            login.show();
            entra(login, QStringLiteral("VEXA"), kSenhaVexa);
        }
        QCOMPARE(dmp_->Sessao.CodLogon, 1);

        TFormLogin login(*dmp_);
        login.show();
        QCOMPARE(b_->conta("SELECT COUNT(*) FROM logon WHERE CODLOGON=1 AND CONECTADO='N' AND DTSAI IS NOT NULL"), 1);
        QVERIFY(!dmp_->Sessao.LoginOK);
        QCOMPARE(dmp_->Sessao.CodLogon, 0);
        entra(login, QStringLiteral("VEXA"), kSenhaVexa);
        QCOMPARE(dmp_->Sessao.CodLogon, 2);
        QCOMPARE(b_->conta("SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 1);
        QVERIFY(driver.messages().isEmpty());

        // Connected from elsewhere: warned, and the login goes on.
        b_->conexao->run("UPDATE logon SET CONECTADO='S' WHERE CODLOGON=1");
        dmp_->Sessao.StatusConexao = QStringLiteral("OFF-LINE");
        TFormLogin outra(*dmp_);
        outra.show();
        entra(outra, QStringLiteral("VEXA"), kSenhaVexa);
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Este usuário já está online!")});
        QCOMPARE(dmp_->Sessao.CodLogon, 3);
    }

    void unknownAssociateEndsTheProgramAndClosesTheSession()
    {
        Banco b;   // its own: this test spoils the installation
        auto dmp = b.novoModulo();
        AbreSessao(*dmp, ConfereLogin(*dmp, QStringLiteral("VEXA"), kSenhaVexa));
        b.conexao->run("DELETE FROM cadass");
        ModalDriver driver;
        TFormLogin login(*dmp);
        login.show();
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Código de Associado não Confere!")});
        QVERIFY(login.FinalizaPrograma());
        QTRY_VERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!dmp->Sessao.LoginOK);
        QCOMPARE(b.conta("SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 0);
    }

    void databaseErrorIsShownAndTheFormStays()
    {
        Banco b;   // its own: this test spoils the installation
        auto dmp = b.novoModulo();
        ModalDriver driver;
        TFormLogin login(*dmp);
        login.show();
        b.conexao->run("DROP TABLE logon");
        entra(login, QStringLiteral("VEXA"), kSenhaVexa);
        QCOMPARE(driver.messages().size(), 1);
        QVERIFY(driver.messages().at(0).contains(QStringLiteral("logon")));
        QVERIFY(login.isVisible());
        QVERIFY(!dmp->Sessao.LoginOK && !login.FinalizaPrograma());
    }
};

VEXA_TEST_MAIN(TstLogin)
#include "tst_login.moc"
