// Users and passwords: the rules, a new user, one's own password, the keys.
#include "JanelaTeste.h"
#include "TestMain.h"

#include "BancoTeste.h"
#include "SenhaUsuario.h"
#include "SessaoUsuario.h"
#include "UFormAlteraSenha.h"
#include "UFormUsuarios.h"
#include "Usuarios.h"

class TstUsuarios : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;

    TDMP &dmp() { return *banco->dmp; }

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
        return [=](QWidget *w) {
            if (!atual.isNull())
                digita(w, QStringLiteral("EditAtual"), atual);
            digita(w, QStringLiteral("EditSenha"), nova);
            digita(w, QStringLiteral("EditConfirma"), confirma);
            QTimer::singleShot(0, w, [w] { clica(w, QStringLiteral("ButOK")); });
        };
    }

    TentativaLogin::Resultado login(const QString &nick, const QString &senha) { return ConfereLogin(dmp(), nick, senha).resultado; }

private slots:
    void initTestCase() { banco = std::make_unique<BancoTeste>(); }

    void init()
    {
        banco->run(QStringLiteral("Delete from usuarios Where NICK<>'VEXA'"));
        entraComo(1, QStringLiteral("VEXA"));
    }

    void passwordRules_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("empty") << ""
                               << ""
                               << "Digite uma Nova Senha!";
        QTest::newRow("differs") << "ABCD"
                                 << "ABCE"
                                 << "A Senha e a Confirmação de senha devem ser iguais!";
        QTest::newRow("three") << "ABC"
                               << "ABC"
                               << "A Senha deve ter no mínimo 04 dígitos!";
        QTest::newRow("four") << "ABCD"
                              << "ABCD"
                              << "";
        QTest::newRow("ten") << "ABCDEFGHIJ"
                             << "ABCDEFGHIJ"
                             << "";
        QTest::newRow("eleven") << "ABCDEFGHIJK"
                                << "ABCDEFGHIJK"
                                << "A Senha deve ter no máximo 10 dígitos!";
        QTest::newRow("digit") << "ABC1"
                               << "ABC1"
                               << "A Senha deve conter somente letras!";
        QTest::newRow("accent") << "ABCÇ"
                                << "ABCÇ"
                                << "A Senha deve conter somente letras!";
    }

    void passwordRules()
    {
        QFETCH(QString, senha);
        QFETCH(QString, confirma);
        QFETCH(QString, mensagem);
        CampoSenha campo;
        QCOMPARE(ConfereNovaSenha(senha, confirma, &campo), mensagem);
    }

    void newUserIsStoredAsHashAndLogsIn()
    {
        ModalDriver driver;
        TFormUsuarios janela(dmp());
        janela.show();
        clica(&janela, QStringLiteral("ButNovo"));
        QCOMPARE(texto(&janela, QStringLiteral("EditCodigo")), QStringLiteral("2"));
        digita(&janela, QStringLiteral("EditNick"), QStringLiteral("maria"));
        // Without a password first.
        clica(&janela, QStringLiteral("ButGravar"));
        QCOMPARE(driver.messages().value(0), QStringLiteral("Preencha o campo Senha!"));
        driver.thenDialog(respondeSenha(QString(), QStringLiteral("abcd"), QStringLiteral("abcd")));
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        clica(&janela, QStringLiteral("ButGravar"));
        QCOMPARE(banco->valor(QStringLiteral("Select CODIGO from usuarios Where NICK='MARIA'")), QStringLiteral("2"));
        QVERIFY(banco->valor(QStringLiteral("Select SENHA from usuarios Where NICK='MARIA'")).startsWith(u'$'));
        QCOMPARE(login(QStringLiteral("MARIA"), QStringLiteral("ABCD")), TentativaLogin::Resultado::Ok);
        QCOMPARE(login(QStringLiteral("MARIA"), QStringLiteral("ABCE")), TentativaLogin::Resultado::SenhaIncorreta);
        QVERIFY(!habilitado(&janela, QStringLiteral("PanelDados")));

        // The same nick again.
        clica(&janela, QStringLiteral("ButNovo"));
        digita(&janela, QStringLiteral("EditNick"), QStringLiteral("MARIA"));
        clica(&janela, QStringLiteral("ButGravar"));
        QCOMPARE(driver.messages().value(1), QStringLiteral("Este Nick já está cadastrado para outro usuário!"));
        clica(&janela, QStringLiteral("ButCancelar"));
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from usuarios")), QStringLiteral("2"));
    }

    void ownPasswordNeedsTheCurrentOne()
    {
        ModalDriver driver;
        TFormUsuarios janela(dmp());
        janela.show();
        // The first row is the logged-in VEXA (code 1; nicks sort it first here).
        QCOMPARE(celulaAtual(&janela, 0), QStringLiteral("1"));
        clica(&janela, QStringLiteral("ButEditar"));
        QVERIFY(habilitado(&janela, QStringLiteral("PanelDados")));
        driver.thenDialog(respondeSenha(QStringLiteral("ERRADA"), QStringLiteral("NOVA"), QStringLiteral("NOVA")));
        driver.thenDialog([](QWidget *w) { QTimer::singleShot(0, w, [w] { clica(w, QStringLiteral("BuCancelar")); }); });
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        QCOMPARE(driver.messages().value(0), QStringLiteral("A Senha Atual não confere!"));
        QVERIFY(dmp().Sessao.NovaSenhaCifrada.isEmpty());

        driver.thenDialog(respondeSenha(QStringLiteral("vexa"), QStringLiteral("nova"), QStringLiteral("nova")));
        clica(&janela, QStringLiteral("ButAlterarSenha"));
        clica(&janela, QStringLiteral("ButGravar"));
        QCOMPARE(login(QStringLiteral("VEXA"), QStringLiteral("NOVA")), TentativaLogin::Resultado::Ok);
        QCOMPARE(login(QStringLiteral("VEXA"), QStringLiteral("VEXA")), TentativaLogin::Resultado::SenhaIncorreta);
        GravaSenhaUsuario(dmp(), 1, HashSenha(QStringLiteral("VEXA")));
    }

    void othersRowsAndLoggedOutUsersChangeNothing()
    {
        banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (7, 'ANA', 'x')"));
        TFormUsuarios janela(dmp());
        janela.show();
        QCOMPARE(celulaAtual(&janela, 1), QStringLiteral("ANA"));
        clica(&janela, QStringLiteral("ButEditar"));
        QVERIFY(!habilitado(&janela, QStringLiteral("PanelDados")));

        dmp().Sessao.LoginOK = false;
        clica(&janela, QStringLiteral("ButNovo"));
        QVERIFY(!habilitado(&janela, QStringLiteral("PanelDados")));
    }

    void nickAndCodeAreUniqueKeys()
    {
        banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (5, 'JOAO', 'x')"));
        QVERIFY_THROWS_EXCEPTION(platform::DbError,
                                 banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (6, 'JOAO', 'x')")));
        QVERIFY_THROWS_EXCEPTION(platform::DbError,
                                 banco->run(QStringLiteral("Insert into usuarios (CODIGO, NICK, SENHA) Values (5, 'PEDRO', 'x')")));
        // The next code after the highest; a nick taken gives none.
        QCOMPARE(IncluiUsuario(dmp(), QStringLiteral("PEDRO"), QStringLiteral("$y$x")), 6);
        QCOMPARE(IncluiUsuario(dmp(), QStringLiteral("PEDRO"), QStringLiteral("$y$x")), 0);
    }
};

VEXA_TEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
