/*
 * Exercises two dialogs against the comfor table. The first is the memo window
 * TFormDetalhesMemoField, which shows, edits and saves the OBSERV column of one row chosen through
 * session fields. The second is the ConfirmaExclusao yes/no prompt. apontaMemo fills those session
 * fields before each memo dialog is built, and init reinserts supplier 4 with a two-line OBSERV,
 * so every test starts from the same text. Prompts raised by either dialog are answered in advance
 * through a ModalDriver, and their texts are checked afterwards.
 */
#include "masterdata/UFormDetalhesMemoField.h"
#include "masterdata/UFormExclusao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/TestMain.h"

#include <QPlainTextEdit>

namespace {

BancoTeste *banco = nullptr;

// Every memo test uses column OBSERV keyed by CODIGO; only the table, the key value and the title
// vary. The tests set them before the dialog is built.
void apontaMemo(const QString &tabela, const QString &valorChave, const QString &titulo)
{
    SessionState &s = banco->dmp->Sessao;
    s.MemoTabela = tabela;
    s.MemoCampoChave = QStringLiteral("CODIGO");
    s.MemoValorChave = valorChave;
    s.MemoCampo = QStringLiteral("OBSERV");
    s.MemoTitulo = titulo;
}

// codigo is appended unquoted, so every call here passes a plain number.
QString observacao(const QString &codigo) { return banco->valor(QStringLiteral("Select OBSERV from comfor Where CODIGO=") + codigo); }

}   // namespace

class TstDialogos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VEXA_PREPARA(banco, new BancoTeste); }
    void cleanupTestCase() { delete banco; }
    void init()
    {
        VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from comfor"));
        // The doubled backslashes reach SQL as \r\n, so the stored text has a real CR LF between
        // the two lines.
        banco->run(QStringLiteral("Insert into comfor (CODIGO, NOME, OBSERV) Values "
                                  "(4, 'DISTRIBUIDORA DE ALIMENTOS SANTA LUZIA', 'primeira\\r\\nsegunda')"));
    }

    void memoMostraGravaECancela();
    void memoFechadoEmEdicaoPergunta();
    void memoDeRegistroInexistente();
    void memoDeRegistroExcluidoAoGravar();
    void memoRecusaNomesQueNaoSaoIdentificadores();
    void exclusao_data();
    void exclusao();
};

void TstDialogos::memoMostraGravaECancela()
{
    apontaMemo(QStringLiteral("comfor"), QStringLiteral("4"), QStringLiteral("DISTRIBUIDORA DE ALIMENTOS SANTA LUZIA"));
    ModalDriver driver;
    TFormDetalhesMemoField d(*banco->dmp);
    d.show();
    // QTRY_COMPARE polls until the title matches. The name is cut to its first 25 characters and
    // "..." is appended, as it also is after the short title CURTO.
    QTRY_COMPARE(d.windowTitle(), QStringLiteral(">>> Detalhes sobre DISTRIBUIDORA DE ALIMENTO..."));
    // The row's CR LF shows as a single line break in the editor.
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("primeira\nsegunda"));
    QVERIFY(!d.Memo1->isEnabled());
    QVERIFY(!d.PanelSecund->isEnabled());

    clica(&d, QStringLiteral("ButEditar"));
    QVERIFY(d.Memo1->isEnabled());
    QVERIFY(!d.PanelPrincipal->isEnabled());
    // Quotes, a backslash and an empty line must come back from the row exactly as written.
    d.Memo1->setPlainText(QStringLiteral("linha 1\nlinha 2 com 'aspas' e \\\n\nlinha 4"));
    clica(&d, QStringLiteral("ButGravar"));
    // After the save the row holds \n line ends, not the CR LF it started with.
    QCOMPARE(observacao(QStringLiteral("4")), QStringLiteral("linha 1\nlinha 2 com 'aspas' e \\\n\nlinha 4"));
    // Saved, and still on screen, read-only again.
    QVERIFY(d.isVisible());
    QVERIFY(!d.Memo1->isEnabled());
    QVERIFY(d.PanelPrincipal->isEnabled());

    clica(&d, QStringLiteral("ButEditar"));
    d.Memo1->setPlainText(QStringLiteral("descartado"));
    clica(&d, QStringLiteral("ButCancelar"));
    // Cancel restores the last saved text, not the text the dialog opened with.
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("linha 1\nlinha 2 com 'aspas' e \\\n\nlinha 4"));
    QCOMPARE(observacao(QStringLiteral("4")), d.Memo1->toPlainText());
    QCOMPARE(driver.messages(), QStringList());
}

// Closing during an edit (title bar, Alt+F4) asks; Esc is swallowed. Go on
// editing keeps the text, discard writes nothing, save writes it.
void TstDialogos::memoFechadoEmEdicaoPergunta()
{
    apontaMemo(QStringLiteral("comfor"), QStringLiteral("4"), QStringLiteral("CURTO"));
    ModalDriver driver;
    TFormDetalhesMemoField d(*banco->dmp);
    d.show();
    QTRY_COMPARE(d.windowTitle(), QStringLiteral(">>> Detalhes sobre CURTO..."));
    clica(&d, QStringLiteral("ButEditar"));
    d.Memo1->setPlainText(QStringLiteral("digitado"));
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    // The answer is queued before close(), which returns false when Cancel is picked in the
    // prompt.
    driver.answer(QMessageBox::Cancel);
    QVERIFY(!d.close());
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("digitado"));
    driver.answer(QMessageBox::Discard);
    QVERIFY(d.close());
    // Discard leaves the original CR LF text in the row.
    QCOMPARE(observacao(QStringLiteral("4")), QStringLiteral("primeira\r\nsegunda"));

    // A second dialog on the same session fields loads again from the row.
    TFormDetalhesMemoField outro(*banco->dmp);
    outro.show();
    QTRY_COMPARE(outro.Memo1->toPlainText(), QStringLiteral("primeira\nsegunda"));
    clica(&outro, QStringLiteral("ButEditar"));
    outro.Memo1->setPlainText(QStringLiteral("gravado ao fechar"));
    driver.answer(QMessageBox::Save);
    QVERIFY(outro.close());
    QCOMPARE(observacao(QStringLiteral("4")), QStringLiteral("gravado ao fechar"));
    // Three prompts in all, one for each close() during editing; Esc raised none.
    QCOMPARE(driver.messages().size(), 3);
}

void TstDialogos::memoDeRegistroInexistente()
{
    apontaMemo(QStringLiteral("comfor"), QStringLiteral("99"), QStringLiteral("X"));
    ModalDriver driver;
    // Key 99 has no row, so the dialog reports it and closes without any queued answer.
    MostraDetalhesMemo(*banco->dmp, nullptr);   // returns once the dialog closed itself
    QCOMPARE(driver.messages(), QStringList{QStringLiteral("Registro não encontrado")});
}

void TstDialogos::memoDeRegistroExcluidoAoGravar()
{
    apontaMemo(QStringLiteral("comfor"), QStringLiteral("4"), QStringLiteral("X"));
    ModalDriver driver;
    TFormDetalhesMemoField d(*banco->dmp);
    d.show();
    QTRY_COMPARE(d.Memo1->toPlainText(), QStringLiteral("primeira\nsegunda"));
    clica(&d, QStringLiteral("ButEditar"));
    // The row is deleted behind the dialog while it is editing, so the save finds nothing to
    // update.
    banco->run(QStringLiteral("Delete from comfor Where CODIGO=4"));
    d.Memo1->setPlainText(QStringLiteral("perdido?"));
    clica(&d, QStringLiteral("ButGravar"));
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).startsWith(QStringLiteral("O registro não existe mais")), qPrintable(driver.messages().at(0)));
    // Still editing, the text still there for the user.
    QVERIFY(d.Memo1->isEnabled());
    QVERIFY(d.PanelSecund->isEnabled());
    QCOMPARE(d.Memo1->toPlainText(), QStringLiteral("perdido?"));
}

void TstDialogos::memoRecusaNomesQueNaoSaoIdentificadores()
{
    // The table name carries extra SQL. The dialog must refuse it before running anything, which
    // the unchanged OBSERV checked below confirms.
    apontaMemo(QStringLiteral("comfor Set OBSERV='x'; --"), QStringLiteral("4"), QStringLiteral("X"));
    ModalDriver driver;
    MostraDetalhesMemo(*banco->dmp, nullptr);
    QCOMPARE(driver.messages().size(), 1);
    QVERIFY2(driver.messages().at(0).startsWith(QStringLiteral("Nome de tabela ou coluna inválido")), qPrintable(driver.messages().at(0)));
    QCOMPARE(observacao(QStringLiteral("4")), QStringLiteral("primeira\r\nsegunda"));
}

void TstDialogos::exclusao_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("exclui");
    QTest::newRow("sim") << "ButSim" << true;
    QTest::newRow("não") << "ButNao" << false;
    // An empty resposta closes the dialog from its frame, which must count as no.
    QTest::newRow("fechada") << "" << false;
}

void TstDialogos::exclusao()
{
    QFETCH(QString, resposta);
    QFETCH(bool, exclui);
    ModalDriver driver;
    QString titulo, pergunta;
    // Runs when ConfirmaExclusao shows its modal dialog and captures its texts before answering,
    // because the dialog is gone once the call returns.
    driver.then([&](QWidget *d) {
        titulo = d->windowTitle();
        pergunta = filho<QLabel>(d, QStringLiteral("Label1"))->text();
        if (resposta.isEmpty())
            d->close();
        else
            clica(d, resposta);
    });
    QCOMPARE(ConfirmaExclusao(nullptr), exclui);
    QCOMPARE(titulo, QStringLiteral("Confirmar Exclusão"));
    QCOMPARE(pergunta, QStringLiteral("Deseja realmente excluir este registro?"));
}

VEXA_TEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
