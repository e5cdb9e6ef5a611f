// The supplier listing over ASSOCIATES x PRODUCTS confirmation rows, beside
// the bare grouping statement run by the mariadb client in the same run.
// usage: bench_listagem [ASSOCIATES=500] [PRODUCTS=2000]
#include "bench/Resumo.h"
#include "foundation/Relatorio.h"
#include "reports/GeraListagemFornecedores.h"
#include "tests/support/TestServers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Reads the process's peak resident set size from getrusage. On Linux ru_maxrss is in kilobytes
// and never decreases, so a later reading is always at least as large as an earlier one.
long picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// Runs f once and returns its wall-clock time in seconds; for example, 2,500,000,000 ns elapsed
// gives 2.5.
template <typename F>
double segundos(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// The grouping as the listing has always asked it, sent by the client.
const char *const kGrupoSimples =
    "Select A.NROPED, A.CODFOR, A.NOME, A.PERCENT, A.DESC_REEMBOLSO, A.CODPRO, A.BARRAS1, A.DESCRICAO, A.CUSTO, "
    "Sum(A.QUANTIDADE) As QUANTIDADE, Sum(A.TROCA) As TROCA, A.CODASS, B.ABREV, B.NOME As NOME_ASS from pedconf A, cadass B "
    "Where (A.NROPED>=1 and A.NROPED<=9999999) AND (A.DATA>='2026-01-01' and A.DATA<='2026-12-31') AND (A.CODFOR>=1 and "
    "A.CODFOR<=9999999) AND (A.COD_PAGTO>=1 and A.COD_PAGTO<=9999999) AND (A.COD_TPAGTO>=1 and A.COD_TPAGTO<=9999999) AND "
    "(A.CODPRO>=1 and A.CODPRO<=9999999) AND (A.CODASS>=0 and A.CODASS<=9999999) AND (A.CODASS=B.CODIGO) AND "
    "(A.QUANTIDADE<>0 or A.TROCA<>0) Group By A.CODASS, A.CODPRO Order By A.NOME Asc, A.CODASS Asc, A.DESCRICAO Asc";

}   // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    // A missing argument takes the default, and a non-numeric one gives 0 through toInt.
    const int associados = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int produtos = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    TestInstallation inst(0);
    auto dmp = inst.dataModule();
    platform::Connection &c = dmp->ZeosConnection;
    // The associates are emptied so the only codes are 1..ASSOCIATES, each matching a generated
    // confirmation through A.CODASS=B.CODIGO.
    c.run("Delete from cadass");
    c.run("Insert into cadass (CODIGO, NOME, ABREV) Select seq, CONCAT('MERCADO ', seq), CONCAT('M', seq) from seq_1_to_" +
          QByteArray::number(associados));
    c.run("Insert into comfor (CODIGO, NOME, EMAIL) Select seq, CONCAT('FORNECEDOR ', seq), '' from seq_1_to_20");
    // The cross join makes one row per associate and product pair. 1 + p.seq % 20 spreads the
    // products over the 20 suppliers inserted above, so product 40 goes to supplier 1. QUANTIDADE
    // runs from 1 to 7 and is never zero, so every row passes the grouping's filter and each
    // (CODASS, CODPRO) group holds a single row.
    c.run("Insert into pedconf (NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, COD_REEMBOLSO, "
          "DESC_REEMBOLSO, RETORNO, PERCENT, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, EMAIL, SITUACAO, "
          "CODASS) Select 1 + p.seq % 20, '2026-03-10', 1 + p.seq % 20, CONCAT('FORNECEDOR ', 1 + p.seq % 20), 1, 'A VISTA', 0, 1, "
          "'BOLETO', 1, 'BONIFICAÇÃO', 'N', 0, p.seq, '7891234567890', CONCAT('PRODUTO ', p.seq), 2.5, 3.9, 1 + a.seq % 7, 0, 'N', "
          "'N', 0, a.seq from seq_1_to_" +
          QByteArray::number(associados) + " a, seq_1_to_" + QByteArray::number(produtos) + " p");
    // Widened before multiplying so large arguments do not overflow int; 500 x 2000 gives
    // 1,000,000 rows.
    const long linhas = associados * static_cast<long>(produtos);

    const auto [host, porta] = platform::splitHostPort(TestMariaDb::shared().hostPort(), 3306);
    // host and porta are copied by name because a C++17 lambda cannot capture structured bindings
    // directly.
    const auto agrupamento = [&, host = host, porta = porta] {
        QProcess cliente;
        // The rows still cross the connection but are written nowhere, and --quick keeps the
        // client from buffering the whole result.
        cliente.setStandardOutputFile(QProcess::nullDevice());
        cliente.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-h"), host, QStringLiteral("-P"),
                                                  QString::number(porta), QStringLiteral("-uroot"), QStringLiteral("--quick"),
                                                  inst.database(), QStringLiteral("-e"), QString::fromLatin1(kGrupoSimples)});
        cliente.waitForFinished(-1);
        // A failed client run is only reported; its time still enters the floor.
        if (cliente.exitCode() != 0)
            std::fprintf(stderr, "mariadb: %s\n", cliente.readAllStandardError().constData());
    };
    // Run before and after the listing, the faster counts: neither side
    // pays alone for pages the server reads from disk the first time.
    const double chaoAntes = segundos(agrupamento);

    // The listing writes its text file into this folder, which is deleted along with it when main
    // returns.
    QTemporaryDir pasta;
    dmp->Sessao.DirTemporario = pasta.path();
    FiltroListagemFornecedores filtro;
    filtro.DataIni = QDate(2026, 1, 1);
    filtro.DataFim = QDate(2026, 12, 31);
    ResultadoListagem r;
    const double listagem =
        segundos([&] { r = GeraListagemFornecedores(c, dmp->Sessao, dmp->Sessao.Relatorio, filtro, kTituloListagemFornecedores); });
    // On failure the second floor run and the report are skipped.
    if (!r.ok) {
        std::fprintf(stderr, "listagem: %s\n", qPrintable(r.erro));
        return 1;
    }
    const double chao = qMin(chaoAntes, segundos(agrupamento));
    // Converts kilobytes to megabytes: 204800 kB gives 200 MB, a ratio of 1.00 of the 200 MB goal.
    const double mb = picoMemoriaKb() / 1024.0;
    std::printf("listagem de fornecedores, %ld linhas de pedconf, %d linhas listadas\n", linhas, r.linhas);
    std::printf("  agrupamento simples (cliente mariadb): %8.2f s\n", chao);
    std::printf("  listagem completa (texto em arquivo):  %8.2f s   razão %.2f (meta <= 1,5)\n", listagem, listagem / chao);
    std::printf("  pico de memória: %.0f MB   razão %.2f da meta de 200 MB\n", mb, mb / 200.0);
    // Hands the listing time, the floor and the 1.5 goal printed above to the common summary.
    Resumo("supplier listing over the confirmations", listagem, chao, 1.5);
    return 0;
}
