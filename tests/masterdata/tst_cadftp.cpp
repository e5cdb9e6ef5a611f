/*
 * Drives the parameters window, a TFormCadastro built from ConfigCadFTP, through its edit and save
 * cycle against the test database, then checks what reaches the genpar row. The checks cover
 * enciphered passwords, a rejected port, reminder lead times and the receive interval. Each test
 * opens a fresh window with abre, queues any modal answer on a ModalDriver before the click that
 * raises it, clicks buttons by object name, and compares the window state and the values read back
 * with banco->valor. init resets both passwords, the sequence, days and e-mail port before every
 * test and data row. The file-scope banco is created once in initTestCase and deleted in
 * cleanupTestCase.
 */
#include "foundation/Cifras.h"
#include "masterdata/UFormCadFTP.h"
#include "masterdata/UFormCadastro.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

namespace {

// Null until initTestCase runs, so abre and decifra may only be called from the test slots.
BancoTeste *banco = nullptr;

// Each call builds a new window that the caller owns; it is destroyed when the returned pointer
// leaves scope, which semLinhaNaoEdita relies on to close the window before it restores the table.
std::unique_ptr<TFormCadastro> abre()
{
    auto janela = std::make_unique<TFormCadastro>(*banco->dmp, ConfigCadFTP(*banco->dmp));
    janela->show();
    return janela;
}

// Answers the password prompt with `senha`.
void respondeSenha(ModalDriver &driver, const QString &senha, QString *titulo = nullptr)
{
    // The callback is queued on the driver, so it must be registered before the click that opens
    // the modal prompt. When titulo is given, it receives the prompt's title so the caller can
    // check which dialog answered.
    driver.then([senha, titulo](QWidget *d) {
        if (titulo)
            *titulo = d->windowTitle();
        // Takes the first QLineEdit inside the prompt as the password field.
        auto *campo = d->findChild<QLineEdit *>();
        // Key by key with its text, accented letters included.
        for (QChar ch : senha) {
            // The key code is left unknown and the character travels as the event text, so any
            // letter is typed, including one with no key code of its own.
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(campo, &tecla);
        }
        // With an empty senha the loop sends nothing and Return submits an empty answer, which
        // senhaCanceladaEPortaInvalida uses.
        QTest::keyClick(campo, Qt::Key_Return);
    });
}

// Mode "D" with the same key reverses the "C" that senhaGravadaCifrada uses to seed the old
// password.
QString decifra(const QString &cifra) { return CriptografaTexto(QStringLiteral("D"), cifra, banco->dmp->Settings.chaves.chaveTexto); }

}   // namespace

class TstCadFTP : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    // Runs before every test and every data row, so each case starts with empty PASS and
    // EMAILPASS, SEQUENCIA 4, DIAS 30 and EMAILPORT 25. lembretesValidados puts LEMBRETES back
    // itself, and intervaloRecebimento sets INTERVALORECEBE at its start.
    void init() { banco->run(QStringLiteral("Update genpar Set PASS='', EMAILPASS='', SEQUENCIA=4, DIAS=30, EMAILPORT=25")); }

    void senhaGravadaCifrada_data();
    void senhaGravadaCifrada();
    void senhaCanceladaEPortaInvalida();
    void lembretesValidados();
    void semLinhaNaoEdita();
    void intervaloRecebimento_data();
    void intervaloRecebimento();
};

void TstCadFTP::senhaGravadaCifrada_data()
{
    // Each row holds the button that opens the prompt, the edit showing the stored value, the
    // genpar column, the typed password, and the expected refusal, which is empty when the
    // password must be accepted.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("recusa");

    // As the box shows them: a line break where the text has "\r".
    const QString ftp = QStringLiteral("A Senha do FTP pode ter no máximo 14 caracteres.\nA senha não foi alterada.");
    const QString email = QStringLiteral("A Senha do E-mail pode ter no máximo 39 caracteres.\nA senha não foi alterada.");
    QTest::newRow("FTP") << "ButAlterarSenha1"
                         << "EditSenha"
                         << "PASS"
                         << "Tr0ca@Central"
                         << "";
    // The FTP limit is 14 characters: 14 are accepted, and 15 are refused with the ftp message,
    // which names that limit.
    QTest::newRow("FTP de 14 caracteres") << "ButAlterarSenha1"
                                          << "EditSenha"
                                          << "PASS"
                                          << "abcdefghij1234"
                                          << "";
    QTest::newRow("FTP de 15 caracteres") << "ButAlterarSenha1"
                                          << "EditSenha"
                                          << "PASS"
                                          << "abcdefghij12345" << ftp;
    // One byte per accented letter, as the Windows program wrote them.
    QTest::newRow("FTP acentuada de 14 caracteres") << "ButAlterarSenha1"
                                                    << "EditSenha"
                                                    << "PASS"
                                                    << "ação-ação-ação"
                                                    << "";
    // Accented letters count one each, so 14 of them still fit and a 15th character brings the
    // same refusal as for plain text.
    QTest::newRow("FTP acentuada de 15 caracteres") << "ButAlterarSenha1"
                                                    << "EditSenha"
                                                    << "PASS"
                                                    << "ação-ação-ação!" << ftp;
    // The e-mail limit is 39: 39 'é' or 39 'x' pass, and 40 'x' is refused with the email message.
    QTest::newRow("e-mail acentuada de 39 caracteres") << "ButAlterarSenha2"
                                                       << "EditEmailSenha"
                                                       << "EMAILPASS" << QString(39, u'é') << "";
    QTest::newRow("e-mail de 39 caracteres") << "ButAlterarSenha2"
                                             << "EditEmailSenha"
                                             << "EMAILPASS" << QString(39, u'x') << "";
    QTest::newRow("e-mail de 40 caracteres") << "ButAlterarSenha2"
                                             << "EditEmailSenha"
                                             << "EMAILPASS" << QString(40, u'x') << email;
}

// A new password reaches the row only enciphered, deciphers back, and is
// never shown; one too long for its column is refused, not cut.
void TstCadFTP::senhaGravadaCifrada()
{
    QFETCH(QString, botao);
    QFETCH(QString, campo);
    QFETCH(QString, coluna);
    QFETCH(QString, senha);
    QFETCH(QString, recusa);
    // Seeds the column with the cipher of "antiga", so a refused change can be told apart from an
    // emptied or truncated one: the row must still hold this exact text afterwards.
    banco->run(QStringLiteral("Update genpar Set %1='%2'")
                   .arg(coluna, CriptografaTexto(QStringLiteral("C"), QStringLiteral("antiga"), banco->dmp->Settings.chaves.chaveTexto)));
    // Read as stored, because the window is expected to show the cipher itself, never the plain
    // text.
    const QString antiga = banco->valor(QStringLiteral("Select %1 from genpar").arg(coluna));

    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    QCOMPARE(w.windowTitle(), QStringLiteral(">>> Cadastro de Parâmetros"));
    auto *edit = filho<QLineEdit>(&w, campo);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->text(), antiga);
    QVERIFY(!filho(&w, botao)->isEnabled());   // only while editing

    // Entering edit mode still leaves the password edit disabled, so botao's prompt is the only
    // way to change it.
    clica(&w, QStringLiteral("ButEditar"));
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditEndereco")));
    QVERIFY(!edit->isEnabled());
    QString titulo;
    // Queued first, because the modal prompt blocks the click until it is answered.
    respondeSenha(driver, senha, &titulo);
    clica(&w, botao);
    QCOMPARE(titulo, QStringLiteral(">>> Confirmando a Senha"));
    clica(&w, QStringLiteral("ButGravar"));
    // An empty mode means the window left editing, whether the password was accepted or refused.
    QCOMPARE(w.ModoAtual(), QString());

    const QString gravada = banco->valor(QStringLiteral("Select %1 from genpar").arg(coluna));
    // Neither the field nor any message may carry the plain password, in either outcome.
    QVERIFY(!edit->text().contains(senha));
    for (const QString &m : driver.messages())
        QVERIFY(!m.contains(senha));
    // Refused: exactly one message appears, and the column keeps the seeded cipher, so the
    // password was not cut to fit.
    if (!recusa.isEmpty()) {
        QCOMPARE(driver.messages(), QStringList{recusa});
        QCOMPARE(gravada, antiga);
        return;
    }
    QCOMPARE(driver.messages(), QStringList());
    QVERIFY(gravada != senha);
    // Two extra characters plus two per letter; for "abcdefghij1234" that is 2 + 2 * 14 = 30.
    QCOMPARE(gravada.size(), 2 + 2 * senha.size());   // one byte per letter of the code page
    QCOMPARE(decifra(gravada), senha);
    // After the save the edit shows the new cipher, the same text as the row.
    QCOMPARE(edit->text(), gravada);
}

void TstCadFTP::senhaCanceladaEPortaInvalida()
{
    // A changed password is undone by Cancel and kept by an empty answer. A non-numeric port
    // blocks the whole save, including the valid sequence typed with it, until it is corrected.
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    // Changed, then cancelled: the old (empty) password stays.
    clica(&w, QStringLiteral("ButEditar"));
    respondeSenha(driver, QStringLiteral("nova"));
    clica(&w, QStringLiteral("ButAlterarSenha1"));
    // Before any save the edit already holds the new value, so Cancel has to reload the stored
    // empty one.
    QVERIFY(!texto(&w, QStringLiteral("EditSenha")).isEmpty());
    clica(&w, QStringLiteral("ButCancelar"));
    QCOMPARE(texto(&w, QStringLiteral("EditSenha")), QString());
    // An empty answer keeps the password.
    clica(&w, QStringLiteral("ButEditar"));
    respondeSenha(driver, QString());
    clica(&w, QStringLiteral("ButAlterarSenha1"));
    QCOMPARE(texto(&w, QStringLiteral("EditSenha")), QString());

    digita(&w, QStringLiteral("EditPorta"), QStringLiteral("25a"));
    digita(&w, QStringLiteral("EditSequencia"), QStringLiteral("12"));
    clica(&w, QStringLiteral("ButGravar"));
    // The port is refused before anything is written: the message names the field, the focus goes
    // to it and the mode stays "E".
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha o campo Porta com um Número Válido!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditPorta")));
    QCOMPARE(w.ModoAtual(), QStringLiteral("E"));
    // concat_ws joins with '|': "25|4|" is port 25, sequence 4 and an empty PASS, so even the
    // valid 12 was not saved.
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', EMAILPORT, SEQUENCIA, PASS) from genpar")), QStringLiteral("25|4|"));
    digita(&w, QStringLiteral("EditPorta"), QStringLiteral("587"));
    clica(&w, QStringLiteral("ButGravar"));
    // Still in the same edit session, the corrected port and the 12 are saved together.
    QCOMPARE(banco->valor(QStringLiteral("Select concat_ws('|', EMAILPORT, SEQUENCIA) from genpar")), QStringLiteral("587|12"));
}

// The reminders' lead times: a wrong one stays in edit with the field
// named; a good one is saved as typed, and empty switches them off.
void TstCadFTP::lembretesValidados()
{
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    // The row starts with "24;2", and the last line of this test restores that value for the tests
    // after it.
    QCOMPARE(texto(&w, QStringLiteral("EditLembretes")), QStringLiteral("24;2"));
    clica(&w, QStringLiteral("ButEditar"));
    // 721 is one hour over the 720 limit; one bad entry refuses the whole list.
    digita(&w, QStringLiteral("EditLembretes"), QStringLiteral("24;721"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Preencha o campo Lembretes com horas de 1 a 720 separadas por \";\" (por "
                                                           "exemplo 24;2), ou deixe-o vazio para não enviar lembretes!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditLembretes")));
    QCOMPARE(banco->valor(QStringLiteral("Select LEMBRETES from genpar")), QStringLiteral("24;2"));
    // A space after ';' is accepted and saved exactly as typed.
    digita(&w, QStringLiteral("EditLembretes"), QStringLiteral("48; 4"));
    clica(&w, QStringLiteral("ButGravar"));
    QCOMPARE(banco->valor(QStringLiteral("Select LEMBRETES from genpar")), QStringLiteral("48; 4"));
    // The successful save left edit mode, so ButEditar is needed again before the next change.
    clica(&w, QStringLiteral("ButEditar"));
    digita(&w, QStringLiteral("EditLembretes"), QString());
    clica(&w, QStringLiteral("ButGravar"));
    // IFNULL would turn a NULL into "nulo", so an empty result shows that an empty string was
    // stored.
    QCOMPARE(banco->valor(QStringLiteral("Select IFNULL(LEMBRETES, 'nulo') from genpar")), QString());
    banco->run(QStringLiteral("Update genpar Set LEMBRETES='24;2'"));
}

void TstCadFTP::semLinhaNaoEdita()
{
    // With genpar empty, editing must report that there is no record. The rows are copied to a
    // temporary table and reinserted once the inner block has destroyed the window, so later tests
    // still find their row.
    banco->run(QStringLiteral("Create Temporary Table genpar_copia Select * from genpar"));
    banco->run(QStringLiteral("Delete from genpar"));
    ModalDriver driver;
    {
        auto janela = abre();
        clica(janela.get(), QStringLiteral("ButEditar"));
    }
    banco->run(QStringLiteral("Insert into genpar Select * from genpar_copia"));
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Não há registros cadastrados!")});
}

void TstCadFTP::intervaloRecebimento_data()
{
    // Accepted are 0 (off) and the bounds 2 and 240. Refused are 1 and 241 just outside them, a
    // negative number and a word.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("desligado") << "0" << true;
    QTest::newRow("menor") << "2" << true;
    QTest::newRow("maior") << "240" << true;
    QTest::newRow("um minuto") << "1" << false;
    QTest::newRow("acima") << "241" << false;
    QTest::newRow("negativo") << "-5" << false;
    QTest::newRow("texto") << "dez" << false;
}

// Minutes between background receives: 0 or a sensible interval, else
// refused by name with the focus on the field.
void TstCadFTP::intervaloRecebimento()
{
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    // Seeded with 10, so a refused value is seen to leave the column untouched.
    banco->run(QStringLiteral("Update genpar Set INTERVALORECEBE=10"));
    ModalDriver driver;
    auto janela = abre();
    TFormCadastro &w = *janela;
    clica(&w, QStringLiteral("ButEditar"));
    digita(&w, QStringLiteral("EditIntervaloRecebe"), digitado);
    clica(&w, QStringLiteral("ButGravar"));
    if (aceito) {
        QCOMPARE(driver.messages(), QStringList());
        // Compared as text: the column reads back exactly the digits typed, for example "240".
        QCOMPARE(banco->valor(QStringLiteral("Select INTERVALORECEBE from genpar")), digitado);
        return;
    }
    QCOMPARE(driver.messages(),
             QStringList{QStringLiteral("Preencha o campo Receber Pedidos a cada com 0 (desligado) ou de 2 a 240 minutos!")});
    QCOMPARE(w.focusWidget(), filho(&w, QStringLiteral("EditIntervaloRecebe")));
    QCOMPARE(banco->valor(QStringLiteral("Select INTERVALORECEBE from genpar")), QStringLiteral("10"));
}

VEXA_TEST_MAIN(TstCadFTP)
#include "tst_cadftp.moc"
