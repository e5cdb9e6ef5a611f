// The central receiving the associates' confirmations against a real FTP
// server and database: loading, the checks of each file, corrected files,
// hand-made confirmations, who has not answered, and the clean-up of old
// distribution files.
#include "confirmation/ArquivosPendentes.h"
#include "confirmation/ConfCentBanco.h"
#include "confirmation/LimpezaTroca.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/UFormPedidosConfCentSemResposta.h"
#include "foundation/Cifras.h"
#include "troca/NomesTroca.h"
#include "troca/TravaInstalacao.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace {

// Shared by every helper and test: created once in initTestCase and deleted in cleanupTestCase, so
// the helpers below can only be called while a test of this class is running.
BancoTeste *banco = nullptr;

// One confirmed product line: thirty fields. Its supplier's name, cost and
// description are not the offer's: the central builds the rows from its own.
QByteArray linha(int nro, int codass, int produto, double quantidade, int fornecedor = 10)
{
    // Builds the line field by field, tab separated, ending in a newline. Field 13 and 14 carry
    // the store's send date and time, 17 the product, 22 the quantity, 23 the exchange amount and
    // 29 the associate; the rest echo offer data the central ignores. For example, linha(153, 3,
    // 101, 5) starts "153\t2026-12-10\t10\t" and ends "\t5\t0\tN\t\\N\t\\N\tN\t0\t3\n". The
    // barcode written here is one digit shorter than the central's, which the expected rows show
    // being ignored.
    return QByteArray::number(nro) + "\t2026-12-10\t" + QByteArray::number(fornecedor) +
           "\tALFA DISTRIBUIDORA\t2\t30 DIAS\t30\t1\tBOLETO\t2\tDESCONTO\tS\t2.5\t2026-12-15\t17:00:00\t2026-12-20\t18:00:00\t" +
           QByteArray::number(produto) + "\t789000000" + QByteArray::number(produto) + "\tPRODUTO " + QByteArray::number(produto) +
           "\t8.5\t11.9\t" + QByteArray::number(quantidade) + "\t0\tN\t\\N\t\\N\tN\t0\t" + QByteArray::number(codass) + "\n";
}

// The line with its field `coluna` (from 0) replaced as it stands.
QByteArray comCampo(const QByteArray &l, int coluna, const QByteArray &valor)
{
    // chopped(1) drops the trailing newline so the last field does not carry it into the split.
    // The column must lie in 0..29, and the value goes in as given, so a tab inside it would add a
    // field.
    QList<QByteArray> campos = l.chopped(1).split('\t');
    campos[coluna] = valor;
    return campos.join('\t') + '\n';
}

// Every column of a row the store does not decide, NULL as "-".
const QString kColunasDaCentral = QStringLiteral(
    "Select CONCAT_WS('|', DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, COD_REEMBOLSO, "
    "DESC_REEMBOLSO, RETORNO, PERCENT, IFNULL(DTVALID, '-'), IFNULL(HRVALID, '-'), BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE, "
    "IFNULL(DTINICIAL, '-'), IFNULL(DTFINAL, '-'), EMAIL, SITUACAO) from pedconf Where NROPED=153 and CODASS=%1 and CODPRO=%2");

// Writes one line per product, in list order, all with the same quantity. A repeated product is
// written twice, which the "produto repetido" case relies on, and an empty list gives an empty
// file.
QByteArray confirmacao(int nro, int codass, const QList<int> &produtos, double quantidade = 5)
{
    QByteArray out;
    for (const int p : produtos)
        out += linha(nro, codass, p, quantidade);
    return out;
}

// Pads the order number to seven digits and the associate to four. For example, nome(153, 3) gives
// "Conf0010000153.0003" and nome(999, 3) gives "Conf0010000999.0003".
QString nome(int nro, int codass)
{
    return QStringLiteral("Conf001%1.%2").arg(nro, 7, 10, QLatin1Char('0')).arg(codass, 4, 10, QLatin1Char('0'));
}

// The confirmations and signatures left in the area; the corrections the
// central puts there for the stores are another test's.
QStringList arquivos(const QString &pasta)
{
    // Lists only plain files, not folders. The list is sorted so that tests can compare it with a
    // fixed, ordered QStringList whatever order the filesystem returns.
    QStringList nomes = QDir(pasta).entryList(QDir::Files);
    nomes.removeIf([](const QString &n) { return n.startsWith(kPrefixoCorrecao); });
    nomes.sort();
    return nomes;
}

// Points the installation's exchange at the given FTP host and folder. init calls it before each
// test, and ftpPerdidoNoMeio calls it again to switch servers in the middle of a test.
void apontaTroca(const QString &hostPort, const QString &relativa) { ApontaTroca(*banco->fora, *banco->dmp, hostPort, relativa); }

}   // namespace

// Qt Test runs init before every test function and each data row, so every case starts with the
// same two orders, empty confirmation tables and a new FTP folder. Files are written and listed
// straight on disk through pasta, while the code under test reaches the same files over FTP.
class TstRecebimentoConf : public QObject {
    Q_OBJECT

    QString pasta;   // the exchange folder as the test sees it
    // Holds the installation's data folder for the whole run. Tests check that its VexaQV<filial>
    // subfolder is left empty after a load.
    QTemporaryDir dados;

    // WriteOnly truncates, so writing again under the same name replaces the content.
    // jaCarregadoSoRemove, arquivoCorrigido and pendenteAceitoOuDescartado rely on this to put
    // back a file or send a new version of it.
    void grava(const QString &arquivo, const QByteArray &conteudo)
    {
        QFile f(pasta + u'/' + arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    // Runs one whole receive synchronously and returns its summary. When a list is given, each
    // progress percentage is appended to it; with three files these include 33, 66 and 100. The
    // lambda holds only the pointer, which stays valid because executa returns before recebe does.
    ResultadoConfCent recebe(QList<int> *progresso = nullptr)
    {
        RecebimentoConfirmacoes r(*banco->dmp);
        r.progresso = [progresso](int p, const QString &) {
            if (progresso)
                *progresso << p;
        };
        return r.executa();
    }

    // Gives one "associate:rows:sum of quantities" entry per associate, ordered by associate. For
    // example, associate 3 confirming products 101 and 102 at 5 each reads "3:2:10". An empty
    // pedconf gives an empty string, which the held and refused cases compare against.
    QString linhas()
    {
        return Valores(*banco, QStringLiteral("Select CONCAT(CODASS, ':', COUNT(*), ':', SUM(QUANTIDADE)) from pedconf "
                                              "Group By CODASS Order By CODASS"));
    }

private slots:
    // The database is prepared once for the class. The installation's data folder is redirected to
    // the temporary directory, so the files the receive writes there are isolated and can be
    // listed by the tests.
    void initTestCase()
    {
        VEXA_PREPARA(banco, new BancoTeste);
        banco->dmp->Sessao.DirDadosMySQL = dados.path();
        // The stores here send plain, unsigned files, as in a group still
        // moving to signed ones (no store key registered); the signed and
        // sealed road has its own tests.
        banco->dmp->Settings.assinaturaTroca = InstallSettings::Assinatura::Opcional;
    }
    // Runs after the last test, so no test may touch banco after this point.
    void cleanupTestCase() { delete banco; }

    // Each listed table is emptied so that counts and sums start from zero. Tables not listed
    // here, such as pedftp, are not cleared by this step.
    void init()
    {
        for (const char *t : {"pedconf", "pedrec", "auxdow", "cadass", "pedmail", "cadmail", "pedpend", "chaveass"})
            VEXA_VERIFY_SQL(*banco, QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        PreparaFornecedores(*banco);
        // Order 153 is marked "S" and order 154 "N". The "pedido não enviado" case relies on 154,
        // which is refused as not sent.
        InserePedido(*banco, 153, QStringLiteral("2026-12-10"), QStringLiteral("S"), {101, 102, 103});
        InserePedido(*banco, 154, QStringLiteral("2026-12-10"), QStringLiteral("N"), {101});
        // The On Duplicate Key clause lets this insert run before every test without failing once
        // code 2 exists, and leaves that row's description as it was.
        VEXA_VERIFY_SQL(*banco,
                        QStringLiteral("Insert into auxree (CODIGO, DESCRICAO) Values (2, 'DESCONTO') On Duplicate Key Update CODIGO=2"));
        TestFtp &ftp = TestFtp::shared();
        // A new folder per test keeps files left by an earlier test out of the listings.
        const QString relativa = ftp.newFolder(QStringLiteral("central"));
        pasta = QDir(ftp.root()).filePath(relativa);
        apontaTroca(ftp.hostPort(), relativa);
    }

    void recebeTresConfirmacoes()
    {
        grava(nome(153, 3), confirmacao(153, 3, {101, 102}));
        grava(nome(153, 5), confirmacao(153, 5, {101, 102, 103}));
        grava(nome(153, 7), confirmacao(153, 7, {103}));
        // This name does not follow the confirmation pattern, so it is neither loaded nor refused
        // and stays in the area, as the check of arquivos below expects.
        grava(QStringLiteral("P001261215001.0000"), "not a confirmation\n");
        QList<int> progresso;
        const ResultadoConfCent r = recebe(&progresso);
        QCOMPARE(r.situacao, ResultadoConfCent::Situacao::Concluido);
        QCOMPARE(r.carregados, 3);
        QVERIFY2(r.recusados.isEmpty(), qPrintable(r.recusados.join(u'\n')));
        // With three confirmations, each file finished moves the progress by a third, giving 33,
        // 66 and 100.
        QVERIFY(progresso.contains(33) && progresso.contains(66) && progresso.contains(100));
        // The expected rows are associate 3 with two products at 5 (sum 10), associate 5 with
        // three (sum 15) and associate 7 with one (sum 5).
        QCOMPARE(linhas(), QStringLiteral("3:2:10,5:3:15,7:1:5"));
        // auxdow gets one row per file loaded, here three; the ignored file adds none.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from auxdow")), QStringLiteral("3"));
        // Loaded files are removed from the exchange area, and only the foreign file remains.
        QCOMPARE(arquivos(pasta), QStringList{QStringLiteral("P001261215001.0000")});
        QCOMPARE(arquivos(QDir(dados.path()).filePath(QStringLiteral("VexaQV") + banco->inst.filial())), QStringList());
        // The log records origin "A", the not-altered mark "N" and the file's size in bytes. The
        // size is computed from the same bytes the test wrote, so it changes whenever linha
        // changes.
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(ORIGEM, ALTERADO, TAMANHO) from pedrec Where CODASS=7")),
                 QStringLiteral("AN") + QString::number(confirmacao(153, 7, {103}).size()));
        // The file's supplier name, cost and description are not loaded:
        // the rows carry the central's offer.
        QCOMPARE(
            banco->valor(kColunasDaCentral.arg(3).arg(101)),
            QStringLiteral("2026-12-10|10|ALFA DISTRIBUIDORA|2|30 DIAS|30|1|BOLETO|2|DESCONTO EM NOTA FISCAL|S|2.5|-|-|7890000000101|ARROZ "
                           "5KG|15.25|19.9|N|-|-|N|0"));
        // Send date and time come from fields 13 and 14 of the file, the quantity from field 22
        // and the exchange amount from field 23. These are the columns the store decides, unlike
        // the ones kColunasDaCentral reads.
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(DTENVIO, ' ', HRENVIO, ' ', QUANTIDADE, ' ', TROCA) from pedconf "
                                             "Where CODASS=3 and CODPRO=102")),
                 QStringLiteral("2026-12-15 17:00:00 5 0"));
    }

    // Whatever the file holds in a column the store does not decide, the
    // row carries the central's value.
    void camposForjados_data()
    {
        // The coluna values index the thirty fields of linha, counted from 0; valor replaces that
        // field exactly as written.
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QByteArray>("valor");
        QTest::newRow("custo") << 20 << QByteArray("0.01");
        QTest::newRow("venda") << 21 << QByteArray("0.01");
        // The description is changed to include control bytes, to show that the central's own
        // description is stored instead.
        QTest::newRow("descrição com ESC e salto de página") << 19 << QByteArray("ARROZ \x1b\x0c FALSO");
        QTest::newRow("código de barras") << 18 << QByteArray("0000000000000");
        QTest::newRow("nome do fornecedor") << 3 << QByteArray("OUTRO FORNECEDOR");
        QTest::newRow("código de pagamento") << 4 << QByteArray("9");
        QTest::newRow("descrição do pagamento") << 5 << QByteArray("99 DIAS");
        QTest::newRow("reembolso") << 10 << QByteArray("NADA");
        QTest::newRow("percentual") << 12 << QByteArray("99");
        QTest::newRow("data do pedido") << 1 << QByteArray("2020-01-01");
        QTest::newRow("data da validade") << 15 << QByteArray("2099-12-31");
        QTest::newRow("hora da validade") << 16 << QByteArray("23:59:59");
        // Columns 24 to 28 are the trailing flag and date fields of linha, which also carry the
        // central's values in the stored row.
        QTest::newRow("encarte") << 24 << QByteArray("S");
        QTest::newRow("início do encarte") << 25 << QByteArray("2020-01-01");
        QTest::newRow("fim do encarte") << 26 << QByteArray("2020-01-31");
        QTest::newRow("EMAIL") << 27 << QByteArray("S");
        QTest::newRow("SITUACAO") << 28 << QByteArray("1");
    }
    void camposForjados()
    {
        QFETCH(int, coluna);
        QFETCH(QByteArray, valor);
        // A general send record (associate 0) with a validity of 2026-12-20 18:00. The expected
        // row then shows that date and time where recebeTresConfirmacoes shows "-". So the
        // validity comes from this record and not from fields 15 and 16 of the file.
        banco->run(QStringLiteral("Insert Into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
                                  "(153, 0, '2026-12-10', '10:00:00', '2026-12-20', '18:00:00')"));
        // Only the first line is altered; the second, untouched line checks that the rest of the
        // file still loads.
        grava(nome(153, 3), comCampo(linha(153, 3, 101, 4), coluna, valor) + linha(153, 3, 102, 2));
        const ResultadoConfCent r = recebe();
        QVERIFY2(r.recusados.isEmpty(), qPrintable(r.recusados.join(u'\n')));
        QCOMPARE(r.carregados, 1);
        QCOMPARE(
            banco->valor(kColunasDaCentral.arg(3).arg(101)),
            QStringLiteral("2026-12-10|10|ALFA DISTRIBUIDORA|2|30 DIAS|30|1|BOLETO|2|DESCONTO EM NOTA FISCAL|S|2.5|2026-12-20|18:00:00|"
                           "7890000000101|ARROZ 5KG|15.25|19.9|N|-|-|N|0"));
        // The altered line keeps its quantity of 4 and the second line has 2, so associate 3 sums
        // to 6.
        QCOMPARE(linhas(), QStringLiteral("3:2:6"));
    }

    // A send after the deadline recorded for the store's send is held, named
    // once; a send before deadlines were recorded is not judged.
    void prazo_data()
    {
        // Each row inserts pedftp records of (order, associate, validity date, validity time). The
        // file always claims to have been sent at 2026-12-15 17:00:00.
        QTest::addColumn<QString>("envios");
        QTest::addColumn<bool>("carrega");
        // A deadline equal to the send time still loads, so the comparison lets a send exactly at
        // the deadline through.
        QTest::newRow("no último segundo") << QStringLiteral("(153, 0, '2026-12-15', '17:00:00')") << true;
        QTest::newRow("um segundo depois") << QStringLiteral("(153, 0, '2026-12-15', '16:59:59')") << false;
        // The store's own record (associate 3, until the 14th) outweighs the general one
        // (associate 0, until the 20th), so the file is held.
        QTest::newRow("prazo próprio da loja") << QStringLiteral("(153, 0, '2026-12-20', '18:00:00'), (153, 3, '2026-12-14', '18:00:00')")
                                               << false;
        // With no validity recorded the file loads whatever its send time.
        QTest::newRow("envio sem prazo registrado") << QStringLiteral("(153, 0, NULL, NULL)") << true;
    }
    void prazo()
    {
        QFETCH(QString, envios);
        QFETCH(bool, carrega);
        // envios is pasted into the SQL as it stands, so each row must be a valid list of value
        // tuples.
        banco->run(QStringLiteral("Insert Into pedftp (NROPED, CODASS, DTVALID, HRVALID) Values ") + envios);
        grava(nome(153, 3), confirmacao(153, 3, {101, 102}));
        ResultadoConfCent r = recebe();
        QVERIFY2(r.recusados.isEmpty(), qPrintable(r.recusados.join(u'\n')));
        if (carrega) {
            QCOMPARE(r.carregados, 1);
            QCOMPARE(linhas(), QStringLiteral("3:2:10"));
            return;
        }
        QCOMPARE(r.carregados, 0);
        QCOMPARE(r.pendentes.size(), 1);
        // The held file is reported with its name and a reason that starts with the validity text.
        // It is neither refused nor loaded, and it stays in the area.
        QVERIFY2(r.pendentes[0].startsWith(nome(153, 3) + QStringLiteral(": enviada após a validade")), qPrintable(r.pendentes[0]));
        QCOMPARE(linhas(), QString());
        QCOMPARE(arquivos(pasta), QStringList{nome(153, 3)});
        // Held once: the next receive does not tell it again.
        r = recebe();
        QCOMPARE(r.pendentes, QStringList());
        QCOMPARE(r.retidos, 1);
        QCOMPARE(ListaPendentes(*banco->dmp).size(), 1);
    }

    // The operator accepts a held file: loaded in place of the associate's
    // rows, and it leaves the exchange area at the next receive, unannounced.
    // Or discards it: nothing loaded, the copy kept, never announced again;
    // a new content under the name is.
    void pendenteAceitoOuDescartado_data()
    {
        QTest::addColumn<bool>("aceita");
        QTest::newRow("aceito") << true;
        QTest::newRow("descartado") << false;
    }
    void pendenteAceitoOuDescartado()
    {
        QFETCH(bool, aceita);
        // The deadline is 12:00 on the 15th and the file says 17:00, so the file is held.
        banco->run(QStringLiteral("Insert Into pedftp (NROPED, CODASS, DTVALID, HRVALID) Values (153, 0, '2026-12-15', '12:00:00')"));
        // A manual confirmation typed first gives associate 3 three rows summing to 0. These are
        // the rows the accepted file must replace, and the rows that remain when the file is
        // discarded.
        CriaConfirmacaoManual(*banco->dmp, 153, 3, QDate(2026, 12, 16), QTime(9, 0));
        grava(nome(153, 3), confirmacao(153, 3, {101, 102}, 7));
        // The held file leaves a copy at p.copia; accepting and discarding both name the file by
        // name and hash.
        QCOMPARE(recebe().pendentes.size(), 1);
        const QList<ArquivoPendente> lista = ListaPendentes(*banco->dmp);
        QCOMPARE(lista.size(), 1);
        const ArquivoPendente p = lista[0];
        QCOMPARE(p.arquivo, nome(153, 3));
        QCOMPARE(p.nroPed, 153);
        QCOMPARE(p.codass, 3);
        QVERIFY(p.motivo.startsWith(QStringLiteral("enviada após a validade")));
        QVERIFY(QFile::exists(p.copia));
        if (aceita) {
            // An empty string means the accept succeeded. The file's two lines at 7 replace the
            // three manual rows, giving "3:2:14", and the log takes origin "A" with the file's
            // hash.
            QCOMPARE(AceitaPendente(*banco->dmp, p.arquivo, p.hash), QString());
            QCOMPARE(linhas(), QStringLiteral("3:2:14"));
            QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(ORIGEM, HASH) from pedrec Where CODASS=3")), u'A' + p.hash);
            QCOMPARE(Valores(*banco, QStringLiteral("Select ARQUIVO from auxdow")), nome(153, 3));
        } else {
            QCOMPARE(DescartaPendente(*banco->dmp, p.arquivo, p.hash), QString());
            // After a discard the manual rows are untouched, still "3:3:0".
            QCOMPARE(linhas(), QStringLiteral("3:3:0"));
        }
        // Once accepted or discarded, the file can no longer be accepted, and it drops out of the
        // pending list.
        QVERIFY(!AceitaPendente(*banco->dmp, p.arquivo, p.hash).isEmpty());
        QCOMPARE(ListaPendentes(*banco->dmp).size(), 0);
        ResultadoConfCent r = recebe();
        QCOMPARE(r.pendentes, QStringList());
        QCOMPARE(r.carregados, 0);
        // The next receive removes the file from the area without loading it or reporting it,
        // while the copy stays on disk.
        QCOMPARE(r.removidos, 1);
        QCOMPARE(arquivos(pasta), QStringList());
        QVERIFY(QFile::exists(p.copia));
        QCOMPARE(linhas(), aceita ? QStringLiteral("3:2:14") : QStringLiteral("3:3:0"));
        if (aceita)
            return;
        // The same content again: quietly gone; a new one is told.
        grava(nome(153, 3), confirmacao(153, 3, {101, 102}, 7));
        r = recebe();
        QCOMPARE(r.pendentes, QStringList());
        QCOMPARE(r.removidos, 1);
        grava(nome(153, 3), confirmacao(153, 3, {101}, 9));
        QCOMPARE(recebe().pendentes.size(), 1);
    }

    // Sent in ASCII mode: lines ending CR LF load as the store wrote them.
    void confirmacaoEmCrLf()
    {
        // Every line ending is rewritten as CR LF. The loaded sums, "3:2:10", must match the plain
        // file's.
        const QByteArray crlf = confirmacao(153, 3, {101, 102}).replace("\n", "\r\n");
        grava(nome(153, 3), crlf);
        const ResultadoConfCent r = recebe();
        QVERIFY2(r.recusados.isEmpty(), qPrintable(r.recusados.join(u'\n')));
        QCOMPARE(r.carregados, 1);
        QCOMPARE(linhas(), QStringLiteral("3:2:10"));
        // After the load nothing is left behind in the installation's data folder.
        QCOMPARE(arquivos(QDir(dados.path()).filePath(QStringLiteral("VexaQV") + banco->inst.filial())), QStringList());
    }

    // Its removal failed at the last run: removed now, never loaded again.
    void jaCarregadoSoRemove()
    {
        // The same bytes are written twice. The second receive must recognise the file as already
        // loaded, count it as removed, and leave the rows at "3:2:10".
        const QByteArray conteudo = confirmacao(153, 3, {101, 102});
        grava(nome(153, 3), conteudo);
        QCOMPARE(recebe().carregados, 1);
        grava(nome(153, 3), conteudo);
        const ResultadoConfCent r = recebe();
        QCOMPARE(r.carregados, 0);
        QCOMPARE(r.removidos, 1);
        QCOMPARE(linhas(), QStringLiteral("3:2:10"));
        QCOMPARE(arquivos(pasta), QStringList());
    }

    void recusaArquivo_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("motivo");
        // The name claims associate 12 but every line carries associate 7.
        QTest::newRow("forjado") << nome(153, 12) << confirmacao(153, 7, {101}) << "traz o associado 7";
        QTest::newRow("outro pedido") << nome(153, 3) << confirmacao(152, 3, {101}) << "traz o pedido 152";
        // Chopping 10 bytes removes the final newline and the end of the last line, so the file
        // ends in the middle of a line.
        QByteArray cortado = confirmacao(153, 3, {101, 102});
        cortado.chop(10);
        QTest::newRow("cortado") << nome(153, 3) << cortado << "termina no meio";
        QByteArray curto = confirmacao(153, 3, {101});
        // Removing one "\tN" from the line's tail leaves 29 fields instead of 30.
        curto.replace("\tN\t0\t3\n", "\t0\t3\n");
        QTest::newRow("29 campos") << nome(153, 3) << curto << "29 campos";
        QTest::newRow("vazio") << nome(153, 3) << QByteArray() << "vazio";
        // Product 200 is not part of order 153, whose products are 101 to 103.
        QTest::newRow("produto alheio") << nome(153, 3) << confirmacao(153, 3, {101, 200}) << "produto 200";
        // The fifth argument makes the line's supplier 20 instead of the default 10.
        QTest::newRow("fornecedor alheio") << nome(153, 3) << linha(153, 3, 101, 1, 20) << "fornecedor 20";
        QTest::newRow("produto repetido") << nome(153, 3) << confirmacao(153, 3, {101, 102, 101}) << "mais de uma vez";
        QTest::newRow("pedido não enviado") << nome(154, 3) << confirmacao(154, 3, {101}) << "não foi enviado";
        QTest::newRow("pedido inexistente") << nome(999, 3) << confirmacao(999, 3, {101}) << "não existe";
        const QByteArray l = linha(153, 3, 101, 1);
        // Field 22 is the quantity. The cases cover negative, overflow-sized, infinite, NaN and
        // NULL ("\\N") values, and one just above the limit that the message quotes as
        // 99999999,999.
        QTest::newRow("quantidade negativa") << nome(153, 3) << comCampo(l, 22, "-5") << "a quantidade -5";
        QTest::newRow("quantidade 1e308") << nome(153, 3) << comCampo(l, 22, "1e308") << "a quantidade 1e308";
        QTest::newRow("quantidade acima da listagem") << nome(153, 3) << comCampo(l, 22, "100000000") << "99999999,999";
        QTest::newRow("quantidade inf") << nome(153, 3) << comCampo(l, 22, "inf") << "a quantidade inf";
        QTest::newRow("quantidade nan") << nome(153, 3) << comCampo(l, 22, "nan") << "a quantidade nan";
        QTest::newRow("quantidade NULL") << nome(153, 3) << comCampo(l, 22, "\\N") << "a quantidade";
        QTest::newRow("troca negativa") << nome(153, 3) << linha(153, 3, 102, 1) + comCampo(l, 23, "-1") << "a linha 2 traz a troca -1";
        // Field 13 is the send date; a word that is not a date is refused.
        QTest::newRow("envio sem data") << nome(153, 3) << comCampo(l, 13, "ontem") << "não é uma data e hora";
    }

    // A refused file loads nothing, is not logged, stays for the operator,
    // and does not keep the good file after it from loading.
    void recusaArquivo()
    {
        QFETCH(QString, arquivo);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, motivo);
        grava(arquivo, conteudo);
        // A good file for associate 9 is always written alongside. Whatever the refusal, this file
        // loads ("9:1:5") and is the only one logged in auxdow.
        grava(nome(153, 9), confirmacao(153, 9, {103}));
        const ResultadoConfCent r = recebe();
        QCOMPARE(r.situacao, ResultadoConfCent::Situacao::Concluido);
        QCOMPARE(r.recusados.size(), 1);
        QVERIFY2(r.recusados[0].startsWith(arquivo + QStringLiteral(": ")) && r.recusados[0].contains(motivo), qPrintable(r.recusados[0]));
        QCOMPARE(r.carregados, 1);
        QCOMPARE(linhas(), QStringLiteral("9:1:5"));
        QCOMPARE(Valores(*banco, QStringLiteral("Select ARQUIVO from auxdow")), nome(153, 9));
        QCOMPARE(arquivos(pasta), QStringList{arquivo});
        // Told once: the next receive is quiet about it, and the operator
        // finds it among the pending files, to discard, never to load.
        QCOMPARE(recebe().recusados, QStringList());
        // The refused file shows as pending with recusado set and the same reason. Accepting it
        // fails and leaves the rows unchanged; only discarding it lets the next receive remove it.
        const QList<ArquivoPendente> lista = ListaPendentes(*banco->dmp);
        QCOMPARE(lista.size(), 1);
        QVERIFY(lista[0].recusado);
        QVERIFY2(lista[0].motivo.contains(motivo), qPrintable(lista[0].motivo));
        QVERIFY(!AceitaPendente(*banco->dmp, lista[0].arquivo, lista[0].hash).isEmpty());
        QCOMPARE(linhas(), QStringLiteral("9:1:5"));
        QCOMPARE(DescartaPendente(*banco->dmp, lista[0].arquivo, lista[0].hash), QString());
        QCOMPARE(recebe().removidos, 1);
        QCOMPARE(arquivos(pasta), QStringList());
    }

    // A corrected file under the same name replaces the rows while the
    // central has not touched them; otherwise it waits for the operator.
    void arquivoCorrigido_data()
    {
        // The marker "corrige" calls CorrigeQuantidade, any other non-empty text is run as SQL,
        // and an empty string leaves the rows untouched.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<bool>("substitui");
        QTest::newRow("intocada") << QString() << true;
        QTest::newRow("alterada na central") << QStringLiteral("corrige") << false;
        QTest::newRow("enviada por e-mail") << QStringLiteral("Update pedconf Set EMAIL='S'") << false;
    }
    void arquivoCorrigido()
    {
        QFETCH(QString, antes);
        QFETCH(bool, substitui);
        grava(nome(153, 3), confirmacao(153, 3, {101, 102}));
        QCOMPARE(recebe().carregados, 1);
        if (antes == u"corrige")
            CorrigeQuantidade(*banco->dmp, 153, 101, 3, 1, 0);
        else if (!antes.isEmpty())
            banco->run(antes);
        const QString antesLinhas = linhas();
        // The corrected file has three products at 8. When it replaces the rows the sum is 24, and
        // it counts as substituted, not as loaded.
        grava(nome(153, 3), confirmacao(153, 3, {101, 102, 103}, 8));
        const ResultadoConfCent r = recebe();
        QCOMPARE(r.carregados, 0);
        if (substitui) {
            QCOMPARE(r.substituidos, QStringList{nome(153, 3)});
            QCOMPARE(linhas(), QStringLiteral("3:3:24"));
            QCOMPARE(arquivos(pasta), QStringList());
        } else {
            QCOMPARE(r.pendentes.size(), 1);
            QVERIFY(r.pendentes[0].startsWith(nome(153, 3)));
            // When the central had already changed the rows or e-mailed them, they stay as they
            // were before the second file, and the file waits in the area.
            QCOMPARE(linhas(), antesLinhas);
            QCOMPARE(arquivos(pasta), QStringList{nome(153, 3)});
            // Told once, not at every receive.
            const ResultadoConfCent outra = recebe();
            QCOMPARE(outra.pendentes, QStringList());
            QCOMPARE(outra.retidos, 1);
        }
        // auxdow keeps a single row in every case: neither the replacement nor the held file adds
        // one.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from auxdow")), QStringLiteral("1"));
    }

    // A correction committed at another station while the receive waits for
    // it is seen: the corrected file is held, the correction stays.
    void correcaoSimultaneaPrevalece()
    {
        grava(nome(153, 3), confirmacao(153, 3, {101, 102}));
        QCOMPARE(recebe().carregados, 1);
        // A second connection changes the quantity and marks the log as altered inside an open
        // transaction. Nothing is visible to the receive until the commit.
        auto outra = banco->inst.connection();
        outra->run("Start Transaction");
        outra->run("Update pedconf Set QUANTIDADE=1 Where NROPED=153 and CODASS=3 and CODPRO=101");
        outra->run("Update pedrec Set ALTERADO='S' Where NROPED=153 and CODASS=3");
        grava(nome(153, 3), confirmacao(153, 3, {101, 102, 103}, 8));
        // The thread commits 300 ms later, while the receive is already running. It captures outra
        // by reference, so it must be joined before outra goes out of scope.
        std::thread estacao([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            outra->run("Commit");
        });
        const ResultadoConfCent r = recebe();
        estacao.join();
        QCOMPARE(r.substituidos, QStringList());
        QCOMPARE(r.pendentes.size(), 1);
        QVERIFY2(r.pendentes[0].contains(QStringLiteral("a Central já alterou esta confirmação")), qPrintable(r.pendentes[0]));
        // The other station's correction stands: 101 at 1 plus 102 at 5 gives 6. The corrected
        // file is held rather than substituted.
        QCOMPARE(linhas(), QStringLiteral("3:2:6"));
    }

    // The store's own file replaces the one the central typed for it.
    void arquivoAposConfirmacaoManual()
    {
        // The first call creates one row per product of order 153, three in all. A second call for
        // the same associate creates nothing and returns nullopt.
        QCOMPARE(CriaConfirmacaoManual(*banco->dmp, 153, 4, QDate(2026, 12, 16), QTime(9, 0)), std::optional<int>(3));
        QCOMPARE(CriaConfirmacaoManual(*banco->dmp, 153, 4, QDate(2026, 12, 16), QTime(9, 0)), std::nullopt);
        // The false result does not mean the change failed: the quantity is set to 2, as the next
        // check ("4:3:2") shows. In correcaoLimpaMarcaDeEmail the same call returns true only when
        // it also clears an e-mail mark.
        QCOMPARE(CorrigeQuantidade(*banco->dmp, 153, 101, 4, 2, 0), false);
        QCOMPARE(linhas(), QStringLiteral("4:3:2"));
        // The store's file, with 101 and 103 at 6, replaces the three manual rows, giving
        // "4:2:12". It is reported among manuais and removed from the area.
        grava(nome(153, 4), confirmacao(153, 4, {101, 103}, 6));
        const ResultadoConfCent r = recebe();
        QCOMPARE(r.manuais, QStringList{nome(153, 4)});
        QCOMPARE(linhas(), QStringLiteral("4:2:12"));
        QCOMPARE(arquivos(pasta), QStringList());
        // The central's correction went with the rows replaced: nothing to tell the store.
        QCOMPARE(r.correcoesPublicadas, QStringList());
        // The central's correction has no version left unpublished, since the rows it applied to
        // were replaced.
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedcor Where NROPED=153 and CODASS=4 and VERSAO>PUBLICADA")),
                 QStringLiteral("0"));
        QCOMPARE(banco->valor(QStringLiteral("Select ORIGEM from pedrec Where NROPED=153 and CODASS=4")), QStringLiteral("A"));
    }

    // A correction of a confirmation already e-mailed clears the mark.
    void correcaoLimpaMarcaDeEmail()
    {
        CriaConfirmacaoManual(*banco->dmp, 153, 4, QDate(2026, 12, 16), QTime(9, 0));
        CriaConfirmacaoManual(*banco->dmp, 153, 5, QDate(2026, 12, 16), QTime(9, 0));
        banco->run(QStringLiteral("Update pedconf Set EMAIL='S'"));
        // The true result comes with associate 4's e-mail mark cleared, while associate 5 keeps
        // "S". The next correction returns false because the mark is already "N", though its
        // quantity of 4 is applied and shows in the final "4:3:4".
        QVERIFY(CorrigeQuantidade(*banco->dmp, 153, 102, 4, 3, 1));
        QCOMPARE(Valores(*banco, QStringLiteral("Select Distinct CONCAT(CODASS, EMAIL) from pedconf Order By 1")), QStringLiteral("4N,5S"));
        QVERIFY(!CorrigeQuantidade(*banco->dmp, 153, 102, 4, 4, 1));
        // Removing an item from associate 5, still marked "S", returns true and leaves two rows.
        QVERIFY(ExcluiItemConfirmacao(*banco->dmp, 153, 101, 5));
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf Where CODASS=5")), QStringLiteral("2"));
        ItemManual item;
        item.nroPed = 153;
        item.codass = 5;
        item.codPro = 101;
        item.quantidade = 9;
        // Putting the item back returns false, the mark being cleared already. A second insert of
        // the same product returns nullopt and adds nothing.
        QCOMPARE(InsereItemConfirmacao(*banco->dmp, item), std::optional<bool>(false));
        QCOMPARE(InsereItemConfirmacao(*banco->dmp, item), std::nullopt);
        // The inserted row takes the supplier's name from the central and the e-mail mark "N".
        QCOMPARE(banco->valor(QStringLiteral("Select CONCAT(QUANTIDADE, NOME, EMAIL) from pedconf Where CODASS=5 and CODPRO=101")),
                 QStringLiteral("9ALFA DISTRIBUIDORAN"));
        // Deleting associate 5's confirmation returns false, yet its rows are gone: only associate
        // 4 is left in the final sums.
        QVERIFY(!ExcluiConfirmacao(*banco->dmp, 153, 5));
        QCOMPARE(linhas(), QStringLiteral("4:3:4"));
    }

    void outraEstacaoRecebendo()
    {
        grava(nome(153, 3), confirmacao(153, 3, {101}));
        auto outra = banco->inst.connection();
        // Another connection takes the named lock the receive uses, with a zero timeout. The
        // receive must then report Ocupado and load nothing until the lock is released.
        outra->run(("Select GET_LOCK('quorvane.recebimento." + banco->inst.database() + "', 0)").toUtf8());
        const ResultadoConfCent r = recebe();
        QCOMPARE(r.situacao, ResultadoConfCent::Situacao::Ocupado);
        QCOMPARE(banco->valor(QStringLiteral("Select COUNT(*) from pedconf")), QStringLiteral("0"));
        outra->run(("Select RELEASE_LOCK('quorvane.recebimento." + banco->inst.database() + "')").toUtf8());
        QCOMPARE(recebe().carregados, 1);
    }

    // The connection dropped between two files: the run reconnects, takes
    // the lock again and loads every file once.
    void conexaoPerdidaEntreArquivos()
    {
        for (int a : {3, 5, 7})
            grava(nome(153, a), confirmacao(153, a, {101}));
        // This reads the id of the connection the receive will use, so that the test can end that
        // connection in the middle of the run.
        const QString id = QString::fromUtf8(*banco->dmp->ZeosConnection.run("Select CONNECTION_ID()").rows->rows.at(0).at(0));
        RecebimentoConfirmacoes r(*banco->dmp);
        bool derrubada = false;
        r.progresso = [&](int p, const QString &) {
            // The flag keeps the KILL to a single time, in case progress reports 66 again after
            // the reconnect.
            if (p == 66 && !derrubada) {
                derrubada = true;
                banco->run(QStringLiteral("KILL ") + id);
            }
        };
        const ResultadoConfCent res = r.executa();
        QVERIFY(derrubada);
        QCOMPARE(res.situacao, ResultadoConfCent::Situacao::Concluido);
        QCOMPARE(res.carregados, 3);
        // Each associate has exactly one row at 5, so no file was loaded twice across the
        // reconnect.
        QCOMPARE(linhas(), QStringLiteral("3:1:5,5:1:5,7:1:5"));
    }

    // A dropped session's lock is let go by the server a moment after the
    // drop: taking it again waits for that instead of calling the run busy.
    void travaRetomadaEsperaSessaoPerdida()
    {
        const QByteArray nome = "'quorvane.recebimento." + banco->inst.database().toUtf8() + "'";
        TravaInstalacao trava(*banco->dmp, QStringLiteral("recebimento"));
        // obtem's result is empty when the lock was taken; the next line lets the lock go, as a
        // lost session would.
        QVERIFY(!trava.obtem());
        banco->dmp->ZeosConnection.run("Select RELEASE_LOCK(" + nome + ")");
        auto perdida = banco->inst.connection();
        // Another session holds the lock for 700 ms. confirma must wait for it to be released and
        // then return no message, instead of naming another holder.
        perdida->run("Select GET_LOCK(" + nome + ", 0)");
        std::thread solta([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            perdida->run("Select RELEASE_LOCK(" + nome + ")");
        });
        const std::optional<QString> outra = trava.confirma();
        solta.join();
        QVERIFY2(!outra, qPrintable(outra.value_or(QString())));
    }

    // The FTP server gone in the middle: what was loaded stays loaded, the
    // rest is picked up by the next run, nothing twice.
    void ftpPerdidoNoMeio()
    {
        // The test uses its own server, so stopping it leaves the shared server for later tests
        // untouched. It also repoints pasta, which init resets for the next test.
        auto propria = std::make_unique<TestFtp>();
        const QString relativa = propria->newFolder(QStringLiteral("queda"));
        pasta = QDir(propria->root()).filePath(relativa);
        apontaTroca(propria->hostPort(), relativa);
        for (int a : {3, 5, 7})
            grava(nome(153, a), confirmacao(153, a, {101}));
        QTemporaryDir copia;
        // The files are copied before the run, because the run removes the first one and the
        // server is stopped partway through.
        for (int a : {3, 5, 7})
            QFile::copy(pasta + u'/' + nome(153, a), copia.filePath(nome(153, a)));
        RecebimentoConfirmacoes r(*banco->dmp);
        r.progresso = [&](int p, const QString &) {
            // Stopping at 66 leaves exactly one file loaded, associate 3's, and the run reports
            // FalhaRecepcao.
            if (p == 66)
                propria->stop();
        };
        const ResultadoConfCent res = r.executa();
        QVERIFY(res.situacao == ResultadoConfCent::Situacao::FalhaRecepcao);
        QCOMPARE(res.carregados, 1);
        QCOMPARE(linhas(), QStringLiteral("3:1:5"));

        // The next run, on the area as the server left it (the first file
        // back as if its removal had failed).
        TestFtp &ftp = TestFtp::shared();
        const QString nova = ftp.newFolder(QStringLiteral("retomada"));
        // All three copies go to a new folder on the shared server. The next run must remove
        // associate 3's file as already loaded and load the other two.
        for (int a : {3, 5, 7})
            QFile::copy(copia.filePath(nome(153, a)), QDir(ftp.root()).filePath(nova) + u'/' + nome(153, a));
        apontaTroca(ftp.hostPort(), nova);
        const ResultadoConfCent seguinte = recebe();
        QCOMPARE(seguinte.carregados, 2);
        QCOMPARE(seguinte.removidos, 1);
        QCOMPARE(linhas(), QStringLiteral("3:1:5,5:1:5,7:1:5"));
    }

    void semResposta_data()
    {
        QTest::addColumn<QString>("envios");
        QTest::addColumn<QString>("esperados");
        // The (order, associate) tuples are pedftp rows. With associate 0 the order goes to
        // everyone, so everyone except the central (0) and associate 3, who has a manual
        // confirmation, is listed: 4, 5 and 8.
        QTest::newRow("para todos") << QStringLiteral("(153, 0)") << QStringLiteral("4,5,8");
        // Only associates 3, 5 and 8 were sent the order; 3 has answered, so 5 and 8 remain, and 4
        // is not listed because it was never sent the order.
        QTest::newRow("escolhidos") << QStringLiteral("(153, 3), (153, 5), (153, 8)") << QStringLiteral("5,8");
        // With no send record nobody is listed, and the report is not written.
        QTest::newRow("não enviado") << QString() << QString();
    }
    void semResposta()
    {
        QFETCH(QString, envios);
        QFETCH(QString, esperados);
        banco->run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV, TELEFONES) Values (0, 'CENTRAL', 'CENT', ''), "
                                  "(3, 'MERCADO TRES', 'TRES', '1111'), (4, 'MERCADO QUATRO', 'QUATRO', '2222'), "
                                  "(5, 'MERCADO CINCO', 'CINCO', '3333'), (8, 'MERCADO OITO', 'OITO', '4444')"));
        if (!envios.isEmpty())
            banco->run(QStringLiteral("Insert into pedftp (NROPED, CODASS) Values ") + envios);
        // A manual confirmation counts as an answer, so associate 3 never appears in the list or
        // the report.
        CriaConfirmacaoManual(*banco->dmp, 153, 3, QDate(2026, 12, 16), QTime(9, 0));
        const QList<AssociadoSemResposta> lista = AssociadosSemResposta(*banco->dmp, 153);
        QStringList codigos;
        for (const AssociadoSemResposta &a : lista)
            codigos << QString::number(a.codigo);
        QCOMPARE(codigos.join(u','), esperados);
        if (lista.isEmpty())
            return;
        QTemporaryDir temporario;
        banco->dmp->Sessao.DirTemporario = temporario.path();
        EstadoRelatorio rel;
        // The report is written under the temporary folder set just above. On failure
        // ErroRelatorio holds the message shown by QVERIFY2.
        QVERIFY2(GravaRelatorioSemResposta(rel, banco->dmp->Sessao, 153, QStringLiteral("ALFA DISTRIBUIDORA"), lista),
                 qPrintable(rel.ErroRelatorio));
        QFile f(rel.ArquivoRelatorio);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        // Each line shows the code padded to seven digits, the short name and the full name. The
        // total counts the associates passed in.
        QVERIFY(texto.contains(QStringLiteral("0000005 CINCO  MERCADO CINCO")));
        QVERIFY(texto.contains(QStringLiteral("Total: %1 associado(s) sem resposta").arg(lista.size())));
        QVERIFY(!texto.contains(QStringLiteral("MERCADO TRES")));
    }

    void limpeza_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QStringList>("ficam");
        // These are the files that remain with 3 days. Of the files written, "P001261212001.0000"
        // and "M001261212003.0000" are the only ones removed.
        const QStringList sempre = {QStringLiteral("Conf0010000153.0012"), QStringLiteral("M001261213005.0000"),
                                    QStringLiteral("P001261212004.0012"), QStringLiteral("P001261213002.0000"),
                                    QStringLiteral("P001269912006.0000")};
        QTest::newRow("DIAS 0 vale 3") << 0 << sempre;
        QTest::newRow("DIAS 1 vale 3") << 1 << sempre;
        QTest::newRow("DIAS 3") << 3 << sempre;
        // With 2 days, "P001261213002.0000" and "M001261213005.0000" are removed as well. The same
        // three files remain as with 3 days.
        QTest::newRow("DIAS 2") << 2
                                << QStringList{QStringLiteral("Conf0010000153.0012"), QStringLiteral("P001261212004.0012"),
                                               QStringLiteral("P001269912006.0000")};
    }
    // By the time page's date (15/12/26), never the workstation's.
    void limpeza()
    {
        QFETCH(int, dias);
        QFETCH(QStringList, ficam);
        for (const char *n : {"P001261212001.0000", "P001261213002.0000", "M001261212003.0000", "M001261213005.0000", "P001261212004.0012",
                              "Conf0010000153.0012", "P001269912006.0000"})
            grava(QLatin1String(n), "x\n");
        // DIAS and the time page address are stored in genpar. The test page serves 15/12/26
        // 10:00:00, and LimpezaTroca judges each file's age by that date.
        banco->run(QStringLiteral("Update genpar Set DIAS=%1, URLHORA='%2'")
                       .arg(dias)
                       .arg(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("10:00:00N"))));
        const ResultadoLimpeza r = LimpezaTroca(*banco->dmp).executa();
        QCOMPARE(r.situacao, ResultadoLimpeza::Situacao::Concluido);
        QCOMPARE(arquivos(pasta), ficam);
    }

    // An offer still open keeps its files whatever their date; a file the
    // send log does not know goes by its date, as before.
    void limpezaRespeitaPrazo()
    {
        // pedftp and pedarqped are cleared here because init does not clear them. Otherwise
        // records from earlier tests would keep files as belonging to an open offer.
        for (const char *t : {"pedftp", "pedarqped"})
            banco->run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        for (const char *n : {"P001261210001.0000", "M001261210002.0000", "P001261211003.0000", "P001261212004.0000", "P001261212005.0000",
                              "P001261212006.0000"})
            grava(QLatin1String(n), "x\n");
        // The offers' deadlines: 153 until 2026-12-20 18:00, 154 until 2026-12-14 18:00, 155 until
        // 2026-12-15 10:30, and 156 with no deadline.
        banco->run(QStringLiteral(
            "Insert Into pedftp (NROPED, CODASS, DATA, HORA, DTVALID, HRVALID) Values "
            "(153, 0, '2026-12-10', '10:00:00', '2026-12-20', '18:00:00'), (154, 0, '2026-12-11', '10:00:00', '2026-12-14', "
            "'18:00:00'), (155, 0, '2026-12-12', '10:00:00', '2026-12-15', '10:30:00'), (156, 0, '2026-12-12', '10:00:00', NULL, NULL)"));
        // pedarqped ties each file to its orders. "P001261212005.0000" belongs to both 154 and
        // 155, so it stays while either offer is open.
        banco->run(QStringLiteral("Insert Into pedarqped (ARQUIVO, NROPED) Values ('P001261210001.0000', 153), "
                                  "('M001261210002.0000', 153), ('P001261211003.0000', 154), ('P001261212004.0000', 155), "
                                  "('P001261212005.0000', 154), ('P001261212005.0000', 155), ('P001261212006.0000', 156)"));
        banco->run(QStringLiteral("Update genpar Set DIAS=3, URLHORA='%1'")
                       .arg(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("10:00:00N"))));
        ResultadoLimpeza r = LimpezaTroca(*banco->dmp).executa();
        QCOMPARE(r.situacao, ResultadoLimpeza::Situacao::Concluido);
        // 153 runs to the 20th; 155 to 10:30 today, also in a file with 154.
        QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("M001261210002.0000"), QStringLiteral("P001261210001.0000"),
                                               QStringLiteral("P001261212004.0000"), QStringLiteral("P001261212005.0000")}));
        // Half an hour later 155 is closed; 153 is still open.
        banco->run(QStringLiteral("Update genpar Set URLHORA='%1'")
                       .arg(TestTimePage::shared().url(QStringLiteral("15/12/26"), QStringLiteral("10:31:00N"))));
        r = LimpezaTroca(*banco->dmp).executa();
        QCOMPARE(r.situacao, ResultadoLimpeza::Situacao::Concluido);
        // At 10:31 offer 155 has closed, so its two files go; only offer 153's files remain.
        QCOMPARE(arquivos(pasta), QStringList({QStringLiteral("M001261210002.0000"), QStringLiteral("P001261210001.0000")}));
    }

    void limpezaSemPaginaDeHora()
    {
        grava(QStringLiteral("P001061212001.0000"), "x\n");
        // The page lacks the markers that carry the date and time. Cleaning then stops with
        // FalhaHora.
        banco->run(QStringLiteral("Update genpar Set DIAS=3, URLHORA='%1'").arg(TestTimePage::shared().urlWithoutMarkers()));
        QCOMPARE(LimpezaTroca(*banco->dmp).executa().situacao, ResultadoLimpeza::Situacao::FalhaHora);
        // Without a date nothing is removed, even a file the other tests would treat as old.
        QCOMPARE(arquivos(pasta), QStringList{QStringLiteral("P001061212001.0000")});
    }
};

VEXA_TEST_MAIN(TstRecebimentoConf)
#include "tst_recebimentoconf.moc"
