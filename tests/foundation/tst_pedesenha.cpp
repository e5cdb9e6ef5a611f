/*
 * Tests the value prompt. ValoresEsperados splits the expected-values text, and PedeSenha shows a
 * modal dialog, checks the typed answer against those values and returns either the answer or an
 * empty string. ModalDriver answers the dialog from inside its modal loop, and a callback first
 * records the title, prompt, initial text, echo mode and maximum length the window had. The last
 * test builds dialogs directly and checks the layout arithmetic of label, field and buttons.
 */
#include "foundation/DialogoSenha.h"
#include "tests/support/ModalDriver.h"

#include "tests/support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TstPedeSenha : public QObject {
    Q_OBJECT
private slots:
    void valoresEsperados_data();
    void valoresEsperados();
    void pedeSenha_data();
    void pedeSenha();
    void semValoresNaoPergunta_data();
    void semValoresNaoPergunta();
    void dialogoAlargaParaValorLongo();
};

// Values are the pieces before each double quote, and text after the last quote is dropped:
// um"dois"tres gives um and dois. Text with no quote counts as one value, and empty text gives one
// empty value.
void TstPedeSenha::valoresEsperados_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("valores");
    QTest::newRow("um valor com aspas") << "segredo\"" << QStringList{"segredo"};
    QTest::newRow("sem aspas") << "segredo" << QStringList{"segredo"};
    QTest::newRow("resto descartado") << "um\"dois\"tres" << QStringList{"um", "dois"};
    QTest::newRow("vazio") << "" << QStringList{""};
}

void TstPedeSenha::valoresEsperados()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, valores);
    QCOMPARE(ValoresEsperados(texto), valores);
}

// What the window showed while it was open.
struct Visto {
    QString titulo, pergunta, inicial;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    // The field's maxLength, compared only when answers are checked.
    int maximo = 0;
};

void TstPedeSenha::pedeSenha_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("confere");
    QTest::addColumn<bool>("mascara");
    QTest::addColumn<QString>("esperados");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("pergunta");
    QTest::addColumn<QString>("inicial");

    // Password mode shows these texts whatever the caller passed.
    const QString tSenha = ">>> Confirmando a Senha";
    const QString pSenha = "Digite a Senha:";
    // Password mode replaces the caller's caption, prompt, default and error text.
    QTest::newRow("senha certa") << 1 << true << true << "segredo\""
                                 << "segredo" << true << "segredo" << QStringList{} << tSenha << pSenha << "";
    QTest::newRow("senha errada") << 1 << true << true << "segredo\""
                                  << "segred0" << true << "" << QStringList{"Senha Incorreta!"} << tSenha << pSenha << "";
    // An empty answer and a cancelled dialog both return empty without any message.
    QTest::newRow("senha vazia sem aviso") << 1 << true << true << "segredo\""
                                           << "" << true << "" << QStringList{} << tSenha << pSenha << "";
    QTest::newRow("cancelada sem aviso") << 1 << true << true << "segredo\""
                                         << "segredo" << false << "" << QStringList{} << tSenha << pSenha << "";
    // The comparison is case-sensitive.
    QTest::newRow("maiusculas diferem") << 1 << true << true << "segredo\""
                                        << "SEGREDO" << true << "" << QStringList{"Senha Incorreta!"} << tSenha << pSenha << "";
    // Other modes keep the caller's texts; the default text is selected, so
    // typing replaces it. A checked field holds no more than the longest value.
    QTest::newRow("varios valores") << 0 << true << false << "um\"dois\"tres"
                                    << "dois" << true << "dois" << QStringList{} << "Titulo"
                                    << "Valor:"
                                    << "padr";
    // tres comes after the last quote, so it is not a value and gets the caller's error text. The
    // longest value is dois, with 4 letters, so maxLength 4 cuts the default padrao to padr.
    QTest::newRow("resto nao vale") << 0 << true << false << "um\"dois\"tres"
                                    << "tres" << true << "" << QStringList{"Valor errado"} << "Titulo"
                                    << "Valor:"
                                    << "padr";
    // Without checking, the field has no length cap, so the full default shows.
    QTest::newRow("sem conferir") << 0 << false << false << ""
                                  << "livre" << true << "livre" << QStringList{} << "Titulo"
                                  << "Valor:"
                                  << "padrao";
    // Typing nothing leaves the selected default in the field, and that default is returned.
    QTest::newRow("padrao aceito") << 0 << false << false << ""
                                   << "" << true << "padrao" << QStringList{} << "Titulo"
                                   << "Valor:"
                                   << "padrao";
}

void TstPedeSenha::pedeSenha()
{
    QFETCH(int, modo);
    QFETCH(bool, confere);
    QFETCH(bool, mascara);
    QFETCH(QString, esperados);
    QFETCH(QString, digitado);
    QFETCH(bool, confirma);
    QFETCH(QString, resultado);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, titulo);
    QFETCH(QString, pergunta);
    QFETCH(QString, inicial);

    ModalDriver usuario(true);
    Visto visto;
    // typeInto builds the action up front; the callback below records the window first and then
    // runs it.
    const auto digita = ModalDriver::typeInto(digitado, confirma);
    // Runs while the modal dialog is open and before any typing, so visto holds the window's
    // initial state.
    usuario.thenDialog([&](QWidget *d) {
        visto.titulo = d->windowTitle();
        // findChild takes the first QLabel and the first QLineEdit, which is enough for a dialog
        // with one of each.
        visto.pergunta = d->findChild<QLabel *>()->text();
        auto *edit = d->findChild<QLineEdit *>();
        visto.inicial = edit->text();
        visto.eco = edit->echoMode();
        visto.maximo = edit->maxLength();
        digita(d);
    });

    const QString r = PedeSenha("Titulo", "Valor:", "padrao", modo, confere, mascara, "Valor errado", esperados);

    QCOMPARE(r, resultado);
    QCOMPARE(usuario.messages(), mensagens);
    // Nothing left unanswered means the dialog was shown and the queued action was used.
    QCOMPARE(usuario.unanswered(), 0);
    QCOMPARE(visto.titulo, titulo);
    QCOMPARE(visto.pergunta, pergunta);
    QCOMPARE(visto.inicial, inicial);
    QCOMPARE(visto.eco, mascara ? QLineEdit::Password : QLineEdit::Normal);
    // For um"dois"tres the expected cap is 4, from dois.
    if (confere) {
        int maior = 0;
        for (const QString &v : ValoresEsperados(esperados))
            maior = std::max<int>(maior, v.size());
        QCOMPARE(visto.maximo, maior);
    }
}

void TstPedeSenha::semValoresNaoPergunta_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("esperados");
    QTest::addColumn<QString>("mensagem");
    // Password mode given only blanks and the other mode given empty text both fail without
    // showing the dialog.
    QTest::newRow("senha sem valores") << 1 << "  "
                                       << "Senha Incorreta!";
    QTest::newRow("outro modo sem valores") << 0 << ""
                                            << "Valor errado";
}

// Checking against nothing cannot succeed: the error is shown without asking.
void TstPedeSenha::semValoresNaoPergunta()
{
    QFETCH(int, modo);
    QFETCH(QString, esperados);
    QFETCH(QString, mensagem);
    ModalDriver usuario(true);
    usuario.thenDialog(ModalDriver::typeInto("  "));   // would be accepted if the window were shown
    // Returns empty, and the error is the only message shown.
    QCOMPARE(PedeSenha("Titulo", "Valor:", "padrao", modo, true, true, "Valor errado", esperados), QString());
    QCOMPARE(usuario.messages(), QStringList{mensagem});
}

void TstPedeSenha::dialogoAlargaParaValorLongo()
{
    const QString longo(60, u'W');
    // The same constructor, called with a 3-letter value and a 60-letter value.
    TDialogoSenha curto("T", "Senha:", "", true, false, "abc");
    TDialogoSenha largo("T", "Senha:", "", true, false, longo);

    // A short value leaves the base width of 235.
    QCOMPARE(curto.width(), 235);
    const QRect edit = largo.EditResposta->geometry();
    QCOMPARE(edit.top(), 18);
    // right() + 1 is the first pixel past the label, so the field starts 10 pixels after it.
    QCOMPARE(edit.left(), largo.LabelPrompt->geometry().right() + 1 + 10);
    QVERIFY(edit.width() > QFontMetrics(largo.EditResposta->font()).horizontalAdvance(longo));
    // The dialog ends 10 pixels past the field.
    QCOMPARE(largo.width(), edit.right() + 1 + 10);
    // The field's cap equals the length of the 60-letter value.
    QCOMPARE(largo.EditResposta->maxLength(), 60);

    for (const TDialogoSenha *d : {&curto, &largo}) {
        const QRect ok = d->ButOK->geometry();
        const QRect cancela = d->ButCancela->geometry();
        QCOMPARE(ok.size(), QSize(80, 30));
        QCOMPARE(cancela.size(), QSize(80, 30));
        QCOMPARE(ok.top(), d->EditResposta->geometry().bottom() + 1 + 20);
        // Two 80-pixel buttons with a 10-pixel gap span 170 and are centred. For width 235, (235 -
        // 170) / 2 = 32.5, which qRound makes 33.
        QCOMPARE(ok.left(), qRound((d->width() - 170) / 2.0));
        // 90 is one button width plus the gap.
        QCOMPARE(cancela.left(), ok.left() + 90);
        QVERIFY(d->height() >= cancela.bottom() + 1);
        QVERIFY(d->ButOK->isDefault());
    }
}

VEXA_TEST_MAIN(TstPedeSenha)
#include "tst_pedesenha.moc"
