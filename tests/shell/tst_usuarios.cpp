// Users and passwords: the rules, a new user, one's own password, the keys.
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include "foundation/SenhaUsuario.h"
#include "shell/SessaoUsuario.h"
#include "shell/UFormAlteraSenha.h"
#include "shell/UFormUsuarios.h"
#include "shell/Usuarios.h"
#include "tests/support/BancoTeste.h"

// Drives the users window, the password dialog and the login check against one shared test
// database; each case starts with VEXA, code 1, as the only user and as the one logged in.
class TstUsuarios : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;

    // The data module owned by the fixture; it exists only once initTestCase has built banco.
    TDMP &dmp() { return *banco->dmp; }

    // Fakes a finished login by filling the session directly, so the windows see an on-line user
    // with that code and nick without going through a login.
    void entraComo(int codigo, const QString &nick)
    {
        auto &s = dmp().Sessao;
        s.CodUsuario = codigo;
        s.NickUsuario = nick;
        s.LoginOK = true;
        s.StatusConexao = QStringLiteral("ON-LINE");
    }

    // Answers the password dialog: the current password (when asked), the
    // new one and its confirmation, then OK.
    static ModalDriver::Action respondeSenha(const QString &atual, const QString &nova, const QString &confirma)
    {
        // The lambda copies the three strings because it runs later, when the driver meets the
        // modal dialog.
        return [=](QWidget *w) {
            // A null current password means that field is left alone, as for a new user's
            // password; an empty but non-null string would still be typed.
            if (!atual.isNull())
                digita(w, QStringLiteral("EditAtual"), atual);
            digita(w, QStringLiteral("EditSenha"), nova);
            digita(w, QStringLiteral("EditConfirma"), confirma);
            // OK is clicked on a later pass of the event loop, after this action has returned, not
            // while the fields are still being filled.
            QTimer::singleShot(0, w, [w] { clica(w, QStringLiteral("ButOK")); });
        };
    }

    // Only the outcome is kept; ConfereLogin reads through the same data module, so it sees what
    // the window has just saved.
    TentativaLogin::Resultado login(const QString &nick, const QString &senha) { return ConfereLogin(dmp(), nick, senha).resultado; }

private slots:
    // A failure to build the installation fails this function with its cause instead of ending the
    // whole program with an exception.
    void initTestCase() { VEXA_PREPARA(banco, std::make_unique<BancoTeste>()); }

    void init()
    {
        // If the delete is refused the case stops here rather than running on rows left by an
        // earlier case.
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from usuarios Where NICK<>'VEXA'"));
        // Cases change the session, so VEXA is logged in again before each one.
        entraComo(1, QStringLiteral("VEXA"));
    }

    // Each row gives the password, its confirmation and the message ConfereNovaSenha must return;
    // an empty message means the pair is accepted.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<QString>("mensagem");
        // Length must be 8 to 64: "seven" and "sixty-five" give this message, "eight" and
        // "sixty-four" pass.
        const QString tamanho = QStringLiteral("A senha deve ter de 8 a 64 caracteres.");
        const QString caracteres = QStringLiteral("A senha deve conter somente letras, dígitos e símbolos, sem espaços.");
        QTest::newRow("empty") << ""
                               << ""
                               << "Digite uma Nova Senha!";
        QTest::newRow("differs") << "Abcd#123"
                                 << "Abcd#124"
                                 << "A Senha e a Confirmação de senha devem ser iguais!";
        // Password and confirmation are compared with case, so these two differ.
        QTest::newRow("differs in case only") << "abcd#123"
                                              << "ABCD#123"
                                              << "A Senha e a Confirmação de senha devem ser iguais!";
        QTest::newRow("seven") << "Abc#123"
                               << "Abc#123" << tamanho;
        QTest::newRow("eight") << "Abc#1234"
                               << "Abc#1234"
                               << "";
        // Four capitals, valid under the old rule, are now refused for length alone.
        QTest::newRow("old rule: capitals only, four") << "ABCD"
                                                       << "ABCD" << tamanho;
        QTest::newRow("eight capitals") << "ABCDEFGH"
                                        << "ABCDEFGH"
                                        << "";
        QTest::newRow("small letters, digits, symbols") << "p@ssw0rd-{x}"
                                                        << "p@ssw0rd-{x}"
                                                        << "";
        QTest::newRow("accented letters") << "Ação-Ímpar9"
                                          << "Ação-Ímpar9"
                                          << "";
        QTest::newRow("sixty-four") << QString(64, u'x') << QString(64, u'x') << "";
        QTest::newRow("sixty-five") << QString(65, u'x') << QString(65, u'x') << tamanho;
        // Counted as typed characters, not UTF-16 units.
        QTest::newRow("eight beyond the basic plane") << QString::fromUtf8("😀😀😀😀😀😀😀😀") << QString::fromUtf8("😀😀😀😀😀😀😀😀") << "";
        // Each row in this group is exactly 8 characters long, so the length rule passes and only
        // the character rule can give its message: inner or leading blank, tab and zero-width
        // space alike.
        QTest::newRow("inner blank") << "Abc 1234"
                                     << "Abc 1234" << caracteres;
        QTest::newRow("leading blank") << " Abc1234"
                                       << " Abc1234" << caracteres;
        QTest::newRow("tab") << "Abc\t1234"
                             << "Abc\t1234" << caracteres;
        QTest::newRow("invisible") << QStringLiteral("Abc\u200B1234") << QStringLiteral("Abc\u200B1234") << caracteres;
    }

    void passwordRules()
    {
        QFETCH(QString, senha);
        QFETCH(QString, confirma);
        QFETCH(QString, mensagem);
        // Only the returned message is compared; what ends up in campo is not checked.
        CampoSenha campo;
        QCOMPARE(ConfereNovaSenha(senha, confirma, &campo), mensagem);
    }

    // A new user is refused without a password, then stored with a hash once the dialog sets one,
    // logs in only with the exact text, and a second user with the same nick is refused.
    void newUserIsStoredAsHashAndLogsIn()
    {
        ModalDriver driver;
        TFormUsuarios janela(dmp());
        janela.show();
        clica(&janela, QStringLiteral("ButNovo"));
        // With only VEXA, code 1, left by init, the window offers code 2.
        QCOMPARE(texto(&janela, QStringLiteral("EditCodigo")), QStringLiteral("2"));
        digita(&janela, QStringLiteral("EditNick"), QStringLiteral("maria"));
        // Without a password first.
        clica(&janela, QStringLiteral("ButGravar"));
        // messages() keeps every box of this case in order, so index 0 is the first one shown.
        QCOMPARE(driver.messages().value(0), QStringLiteral("Preencha o campo Senha!"));
        // The answer is queued before the click that opens the dialog; the null string leaves the
        // current-password field untouched.
        driver.thenDialog(respondeSenha(QString(), QStringLiteral("maria.Flor7"), QStringLiteral("maria.Flor7")));
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        clica(&janela, QStringLiteral("ButGravar"));
        // The row got the code the window offered before saving.
        QCOMPARE(banco->valor(QStringLiteral("Select CODIGO from usuarios Where NICK='MARIA'")), QStringLiteral("2"));
        // The column holds a hash, not the typed text.
        QVERIFY(SenhaEhHash(banco->valor(QStringLiteral("Select SENHA from usuarios Where NICK='MARIA'"))));
        // A password chosen in the dialog leaves TROCASENHA at N.
        QCOMPARE(banco->valor(QStringLiteral("Select TROCASENHA from usuarios Where NICK='MARIA'")), QStringLiteral("N"));
        QCOMPARE(login(QStringLiteral("MARIA"), QStringLiteral("maria.Flor7")), TentativaLogin::Resultado::Ok);
        // The same letters in other case are wrong, as is one digit off on the next line.
        QCOMPARE(login(QStringLiteral("MARIA"), QStringLiteral("MARIA.FLOR7")), TentativaLogin::Resultado::SenhaIncorreta);
        QCOMPARE(login(QStringLiteral("MARIA"), QStringLiteral("maria.Flor8")), TentativaLogin::Resultado::SenhaIncorreta);
        // Saving puts the data panel back to disabled.
        QVERIFY(!habilitado(&janela, QStringLiteral("PanelDados")));

        // The same nick again.
        clica(&janela, QStringLiteral("ButNovo"));
        // "MARIA" after "maria" was saved is treated as the same nick and refused.
        digita(&janela, QStringLiteral("EditNick"), QStringLiteral("MARIA"));
        clica(&janela, QStringLiteral("ButGravar"));
        QCOMPARE(driver.messages().value(1), QStringLiteral("Este Nick já está cadastrado para outro usuário!"));
        clica(&janela, QStringLiteral("ButCancelar"));
        // Cancelling leaves VEXA and MARIA only: 2 rows.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from usuarios")), QStringLiteral("2"));
    }

    // Editing one's own row asks for the current password: a wrong one is refused and nothing is
    // kept; the installation's default one lets the new password be saved.
    void ownPasswordNeedsTheCurrentOne()
    {
        ModalDriver driver;
        TFormUsuarios janela(dmp());
        janela.show();
        // The first row is the logged-in VEXA (code 1; nicks sort it first here).
        QCOMPARE(celulaAtual(&janela, 0), QStringLiteral("1"));
        clica(&janela, QStringLiteral("ButEditar"));
        QVERIFY(habilitado(&janela, QStringLiteral("PanelDados")));
        driver.thenDialog(respondeSenha(QStringLiteral("ERRADA"), QStringLiteral("Nova#Senha1"), QStringLiteral("Nova#Senha1")));
        // The dialog comes back after the refusal; this second queued action closes it with
        // BuCancelar.
        driver.thenDialog([](QWidget *w) { QTimer::singleShot(0, w, [w] { clica(w, QStringLiteral("BuCancelar")); }); });
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        QCOMPARE(driver.messages().value(0), QStringLiteral("A Senha Atual não confere!"));
        // Neither the refusal nor the cancel leaves a new password waiting in the session.
        QVERIFY(dmp().Sessao.NovaSenhaCifrada.isEmpty());

        driver.thenDialog(respondeSenha(TestInstallation::senhaPadrao(), QStringLiteral("Nova#Senha1"), QStringLiteral("Nova#Senha1")));
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        // The new password reaches the table only when Gravar is clicked.
        clica(&janela, QStringLiteral("ButGravar"));
        QCOMPARE(login(QStringLiteral("VEXA"), QStringLiteral("Nova#Senha1")), TentativaLogin::Resultado::Ok);
        QCOMPARE(login(QStringLiteral("VEXA"), TestInstallation::senhaPadrao()), TentativaLogin::Resultado::SenhaIncorreta);
        // Puts VEXA's default password back, since init deletes only the other users and later
        // cases log in with it.
        GravaSenhaUsuario(dmp(), 1, HashSenha(TestInstallation::senhaPadrao()));
    }

    // A user of the old rule changing his own password types the current
    // one as he logs in with it (any case); the new one clears the mark.
    void oldRuleUserChangesHisOwn()
    {
        ModalDriver driver;
        // TROCASENHA is left out of the insert; the next line expects S there.
        banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (2, 'ANTONIO', '%1')")
                       .arg(HashSenha(QStringLiteral("ANTIGA"))));
        QCOMPARE(banco->valor(QStringLiteral("Select TROCASENHA from usuarios Where CODIGO=2")), QStringLiteral("S"));
        entraComo(2, QStringLiteral("ANTONIO"));
        TFormUsuarios janela(dmp());
        janela.show();
        // Column 1 holds the nick; ANTONIO sorts before VEXA, so the current row is his own.
        QCOMPARE(celulaAtual(&janela, 1), QStringLiteral("ANTONIO"));
        clica(&janela, QStringLiteral("ButEditar"));
        // The current password is typed in small letters while the hash was made from capitals,
        // and it is still accepted.
        driver.thenDialog(respondeSenha(QStringLiteral("antiga"), QStringLiteral("Antonio_2026"), QStringLiteral("Antonio_2026")));
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        clica(&janela, QStringLiteral("ButGravar"));
        // Not a single box: no refusal and no warning.
        QVERIFY(driver.messages().isEmpty());
        QCOMPARE(banco->valor(QStringLiteral("Select TROCASENHA from usuarios Where CODIGO=2")), QStringLiteral("N"));
        const TentativaLogin t = ConfereLogin(dmp(), QStringLiteral("ANTONIO"), QStringLiteral("Antonio_2026"));
        QCOMPARE(t.resultado, TentativaLogin::Resultado::Ok);
        // The login check agrees that the change-password mark is gone.
        QVERIFY(!t.trocaSenha);
    }

    // Only one's own row can be edited and nothing can be added while logged out: both times the
    // panel stays disabled.
    void othersRowsAndLoggedOutUsersChangeNothing()
    {
        // ANA sorts before VEXA, so her row, not the logged-in user's, is current when Editar is
        // clicked.
        banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (7, 'ANA', 'x')"));
        TFormUsuarios janela(dmp());
        janela.show();
        QCOMPARE(celulaAtual(&janela, 1), QStringLiteral("ANA"));
        clica(&janela, QStringLiteral("ButEditar"));
        QVERIFY(!habilitado(&janela, QStringLiteral("PanelDados")));

        // Clearing LoginOK in the session, without rebuilding the window, is enough to block
        // ButNovo.
        dmp().Sessao.LoginOK = false;
        clica(&janela, QStringLiteral("ButNovo"));
        QVERIFY(!habilitado(&janela, QStringLiteral("PanelDados")));
    }

    // The table itself refuses a repeated nick or code, and IncluiUsuario picks the next code.
    void nickAndCodeAreUniqueKeys()
    {
        banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (5, 'JOAO', 'x')"));
        // Straight to the connection: a refusal is what is expected here.
        QVERIFY_THROWS_EXCEPTION(platform::DbError, banco->fora->run("Insert into usuarios (CODIGO, NICK, SENHA) Values (6, 'JOAO', 'x')"));
        // Code 5 again under a new nick is refused too; with codes 1 and 5 taken, IncluiUsuario
        // below gives 6, not a free gap such as 2.
        QVERIFY_THROWS_EXCEPTION(platform::DbError,
                                 banco->fora->run("Insert into usuarios (CODIGO, NICK, SENHA) Values (5, 'PEDRO', 'x')"));
        // The next code after the highest; a nick taken gives none.
        QCOMPARE(IncluiUsuario(dmp(), QStringLiteral("PEDRO"), QStringLiteral("$y$x")), 6);
        // The second PEDRO finds the nick taken and gets 0, with no row added.
        QCOMPARE(IncluiUsuario(dmp(), QStringLiteral("PEDRO"), QStringLiteral("$y$x")), 0);
    }
};

// Builds the program's main for this class; the moc include follows because Q_OBJECT is declared
// in this file.
VEXA_TEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
