// Every exchange run against FTP servers that misbehave the way real ones
// do: a listing refused, a rename onto an existing name refused, a slow
// line, a line dropped at the end of a transfer.
#include "confirmation/EnvioConfirmacao.h"
#include "confirmation/LimpezaTroca.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/RecebimentoPedidos.h"
#include "distribution/DistribuicaoPedidos.h"
#include "foundation/Cifras.h"
#include "platform/crypto/Assinatura.h"
#include "platform/crypto/Selo.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestMain.h"
#include "troca/ArquivoTroca.h"
#include "troca/BuscaAtualizacao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Number of offer lines the store-receive case puts in its single offer file. feito compares the
// store's pedconf row count with it, so a receive that loads only part of the file fails the
// check.
const int kProdutos = 16;

// Selects the exchange that a row of modos drives. prepara, executa, feito and nada each switch on
// it, so a new value needs a case in all four; otherwise they fall through to their not-done
// returns.
enum class Execucao { Distribuicao, RecebimentoLoja, EnvioLoja, RecebimentoCentral, Limpeza, Atualizacao };

// Gives the six results one shape. ok comes only from each result's own success status, motivo
// carries the reason text that modos inspects, and falha is the failure class that TextoFalhaTroca
// turns into a message. Built by default, it means failed with no class.
struct Saida {
    bool ok = false;
    QString motivo;
    platform::FtpFailure falha = platform::FtpFailure::None;
};

// Fails the running test, naming the path, when the file cannot be opened for writing or fewer
// bytes than given reach it. Opening write-only replaces any earlier content.
void grava(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        QFAIL(qPrintable(caminho));
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file reads like
// an empty one. feito's contains and startsWith checks then come out false instead of erroring.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A line of offer 40 as the central writes it: thirty fields, CODASS 0.
QByteArray linhaOferta(int produto)
{
    // The product code goes in as its own field and its last digit ends the barcode. For example,
    // produto 12 gives code 12 and barcode 7890000000002, since 12 % 10 is 2.
    return "40\t2026-12-10\t10\tFORNECEDOR\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t2026-12-15\t17:00:00\t2026-12-20\t"
           "18:00:00\t" +
           QByteArray::number(produto) + "\t789000000000" + QByteArray::number(produto % 10) +
           "\tPRODUTO\t2.5\t3.9\t0\t0\tN\t\\N\t\\N\tN\t0\t0\n";
}

// Points one side, a connection and its data module, at the fault-injecting FTP server as user
// usuario in folder pasta, with plain FTP allowed. It then updates genpar. modos passes its mode
// string here as the user name.
void configura(platform::Connection &c, TDMP &dmp, const QString &usuario, const QString &pasta)
{
    // This server speaks plain FTP only.
    dmp.Settings.trocaTextoSimples = true;
    ApontaTroca(c, dmp, TestFaultFtp::shared().hostPort(), pasta, usuario, TestFaultFtp::password());
    platform::Query q(c);
    // The Update has no Where clause, so it sets every genpar row. The time page's address is
    // bound as a parameter rather than pasted into the SQL text.
    q.setSql(QStringLiteral("Update genpar Set SEQUENCIA=1, DIAS=3, URLHORA=:h"));
    q.param(QStringLiteral("h")).setText(TestTimePage::shared().url());
    q.execSql();
}

}   // namespace

// Registers the enum with Qt's meta-type system, which QTest::addColumn<Execucao> and QFETCH need
// in order to carry it through data rows.
Q_DECLARE_METATYPE(Execucao)

class TstModosFtp : public QObject {
    Q_OBJECT

    BancoTeste *loja = nullptr;
    // The central installation. cleanupTestCase releases dmpCentral and c, which are taken from
    // it, before resetting it.
    std::unique_ptr<TestInstallation> central;
    std::unique_ptr<TDMP> dmpCentral;
    // Connection to the central's database. init uses it to reset tables, valorCentral to read
    // single values, and the RecebimentoCentral setup to mark the order sent.
    std::unique_ptr<platform::Connection> c;
    // Serves as the program folder for store-side runs, where received files and update archives
    // land. init deletes its files before every case.
    QTemporaryDir programa;
    // Set as the MySQL data folder of both data modules in initTestCase. discoCheio swaps the
    // store's for a small mount for one receive only.
    QTemporaryDir dados;
    QString pasta;   // relative to the server's root
    QDir area;       // as the test sees it
    // Names of in-progress upload files made by FtpSession::temporaryName in init, one stamped two
    // days back and one an hour back. The clean-up run must delete the first and keep the second.
    QString velhoTemporario, novoTemporario;
    // The central's pair comes from LigaChavesTrocaTeste and the store's from ChaveTrocaTeste. The
    // central's seed signs hand-made offers and opens sealed confirmations, its public half seals
    // what the store sends, and the store's seed signs the confirmation put by hand.
    ChaveInstalacao chaveCentral, chaveLoja;

    // An offer put by hand, signed as the central signs it.
    void ofertaAssinada(const QString &caminho, const QByteArray &conteudo)
    {
        // The signature is made after writing, from the file's folder and name, so it covers
        // exactly the bytes just written.
        grava(caminho, conteudo);
        AssinaNaAreaTeste(QFileInfo(caminho).path(), QFileInfo(caminho).fileName(), chaveCentral.semente);
    }
    // Name of the sealed confirmation for order nro under the store's associate number. The
    // store-send and central-receive cases look for the file by this name.
    QString confirmacao(int nro) const { return NomeConfirmacaoSelada(nro, loja->inst.associado()); }

    QString filialLoja() const { return loja->inst.filial(); }

    // Points the store's outside connection and the central at the same folder under the same
    // user, so what one side puts the other can read.
    void usuario(const QString &nome)
    {
        configura(*loja->fora, *loja->dmp, nome, pasta);
        configura(*c, *dmpCentral, nome, pasta);
    }

    // Lays down what each run needs before executa, and before usuario points the sides at the
    // server. modo matters only for "rnto", where a file is put in advance under a name the run
    // will write.
    void prepara(Execucao e, const QString &modo)
    {
        switch (e) {
        // For "rnto", one name is put for the branch "0000" and one for the store's branch, each
        // dated today with sequence 1. "0000".toInt() gives 0.
        case Execucao::Distribuicao:
            // A name already there: a store re-sent or the central sent again.
            if (modo == u"rnto")
                for (const QString &a : {QStringLiteral("0000"), filialLoja()})
                    grava(area.filePath(NomeArquivoTroca(kPrefixoPedidos, QDate::currentDate(), 1, a.toInt())), "velho\n");
            break;
        case Execucao::RecebimentoLoja: {
            // Long enough for the slow line to show.
            QByteArray oferta;
            // Builds all 16 lines into one file named as offer 1, signed with the central's seed.
            for (int p = 1; p <= kProdutos; ++p)
                oferta += linhaOferta(p);
            ofertaAssinada(area.filePath(QStringLiteral("P001261215001.0000")), oferta);
            break;
        }
        case Execucao::EnvioLoja: {
            // The two offer lines are loaded into the store's pedconf from a local file, then
            // product 1 gets a quantity of 2. feito later expects both rows to carry a nonzero
            // CODASS.
            const QString local = programa.filePath(QStringLiteral("oferta"));
            grava(local, linhaOferta(1) + linhaOferta(2));
            QVERIFY(CarregaArquivoTroca(loja->dmp->ZeosConnection, local, QStringLiteral("pedconf")));
            loja->run(QStringLiteral("Update pedconf Set QUANTIDADE=2 Where CODPRO=1"));
            // Put before, not marked sent: the store sends again.
            if (modo == u"rnto")
                grava(area.filePath(confirmacao(40)), "velho\n");
            break;
        }
        case Execucao::RecebimentoCentral: {
            // Marks the central's order as already sent before its confirmation arrives, so the
            // central receive starts from a distributed order.
            c->run("Update pedcab Set ENVIADO='S'");
            // Confirmation line for order 153, item 101, quantity 3. Its last field is the store's
            // associate number, the same one confirmacao(153) puts in the file name.
            const QByteArray linha = "153\t2026-12-10\t10\tALFA\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t2026-12-15\t10:00:00\t"
                                     "2026-12-20\t18:00:00\t101\t7890000000101\tARROZ 5KG\t15.25\t19.9\t3\t0\tN\t\\N\t\\N\tN\t0\t" +
                                     QByteArray::number(loja->inst.associado()) + "\n";
            // As the store puts it: sealed for the central, signed with its key.
            grava(area.filePath(confirmacao(153)), platform::sealFor(linha, chaveCentral.publica).value_or(QByteArray()));
            // Signs with the store's seed after the sealed bytes are written to the area. When
            // sealing gives no value, value_or writes an empty file instead.
            AssinaNaAreaTeste(area.path(), confirmacao(153), chaveLoja.semente);
            break;
        }
        case Execucao::Limpeza:
            // Puts an exchange-named file and both temporaries. feito and nada look at the first
            // two, and modos checks the third separately.
            grava(area.filePath(QStringLiteral("P001200101001.0000")), "1\n");
            grava(area.filePath(velhoTemporario), "1\n");
            grava(area.filePath(novoTemporario), "1\n");
            break;
        case Execucao::Atualizacao: {
            // Creates a fresh Ed25519 pair on each call and writes its public half, in base64, as
            // the store installation's update key. A second prepara call therefore replaces the
            // key.
            const auto chave = platform::generateEd25519();
            QVERIFY(chave && GravaChaveAtualizacao(loja->inst.dir(), QString::fromLatin1(chave->publicKey.toBase64())));
            // The name is one above this build's NumeroVersao, so the archive counts as newer. If
            // the build is 120, this gives QV121.zip with VERSAO 121.
            const QString nome = QStringLiteral("QV%1.zip").arg(NumeroVersao() + 1);
            QVERIFY(platform::zipCreate(
                area.filePath(nome),
                {{QStringLiteral("Quorvane"), "#!/bin/sh\n"}, {QStringLiteral("VERSAO"), QByteArray::number(NumeroVersao() + 1)}},
                nullptr));
            // The signature is taken over the archive as read back from disk and stored as base64
            // text beside it.
            grava(area.filePath(nome + QStringLiteral(".sig")),
                  platform::signEd25519(le(area.filePath(nome)), chave->privateKey)->toBase64());
            break;
        }
        }
    }

    // Runs one exchange against the prepared area and reduces its result to Saida. Where a result
    // has both motivo and mensagem, the reason joins the two.
    Saida executa(Execucao e)
    {
        Saida s;
        switch (e) {
        case Execucao::Distribuicao: {
            EnvioPedidos envio;
            // Distributes order 153 to the store's associate alone, valid until 18:00 five days
            // from today, with the server clock set to today at 09:00.
            envio.pedidos = {153};
            envio.associados = {loja->inst.associado()};
            envio.validade = QDate::currentDate().addDays(5);
            envio.horaValidade = QTime(18, 0, 0);
            envio.servidor.data = QDate::currentDate();
            envio.servidor.hora = QTime(9, 0, 0);
            const ResultadoEnvio r = DistribuicaoPedidos(*dmpCentral).executa(envio);
            return {r.situacao == ResultadoEnvio::Situacao::Enviado, r.motivo + r.mensagem, r.falha};
        }
        case Execucao::RecebimentoLoja: {
            const ResultadoRecebimento r = RecebimentoPedidos(*loja->dmp, programa.path()).executa();
            return {r.situacao == ResultadoRecebimento::Situacao::Concluido, r.motivo, r.falha};
        }
        case Execucao::EnvioLoja: {
            // Fixes the server time at 2026-12-15 09:00. That is the date linhaOferta writes
            // beside 17:00:00, and earlier in the day.
            HoraServidor h;
            h.data = QDate(2026, 12, 15);
            h.hora = QTime(9, 0, 0);
            const ResultadoConfirmacao r = EnviaConfirmacao(*loja->dmp, 40, h);
            return {r.situacao == ResultadoConfirmacao::Situacao::Enviado, r.motivo + r.mensagem, r.falha};
        }
        case Execucao::RecebimentoCentral: {
            const ResultadoConfCent r = RecebimentoConfirmacoes(*dmpCentral).executa();
            return {r.situacao == ResultadoConfCent::Situacao::Concluido, r.motivo, r.falha};
        }
        case Execucao::Limpeza: {
            const ResultadoLimpeza r = LimpezaTroca(*dmpCentral).executa();
            return {r.situacao == ResultadoLimpeza::Situacao::Concluido, r.motivo, r.falha};
        }
        case Execucao::Atualizacao: {
            // Builds its own session from the store's exchange parameters. A failed
            // ConectaAreaTroca returns the session's error text and failure class without calling
            // BuscaAtualizacao, and success needs both conectou and baixada.
            const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(*loja->dmp);
            platform::FtpSession sessao = SessaoTroca(*p);
            if (!ConectaAreaTroca(*loja->dmp, sessao))
                return {false, sessao.errorText(), sessao.failure()};
            const ResultadoBusca r = BuscaAtualizacao(*loja->dmp, sessao, OpcoesBuscaLocal(*loja->dmp, programa.path()));
            return {r.conectou && r.baixada, r.motivo, r.falha};
        }
        }
        // Reached only when e matches no case above. It returns a failed Saida with an empty
        // reason.
        return s;
    }

    // What the run is for has happened (all of it: nothing half).
    bool feito(Execucao e)
    {
        // Each case checks the whole outcome, so a run that did half its work fails feito as well
        // as nada.
        switch (e) {
        case Execucao::Distribuicao: {
            // Reads the file name from pedarq. An empty name is rejected before the area is read,
            // so area.filePath("") never stands in for the file.
            const QString nome = valorCentral(QStringLiteral("Select ARQUIVO from pedarq"));
            return valorCentral(QStringLiteral("Select ENVIADO from pedcab")) == u"S" && !nome.isEmpty() &&
                   le(area.filePath(nome)).contains("ARROZ 5KG");
        }
        case Execucao::RecebimentoLoja:
            // Every offer line is loaded, and exactly one auxdow row is written.
            return loja->valor(QStringLiteral("Select COUNT(*) from pedconf")) == QString::number(kProdutos) &&
                   loja->valor(QStringLiteral("Select COUNT(*) from auxdow")) == u"1";
        case Execucao::EnvioLoja:
            // Both loaded rows now carry a nonzero CODASS, and the confirmation in the area opens
            // with the central's seed to a line that starts with order 40.
            return loja->valor(QStringLiteral("Select COUNT(*) from pedconf Where CODASS<>0")) == u"2" &&
                   platform::openSealed(le(area.filePath(confirmacao(40))), chaveCentral.semente).value_or(QByteArray()).startsWith("40\t");
        case Execucao::RecebimentoCentral:
            // The central holds the confirmed row of order 153, and the confirmation file has been
            // removed from the area.
            return valorCentral(QStringLiteral("Select COUNT(*) from pedconf Where NROPED=153")) == u"1" && !area.exists(confirmacao(153));
        case Execucao::Limpeza:
            return !area.exists(QStringLiteral("P001200101001.0000")) && !area.exists(velhoTemporario);
        case Execucao::Atualizacao:
            // Only the archive is checked here. The signature and name files are covered in the
            // updater tests.
            return QFile::exists(programa.filePath(kArquivoAtualizacao));
        }
        return false;
    }
    // Nothing of it has happened.
    bool nada(Execucao e)
    {
        // Is more than the negation of feito: each case checks the state that setup left, such as
        // the confirmation still in the area or the old files still present.
        switch (e) {
        case Execucao::Distribuicao:
            return valorCentral(QStringLiteral("Select ENVIADO from pedcab")) == u"N" &&
                   valorCentral(QStringLiteral("Select COUNT(*) from pedarq")) == u"0";
        case Execucao::RecebimentoLoja:
            return loja->valor(QStringLiteral("Select COUNT(*) from pedconf")) == u"0" &&
                   loja->valor(QStringLiteral("Select COUNT(*) from auxdow")) == u"0";
        case Execucao::EnvioLoja:
            return loja->valor(QStringLiteral("Select COUNT(*) from pedconf Where CODASS<>0")) == u"0";
        case Execucao::RecebimentoCentral:
            // The file must still be there, as prepara left it, with no row loaded.
            return valorCentral(QStringLiteral("Select COUNT(*) from pedconf")) == u"0" && area.exists(confirmacao(153));
        case Execucao::Limpeza:
            return area.exists(QStringLiteral("P001200101001.0000")) && area.exists(velhoTemporario);
        case Execucao::Atualizacao:
            return !QFile::exists(programa.filePath(kArquivoAtualizacao));
        }
        return false;
    }

    // The first column of the first row of the central's database.
    QString valorCentral(const QString &sql)
    {
        // Returns the first column of the first row. It gives an empty QString when there is no
        // result set, no rows, or a NULL value, so a missing row and a NULL read the same.
        const auto r = c->run(sql.toUtf8());
        if (!r.rows || r.rows->rows.empty())
            return {};
        const auto &v = r.rows->rows.at(0).at(0);
        return v ? QString::fromUtf8(*v) : QString();
    }

private slots:
    void initTestCase()
    {
        VEXA_PREPARA(loja, new BancoTeste);
        // Both data modules share dados as their MySQL data folder.
        loja->dmp->Sessao.DirDadosMySQL = dados.path();
        VEXA_PREPARA(central, std::make_unique<TestInstallation>(0));
        dmpCentral = central->dataModule();
        dmpCentral->Sessao.DirDadosMySQL = dados.path();
        c = central->connection();
        // Needs the central data module and connection set above. It ties keys between the central
        // and the store's installation and data module.
        chaveCentral = LigaChavesTrocaTeste(*central, *dmpCentral, {{&loja->inst, loja->dmp.get()}});
        chaveLoja = ChaveTrocaTeste(loja->inst.dir());
    }
    void cleanupTestCase()
    {
        // Releases the data module and connection before the installation they were taken from,
        // then deletes the store, which is held by a raw pointer.
        dmpCentral.reset();
        c.reset();
        central.reset();
        delete loja;
    }

    void init()
    {
        // Resets state for each data row. Store tables are emptied, central tables are emptied and
        // reseeded, the program folder is cleared, and a new server folder is made.
        for (const char *t : {"pedconf", "pedobs", "auxdow", "auxatu", "auxavi"})
            VEXA_VERIFY_SQL(*loja, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        for (const char *sql :
             {"Delete from pedcab", "Delete from pedite", "Delete from pedftp", "Delete from pedarq", "Delete from pedarqped",
              "Delete from pedconf", "Delete from pedrec", "Delete from auxdow", "Delete from comfor", "Delete from auxpgt",
              "Delete from auxtpg", "Delete from auxree", "Delete from cadass", "Delete from auxavi"})
            c->run(sql);
        const QByteArray numero = QByteArray::number(loja->inst.associado());
        c->run("Insert into auxpgt (CODIGO, DESCRICAO, PRAZO) Values (1, 'A VISTA', 'N')");
        c->run("Insert into auxtpg (CODIGO, DESCRICAO) Values (1, 'BOLETO')");
        c->run("Insert into auxree (CODIGO, DESCRICAO) Values (1, 'BONIFICACAO')");
        c->run("Insert into comfor (CODIGO, NOME) Values (10, 'ALFA DISTRIBUIDORA')");
        // Adds two associates: the store's number and that number plus one, computed by the
        // database. Distribution is then given one associate it is not asked to send to.
        c->run("Insert into cadass (CODIGO, NOME, ABREV) Values (" + numero + ", 'LOJA', 'LOJA'), (" + numero + "+1, 'OUTRA', 'OUTRA')");
        // Order 153 starts unsent. feito and nada for distribution read ENVIADO from this row.
        c->run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) "
               "Values (153, CURRENT_DATE, 10, 1, 0, 1, 1, 'N', 0, 'N')");
        // The item's description, ARROZ 5KG, is what feito looks for in the distributed file.
        c->run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) Values "
               "(153, 1, 101, '7890000000101', 'ARROZ 5KG', 15.25, 19.9, 'N')");
        for (const QString &n : QDir(programa.path()).entryList(QDir::Files))
            QFile::remove(programa.filePath(n));
        // Makes a new server folder for each case, so files a previous row left never reach this
        // one.
        pasta = TestFaultFtp::shared().newFolder(QStringLiteral("modos"));
        area = QDir(QDir(TestFaultFtp::shared().root()).filePath(pasta));
        // Two days old, so the clean-up must delete it. novoTemporario, one hour old, must
        // survive.
        velhoTemporario =
            platform::FtpSession::temporaryName(QStringLiteral("P001200101002.0000"), QDateTime::currentDateTimeUtc().addDays(-2), 1);
        novoTemporario =
            platform::FtpSession::temporaryName(QStringLiteral("P001200101003.0000"), QDateTime::currentDateTimeUtc().addSecs(-3600), 1);
    }

    void modos_data()
    {
        QTest::addColumn<Execucao>("execucao");
        QTest::addColumn<QString>("modo");
        // 6 runs × 4 modes give 24 rows, named "run, mode". The mode string is also the FTP user
        // name passed to usuario.
        const std::pair<Execucao, const char *> execucoes[] = {
            {Execucao::Distribuicao, "distribution"}, {Execucao::RecebimentoLoja, "store receive"},
            {Execucao::EnvioLoja, "store send"},      {Execucao::RecebimentoCentral, "central receive"},
            {Execucao::Limpeza, "clean-up"},          {Execucao::Atualizacao, "update check"},
        };
        for (const auto &[e, nome] : execucoes)
            for (const char *modo : {"recusa", "rnto", "lento", "cai"})
                QTest::addRow("%s, %s", nome, modo) << e << QString::fromLatin1(modo);
    }

    // A refused listing is a failure with its reason, never "nothing new";
    // a rename refused onto an existing name still puts the file; a slow
    // line completes; a dropped line loads and marks nothing, and the next
    // run completes.
    void modos()
    {
        QFETCH(Execucao, execucao);
        QFETCH(QString, modo);
        prepara(execucao, modo);
        usuario(modo);
        // Only runs that list the area are expected to fail when the listing is refused.
        // Distribution and store send must complete under "recusa" as under the other modes.
        const bool lista = execucao != Execucao::Distribuicao && execucao != Execucao::EnvioLoja;
        // Arms the drop before the run. The dropped-line branch then checks that the server has
        // used it up.
        if (modo == u"cai")
            TestFaultFtp::shared().armDrop();
        // The timer also covers the retry in "cai", so both runs together must stay under the 20 s
        // limit checked at the end.
        QElapsedTimer relogio;
        relogio.start();
        Saida s = executa(execucao);
        if (modo == u"recusa" && lista) {
            QVERIFY(!s.ok);
            // "istagem" matches the word for listing whether its first letter is capital or not,
            // and 425 is the server reply code the reason must quote.
            QVERIFY2(s.motivo.contains(QStringLiteral("istagem")) && s.motivo.contains(QStringLiteral("425")), qPrintable(s.motivo));
            QVERIFY(nada(execucao));
            // The message box text built from the reason must still show the reason in full.
            const QString caixa = TextoFalhaTroca(kFalhaRecepcao, s.motivo, QStringLiteral("suporte"), s.falha);
            QVERIFY(caixa.contains(s.motivo));
            return;
        }
        // A dropped line must fail the first run, be spent, and leave nothing half done. The same
        // run is then repeated without preparing again, and the checks below judge that repeat.
        if (modo == u"cai") {
            QVERIFY2(!s.ok, qPrintable(s.motivo));
            QVERIFY(!TestFaultFtp::shared().dropArmed());
            QVERIFY2(nada(execucao), qPrintable(s.motivo));
            s = executa(execucao);
        }
        QVERIFY2(s.ok, qPrintable(s.motivo));
        QVERIFY(feito(execucao));
        // Only the clean-up has this extra condition: the temporary only an hour old must still be
        // there.
        if (execucao == Execucao::Limpeza)
            QVERIFY(area.exists(novoTemporario));
        // Holds for the slow line too: the whole case must finish in under 20 seconds.
        QVERIFY2(relogio.elapsed() < 20000, qPrintable(QString::number(relogio.elapsed())));
    }

    // A description and an observation holding a carriage return, a tab
    // and a backslash reach the store as they left the central.
    void bytesDaCentralALoja()
    {
        // Binding values as parameters puts the carriage returns, tabs and backslashes into the
        // tables unchanged. The two updates have no Where clause and change every item and every
        // order.
        usuario(QStringLiteral("vexa"));
        const QString descricao = QStringLiteral("ARROZ\r5KG\t\\X");
        const QString observacao = QStringLiteral("Entrega\r\nem 48h\t\\fim\r");
        platform::Query q(*c);
        q.setSql(QStringLiteral("Update pedite Set DESCRICAO=:d"));
        q.param(QStringLiteral("d")).setText(descricao);
        q.execSql();
        q.setSql(QStringLiteral("Update pedcab Set OBS=:o"));
        q.param(QStringLiteral("o")).setText(observacao);
        q.execSql();
        // Distribution writes the order into the shared folder, and the store's receive then reads
        // that same file. Both must succeed before the texts are compared.
        const Saida enviado = executa(Execucao::Distribuicao);
        QVERIFY2(enviado.ok, qPrintable(enviado.motivo));
        const Saida recebido = executa(Execucao::RecebimentoLoja);
        QVERIFY2(recebido.ok, qPrintable(recebido.motivo));
        QCOMPARE(loja->valor(QStringLiteral("Select DESCRICAO from pedconf Where NROPED=153")), descricao);
        QCOMPARE(loja->valor(QStringLiteral("Select OBS from pedobs Where NROPED=153")), observacao);
    }

    // A folder under an exchange name is skipped and named; the run goes on.
    void pastaComNomeDeArquivo()
    {
        usuario(QStringLiteral("vexa"));
        // Makes a folder under an offer's name beside a real signed offer. The run must still
        // conclude, load the one file, and refuse the folder with a reason that starts with its
        // name and ": ".
        QVERIFY(area.mkdir(QStringLiteral("P001261215001.0000")));
        ofertaAssinada(area.filePath(QStringLiteral("P001261215002.0000")), linhaOferta(1));
        const ResultadoRecebimento r = RecebimentoPedidos(*loja->dmp, programa.path()).executa();
        QCOMPARE(r.situacao, ResultadoRecebimento::Situacao::Concluido);
        QCOMPARE(r.carregados, 1);
        QCOMPARE(r.recusados.size(), 1);
        QVERIFY2(r.recusados[0].startsWith(QStringLiteral("P001261215001.0000: ")), qPrintable(r.recusados[0]));

        // The central's receive meets a folder under the confirmation's name. It must still
        // conclude and report one refusal.
        QVERIFY(area.mkdir(confirmacao(153)));
        const ResultadoConfCent rc = RecebimentoConfirmacoes(*dmpCentral).executa();
        QCOMPARE(rc.situacao, ResultadoConfCent::Situacao::Concluido);
        QCOMPARE(rc.recusados.size(), 1);

        // An archive that is a folder: named, and the older one is taken.
        prepara(Execucao::Atualizacao, {});
        // prepara has put a fresh key and a signed archive one version above this build. A folder
        // two versions above, with a junk signature beside it, must be refused by name while the
        // lower archive is fetched.
        const QString nova = QStringLiteral("QV%1.zip").arg(NumeroVersao() + 2);
        QVERIFY(area.mkdir(nova));
        grava(area.filePath(nova + QStringLiteral(".sig")), "x");
        ParametrosTroca p = *LeParametrosTroca(*loja->dmp);
        platform::FtpSession sessao = SessaoTroca(p);
        QVERIFY(ConectaAreaTroca(*loja->dmp, sessao));
        const ResultadoBusca rb = BuscaAtualizacao(*loja->dmp, sessao, OpcoesBuscaLocal(*loja->dmp, programa.path()));
        QVERIFY2(rb.conectou && rb.baixada, qPrintable(rb.motivo));
        QCOMPARE(rb.nome, QStringLiteral("QV%1.zip").arg(NumeroVersao() + 1));
        QCOMPARE(rb.recusados.size(), 1);
        QVERIFY2(rb.recusados[0].contains(nova), qPrintable(rb.recusados[0]));
    }

    // An update that cannot be kept in the program's folder (a name there
    // that will not go) fails the check naming that file, blames no
    // connection, and keeps no archive without its signature and name.
    void atualizacaoNaoGuardada_data()
    {
        // Three rows, each blocking one of the three names an update is kept under in the program
        // folder.
        QTest::addColumn<QString>("ocupado");
        QTest::newRow("assinatura") << kAssinaturaAtualizacao;
        QTest::newRow("arquivo") << kArquivoAtualizacao;
        QTest::newRow("nome") << kNomeAtualizacao;
    }
    void atualizacaoNaoGuardada()
    {
        QFETCH(QString, ocupado);
        const QString bloqueio = programa.filePath(ocupado);
        // A folder with a subfolder sits under the blocked name, so no file can take that name.
        // Remove deletes it when the function ends, whichever check returns first.
        QVERIFY(QDir().mkpath(bloqueio + QStringLiteral("/dentro")));
        struct Remove {
            QString pasta;
            ~Remove() { QDir(pasta).removeRecursively(); }
        } remove{bloqueio};
        // Points the store at the server as user "vexa", then puts the signed archive and the
        // update key.
        usuario(QStringLiteral("vexa"));
        prepara(Execucao::Atualizacao, {});
        ParametrosTroca p = *LeParametrosTroca(*loja->dmp);
        platform::FtpSession sessao = SessaoTroca(p);
        QVERIFY(ConectaAreaTroca(*loja->dmp, sessao));
        const ResultadoBusca rb = BuscaAtualizacao(*loja->dmp, sessao, OpcoesBuscaLocal(*loja->dmp, programa.path()));
        // With the block on the local side, the check reports no connection made and nothing
        // fetched. It marks the failure as Local and quotes the blocked path with native
        // separators.
        QVERIFY(!rb.conectou);
        QVERIFY(!rb.baixada);
        QCOMPARE(rb.falha, platform::FtpFailure::Local);
        QVERIFY2(rb.motivo.contains(QDir::toNativeSeparators(bloqueio)), qPrintable(rb.motivo));
        // The box text for a local failure must not point at the Internet connection.
        const QString caixa = TextoFalhaTroca(kFalhaRecepcao, rb.motivo, QStringLiteral("suporte"), rb.falha);
        QVERIFY2(!caixa.contains(QStringLiteral("Internet")), qPrintable(caixa));
        // None of the three names may be a regular file afterwards. The blocked one stays a
        // folder, and the other two must not be left alone without it.
        for (const QString &n : {kArquivoAtualizacao, kAssinaturaAtualizacao, kNomeAtualizacao})
            QVERIFY2(!QFileInfo(programa.filePath(n)).isFile(), qPrintable(n));
    }

    // A full local disk during a receive: the box names the local folder and
    // says it is full, blames no connection, and nothing half is left.
    void discoCheio()
    {
        // Mounts a 32 KiB tmpfs. Mounting needs rights the test may lack, so the case is skipped
        // when mount fails or takes more than 10 s.
        QTemporaryDir montagem;
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=32k"), QStringLiteral("tmpfs"), montagem.path()});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP("a small disk cannot be mounted here");
        // Desmonta is declared after montagem, so it is destroyed first. The folder is therefore
        // unmounted before QTemporaryDir removes it.
        struct Desmonta {
            QString pasta;
            ~Desmonta() { QProcess::execute(QStringLiteral("umount"), {pasta}); }
        } desmonta{montagem.path()};
        // The store's MySQL data folder moves onto the small mount for this receive only. It is
        // restored straight after, before any check that could end the function early.
        const QString anterior = loja->dmp->Sessao.DirDadosMySQL;
        loja->dmp->Sessao.DirDadosMySQL = montagem.path();
        usuario(QStringLiteral("vexa"));
        QByteArray oferta;
        // At about 159 bytes per line for three-digit codes, this is near 159 KB, several times
        // what the mount holds.
        for (int p = 1; p <= 1000; ++p)
            oferta += linhaOferta(p);
        ofertaAssinada(area.filePath(QStringLiteral("P001261215001.0000")), oferta);
        const ResultadoRecebimento r = RecebimentoPedidos(*loja->dmp, programa.path()).executa();
        loja->dmp->Sessao.DirDadosMySQL = anterior;
        QCOMPARE(r.situacao, ResultadoRecebimento::Situacao::FalhaRecepcao);
        QCOMPARE(r.falha, platform::FtpFailure::Local);
        // The local working folder is the mount path followed by "VexaQV" and the store's branch.
        // The reason must name it and say it is full.
        const QString local = QDir(montagem.path()).filePath(QStringLiteral("VexaQV") + filialLoja());
        QVERIFY2(r.motivo.contains(local) && r.motivo.contains(QStringLiteral("está cheia")), qPrintable(r.motivo));
        const QString caixa = TextoFalhaTroca(kFalhaRecepcao, r.motivo, QStringLiteral("suporte"), r.falha);
        QVERIFY2(!caixa.contains(QStringLiteral("Internet")), qPrintable(caixa));
        // After the failure, no file is left in that folder and no row has reached pedconf.
        QCOMPARE(QDir(local).entryList(QDir::Files), QStringList());
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
    }

    // A server without TLS: the run is refused and the box names the mode and
    // the setting that allows plain FTP; once allowed, the same run loads.
    void servidorSemTls()
    {
        usuario(QStringLiteral("vexa"));
        // usuario has just turned plain FTP on through configura, so it is turned off after that
        // call. Swapping these two lines would run with plain FTP allowed.
        loja->dmp->Settings.trocaTextoSimples = false;
        ofertaAssinada(area.filePath(QStringLiteral("P001261215001.0000")), linhaOferta(1));
        ResultadoRecebimento r = RecebimentoPedidos(*loja->dmp, programa.path()).executa();
        QCOMPARE(r.situacao, ResultadoRecebimento::Situacao::FalhaConexao);
        QCOMPARE(r.falha, platform::FtpFailure::NoTls);
        const QString caixa = TextoFalhaTroca(kFalhaConexao, r.motivo, QStringLiteral("suporte"), r.falha);
        // The box must name the secure mode, say this server does not offer it, and give the
        // setting line that allows plain FTP.
        for (const QString &parte : {QStringLiteral("conexão segura (TLS)"), QStringLiteral("não oferece conexão segura"),
                                     QStringLiteral("[Troca] TextoSimples=true")})
            QVERIFY2(caixa.contains(parte), qPrintable(caixa));
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));

        // Once plain FTP is allowed, the same file, still in the area, loads.
        loja->dmp->Settings.trocaTextoSimples = true;
        r = RecebimentoPedidos(*loja->dmp, programa.path()).executa();
        QVERIFY2(r.situacao == ResultadoRecebimento::Situacao::Concluido, qPrintable(r.motivo));
        QCOMPARE(r.carregados, 1);
    }

    // An exchange folder found only under the login folder is used, and
    // "VEXA" hears of it once.
    void pastaDoLogin()
    {
        // Makes a folder under the login folder of user "casa". Only the store is pointed at it,
        // as that user, by the folder name alone.
        const QString daCasa = TestFaultFtp::shared().newFolder(QStringLiteral("login"), QStringLiteral("casa"));
        ofertaAssinada(QDir(TestFaultFtp::shared().root()).filePath("casa/" + daCasa + "/P001261215001.0000"), linhaOferta(1));
        configura(*loja->fora, *loja->dmp, QStringLiteral("casa"), daCasa);
        const ResultadoRecebimento r = RecebimentoPedidos(*loja->dmp, programa.path()).executa();
        QVERIFY2(r.situacao == ResultadoRecebimento::Situacao::Concluido, qPrintable(r.motivo));
        QCOMPARE(r.carregados, 1);
        // Exactly one notice under the key 'troca.pasta' is pending, with MOSTRADO 'N'.
        QCOMPARE(loja->valor(QStringLiteral("Select COUNT(*) from auxavi Where CHAVE='troca.pasta' and MOSTRADO='N'")),
                 QStringLiteral("1"));
    }
};

VEXA_TEST_MAIN(TstModosFtp)

#include "tst_modosftp.moc"
