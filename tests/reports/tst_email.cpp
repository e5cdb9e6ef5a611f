/*
 * Tests e-mailing the supplier listing. Each test builds the listing from pedconf rows seeded in
 * init and splits it into per-supplier sendings with EnviosDaListagem. It sends them through
 * platform::SmtpSession to the shared TestSmtp server, whose stored messages leMensagem and
 * Mensagem::parte read back to check recipients, subject and attachments. SQL checks on cadmail,
 * pedmail and pedconf's EMAIL mark then verify what was recorded. initTestCase points genpar at
 * the test server once, and init clears and reseeds everything before every test, so no test
 * depends on another's order.
 */
#include "foundation/AtualizaEstrutura.h"
#include "foundation/Cifras.h"
#include "foundation/Relatorio.h"
#include "foundation/UDMPrincipal.h"
#include "reports/EnvioFornecedores.h"
#include "reports/GeraListagemFornecedores.h"
#include "reports/UFormEmail.h"
#include "tests/reports/DadosListagem.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/ModalDriver.h"

#include "tests/support/TestMain.h"
#include "tests/support/TextoPdf.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QJsonDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

// One stored message parsed just enough for the checks; recipients come from the envelope JSON,
// not the To header.
struct Mensagem {
    QStringList destinatarios;   // envelope
    QByteArray texto;            // the whole message
    QString assunto;             // decoded
    QStringList anexos;          // file names
    QByteArray parte(const QString &anexo) const;
};

// Reads the message file and the .json file with the same name, chopped(4) dropping the
// four-character extension. The subject runs from "\nSubject: " (10 bytes) to the next CR LF.
// Attachment names are collected in the order they appear.
Mensagem leMensagem(const QString &eml)
{
    Mensagem m;
    QFile f(eml);
    f.open(QIODevice::ReadOnly);
    m.texto = f.readAll();
    QFile j(eml.chopped(4) + ".json");
    j.open(QIODevice::ReadOnly);
    for (const auto v : QJsonDocument::fromJson(j.readAll()).object().value("to").toArray())
        m.destinatarios << v.toString();
    const qsizetype s = m.texto.indexOf("\nSubject: ");
    QByteArray assunto = m.texto.mid(s + 10, m.texto.indexOf("\r\n", s + 1) - s - 10);
    if (assunto.startsWith("=?UTF-8?B?"))
        assunto = QByteArray::fromBase64(assunto.mid(10, assunto.size() - 12));
    m.assunto = QString::fromUtf8(assunto);
    qsizetype p = 0;
    while ((p = m.texto.indexOf("filename=\"", p)) >= 0) {
        // Moving past the opening quote makes the next search start after this name, so each
        // attachment is listed once.
        p += 10;
        m.anexos << QString::fromUtf8(m.texto.mid(p, m.texto.indexOf('"', p) - p));
    }
    return m;
}

// The body starts after the blank line (CR LF CR LF) that follows the attachment's own filename
// header. It ends at the next boundary line, CR LF followed by "--". The CR LF line wraps are
// removed before base64 decoding.
QByteArray Mensagem::parte(const QString &anexo) const
{
    const qsizetype inicio = texto.indexOf("filename=\"" + anexo.toUtf8() + "\"");
    const qsizetype corpo = texto.indexOf("\r\n\r\n", inicio) + 4;
    const qsizetype fim = texto.indexOf("\r\n--", corpo);
    return QByteArray::fromBase64(texto.mid(corpo, fim - corpo).replace("\r\n", ""));
}

}   // namespace

// banco_ lives for the whole run; the SMTP server is the process-wide TestSmtp::shared().
class TstEmail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void umaMensagemPorFornecedor();
    void semEnderecoNadaRegistrado();
    void senhaRecusada();
    void servidorForaDoAr();
    void cabecalhosSemQuebras();
    void dataDoCabecalho_data();
    void dataDoCabecalho();
    void dataLidaPeloLeitorDeEmail();
    void registroQueFalhouFicaParaDepois();
    void correcaoDuranteOEnvioNaoEMarcada();
    void guardadoRegistradoDepoisDeFechar();
    void anexoInteiro();
    void perguntaEmailIncompleto_data();
    void perguntaEmailIncompleto();
    void semAssuntoPerguntaAntes();

private:
    // Builds the supplier listing for filtro_ with the session's report settings.
    ResultadoListagem lista();
    std::unique_ptr<BancoTeste> banco_;
    // Replaced in init so each test gets a fresh directory as Sessao.DirTemporario.
    std::unique_ptr<QTemporaryDir> temp_;
    // Reread in init from genpar, so a test may copy and alter it without affecting the next one.
    ParametrosEmail parametros_;
    FiltroListagemFornecedores filtro_;
};

void TstEmail::initTestCase()
{
    // genpar stores the SMTP password encrypted with the settings' text key.
    // umaMensagemPorFornecedor checks that LeParametrosEmail gives back the plain password.
    VEXA_PREPARA(banco_, std::make_unique<BancoTeste>());
    TestSmtp &smtp = TestSmtp::shared();
    TDMP &dmp = *banco_->dmp;
    dmp.Settings.emailTextoSimples = true;
    banco_->run(QStringLiteral("Update genpar Set EMAILHOST='127.0.0.1', EMAILPORT=%1, EMAILUSER='%2', EMAILPASS='%3', "
                               "EMAIL='central@grupo.com.br', EMAILASS='Pedido da Central - Atenção', EMAILMENS='Segue o pedido.'")
                    .arg(smtp.port())
                    .arg(TestSmtp::user(), CriptografaTexto("C", TestSmtp::password(), dmp.Settings.chaves.chaveTexto)));
    // The whole of 2026 covers the seeded date 2026-03-10, so every confirmation is listed.
    filtro_.DataIni = QDate(2026, 1, 1);
    filtro_.DataFim = QDate(2026, 12, 31);
}

void TstEmail::init()
{
    TestSmtp::shared().clear();
    // A test that stops between creating and dropping registro_falha would leave every cadmail
    // insert failing; dropping it here keeps later tests unaffected.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Drop Trigger If Exists registro_falha"));
    for (const char *t : {"pedconf", "comfor", "cadmail", "pedmail"})
        VEXA_VERIFY_SQL(*banco_, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
    // Keeps the installation's own associate and removes the rest before 1 and 2 are inserted.
    VEXA_VERIFY_SQL(*banco_, QStringLiteral("Delete from cadass Where CODIGO<>%1").arg(banco_->inst.associado()));
    temp_ = std::make_unique<QTemporaryDir>();
    banco_->dmp->Sessao.DirTemporario = temp_->path();
    // GAMA's empty address makes supplier 30 the sending without an address.
    banco_->run(QStringLiteral("Insert into comfor (CODIGO, NOME, EMAIL) Values (10, 'ALFA', 'vendas@alfa.com.br'), "
                               "(20, 'BETA', 'pedidos@beta.com.br'), (30, 'GAMA', '')"));
    VEXA_VERIFY_SQL(*banco_,
                    QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV) Values (1, 'MERCADO UM', 'UM'), (2, 'MERCADO DOIS', 'DOIS')"));
    // Supplier 10: two offers, associates 1 and 2 in each; supplier 20 one
    // offer; supplier 30 without an address.
    for (const auto &[ped, forn, ass] : {std::tuple{1, 10, 1}, std::tuple{1, 10, 2}, std::tuple{2, 10, 1}, std::tuple{2, 10, 2},
                                         std::tuple{3, 20, 1}, std::tuple{4, 30, 2}}) {
        Confirmacao c;
        c.nroPed = ped;
        c.codFor = forn;
        c.codAss = ass;
        c.descricao = QStringLiteral("AÇÚCAR %1").arg(ped);
        c.codPro = 100 + ped;
        InsereConfirmacao(*banco_, c);
    }
    // Must run after the genpar update in initTestCase, since it reads the server, user and
    // password from there.
    parametros_ = LeParametrosEmail(*banco_->dmp);
}

ResultadoListagem TstEmail::lista()
{
    TDMP &dmp = *banco_->dmp;
    return GeraListagemFornecedores(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, filtro_, kTituloListagemFornecedores);
}

void TstEmail::umaMensagemPorFornecedor()
{
    QCOMPARE(parametros_.smtp.password, TestSmtp::password());
    const ResultadoListagem r = lista();
    QVERIFY2(r.ok, qPrintable(r.erro));
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    QCOMPARE(envios.size(), size_t(3));
    platform::SmtpSession sessao(parametros_.smtp);
    // Supplier 30 has no address; semEnderecoNadaRegistrado covers that case.
    for (EnvioFornecedor &e : envios)
        if (e.CodFor != 30)
            QVERIFY2(EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, e), qPrintable(e.Erro));

    const QStringList mensagens = TestSmtp::shared().messages();
    QCOMPARE(mensagens.size(), 2);
    const Mensagem alfa = leMensagem(mensagens[0]);
    QCOMPARE(alfa.destinatarios, QStringList{"vendas@alfa.com.br"});
    QCOMPARE(alfa.assunto, QString("Pedido da Central - Atenção"));
    // Supplier codes are padded to seven digits: 10 becomes 0000010.
    QCOMPARE(alfa.anexos, (QStringList{"Pedido Fornecedor 0000010.wri", "Pedido Fornecedor 0000010.pdf", "Pedido Fornecedor 0000010.csv"}));
    QVERIFY(alfa.texto.contains("Content-Type: text/plain; charset=windows-1252"));
    const QByteArray texto = alfa.parte("Pedido Fornecedor 0000010.wri");
    QVERIFY(texto.contains("Pagina: 0001"));
    // The text attachment keeps the report's code page bytes and is not converted to UTF-8.
    QVERIFY(texto.contains("A\xc7\xda"
                           "CAR 1"));   // the code page's bytes
    QVERIFY(!texto.contains("BETA"));
    // The PDF is the purchase order the supplier reads: its own lines only.
    const QString pedido = TextoPdfDeBytes(alfa.parte("Pedido Fornecedor 0000010.pdf"));
    QVERIFY2(pedido.contains(QStringLiteral("Fornecedor: 0000010 - ")), qPrintable(pedido));
    QVERIFY(pedido.contains(QStringLiteral("Página 1 de 1")));
    QVERIFY(pedido.contains(QStringLiteral("7890000000101")));
    QVERIFY(!pedido.contains(QStringLiteral("BETA")));
    const QByteArray csv = alfa.parte("Pedido Fornecedor 0000010.csv");
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "Fornecedor;Associado;Produto;Barras;Descrição;Custo;Quantidade;Troca;Total\r\n"));
    // The bar code keeps its 13 digits in a spreadsheet: a tab makes it text.
    QVERIFY(csv.contains("\r\n10;1;101;\t7890000000101;AÇÚCAR 1;10,50;3,000;0,000;31,50\r\n"));
    // Header plus four rows: offers 1 and 2 times associates 1 and 2, all from supplier 10.
    QCOMPARE(csv.count("\r\n"), 5);
    const Mensagem beta = leMensagem(mensagens[1]);
    QCOMPARE(beta.destinatarios, QStringList{"pedidos@beta.com.br"});
    QVERIFY(!beta.parte("Pedido Fornecedor 0000020.wri").contains("ALFA"));

    // One cadmail per message, pedmail per offer and associate, the marks.
    QCOMPARE(Valores(*banco_, "Select PARA from cadmail Order By CODIGO"), QString("vendas@alfa.com.br,pedidos@beta.com.br"));
    QCOMPARE(Valores(*banco_, "Select Concat(NROPED, '-', CODASS, '-', CODIGO) from pedmail Order By CODIGO, NROPED, CODASS"),
             QString("1-1-1,1-2-1,2-1-1,2-2-1,3-1-2"));
    QCOMPARE(Valores(*banco_, "Select Concat(NROPED, '-', CODASS, '-', EMAIL) from pedconf Order By NROPED, CODASS"),
             QString("1-1-S,1-2-S,2-1-S,2-2-S,3-1-S,4-2-N"));
    QVERIFY(banco_->valor("Select ANEXO from cadmail Where CODIGO=1").contains("AÇÚCAR 1"));
}

void TstEmail::semEnderecoNadaRegistrado()
{
    const ResultadoListagem r = lista();
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    platform::SmtpSession sessao(parametros_.smtp);
    // Supplier 30 is the third sending. Its empty address fails first; an address carrying CR LF
    // and a Bcc header fails too, and neither sends nor records anything.
    EnvioFornecedor &gama = envios[2];
    QCOMPARE(gama.CodFor, qint64(30));
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, gama));
    QVERIFY(gama.Erro.contains("sem endereço"));
    gama.Para = QStringLiteral("x@y.com\r\nBcc: z@w.com");
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, gama));
    QCOMPARE(TestSmtp::shared().messages().size(), 0);
    QCOMPARE(banco_->valor("Select COUNT(*) from cadmail"), QString("0"));
    QCOMPARE(banco_->valor("Select COUNT(*) from pedconf Where EMAIL='S'"), QString("0"));
}

void TstEmail::senhaRecusada()
{
    const ResultadoListagem r = lista();
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    ParametrosEmail errado = parametros_;
    errado.smtp.password = QStringLiteral("outra");
    platform::SmtpSession sessao(errado.smtp);
    QElapsedTimer relogio;
    relogio.start();
    // A refused login must fail fast without leaving Enviado set or a pedmail row.
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, errado, sessao, envios[0]));
    // The server answers 535 at once; no waiting for a time-out.
    QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
    QVERIFY(!envios[0].Enviado);
    QVERIFY2(envios[0].Erro.startsWith("O servidor de e-mail recusou o usuário ou a senha"), qPrintable(envios[0].Erro));
    // The error text must not echo the password that was tried.
    QVERIFY(!envios[0].Erro.contains("outra"));
    QCOMPARE(TestSmtp::shared().messages().size(), 0);
    QCOMPARE(banco_->valor("Select COUNT(*) from pedmail"), QString("0"));
    // A retry with the right password sends it; one already sent is not sent again.
    platform::SmtpSession certa(parametros_.smtp);
    QVERIFY2(EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, certa, envios[0]), qPrintable(envios[0].Erro));
    // The second call returns true without a new message, because this sending is already sent and
    // recorded.
    QVERIFY(EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, certa, envios[0]));
    QCOMPARE(TestSmtp::shared().messages().size(), 1);
    QCOMPARE(banco_->valor("Select COUNT(*) from cadmail"), QString("1"));
}

void TstEmail::servidorForaDoAr()
{
    const ResultadoListagem r = lista();
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    // A private server is started and stopped only to get a port on which nothing is listening.
    TestSmtp proprio;
    const unsigned porta = proprio.port();
    proprio.stop();
    ParametrosEmail fora = parametros_;
    fora.smtp.port = porta;
    platform::SmtpSession sessao(fora.smtp);
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, fora, sessao, envios[0]));
    QVERIFY(!envios[0].Erro.isEmpty());
    QCOMPARE(banco_->valor("Select COUNT(*) from cadmail"), QString("0"));
    // Without the explicit setting, plain text is refused (TLS required).
    ParametrosEmail semTls = parametros_;
    // The same working server is refused once plain text is not allowed, so nothing reaches it.
    semTls.smtp.plainText = false;
    platform::SmtpSession tls(semTls.smtp);
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, semTls, tls, envios[0]));
    QCOMPARE(TestSmtp::shared().messages().size(), 0);
}

void TstEmail::cabecalhosSemQuebras()
{
    // buildMimeMessage rejects a subject with CR LF and an entry in to holding two comma-separated
    // addresses. It encodes a non-ASCII subject as a UTF-8 encoded word.
    platform::MailMessage m;
    m.from = QStringLiteral("a@b.com");
    m.to = QStringList{"c@d.com"};
    m.subject = QStringLiteral("Olá\r\nBcc: e@f.com");
    QString erro;
    QVERIFY(!platform::buildMimeMessage(m, QDateTime::currentDateTime(), &erro));
    m.subject = QStringLiteral("Pedido nº 5 - Açúcar");
    const auto texto = platform::buildMimeMessage(m, QDateTime::currentDateTime(), &erro);
    QVERIFY(texto);
    QVERIFY(texto->contains("Subject: =?UTF-8?B?"));
    m.to = QStringList{"c@d.com, e@f.com"};
    QVERIFY(!platform::buildMimeMessage(m, QDateTime::currentDateTime(), &erro));
}

void TstEmail::dataDoCabecalho_data()
{
    // Expected header dates have a weekday, a two-digit day and a signed hhmm offset. For
    // -(3*3600+1800) = -12600 s the offset must read -0330, not -0300.
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QByteArray>("texto");
    const QDate dia(2026, 12, 16);
    const QTime hora(22, 0, 0);
    QTest::newRow("UTC") << QDateTime(dia, hora, QTimeZone::utc()) << QByteArray("Wed, 16 Dec 2026 22:00:00 +0000");
    QTest::newRow("Brasília") << QDateTime(dia, hora, QTimeZone(-3 * 3600)) << QByteArray("Wed, 16 Dec 2026 22:00:00 -0300");
    QTest::newRow("half hour") << QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9), QTimeZone(5 * 3600 + 1800))
                               << QByteArray("Thu, 05 Mar 2026 07:08:09 +0530");
    QTest::newRow("west half hour") << QDateTime(dia, hora, QTimeZone(-(3 * 3600 + 1800))) << QByteArray("Wed, 16 Dec 2026 22:00:00 -0330");
}

void TstEmail::dataDoCabecalho()
{
    QFETCH(QDateTime, momento);
    QFETCH(QByteArray, texto);
    QCOMPARE(platform::mailDate(momento), texto);
}

// The stored message as a mail reader takes it: Python's own parser.
void TstEmail::dataLidaPeloLeitorDeEmail()
{
    const ResultadoListagem r = lista();
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    platform::SmtpSession sessao(parametros_.smtp);
    const qint64 antes = QDateTime::currentSecsSinceEpoch();
    QVERIFY2(EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, envios[0]), qPrintable(envios[0].Erro));
    const qint64 depois = QDateTime::currentSecsSinceEpoch();
    const QStringList mensagens = TestSmtp::shared().messages();
    QCOMPARE(mensagens.size(), 1);
    QProcess python;
    // Needs /usr/bin/python3; the script prints the Date header as epoch seconds and its UTC
    // offset in seconds.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import email, email.utils, sys\n"
                                                                     "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
                                                                     "d = email.utils.parsedate_to_datetime(m['Date'])\n"
                                                                     "print(int(d.timestamp()), int(d.utcoffset().total_seconds()))\n"),
                                                      mensagens[0]});
    QVERIFY(python.waitForFinished(30000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QList<QByteArray> lido = python.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(lido.size(), 2);
    // One second of slack on each side, since the header only keeps whole seconds.
    QVERIFY2(lido[0].toLongLong() >= antes - 1 && lido[0].toLongLong() <= depois + 1, lido[0].constData());
    QCOMPARE(lido[1].toInt(), QDateTime::currentDateTime().offsetFromUtc());
}

// The server took the mail but the database refused the record: the next
// OK records it, and the supplier gets one mail only.
void TstEmail::registroQueFalhouFicaParaDepois()
{
    const ResultadoListagem r = lista();
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    EnvioFornecedor &alfa = envios[0];
    QCOMPARE(alfa.CodFor, qint64(10));
    // The trigger makes every cadmail insert fail with SQLSTATE 45000, while the SMTP server still
    // accepts the mail.
    banco_->run(QStringLiteral("Create Trigger registro_falha Before Insert On cadmail For Each Row "
                               "Signal SQLSTATE '45000' Set MESSAGE_TEXT = 'registro recusado'"));
    platform::SmtpSession sessao(parametros_.smtp);
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, alfa));
    QVERIFY(alfa.Enviado);
    QVERIFY(!alfa.registrado());
    QVERIFY2(alfa.Erro.startsWith("O e-mail foi enviado, mas não pôde ser registrado"), qPrintable(alfa.Erro));
    QVERIFY(alfa.Erro.contains("registro recusado"));
    QCOMPARE(TestSmtp::shared().messages().size(), 1);
    QCOMPARE(banco_->valor("Select COUNT(*) from cadmail"), QString("0"));
    QCOMPARE(banco_->valor("Select COUNT(*) from pedmail"), QString("0"));
    QCOMPARE(banco_->valor("Select COUNT(*) from pedconf Where EMAIL='S'"), QString("0"));

    // Still refused: still kept, still not sent again.
    QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, alfa));
    // With the trigger still in place the call fails again, and the message count stays 1 at the
    // later check.
    banco_->run(QStringLiteral("Drop Trigger registro_falha"));
    // Recorded with the address it went to, whatever the grid says now.
    alfa.Para = QStringLiteral("outro@alfa.com.br");
    QVERIFY2(EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, alfa), qPrintable(alfa.Erro));
    QVERIFY(alfa.registrado());
    QVERIFY(alfa.Erro.isEmpty());
    // Once recorded, the copy kept for later recording is removed from the pending folder.
    QCOMPARE(QDir(PastaEmailsARegistrar(banco_->dmp->Sessao)).entryList({"*.json"}).size(), 0);
    QCOMPARE(TestSmtp::shared().messages().size(), 1);
    QCOMPARE(Valores(*banco_, "Select PARA from cadmail"), QString("vendas@alfa.com.br"));
    QVERIFY(banco_->valor("Select ANEXO from cadmail").contains("AÇÚCAR 1"));
    QCOMPARE(Valores(*banco_, "Select Concat(NROPED, '-', CODASS, '-', CODIGO) from pedmail Order By NROPED, CODASS"),
             QString("1-1-1,1-2-1,2-1-1,2-2-1"));
    // All four rows of supplier 10 are marked, and none of the other suppliers' rows.
    QCOMPARE(banco_->valor("Select COUNT(*) from pedconf Where EMAIL='S'"), QString("4"));
    // Recorded once: another OK does nothing.
    QVERIFY(EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, alfa));
    QCOMPARE(banco_->valor("Select COUNT(*) from cadmail"), QString("1"));
    QCOMPARE(TestSmtp::shared().messages().size(), 1);
}

// The dialog was closed (or the program ended) with a mail sent and not
// recorded: the copy kept on disk is recorded by the next sending.
void TstEmail::guardadoRegistradoDepoisDeFechar()
{
    // envios[1] is supplier 20, offer 3. The inner scope ends its sendings, as closing the dialog
    // would.
    const QString pasta = PastaEmailsARegistrar(banco_->dmp->Sessao);
    {
        const ResultadoListagem r = lista();
        std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
        banco_->run(QStringLiteral("Create Trigger registro_falha Before Insert On cadmail For Each Row "
                                   "Signal SQLSTATE '45000' Set MESSAGE_TEXT = 'registro recusado'"));
        platform::SmtpSession sessao(parametros_.smtp);
        QVERIFY(!EnviaListagemFornecedor(*banco_->dmp, filtro_, parametros_, sessao, envios[1]));
        QVERIFY(envios[1].Enviado);
        QCOMPARE(QDir(pasta).entryList({"*.json"}).size(), 1);
        // A dialog that still holds it leaves it alone.
        QStringList erros;
        // Paths passed in are held by an open dialog and are skipped: nothing is recorded and no
        // error is reported. With an empty list the same copy is tried and the trigger's error is
        // returned.
        QCOMPARE(RegistraEmailsGuardados(*banco_->dmp, {envios[1].Mensagem->Guardada}, &erros), 0);
        QVERIFY(erros.isEmpty());
        QCOMPARE(RegistraEmailsGuardados(*banco_->dmp, {}, &erros), 0);
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros[0].contains("registro recusado"), qPrintable(erros[0]));
    }
    banco_->run(QStringLiteral("Drop Trigger registro_falha"));
    QStringList erros;
    // With the trigger gone the kept copy is recorded once; the later call finds nothing left and
    // returns 0.
    QCOMPARE(RegistraEmailsGuardados(*banco_->dmp, {}, &erros), 1);
    QVERIFY(erros.isEmpty());
    QCOMPARE(QDir(pasta).entryList({"*.json"}).size(), 0);
    QCOMPARE(TestSmtp::shared().messages().size(), 1);
    QCOMPARE(Valores(*banco_, "Select PARA from cadmail"), QString("pedidos@beta.com.br"));
    QVERIFY(banco_->valor("Select ANEXO from cadmail").contains("AÇÚCAR 3"));
    QCOMPARE(Valores(*banco_, "Select Concat(NROPED, '-', CODASS, '-', CODIGO) from pedmail"), QString("3-1-1"));
    QCOMPARE(Valores(*banco_, "Select Concat(NROPED, '-', CODASS, '-', EMAIL) from pedconf Where EMAIL='S'"), QString("3-1-S"));
    QCOMPARE(RegistraEmailsGuardados(*banco_->dmp, {}, &erros), 0);
    QCOMPARE(banco_->valor("Select COUNT(*) from cadmail"), QString("1"));
}

// Another station corrects a confirmation while the mail is on its way: the
// supplier read the old figures, so that confirmation is not marked e-mailed.
void TstEmail::correcaoDuranteOEnvioNaoEMarcada()
{
    const ResultadoListagem r = lista();
    std::vector<EnvioFornecedor> envios = EnviosDaListagem(r.secoes);
    EnvioFornecedor &alfa = envios[0];
    // The attachments are built here, before the changes below; ConcluiEnvioFornecedor only sends
    // and records them.
    QVERIFY2(PreparaEnvioFornecedor(*banco_->dmp, filtro_, parametros_, alfa), qPrintable(alfa.Erro));
    banco_->run(QStringLiteral("Update pedconf Set QUANTIDADE=9 Where NROPED=1 and CODASS=2"));
    Confirmacao nova;
    nova.nroPed = 2;
    nova.codAss = 1;
    nova.codPro = 555;
    InsereConfirmacao(*banco_, nova);
    platform::SmtpSession sessao(parametros_.smtp);
    QVERIFY2(ConcluiEnvioFornecedor(*banco_->dmp, sessao, alfa), qPrintable(alfa.Erro));
    QCOMPARE(TestSmtp::shared().messages().size(), 1);
    const Mensagem m = leMensagem(TestSmtp::shared().messages()[0]);
    // Product 555 was inserted after preparation, so the mail does not carry it.
    QVERIFY(!m.parte("Pedido Fornecedor 0000010.wri").contains("0000555"));
    // pedmail says what the mail held; the marks only what is still so.
    QCOMPARE(Valores(*banco_, "Select Concat(NROPED, '-', CODASS) from pedmail Order By NROPED, CODASS"), QString("1-1,1-2,2-1,2-2"));
    // Marking goes by offer and associate. 1-2 had its quantity changed and 2-1 gained a row, so
    // every row of those pairs stays N, even the unchanged 102.
    QCOMPARE(Valores(*banco_, "Select Distinct Concat(NROPED, '-', CODASS, '-', EMAIL) from pedconf Where CODFOR=10 Order By 1"),
             QString("1-1-S,1-2-N,2-1-N,2-2-S"));
}

void TstEmail::anexoInteiro()
{
    const QString tipo = QStringLiteral("Select DATA_TYPE from information_schema.COLUMNS Where TABLE_SCHEMA=DATABASE() and "
                                        "TABLE_NAME='cadmail' and COLUMN_NAME='ANEXO'");
    QCOMPARE(banco_->valor(tipo), QString("longtext"));
    // An older database with the 64 KB column is brought up on start.
    banco_->run(QStringLiteral("ALTER TABLE cadmail MODIFY ANEXO TEXT"));
    QCOMPARE(banco_->valor(tipo), QString("text"));
    AtualizaEstrutura(*banco_->dmp);
    QCOMPARE(banco_->valor(tipo), QString("longtext"));
}

void TstEmail::perguntaEmailIncompleto_data()
{
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("pergunta");
    // Text made only of spaces or line breaks counts as empty. An empty question means the e-mail
    // is complete and nothing is asked.
    QTest::newRow("sem assunto") << " "
                                 << "Segue o pedido."
                                 << "O e-mail está sem assunto. Enviar assim mesmo?";
    QTest::newRow("sem mensagem") << "Pedido"
                                  << "\n "
                                  << "O e-mail está sem mensagem. Enviar assim mesmo?";
    QTest::newRow("sem nada") << ""
                              << ""
                              << "O e-mail está sem assunto e sem mensagem. Enviar assim mesmo?";
    QTest::newRow("completo") << "Pedido"
                              << "Segue."
                              << "";
}

void TstEmail::perguntaEmailIncompleto()
{
    QFETCH(QString, assunto);
    QFETCH(QString, mensagem);
    QFETCH(QString, pergunta);
    QCOMPARE(PerguntaEmailIncompleto(assunto, mensagem), pergunta);
}

// Answered No, the dialog stays and nothing leaves; Yes sends as it is.
void TstEmail::semAssuntoPerguntaAntes()
{
    const ResultadoListagem r = lista();
    QVERIFY2(r.ok, qPrintable(r.erro));
    // ModalDriver answers the message box that accept raises. No keeps the dialog open and sends
    // nothing; Yes sends to every sending with an address.
    TFormEmail w(*banco_->dmp, filtro_, r.secoes);
    w.show();
    w.EditAssunto->clear();
    const QString pergunta = QStringLiteral("O e-mail está sem assunto. Enviar assim mesmo?");
    ModalDriver driver;
    driver.answer(QMessageBox::No);
    w.accept();
    QCOMPARE(driver.messages(), QStringList{pergunta});
    QVERIFY(w.isVisible());
    QCOMPARE(TestSmtp::shared().messages().size(), 0);
    driver.clear();
    driver.answer(QMessageBox::Yes);
    w.accept();
    QCOMPARE(driver.messages().value(0), pergunta);
    // The two suppliers with an address get it; the third has none.
    QCOMPARE(TestSmtp::shared().messages().size(), 2);
}

VEXA_TEST_MAIN(TstEmail)
#include "tst_email.moc"
