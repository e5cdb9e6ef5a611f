// The central receiving CONFIRMATIONS confirmations of LINES lines each (one
// offer of LINES items confirmed by every associate) through the receive
// run's own code path against vsftpd on loopback, beside the floor measured
// in the same run: the same files fetched by the stock curl client and
// loaded by the stock mariadb client, one process each, one file at a time.
// A second floor: the same fetches, then all the loads in one mariadb
// client session. Then the confirmation console opened over
// everything received, beside its bare statements. Last, the peak memory of
// receiving one confirmation of BIG lines. The program's receive runs as a
// group runs it (TLS, each confirmation sealed for the central and signed
// by its store with the key the central registered for it, signatures
// required), and last in plain FTP with nothing sealed or signed: what the
// secure exchange costs.
// usage: bench_confcent [CONFIRMATIONS=500] [LINES=2000] [BIG=300000]
#include "bench/BancadaFtp.h"
#include "bench/Resumo.h"
#include "confirmation/ConfCentBanco.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/UFormPedidosConfCent.h"
#include "foundation/Cifras.h"
#include "masterdata/PainelPesquisa.h"
#include "platform/crypto/Selo.h"
#include "tests/support/TestServers.h"
#include "troca/AssinaturaTroca.h"
#include "troca/ChavesTroca.h"
#include "troca/NomesTroca.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <cstdio>

using namespace bancada;

namespace {

QByteArray confirmacao(int associado, int linhas, const QByteArray &pedido = "153", int primeiro = 1)
{
    QByteArray out;
    out.reserve(linhas * 200);
    for (int p = primeiro; p < primeiro + linhas; ++p)
        out += pedido +
               "\t2026-12-10\t10\tFORNECEDOR TESTE LTDA\t1\tA VISTA\t30\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t2026-12-15\t17:00:00\t"
               "2026-12-20\t18:00:00\t" +
               QByteArray::number(p) + "\t7891234567890\tPRODUTO " + QByteArray::number(p) + "\t10.5\t15.9\t" + QByteArray::number(p % 7) +
               "\t0\tN\t\\N\t\\N\tN\t0\t" + QByteArray::number(associado) + "\n";
    return out;
}

}   // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int quantas = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int linhas = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
    const int grande = argc > 3 ? QByteArray(argv[3]).toInt() : 300000;

    Vsftpd ftp;
    if (!ftp.inicia()) {
        std::fprintf(stderr, "vsftpd did not start (apt-get install vsftpd)\n");
        return 1;
    }
    const QString troca = ftp.raiz() + QStringLiteral("/troca");
    qint64 bytes = 0;
    QStringList nomes;
    // What the stores put: sealed for the central and signed by each store
    // (`central` given), or plain and unsigned.
    QHash<int, ChaveInstalacao> lojas;
    const auto gravaConfirmacoes = [&](const ChaveInstalacao *central) {
        bytes = 0;
        nomes.clear();
        for (const QString &n : QDir(troca).entryList(QDir::Files))
            QFile::remove(troca + u'/' + n);
        for (int a = 1; a <= quantas; ++a) {
            const QString nome = central ? NomeConfirmacaoSelada(153, a) : NomeConfirmacao(153, a);
            const QString caminho = troca + u'/' + nome;
            QFile f(caminho);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            const std::optional<QByteArray> conteudo =
                central ? platform::sealFor(confirmacao(a, linhas), central->publica) : confirmacao(a, linhas);
            if (!conteudo)
                return false;
            bytes += f.write(*conteudo);
            f.close();
            nomes << nome;
            if (central && !AssinaArquivoTroca(caminho, nome, lojas.value(a).semente, QDateTime::currentDateTimeUtc(),
                                               troca + u'/' + NomeAssinatura(nome))
                                .isEmpty())
                return false;
        }
        return true;
    };
    if (!gravaConfirmacoes(nullptr))
        return 1;

    TestInstallation inst;
    auto dmp = inst.dataModule();
    QTemporaryDir dados, piso;
    dmp->Sessao.DirDadosMySQL = dados.path();
    platform::Connection &c = dmp->ZeosConnection;
    for (const char *t : {"pedconf", "pedcab", "pedite", "comfor", "cadass", "auxdow", "pedrec"})
        c.run(QByteArray("Delete from ") + t);
    c.run("Insert into comfor (CODIGO, NOME) Values (10, 'FORNECEDOR TESTE LTDA')");
    // The code tables the offer's rows are built with at the central.
    for (const char *t : {"auxpgt", "auxtpg", "auxree"})
        c.run(QByteArray("Delete from ") + t + " Where CODIGO=1");
    c.run("Insert into auxpgt (CODIGO, DESCRICAO) Values (1, 'A VISTA')");
    c.run("Insert into auxtpg (CODIGO, DESCRICAO) Values (1, 'BOLETO')");
    c.run("Insert into auxree (CODIGO, DESCRICAO) Values (1, 'BONIFICACAO')");
    c.run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) "
          "Values (153, '2026-12-10', 10, 1, 30, 1, 1, 'N', 0, 'S')");
    c.run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) "
          "Select 153, seq, seq, '7891234567890', CONCAT('PRODUTO ', seq), 10.5, 15.9, 'N' from seq_1_to_" +
          QByteArray::number(linhas));
    c.run("Insert into pedftp (NROPED, CODASS) Values (153, 0)");
    c.run("Insert into cadass (CODIGO, NOME, ABREV) Select seq, CONCAT('ASSOCIADO ', seq), CONCAT('A', seq) from seq_1_to_" +
          QByteArray::number(quantas + 20));
    c.run("CREATE TABLE pedconf_piso LIKE pedconf");
    c.run("CREATE TABLE pedconf_sessao LIKE pedconf");
    platform::Query q(c);
    q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH='troca', USER='anonymous', PASS=:s"));
    q.param(QStringLiteral("f")).setText(QStringLiteral("127.0.0.1:%1").arg(ftp.porta));
    q.param(QStringLiteral("s")).setText(CriptografaTexto(QStringLiteral("C"), QStringLiteral("x"), dmp->Settings.chaves.chaveTexto));
    q.execSql();

    // The floor: curl fetches, the mariadb client loads, a process each.
    const QString porta = QString::number(TestMariaDb::shared().port());
    const double chao = segundos([&] {
        for (const QString &nome : nomes) {
            const QString local = piso.filePath(nome);
            QProcess::execute(QStringLiteral("curl"),
                              Vsftpd::curlTls() + QStringList{QStringLiteral("-s"), QStringLiteral("-o"), local,
                                                              QStringLiteral("ftp://127.0.0.1:%1/troca/%2").arg(ftp.porta).arg(nome)});
            QProcess::execute(QStringLiteral("mariadb"),
                              {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + porta, QStringLiteral("-uroot"),
                               QStringLiteral("--local-infile=1"), inst.database(), QStringLiteral("-e"),
                               QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE pedconf_piso CHARACTER SET utf8mb4").arg(local)});
            QFile::remove(local);
        }
    });

    // The second floor: the fetches as above, then every load in one mariadb
    // session. (One curl for all the fetches is no floor: with vsftpd it
    // stalls between files.)
    double buscaSessao = 0;
    const double chaoSessao = segundos([&] {
        QByteArray cargas;
        buscaSessao = segundos([&] {
            for (const QString &nome : nomes) {
                const QString local = piso.filePath(nome);
                QProcess::execute(QStringLiteral("curl"),
                                  Vsftpd::curlTls() + QStringList{QStringLiteral("-s"), QStringLiteral("-o"), local,
                                                                  QStringLiteral("ftp://127.0.0.1:%1/troca/%2").arg(ftp.porta).arg(nome)});
                cargas += "LOAD DATA LOCAL INFILE '" + local.toUtf8() + "' INTO TABLE pedconf_sessao CHARACTER SET utf8mb4;\n";
            }
        });
        QProcess mariadb;
        mariadb.start(QStringLiteral("mariadb"), {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + porta, QStringLiteral("-uroot"),
                                                  QStringLiteral("--local-infile=1"), inst.database()});
        mariadb.waitForStarted(-1);
        mariadb.write(cargas);
        mariadb.closeWriteChannel();
        mariadb.waitForFinished(-1);
        for (const QString &nome : nomes)
            QFile::remove(piso.filePath(nome));
    });

    // The central's key and each store's registered, as a group's setup
    // leaves them; the stores' files sealed and signed.
    ModoTroca(*dmp, inst.dir(), true);
    QString erroChave;
    const std::optional<ChaveInstalacao> chaveCentral = LeChaveInstalacao(inst.dir(), &erroChave);
    if (!chaveCentral) {
        std::fprintf(stderr, "no central key: %s\n", qPrintable(erroChave));
        return 1;
    }
    QList<std::pair<int, QByteArray>> registros;
    for (int a = 1; a <= quantas; ++a) {
        lojas.insert(a, ChaveBancada());
        registros.append({a, lojas.value(a).publica});
    }
    RegistraChavesAssociados(*dmp, registros);
    if (!gravaConfirmacoes(&*chaveCentral))
        return 1;

    // The program's run, its progress and memory watched as it goes.
    long memoriaMeio = 0;
    int avisos = 0;
    int ultimo = -1;
    bool semprePraFrente = true;
    RecebimentoConfirmacoes recebimento(*dmp);
    recebimento.progresso = [&](int p, const QString &) {
        ++avisos;
        if (p != 0 && p != 100 && p < ultimo)
            semprePraFrente = false;
        if (p != 0)
            ultimo = p;
        if (p == 50)
            memoriaMeio = picoMemoriaKb();
    };
    const long memoriaAntes = picoMemoriaKb();
    ResultadoConfCent r;
    const double tempo = segundos([&] { r = recebimento.executa(); });
    const long memoriaDepois = picoMemoriaKb();
    const auto conta = [&](const char *tabela) {
        return c.run(QByteArray("Select COUNT(*) from ") + tabela).rows->rows.at(0).at(0)->toLongLong();
    };

    std::printf("confirmations=%d lines=%d files=%lld bytes\n", quantas, linhas, bytes);
    std::printf("receive (program, TLS, sealed and signed) %7.2f s   %d files loaded, %lld rows, %d refused\n", tempo, r.carregados,
                conta("pedconf"), static_cast<int>(r.recusados.size()));
    std::printf("floor (curl + mariadb)  %7.2f s   %lld rows\n", chao, conta("pedconf_piso"));
    std::printf("ratio program/floor     %7.2f   (goal 1.20)\n", tempo / chao);
    Resumo("central receives confirmations (FTP + load)", tempo, chao, 1.2);
    std::printf("floor (one mariadb session) %7.2f s   %lld rows (fetching %.2f s)\n", chaoSessao, conta("pedconf_sessao"), buscaSessao);
    std::printf("ratio program/floor     %7.2f   (goal 1.30)\n", tempo / chaoSessao);
    Resumo("central receives confirmations, floor of one mariadb session (FTP + load)", tempo, chaoSessao, 1.3);
    std::printf("progress                %d updates, %s\n", avisos, semprePraFrente ? "always forward" : "went back");
    std::printf("peak memory             %ld kB before, %ld kB at half, %ld kB after\n", memoriaAntes, memoriaMeio, memoriaDepois);

    // The same receive in plain FTP, nothing sealed or signed and no keys,
    // at once and from the same state of the database: the tables emptied
    // whole, as rows deleted one by one would leave the server purging them
    // during the run.
    c.run("Drop Table pedconf_piso, pedconf_sessao");
    for (const char *t : {"pedconf", "auxdow", "pedrec", "chaveass"})
        c.run(QByteArray("Truncate table ") + t);
    if (!gravaConfirmacoes(nullptr))
        return 1;
    ModoTroca(*dmp, inst.dir(), false);
    ResultadoConfCent plano;
    const double semTls = segundos([&] { plano = RecebimentoConfirmacoes(*dmp).executa(); });
    std::printf("same receive, plain FTP unsigned %7.2f s   %d files loaded\n", semTls, plano.carregados);
    std::printf("ratio secure/plain      %7.2f   (goal 1.50)\n", tempo / semTls);
    Resumo("central receives confirmations: TLS, sealed and signed against plain FTP unsigned", tempo, semTls, 1.5);

    // The console over everything received: the header list of every
    // confirmation and the products of the first one.
    TFormPedidosConfCent janela(*dmp, {});
    {
        const QSignalBlocker b(janela.ComboBoxPeriodo);
        janela.ComboBoxPeriodo->setCurrentText(QStringLiteral("Todo Período"));
    }
    int cabecalhos = 0;
    int itens = 0;
    const double console = segundos([&] {
        janela.CarregaPedidos();
        cabecalhos = janela.PanelCab->registro().contagem();
        itens = janela.PanelIte->registro().contagem();
    });
    const ConsultaConf cab = MontaConsultaConfCent(PeriodoConf::Todo, std::nullopt, OrdemConf::Data, QDate::currentDate());
    long long nus = 0;
    const double nu = segundos([&] {
        nus += static_cast<long long>(c.run(cab.sql.toUtf8()).rows->rows.size());
        QByteArray itensSql = MontaConsultaItensCent(OrdemItens::Descricao).toUtf8();
        itensSql.replace(":NroPed", "153").replace(":CodAss", "1");
        nus += static_cast<long long>(c.run(itensSql).rows->rows.size());
        c.run("Select COUNT(*) from cadass");
    });
    std::printf("console open            %7.3f s   %d confirmations, %d products\n", console, cabecalhos, itens);
    std::printf("bare statements         %7.3f s   %lld rows\n", nu, nus);
    std::printf("ratio console/bare      %7.2f   (goal 1.50)\n", console / nu);
    Resumo("confirmation console opens on them", console, nu, 1.5);

    // One confirmation of BIG lines (offer 154): the peak from here on, the
    // process's high-water mark reset first.
    c.run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) "
          "Values (154, '2026-12-10', 10, 1, 30, 1, 1, 'N', 0, 'S')");
    c.run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) "
          "Select 154, seq, seq, '7891234567890', CONCAT('PRODUTO ', seq), 10.5, 15.9, 'N' from seq_1_to_" +
          QByteArray::number(grande));
    c.run("Insert into pedftp (NROPED, CODASS) Values (154, 0)");
    // The large one unsigned over TLS: measured for its memory.
    dmp->Settings.trocaTextoSimples = false;
    qint64 bytesGrande = 0;
    {
        QFile f(troca + QStringLiteral("/Conf0010000154.0001"));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int feito = 0; feito < grande; feito += 10000)
            bytesGrande += f.write(confirmacao(1, std::min(10000, grande - feito), "154", feito + 1));
    }
    ZeraPicoMemoria();
    const long antesGrande = picoMemoriaAtualKb();
    ResultadoConfCent rg;
    const double tempoGrande = segundos([&] { rg = RecebimentoConfirmacoes(*dmp).executa(); });
    std::printf("one confirmation of %d lines (%lld bytes): %.2f s, %d loaded, %d refused\n", grande, bytesGrande, tempoGrande,
                rg.carregados, static_cast<int>(rg.recusados.size()));
    std::printf("peak memory receiving it %ld MB (from %ld MB before; goal under 150 MB)\n", picoMemoriaAtualKb() / 1024,
                antesGrande / 1024);

    return r.carregados == quantas && rg.carregados == 1 && plano.carregados == quantas ? 0 : 1;
}
