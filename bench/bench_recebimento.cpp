// A store receiving OFFERS offers of ITEMS items each (one file per offer,
// addressed to all stores) through the receive run's own code path, against
// vsftpd on loopback, beside the floor measured in the same run: the same
// files fetched by the stock curl client and loaded by the stock mariadb
// client, one process each. The store's receive runs as a group runs it
// (TLS, each offer signed by the central, signatures required), then in
// plain FTP with nothing signed: what the secure exchange costs.
// usage: bench_recebimento [OFFERS=50] [ITEMS=2000]
#include "bench/BancadaFtp.h"
#include "bench/Resumo.h"
#include "confirmation/RecebimentoPedidos.h"
#include "foundation/Cifras.h"
#include "tests/support/TestServers.h"
#include "troca/AssinaturaTroca.h"
#include "troca/NomesTroca.h"

#include <QCoreApplication>
#include <cstdio>

using namespace bancada;

namespace {

QByteArray oferta(int nro, int itens)
{
    QByteArray out;
    out.reserve(itens * 190);
    for (int p = 1; p <= itens; ++p)
        out += QByteArray::number(nro) +
               "\t2026-12-10\t10\tFORNECEDOR TESTE LTDA\t1\tA VISTA\t30\t1\tBOLETO\t1\t"
               "BONIFICACAO\tN\t0\t2026-12-15\t17:00:00\t2026-12-20\t18:00:00\t" +
               QByteArray::number(p) + "\t7891234567890\tPRODUTO " + QByteArray::number(p) + "\t10.5\t15.9\t0\t0\tN\t\\N\t\\N\tN\t0\t0\n";
    return out;
}

}   // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int ofertas = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    const int itens = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    Vsftpd ftp;
    if (!ftp.inicia()) {
        std::fprintf(stderr, "vsftpd did not start (apt-get install vsftpd)\n");
        return 1;
    }
    const QString troca = ftp.raiz() + QStringLiteral("/troca");
    qint64 bytes = 0;
    QStringList nomes;
    for (int i = 1; i <= ofertas; ++i) {
        const QString nome = QStringLiteral("P001261215%1.0000").arg(i, 3, 10, QLatin1Char('0'));
        QFile f(troca + u'/' + nome);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        bytes += f.write(oferta(1000 + i, itens));
        nomes << nome;
    }

    TestInstallation inst;
    auto dmp = inst.dataModule();
    QTemporaryDir dados, programa, piso;
    dmp->Sessao.DirDadosMySQL = dados.path();
    platform::Connection &c = dmp->ZeosConnection;
    c.run("CREATE TABLE pedconf_piso LIKE pedconf");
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
        }
    });
    // Each offer signed by the central, as it puts them.
    const ChaveInstalacao central = ChaveBancada();
    for (const QString &nome : nomes) {
        const QString caminho = troca + u'/' + nome;
        const QString erro =
            AssinaArquivoTroca(caminho, nome, central.semente, QDateTime::currentDateTimeUtc(), troca + u'/' + NomeAssinatura(nome));
        if (!erro.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    ModoTroca(*dmp, inst.dir(), true);
    dmp->Settings.chaveCentral = TextoChave(central.publica);
    const long memoriaAntes = picoMemoriaKb();
    ResultadoRecebimento r;
    const double tempo = segundos([&] { r = RecebimentoPedidos(*dmp, programa.path()).executa(); });
    const auto linhas = [&](const char *tabela) {
        return c.run(QByteArray("Select COUNT(*) from ") + tabela).rows->rows.at(0).at(0)->toLongLong();
    };

    std::printf("offers=%d items=%d files=%lld bytes\n", ofertas, itens, bytes);
    std::printf("receive (program, TLS and signed) %7.2f s   %d files loaded, %lld rows, %d refused\n", tempo, r.carregados,
                linhas("pedconf"), static_cast<int>(r.recusados.size()));
    std::printf("floor (curl + mariadb)  %7.2f s   %lld rows\n", chao, linhas("pedconf_piso"));
    std::printf("ratio program/floor     %7.2f\n", tempo / chao);
    Resumo("store receives its offers (FTP + load)", tempo, chao, 1.2);
    std::printf("peak memory             %ld kB before the run, %ld kB after\n", memoriaAntes, picoMemoriaKb());

    // The same receive in plain FTP, the offers unsigned and no key to check
    // them with.
    // Emptied whole: rows deleted one by one would leave the server purging
    // them during the next run.
    c.run("Truncate table pedconf");
    c.run("Truncate table auxdow");
    for (const QString &nome : nomes)
        QFile::remove(troca + u'/' + NomeAssinatura(nome));
    ModoTroca(*dmp, inst.dir(), false);
    dmp->Settings.chaveCentral.clear();
    ResultadoRecebimento plano;
    const double semTls = segundos([&] { plano = RecebimentoPedidos(*dmp, programa.path()).executa(); });
    std::printf("same receive, plain FTP unsigned %7.2f s   %d files loaded\n", semTls, plano.carregados);
    std::printf("ratio secure/plain      %7.2f   (goal 1.50)\n", tempo / semTls);
    Resumo("store receives its offers: TLS and signatures against plain FTP unsigned", tempo, semTls, 1.5);
    const bool limpos = r.recusados.isEmpty() && r.notas.isEmpty() && plano.recusados.isEmpty();
    return r.carregados == ofertas && plano.carregados == ofertas && limpos ? 0 : 1;
}
