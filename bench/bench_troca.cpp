// Distribution of one offer of ITEMS items to STORES chosen associates
// (STORES puts) through the distribution's own code path, against vsftpd on
// loopback, as a group runs it (TLS, every file signed, signatures
// required), beside the floor measured in the same run: the same puts made
// by the stock curl client over TLS, one process per file. Then the same
// distribution over TLS unsigned and in plain FTP without keys: what the
// secure exchange costs.
// usage: bench_troca [STORES=500] [ITEMS=2000]
#include "bench/BancadaFtp.h"
#include "bench/Resumo.h"
#include "distribution/DistribuicaoPedidos.h"
#include "foundation/Cifras.h"
#include "tests/support/TestServers.h"
#include "troca/ArquivoTroca.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

using namespace bancada;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The defaults give 500 stores and one offer of 2000 items; a non-numeric argument gives 0.
    const int lojas = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int itens = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    Vsftpd ftp;
    if (!ftp.inicia()) {
        std::fprintf(stderr, "vsftpd did not start (apt-get install vsftpd)\n");
        return 1;
    }
    TestInstallation inst;
    auto dmp = inst.dataModule();
    platform::Connection &c = dmp->ZeosConnection;
    // The payment, payment type and supplier that offer 153 refers to (PAGTO 1, TPAGTO 1, CODFOR
    // 7).
    c.run("Insert into auxpgt (CODIGO, DESCRICAO, PRAZO) Values (1, 'A VISTA', 'N')");
    c.run("Insert into auxtpg (CODIGO, DESCRICAO) Values (1, 'BOLETO')");
    c.run("Insert into comfor (CODIGO, NOME) Values (7, 'FORNECEDOR TESTE LTDA')");
    c.run("Delete from cadass");
    // seq_0_to_N yields N+1 associates, codes 0 to N. The distribution below chooses only 1 to N,
    // so it makes STORES puts.
    c.run("Insert into cadass (CODIGO, NOME, ABREV) Select seq, CONCAT('LOJA ', seq), 'L' from seq_0_to_" + QByteArray::number(lojas));
    c.run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) "
          "Values (153, '2026-12-01', 7, 1, 30, 1, 1, 'N', 0, 'N')");
    c.run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) Select 153, seq, "
          "seq, '7891234567890', CONCAT('PRODUTO ', seq), 10.5, 15.9, 'N' from seq_1_to_" +
          QByteArray::number(itens));
    platform::Query q(c);
    // Points the exchange at vsftpd on loopback with anonymous login, the password stored
    // encrypted with the installation's text key.
    q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH='troca', USER='anonymous', PASS=:s, SEQUENCIA=1"));
    q.param(QStringLiteral("f")).setText(QStringLiteral("127.0.0.1:%1").arg(ftp.porta));
    q.param(QStringLiteral("s")).setText(CriptografaTexto(QStringLiteral("C"), QStringLiteral("x"), dmp->Settings.chaves.chaveTexto));
    q.execSql();

    // The floor: the same file, one stock curl process per put.
    QTemporaryDir local;
    const QString arquivo = local.filePath(QStringLiteral("Pedidos.0000"));
    platform::Query x(c);
    // Uses the same dates and hours as envio below (sent 2026-12-01 10:00, valid until 2026-12-20
    // 18:00), so the floor's file carries the same dates as the program's run.
    x.setSql(SqlArquivoPedidos({153}));
    x.param(QStringLiteral("DtEnvio")).setDate(QDate(2026, 12, 1));
    x.param(QStringLiteral("HrEnvio")).setText(QStringLiteral("10:00:00"));
    x.param(QStringLiteral("DtValidade")).setDate(QDate(2026, 12, 20));
    x.param(QStringLiteral("HrValidade")).setText(QStringLiteral("18:00:00"));
    // The row count returned by the export is printed as the item count.
    const qint64 linhas = *ExportaArquivoTroca(c, x.boundSql(), arquivo);
    const double piso = segundos([&] {
        for (int i = 1; i <= lojas; ++i) {
            // One curl per store, in ASCII mode (-B), uploading (-T) to X001, then the store as 9
            // digits, a dot and the store as 4 digits; store 7 gives X001000000007.0007.
            QProcess::execute(QStringLiteral("curl"),
                              Vsftpd::curlTls() + QStringList{QStringLiteral("-s"), QStringLiteral("-B"), QStringLiteral("-T"), arquivo,
                                                              QStringLiteral("ftp://127.0.0.1:%1/troca/X001%2.%3")
                                                                  .arg(ftp.porta)
                                                                  .arg(i, 9, 10, QLatin1Char('0'))
                                                                  .arg(i, 4, 10, QLatin1Char('0'))});
        }
    });
    // The floor's files are removed so that the count after the program's run holds only what the
    // distribution put.
    for (const QString &n : QDir(ftp.raiz() + QStringLiteral("/troca")).entryList({QStringLiteral("X001*")}))
        QFile::remove(ftp.raiz() + QStringLiteral("/troca/") + n);

    // Secure mode for the first run: TLS with every file signed, as the header describes.
    ModoTroca(*dmp, inst.dir(), true);
    EnvioPedidos envio;
    envio.pedidos = {153};
    // Stores 1 to STORES; associate 0 is left out.
    for (int i = 1; i <= lojas; ++i)
        envio.associados << i;
    envio.validade = QDate(2026, 12, 20);
    envio.horaValidade = QTime(18, 0, 0);
    // Matches the send date and hour bound into the floor's file.
    envio.servidor.data = QDate(2026, 12, 1);
    envio.servidor.hora = QTime(10, 0, 0);
    // Taken before the run, so the later reading shows how far the distribution raised the peak.
    const long memoriaAntes = picoMemoriaKb();
    ResultadoEnvio r;
    const double programa = segundos([&] { r = DistribuicaoPedidos(*dmp).executa(envio); });
    // Counts every file in the area, signatures included.
    const int postos = static_cast<int>(QDir(ftp.raiz() + QStringLiteral("/troca")).entryList(QDir::Files).size());

    std::printf("stores=%d items=%lld file=%lld bytes\n", lojas, linhas, QFileInfo(arquivo).size());
    std::printf("distribution (program, TLS and signed)  %7.2f s   %s, %d files in the area\n", programa,
                r.situacao == ResultadoEnvio::Situacao::Enviado ? "sent" : qPrintable(r.mensagem + r.motivo), postos);
    std::printf("FTP connections renewed after a stalled transfer: %d\n", r.renovacoes);
    std::printf("floor (curl per file)   %7.2f s\n", piso);
    std::printf("ratio program/floor     %7.2f\n", programa / piso);
    Resumo("distribution to the stores (FTP)", programa, piso, 1.2);
    std::printf("peak memory             %ld kB before the run, %ld kB after\n", memoriaAntes, picoMemoriaKb());

    // An offer with observations to the same stores, chosen one by one, the
    // same day: two names per store. Its floor puts both files per store,
    // one curl process per file.
    c.run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO, OBS) "
          "Values (154, '2026-12-01', 7, 1, 30, 1, 1, 'N', 0, 'N', 'Entrega em 48h.')");
    // Offer 154 copies offer 153's items, so both offers carry the same items.
    c.run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) Select 154, SEQUENCIA, "
          "CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE from pedite Where NROPED=153");
    const QString observacoes = local.filePath(QStringLiteral("Obs.0000"));
    // Only the file is needed; the returned row count is dropped.
    static_cast<void>(ExportaArquivoTroca(c, SqlArquivoObservacoes({154}).toUtf8(), observacoes));
    // Two curl processes per store, observations first. The name takes the first letter of each
    // file's base name, so store 3 puts XO000000003.0003 and XP000000003.0003.
    const double pisoObs = segundos([&] {
        for (int i = 1; i <= lojas; ++i)
            for (const QString &f : {observacoes, arquivo})
                QProcess::execute(QStringLiteral("curl"),
                                  Vsftpd::curlTls() + QStringList{QStringLiteral("-s"), QStringLiteral("-B"), QStringLiteral("-T"), f,
                                                                  QStringLiteral("ftp://127.0.0.1:%1/troca/X%2%3.%4")
                                                                      .arg(ftp.porta)
                                                                      .arg(QFileInfo(f).baseName().left(1))
                                                                      .arg(i, 9, 10, QLatin1Char('0'))
                                                                      .arg(i, 4, 10, QLatin1Char('0'))});
    });
    // Removes every X* file, the floor's files of both kinds.
    for (const QString &n : QDir(ftp.raiz() + QStringLiteral("/troca")).entryList({QStringLiteral("X*")}))
        QFile::remove(ftp.raiz() + QStringLiteral("/troca/") + n);
    envio.pedidos = {154};
    ResultadoEnvio rObs;
    const double programaObs = segundos([&] { rObs = DistribuicaoPedidos(*dmp).executa(envio); });
    // The first distribution's files are still in the area, so their count is subtracted.
    const int postosObs = static_cast<int>(QDir(ftp.raiz() + QStringLiteral("/troca")).entryList(QDir::Files).size()) - postos;
    std::printf("with observations       %7.2f s   %s, %d more files in the area, %d connections renewed\n", programaObs,
                rObs.situacao == ResultadoEnvio::Situacao::Enviado ? "sent" : qPrintable(rObs.mensagem + rObs.motivo), postosObs,
                rObs.renovacoes);
    std::printf("floor (curl per file)   %7.2f s\n", pisoObs);
    std::printf("ratio program/floor     %7.2f   (goal 1.20)\n", programaObs / pisoObs);
    Resumo("distribution with observations, stores chosen one by one (FTP)", programaObs, pisoObs, 1.2);

    // The first distribution again, each time as an offer of its own: over
    // TLS without signatures (what the signatures cost), then in plain FTP
    // without keys (the exchange before it was secured).
    const auto distribuiDeNovo = [&](int nroPed, ResultadoEnvio &res) {
        // Each rerun inserts a new unsent offer with offer 153's items, so every run distributes
        // an offer not yet sent with the same amount of data.
        c.run("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) Values (" +
              QByteArray::number(nroPed) + ", '2026-12-01', 7, 1, 30, 1, 1, 'N', 0, 'N')");
        c.run("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE) Select " +
              QByteArray::number(nroPed) + ", SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE from pedite Where NROPED=153");
        // envio keeps the stores, dates and hours set above; only the offer changes.
        envio.pedidos = {nroPed};
        return segundos([&] { res = DistribuicaoPedidos(*dmp).executa(envio); });
    };
    const auto situacao = [](const ResultadoEnvio &res) {
        return res.situacao == ResultadoEnvio::Situacao::Enviado ? QStringLiteral("sent") : res.mensagem + res.motivo;
    };
    // With secure mode off and trocaTextoSimples false the run is TLS without signatures; setting
    // it true below gives plain FTP.
    ModoTroca(*dmp, inst.dir(), false);
    dmp->Settings.trocaTextoSimples = false;
    ResultadoEnvio rTls;
    const double soTls = distribuiDeNovo(155, rTls);
    dmp->Settings.trocaTextoSimples = true;
    ResultadoEnvio rPlano;
    const double semTls = distribuiDeNovo(156, rPlano);
    // Counted after the plain run, so any .sig files in the area were left by the signed runs.
    const int assinaturas =
        static_cast<int>(QDir(ftp.raiz() + QStringLiteral("/troca")).entryList({QStringLiteral("*.sig")}, QDir::Files).size());
    // The secure one again, right after the plain one: the first run of the
    // process comes after the floor's many curl processes and is the slower.
    ModoTroca(*dmp, inst.dir(), true);
    ResultadoEnvio rSeguro;
    // Offer 157. This later secure run, not the first, is the one the summary below compares with
    // plain FTP.
    const double seguro = distribuiDeNovo(157, rSeguro);
    std::printf("same distribution, TLS unsigned  %7.2f s   %s\n", soTls, qPrintable(situacao(rTls)));
    std::printf("same distribution, plain FTP     %7.2f s   %s (%d signatures in the area, from the signed runs)\n", semTls,
                qPrintable(situacao(rPlano)), assinaturas);
    std::printf("same distribution, secure again  %7.2f s   %s\n", seguro, qPrintable(situacao(rSeguro)));
    std::printf("ratio TLS/plain         %7.2f\n", soTls / semTls);
    // Both secure ratios are printed, the first run's included, though only the later one goes to
    // the summary.
    std::printf("ratio secure/plain      %7.2f   (goal 1.50; the first secure run against plain: %.2f)\n", seguro / semTls,
                programa / semTls);
    Resumo("distribution to the stores: TLS and signatures against plain FTP unsigned", seguro, semTls, 1.5);
    // The exit code is 0 only when all five distributions report Enviado.
    const bool enviados = r.situacao == ResultadoEnvio::Situacao::Enviado && rObs.situacao == ResultadoEnvio::Situacao::Enviado &&
                          rTls.situacao == ResultadoEnvio::Situacao::Enviado && rPlano.situacao == ResultadoEnvio::Situacao::Enviado &&
                          rSeguro.situacao == ResultadoEnvio::Situacao::Enviado;
    return enviados ? 0 : 1;
}
