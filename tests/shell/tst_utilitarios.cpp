// The utilities window and the installation settings dialog.
#include "tests/support/JanelaTeste.h"
#include "tests/support/LimiteArquivo.h"
#include "tests/support/TestMain.h"

#include "foundation/ArquivoConfiguracao.h"
#include "foundation/Cifras.h"
#include "shell/UFormConfiguracoes.h"
#include "shell/UFormUtilitarios.h"
#include "tests/support/BancoTeste.h"

#include <QFile>

// Drives the utilities window and the settings dialog, reading the settings file straight from
// disk to see what was written, or that nothing was.
class TstUtilitarios : public QObject {
    Q_OBJECT

    std::unique_ptr<BancoTeste> banco;

    TDMP &dmp() { return *banco->dmp; }
    // The settings file in the installation's folder; cases compare its bytes before and after a
    // save.
    QString arquivo() const { return CaminhoArquivoConfiguracao(banco->inst.dir()); }

    // An empty nick means logged out: LoginOK false and OFF-LINE; any other nick is logged in as
    // code 1.
    void entraComo(const QString &nick)
    {
        auto &s = dmp().Sessao;
        s.NickUsuario = nick;
        s.CodUsuario = 1;
        s.LoginOK = !nick.isEmpty();
        s.StatusConexao = nick.isEmpty() ? QStringLiteral("OFF-LINE") : QStringLiteral("ON-LINE");
    }

    // Reads the settings file back as clear text, one stored value per line; a file that cannot be
    // opened gives an empty list.
    QStringList linhasDecifradas()
    {
        QFile f(arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // An empty value (no database password) is an empty line.
        QList<QByteArray> cifradas = f.readAll().split('\n');
        // A final newline leaves one empty piece that is no value; only that last one is dropped,
        // so "a\n\nb\n" splits into four pieces and keeps three values.
        if (!cifradas.isEmpty() && cifradas.last().isEmpty())
            cifradas.removeLast();
        QStringList linhas;
        for (const QByteArray &l : cifradas)
            linhas << CriptografaTexto(QStringLiteral("D"), QString::fromLatin1(l.trimmed()), dmp().Settings.chaves.chaveTexto);
        return linhas;
    }

private slots:
    void initTestCase() { VEXA_PREPARA(banco, std::make_unique<BancoTeste>()); }

    // Logged out, the window is in its 225-pixel form, and Alt+U and Alt+C open nothing and show
    // no box.
    void withoutLoginOnlyMaintenance()
    {
        entraComo(QString());
        ModalDriver driver(true);
        TFormUtilitarios janela(dmp());
        janela.show();
        QCOMPARE(janela.width(), 225);
        QTest::keyClick(&janela, Qt::Key_U, Qt::AltModifier);
        QTest::keyClick(&janela, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(driver.unanswered(), 0);
        QVERIFY(driver.messages().isEmpty());
    }

    // Logged in as someone other than VEXA, the window is 593 pixels wide; settings are denied
    // with a box, while the users window still opens.
    void settingsOnlyForVexa()
    {
        entraComo(QStringLiteral("MARIA"));
        ModalDriver driver(true);
        TFormUtilitarios janela(dmp());
        janela.show();
        QCOMPARE(janela.width(), 593);
        clica(&janela, QStringLiteral("ButConfiguracoes"));
        QCOMPARE(driver.messages(), QStringList{QStringLiteral("Acesso Negado!")});
        QCOMPARE(driver.unanswered(), 0);
        // Alt+U opens the users for anybody logged in.
        QTest::keyClick(&janela, Qt::Key_U, Qt::AltModifier);
        // Alt+U opened one dialog, which got no answer because none was queued.
        QCOMPARE(driver.unanswered(), 1);
    }

    // Each row must leave the dialog open with the given message and the file untouched; an empty
    // assoc is replaced by the installation's branch when typed.
    void settingsChecks_data()
    {
        QTest::addColumn<QString>("assoc");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("mensagem");
        // The real test server, so only the field under test is wrong.
        const QString host = TestMariaDb::shared().hostPort();
        QTest::newRow("not a number") << "ab" << host << "/tmp"
                                      << "Digite um número válido para Nº do Associado!";
        // Range is 0 to 9999: 10000 and -1 both fail it.
        QTest::newRow("too large") << "10000" << host << "/tmp"
                                   << "Digite um número entre 0 e 9999!";
        QTest::newRow("negative") << "-1" << host << "/tmp"
                                  << "Digite um número entre 0 e 9999!";
        // "absent" is swapped in the test for a number that has no database.
        QTest::newRow("no database") << "absent" << host << "/tmp"
                                     << "Não existe uma Base de Dados para o Associado informado!";
        // Blanks alone count as an empty host or folder.
        QTest::newRow("empty host") << ""
                                    << "  "
                                    << "/tmp"
                                    << "Preencha o campo Hostname/IP!";
        QTest::newRow("empty folder") << "" << host << "  "
                                      << "Preencha o campo Diretório Padrão!";
    }

    void settingsChecks()
    {
        QFETCH(QString, assoc);
        QFETCH(QString, host);
        QFETCH(QString, dir);
        QFETCH(QString, mensagem);
        entraComo(QStringLiteral("VEXA"));
        // The file's bytes before the click, or empty if it cannot be opened, to show a refused OK
        // writes nothing.
        const QByteArray antes = [&] {
            QFile f(arquivo());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ModalDriver driver;
        TFormConfiguracoes janela(dmp());
        janela.show();
        if (assoc == u"absent") {
            // Counts down from 9999 until no VexaQV database of that number exists; valor gives
            // "<nenhuma>" when the query returns no rows.
            int n = 9999;
            while (banco->valor(QStringLiteral("Show Databases Like 'VexaQV%1'").arg(n)) != u"<nenhuma>")
                --n;
            assoc = QString::number(n);
        }
        digita(&janela, QStringLiteral("EditAssoc"), assoc.isEmpty() ? banco->inst.filial() : assoc);
        digita(&janela, QStringLiteral("EditHost"), host);
        digita(&janela, QStringLiteral("EditDirFixo"), dir);
        clica(&janela, QStringLiteral("ButOK"));
        // A dialog still open after OK means the values were refused.
        QVERIFY(janela.isVisible());
        // Only the start of the first box is compared, so any text following the expected message
        // is ignored.
        QCOMPARE(driver.messages().value(0).left(mensagem.size()), mensagem);
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    // Values are written without their surrounding blanks, and the seventh line, set here outside
    // the dialog, survives the dialog's save.
    void settingsWrittenTrimmedKeepingLine7()
    {
        entraComo(QStringLiteral("VEXA"));
        // Starts from the session's values with only the caption changed, written straight to the
        // file so the seventh line is known.
        ValoresConfiguracao v = dmp().Sessao;
        v.LegendaConfirmacao = QStringLiteral("Loja do Centro");
        QVERIFY(GravaConfiguracao(arquivo(), v, dmp().Settings.chaves, nullptr));
        QCOMPARE(linhasDecifradas().size(), 7);

        ModalDriver driver;
        TFormConfiguracoes janela(dmp());
        janela.show();
        // Blanks around the number and the temporary folder; the file must hold them without those
        // blanks.
        digita(&janela, QStringLiteral("EditAssoc"), QStringLiteral(" %1 ").arg(banco->inst.associado()));
        digita(&janela, QStringLiteral("EditDirTemp"), QStringLiteral("  /tmp/vexa-temp  "));
        clica(&janela, QStringLiteral("ButOK"));
        QVERIFY(!janela.isVisible());
        // On success the dialog closes and shows the notice that changes take effect later.
        QVERIFY(driver.messages().value(0).startsWith(QStringLiteral("Para que as alterações entrem em funcionamento")));
        const QStringList linhas = linhasDecifradas();
        QCOMPARE(linhas.size(), 7);
        QCOMPARE(linhas[0], banco->inst.filial());
        QCOMPARE(linhas[2], dmp().Sessao.HostMySQL);
        QCOMPARE(linhas[3], QStringLiteral("/tmp/vexa-temp"));
        QCOMPARE(linhas[6], QStringLiteral("Loja do Centro"));
        // Neither group nor others may read or write the file.
        QCOMPARE(QFile::permissions(arquivo()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Put back what the other cases read.
        v.LegendaConfirmacao.clear();
        // Writes the file back without the caption, as the other cases expect to find it.
        QVERIFY(GravaConfiguracao(arquivo(), v, dmp().Settings.chaves, nullptr));
    }

    // A disk that fills up while the file is written: the box says where and
    // why, the dialog stays and the old file is still the one read at start.
    void settingsNotSavedOnAFullDisk()
    {
        entraComo(QStringLiteral("VEXA"));
        const QString pasta = QFileInfo(arquivo()).absolutePath();
        const QByteArray antes = [&] {
            QFile f(arquivo());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The folder's entries before the click, to show the failed write leaves nothing new
        // behind.
        const QStringList entradas = EntradasPasta(pasta);
        ModalDriver driver;
        TFormConfiguracoes janela(dmp());
        janela.show();
        digita(&janela, QStringLiteral("EditDirTemp"), QStringLiteral("/tmp/vexa-outra"));
        {
            // The limit holds only inside this block; ativo() makes the case fail if it could not
            // be set, instead of passing for the wrong reason.
            LimiteArquivo limite(16);
            QVERIFY(limite.ativo());
            clica(&janela, QStringLiteral("ButOK"));
        }
        QVERIFY(janela.isVisible());
        QCOMPARE(driver.messages().size(), 1);
        // QVERIFY2 prints the box's text when the folder is missing from it.
        QVERIFY2(driver.messages().first().contains(pasta), qPrintable(driver.messages().first()));
        // The success notice must not be the box shown.
        QVERIFY(!driver.messages().first().contains(QStringLiteral("Para que as alterações")));
        QFile f(arquivo());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        // Same entries as before the click.
        QCOMPARE(EntradasPasta(pasta), entradas);
    }

    // Changing the database password asks first for the current one: a wrong answer leaves the
    // field as it was; the right one leads to a prompt for the new password.
    void databasePasswordNeedsTheCurrentOne()
    {
        entraComo(QStringLiteral("VEXA"));
        // Gives the session a current password for the prompt to be checked against.
        dmp().Sessao.SenhaMySQL = QStringLiteral("atual");
        ModalDriver driver;
        TFormConfiguracoes janela(dmp());
        janela.show();
        // The first prompt gets a wrong password and is the only one answered.
        driver.thenDialog(ModalDriver::typeInto(QStringLiteral("errada")));
        clica(&janela, QStringLiteral("ButAlteraSenha"));
        QCOMPARE(driver.messages().value(0), QStringLiteral("Senha Incorreta!"));
        QCOMPARE(texto(&janela, QStringLiteral("EditPassword")), QStringLiteral("atual"));
        driver.thenDialog(ModalDriver::typeInto(QStringLiteral("atual")));
        driver.thenDialog(ModalDriver::typeInto(QStringLiteral("nova")));
        clica(&janela, QStringLiteral("ButAlteraSenha"));
        QCOMPARE(texto(&janela, QStringLiteral("EditPassword")), QStringLiteral("nova"));
        // Clears the password this case put into the session.
        dmp().Sessao.SenhaMySQL.clear();
    }
};

// Builds the program's main for this class; the moc include follows because Q_OBJECT is declared
// in this file.
VEXA_TEST_MAIN(TstUtilitarios)
#include "tst_utilitarios.moc"
