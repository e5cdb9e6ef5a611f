// Workstations, the connection log and the login checks, on a real installation.
#include "tests/support/TestMain.h"
#include "tests/support/TestServers.h"

#include "foundation/Cifras.h"
#include "foundation/SenhaUsuario.h"
#include "shell/SessaoUsuario.h"
#include "shell/Usuarios.h"

// Each test opens its own TestInstallation and checks station registration, the logon log, the
// login checks, dropping of temporary tables and the forms of stored password, against the
// database.
class TstSessaoUsuario : public QObject {
    Q_OBJECT

    static long long count(platform::Connection &c, const QByteArray &sql) { return c.run(sql).rows->rows.at(0).at(0)->toLongLong(); }

    // Inserts a user that is not asked to change password, storing `senhaArmazenada` just as
    // given, whether it is a hash or a legacy cipher, through the same data module the code under
    // test uses.
    static void addUser(TDMP &dmp, int codigo, const QString &nick, const QString &senhaArmazenada)
    {
        auto &q = dmp.ZeosQuery2;
        q.setSql("INSERT INTO usuarios (CODIGO, NICK, SENHA, TROCASENHA) VALUES (:c, :n, :s, 'N')");
        q.param("c").setInteger(codigo);
        q.param("n").setText(nick);
        q.param("s").setText(senhaArmazenada);
        q.execSql();
    }

private slots:
    void firstLoginWritesRowOneAndStationOne()
    {
        // The installation's user password is set so that the login below can use it.
        TestInstallation inst(-1, "Segredo#1");
        auto dmp = inst.dataModule();
        // A station is keyed by name and address: the same pair gets code 1 again, a new address
        // gets 2, and the first pair still maps back to 1.
        QCOMPARE(RegistraEstacao(*dmp, "CAIXA01", "10.0.0.7"), 1);
        QCOMPARE(RegistraEstacao(*dmp, "CAIXA01", "10.0.0.7"), 1);
        QCOMPARE(RegistraEstacao(*dmp, "CAIXA01", "10.0.0.8"), 2);   // a new address is a new station
        QCOMPARE(RegistraEstacao(*dmp, "CAIXA01", "10.0.0.7"), 1);

        // Spaces around the user name are ignored.
        const TentativaLogin t = ConfereLogin(*dmp, " VEXA ", "Segredo#1");
        QCOMPARE(t.resultado, TentativaLogin::Resultado::Ok);
        QVERIFY(!t.jaOnline);
        // Opening the session writes logon row 1 and marks the session on-line.
        AbreSessao(*dmp, t);
        QCOMPARE(dmp->Sessao.CodLogon, 1);
        QCOMPARE(dmp->Sessao.StatusConexao, QStringLiteral("ON-LINE"));
        QVERIFY(dmp->Sessao.LoginOK);

        auto c = inst.connection();
        // `DTENT = CURRENT_DATE` comes back as "1" when the entry is dated today.
        auto row = c->run("SELECT CODUSUARIO, CODESTACAO, CONECTADO, DTENT = CURRENT_DATE, HORAENT IS NOT NULL "
                          "FROM logon")
                       .rows->rows;
        QCOMPARE(row.size(), size_t(1));
        QCOMPARE(*row[0][0], QByteArray("1"));
        QCOMPARE(*row[0][1], QByteArray("1"));
        QCOMPARE(*row[0][2], QByteArray("S"));
        QCOMPARE(*row[0][3], QByteArray("1"));

        // The same user again from elsewhere is warned about, and logged.
        const TentativaLogin again = ConfereLogin(*dmp, "VEXA", "Segredo#1");
        // With a session already open, the same user is reported as already on-line.
        QVERIFY(again.jaOnline);

        RegistraSaida(*dmp);
        QCOMPARE(dmp->Sessao.StatusConexao, QStringLiteral("OFF-LINE"));
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CONECTADO='N' AND DTSAI IS NOT NULL AND HORASAI IS NOT NULL"), 1);
        // A second exit finds nothing open, adds no row and changes nothing.
        RegistraSaida(*dmp);   // nothing to close any more
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon"), 1);
    }

    void staleSessionsAreClosedUnlessMultiple()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        auto c = inst.connection();
        RegistraEstacao(*dmp, "BALCAO", "10.0.0.9");
        // The session is opened and never closed, as after a crash.
        AbreSessao(*dmp, ConfereLogin(*dmp, "VEXA", TestInstallation::senhaPadrao()));   // then the workstation crashes

        c->run("UPDATE estacoes SET MULTIPLOS='S'");
        FechaSessaoPendente(*dmp);
        // With MULTIPLOS 'S' the pending session is left open.
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 1);

        c->run("UPDATE estacoes SET MULTIPLOS='N'");
        FechaSessaoPendente(*dmp);
        // With MULTIPLOS 'N' it is closed and gets an exit date.
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE CONECTADO='S'"), 0);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM logon WHERE DTSAI IS NOT NULL"), 1);
    }

    void temporaryTables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("temporary");
        // The rows fix the boundary: a bare "pedtmp", "pedconf" and "auxree" are kept as permanent
        // tables, while the names with a suffix listed here count as temporary.
        QTest::newRow("pedtmp alone") << "pedtmp" << false;
        QTest::newRow("pedtmp1") << "pedtmp1" << true;
        QTest::newRow("pedtmp12") << "pedtmp12" << true;
        QTest::newRow("auxrelx") << "auxrelx" << true;
        QTest::newRow("gratmp9") << "gratmp9" << true;
        QTest::newRow("pedconf") << "pedconf" << false;
        QTest::newRow("auxree") << "auxree" << false;
    }

    void temporaryTables()
    {
        QFETCH(QString, name);
        QFETCH(bool, temporary);
        QCOMPARE(EhTabelaTemporaria(name), temporary);
    }

    void temporaryTablesDroppedOnlyWhenNobodyIsConnected()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        auto c = inst.connection();
        c->run("CREATE TABLE pedtmp (x INT)");
        c->run("CREATE TABLE pedtmp1 (x INT)");
        c->run("CREATE TABLE gratmp7 (x INT)");
        // One user connected means nothing may be dropped, and an empty list comes back.
        c->run("INSERT INTO logon (CODLOGON, CODUSUARIO, CODESTACAO, CONECTADO) VALUES (1, 1, 9, 'S')");
        QCOMPARE(RemoveTabelasTemporarias(*dmp), QStringList());
        c->run("UPDATE logon SET CONECTADO='N'");
        QStringList dropped = RemoveTabelasTemporarias(*dmp);
        // Sorted because the order of the dropped names is not part of what is checked.
        dropped.sort();
        QCOMPARE(dropped, (QStringList{"gratmp7", "pedtmp1"}));
        // The bare pedtmp survives, so it is the only name left matching pedtmp%.
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                           "AND table_name LIKE 'pedtmp%'"),
                 1);
    }

    void userListAndPasswords()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        QCOMPARE(ListaUsuarios(*dmp), QStringList{"VEXA"});
        addUser(*dmp, 2, "ZECA", HashSenha("Z1"));
        addUser(*dmp, 3, "ANA", HashSenha("A1"));
        // The expected order is not the order of insertion: ANA, added last, comes before ZECA.
        QCOMPARE(ListaUsuarios(*dmp), (QStringList{"VEXA", "ANA", "ZECA"}));

        QCOMPARE(ConfereLogin(*dmp, "NINGUEM", "x").resultado, TentativaLogin::Resultado::UsuarioInexistente);
        // A hash made by HashSenha is case-exact, so "a1" is refused.
        QCOMPARE(ConfereLogin(*dmp, "ANA", "a1").resultado, TentativaLogin::Resultado::SenhaIncorreta);
        QCOMPARE(ConfereLogin(*dmp, "ANA", "").resultado, TentativaLogin::Resultado::SenhaIncorreta);
        const TentativaLogin ok = ConfereLogin(*dmp, "ANA", "A1");
        QCOMPARE(ok.resultado, TentativaLogin::Resultado::Ok);
        QCOMPARE(ok.codigo, 3);
    }

    // A database from before hashes: the old cipher is accepted once and the
    // row then holds a hash that no key in the program can reverse.
    void legacyPasswordBecomesHash()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        // Ciphered with this installation's keys, as a row from before hashes would be.
        const QString legacy = QString::fromLatin1(CifraSenha("ANTIGA", dmp->Settings.chaves));
        addUser(*dmp, 2, "VELHO", legacy);

        QCOMPARE(ConfereLogin(*dmp, "VELHO", "ERRADA").resultado, TentativaLogin::Resultado::SenhaIncorreta);
        auto c = inst.connection();
        // A wrong password leaves the legacy row untouched.
        QCOMPARE(QString::fromUtf8(*c->run("SELECT SENHA FROM usuarios WHERE CODIGO=2").rows->rows[0][0]), legacy);

        QCOMPARE(ConfereLogin(*dmp, "VELHO", "ANTIGA").resultado, TentativaLogin::Resultado::Ok);
        const QString stored = QString::fromUtf8(*c->run("SELECT SENHA FROM usuarios WHERE CODIGO=2").rows->rows[0][0]);
        // The right password rewrites the row as a hash that no longer holds the plain text.
        QVERIFY(SenhaEhHash(stored));
        QVERIFY(!stored.contains("ANTIGA"));
        // Still of the old rule: typed as its field typed it, and to be changed.
        const TentativaLogin again = ConfereLogin(*dmp, "VELHO", "antiga");
        QCOMPARE(again.resultado, TentativaLogin::Resultado::Ok);
        QVERIFY(again.trocaSenha);
        QCOMPARE(count(*c, "SELECT COUNT(*) FROM usuarios WHERE CODIGO=2 AND TROCASENHA='S'"), 1);
    }

    void storedFormOfAHash_data()
    {
        QTest::addColumn<QString>("armazenada");
        QTest::addColumn<bool>("hash");
        const QString h = HashSenha("Qualquer#1");
        QTest::newRow("written here") << h << true;
        QTest::newRow("one more character") << h + "A" << false;
        QTest::newRow("one less") << h.chopped(1) << false;
        // Replacing the character after the first "$" changes the scheme identifier.
        QTest::newRow("another scheme") << QString(h).replace(1, 1, "6") << false;
        // Same length and scheme but with a character outside the hash alphabet.
        QTest::newRow("a character outside the alphabet") << QString(h).replace(h.size() - 1, 1, "!") << false;
        QTest::newRow("legacy cipher text") << "$y$A%" << false;
        QTest::newRow("prefix alone") << "$y$" << false;
        QTest::newRow("empty") << "" << false;
    }

    void storedFormOfAHash()
    {
        QFETCH(QString, armazenada);
        QFETCH(bool, hash);
        QCOMPARE(SenhaEhHash(armazenada), hash);
    }

    // The password cipher of an installation whose keys make the first
    // byte "$": the row is still the old cipher, not a hash, and logs in.
    void legacyCipherBeginningWithDollarLogsIn()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        // The key is set so that the cipher of "ABELHA" begins with "$", the character every hash
        // begins with, as the next line checks.
        dmp->Settings.chaves.chaveInicial = (static_cast<std::uint32_t>('A' ^ '$') << 8) | 0x11;
        const QByteArray cifra = CifraSenha("ABELHA", dmp->Settings.chaves);
        QCOMPARE(cifra.at(0), '$');
        addUser(*dmp, 2, "VELHO", "x");
        auto c = inst.connection();
        // UNHEX with CONVERT USING latin1 stores the cipher's exact bytes as text, whatever bytes
        // it holds.
        c->run("UPDATE usuarios SET SENHA = CONVERT(UNHEX('" + cifra.toHex() + "') USING latin1), TROCASENHA='S' WHERE CODIGO=2");
        // Beginning with "$" is not enough to be taken for a hash.
        QVERIFY(!SenhaEhHash(QString::fromUtf8(*c->run("SELECT SENHA FROM usuarios WHERE CODIGO=2").rows->rows[0][0])));

        QCOMPARE(ConfereLogin(*dmp, "VELHO", "ABELHO").resultado, TentativaLogin::Resultado::SenhaIncorreta);
        // Accepted in lower case under the old rule, then rewritten as a hash and marked for
        // change.
        const TentativaLogin t = ConfereLogin(*dmp, "VELHO", "abelha");
        QCOMPARE(t.resultado, TentativaLogin::Resultado::Ok);
        QVERIFY(t.trocaSenha);
        QVERIFY(SenhaEhHash(QString::fromUtf8(*c->run("SELECT SENHA FROM usuarios WHERE CODIGO=2").rows->rows[0][0])));
    }

    // A hash of the old rule (upper-cased when typed) logs in as before and
    // is asked for a new one until it is changed; the new one is exact.
    void oldRuleHashUntilChanged()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        auto c = inst.connection();
        // A hash of the upper-case text, as the old rule stored it, marked to be changed.
        addUser(*dmp, 2, "ZECA", HashSenha("ZECAPASS"));
        c->run("UPDATE usuarios SET TROCASENHA='S' WHERE CODIGO=2");
        // All three casings log in, each still asking for a new password.
        for (const char *typed : {"ZECAPASS", "zecapass", "ZecaPass"}) {
            const TentativaLogin t = ConfereLogin(*dmp, "ZECA", typed);
            QCOMPARE(t.resultado, TentativaLogin::Resultado::Ok);
            QVERIFY(t.trocaSenha);
        }
        GravaSenhaUsuario(*dmp, 2, HashSenha("zeca.Pass9"));
        // The new hash is case-exact: the upper-case form and the old password are both refused.
        QCOMPARE(ConfereLogin(*dmp, "ZECA", "ZECA.PASS9").resultado, TentativaLogin::Resultado::SenhaIncorreta);
        QCOMPARE(ConfereLogin(*dmp, "ZECA", "ZECAPASS").resultado, TentativaLogin::Resultado::SenhaIncorreta);
        const TentativaLogin t = ConfereLogin(*dmp, "ZECA", "zeca.Pass9");
        QCOMPARE(t.resultado, TentativaLogin::Resultado::Ok);
        QVERIFY(!t.trocaSenha);
    }

    // A legacy row carried over from a latin1 column: the server converted
    // bytes 0x80 to 0x9F as Windows-1252 letters (0x80 is "€"), and the
    // password typed right must still log in, and become a hash.
    void legacyPasswordFromLatin1Column()
    {
        TestInstallation inst;
        auto dmp = inst.dataModule();
        QByteArray cifra;
        QString senha;
        // Tries "S00000" up to "S00999" until one has a cipher byte between 0x80 and 0x9F; for
        // example, i = 7 gives "S00007".
        for (int i = 0; i < 1000 && senha.isEmpty(); ++i) {
            const QString candidata = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
            const QByteArray c = CifraSenha(candidata.toLatin1(), dmp->Settings.chaves);
            for (const char b : c)
                if (static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) <= 0x9F) {
                    senha = candidata;
                    cifra = c;
                }
        }
        QVERIFY(!senha.isEmpty());
        addUser(*dmp, 2, "VELHO", QStringLiteral("x"));
        auto c = inst.connection();
        // Going through a latin1 column makes the server turn those bytes into their Windows-1252
        // letters, as a carried-over row would hold them.
        c->run("UPDATE usuarios SET SENHA = CONVERT(UNHEX('" + cifra.toHex() + "') USING latin1) WHERE CODIGO=2");

        // The first login accepts the converted row and stores a hash; the second checks against
        // that hash.
        QCOMPARE(ConfereLogin(*dmp, "VELHO", senha).resultado, TentativaLogin::Resultado::Ok);
        QVERIFY(SenhaEhHash(QString::fromUtf8(*c->run("SELECT SENHA FROM usuarios WHERE CODIGO=2").rows->rows[0][0])));
        QCOMPARE(ConfereLogin(*dmp, "VELHO", senha).resultado, TentativaLogin::Resultado::Ok);
    }
};

VEXA_TEST_MAIN(TstSessaoUsuario)
#include "tst_sessaousuario.moc"
