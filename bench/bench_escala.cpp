// The central's windows at a real group's size: 50,000 products, 2,000
// suppliers, 5,000 offers, 250,000 sessions in the connection log and a
// million confirmation rows. Each figure is printed beside its floor measured
// in the same run (the bare statements it needs, or the same step on an empty
// installation) and the ratio of the two.
#include "bench/Resumo.h"
#include "tests/support/TestServers.h"

#include "foundation/AtualizaEstrutura.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "masterdata/PainelDados.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormProdutos.h"
#include "shell/ManutencaoTabelas.h"
#include "shell/SessaoUsuario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <cstdio>
#include <functional>

namespace {

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The best of a few runs: what the machine can do, not what a neighbour took.
double melhor(int vezes, const std::function<void()> &f)
{
    double m = 1e18;
    for (int i = 0; i < vezes; ++i)
        m = std::min(m, ms(f));
    return m;
}

void linha(const char *o_que, double valor, double piso, double meta)
{
    const double razao = piso > 0 ? valor / piso : 0;
    std::printf("%-44s %9.1f ms   floor %9.1f ms   ratio %5.2f (goal <= %.2f) %s\n", o_que, valor, piso, razao, meta,
                razao <= meta ? "ok" : "OVER");
    Resumo(o_que, valor / 1000, piso / 1000, meta);
}

void enche(platform::Connection &c)
{
    c.run("DELETE FROM genpro");
    c.run("DELETE FROM comfor");
    c.run("DELETE FROM comprf");
    c.run("DELETE FROM pedcab");
    c.run("DELETE FROM logon");
    c.run("DELETE FROM pedconf");
    // Names as long as real ones; every product with a paragraph of observations.
    c.run("INSERT INTO comfor (CODIGO, NOME, RAZAO, PAGTO, RETORNO, OBSERV) SELECT seq, "
          "CONCAT('FORNECEDOR DE BEBIDAS E LATICINIOS ', seq), CONCAT('RAZAO ', seq), 1, 'N', REPEAT('OBS ', 100) "
          "FROM seq_1_to_2000");
    c.run("INSERT INTO genpro (CODIGO, DESCRICAO, BARRAS1, CUSTO, VENDA, OBSERV) SELECT seq, "
          "CONCAT('PRODUTO DA LINHA DE LATICINIOS ', seq), LPAD(seq, 13, '0'), seq / 100, seq / 80, "
          "REPEAT('OBSERVACAO DO PRODUTO ', 60) FROM seq_1_to_50000");
    c.run("INSERT INTO comprf (CODPRO, CODFOR) SELECT seq, 1 + seq % 2000 FROM seq_1_to_50000");
    c.run("INSERT INTO pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, ENVIADO) "
          "SELECT seq, CURRENT_DATE - INTERVAL (seq % 1800) DAY, 1 + seq % 2000, 1, 0, 1, 1, 'N', 0, 'S' "
          "FROM seq_1_to_5000");
    // Five years of fifty stations, every session closed.
    c.run("INSERT INTO logon (CODLOGON, CODUSUARIO, CODESTACAO, HORAENT, DTENT, HORASAI, DTSAI, CONECTADO) "
          "SELECT seq, 1 + seq % 20, 1000 + seq % 50, '08:00:00', CURRENT_DATE - INTERVAL (seq % 1800) DAY, "
          "'18:00:00', CURRENT_DATE - INTERVAL (seq % 1800) DAY, 'N' FROM seq_1_to_250000");
    // One row per offer, associate and product, as the central's key wants.
    c.run("INSERT INTO pedconf (NROPED, CODPRO, DESCRICAO, CUSTO, CODASS) SELECT 1 + seq % 5000, "
          "1 + ((seq DIV 5000) * 211 + seq % 5000) % 50000, CONCAT('PRODUTO DA LINHA DE LATICINIOS ', seq % 50000), 1.5, "
          "1 + (seq DIV 5000) % 200 FROM seq_1_to_1000000");
}

// The start and login of a user, as the main window and the login window
// run them, up to the table check after the login.
void entra(TDMP &dmp, bool verificaTabelas = true)
{
    dmp.Conecta();
    AtualizaEstrutura(dmp);
    RegistraEstacao(dmp, QStringLiteral("BANCADA"), QStringLiteral("127.0.0.1"));
    FechaSessaoPendente(dmp);
    RemoveTabelasTemporarias(dmp);
    ListaUsuarios(dmp);
    const TentativaLogin login = ConfereLogin(dmp, QStringLiteral("VEXA"), QStringLiteral("VEXA"));
    if (login.resultado != TentativaLogin::Resultado::Ok)
        throw std::runtime_error("login refused");
    AbreSessao(dmp, login);
    if (verificaTabelas)
        ReparaTabelasDanificadas(dmp.ZeosQuery1, dmp.ZeosQuery2);
    RegistraSaida(dmp);
}

}   // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    const int vezes = 3;

    // The floor of the login: the same steps on an empty installation.
    double loginVazio = 0, loginVazioSemVerificar = 0;
    {
        TestInstallation vazia;
        auto dmp = vazia.dataModule();
        loginVazio = melhor(vezes, [&] { entra(*dmp); });
        loginVazioSemVerificar = melhor(vezes, [&] { entra(*dmp, false); });
    }

    TestInstallation inst;
    auto fora = inst.connection();
    std::printf("filling: %.0f ms\n", ms([&] { enche(*fora); }));
    auto dmp = inst.dataModule();
    const double login = melhor(vezes, [&] { entra(*dmp); });
    const double loginSemVerificar = melhor(vezes, [&] { entra(*dmp, false); });

    // The products window against its grid's bare statement.
    RegistroTabela grade(dmp->ZeosConnection, QStringLiteral("genpro"), {QStringLiteral("CODIGO")});
    grade.setSql(QStringLiteral("Select {colunas} from genpro Order By DESCRICAO Asc"));
    const QByteArray sqlGrade = grade.sql().toUtf8();
    // The bare statement through the program's own query layer, and on a
    // plain connection.
    const double abreNua = melhor(vezes, [&] {
        platform::Query &q = dmp->ZeosQuery3;
        q.close();
        q.setSql(grade.sql());
        q.open();
        q.close();
    });
    const double abreConexao = melhor(vezes, [&] { fora->run(sqlGrade); });
    const double abre = melhor(vezes, [&] {
        TFormCadastro janela(*dmp, ConfigProdutos(*dmp));
        janela.show();
    });

    // Saving a new product against the statements the save needs: the next
    // code, the barcode check, the insert and the rows read again.
    int codigo = 0;
    const double gravaNua = melhor(vezes, [&] {
        const auto r = fora->run("Select MAX(CODIGO) from genpro");
        codigo = QByteArray(*r.rows->rows.at(0).at(0)).toInt() + 1;
        fora->run("Select * from genpro Where BARRAS1='9990000000001' or BARRAS2='9990000000001' or "
                  "BARRAS3='9990000000001' or BARRAS4='9990000000001'");
        fora->run("Insert into genpro (CODIGO, DESCRICAO, BARRAS1, CUSTO, VENDA) Values (" + QByteArray::number(codigo) +
                  ", 'NOVO', '9990000000001', 1, 2)");
        fora->run(sqlGrade);
        fora->run("Delete from genpro Where CODIGO=" + QByteArray::number(codigo));
    });
    TFormCadastro janela(*dmp, ConfigProdutos(*dmp));
    janela.show();
    const double grava = melhor(vezes, [&] {
        janela.ButNovoClick();
        janela.defineTexto(QStringLiteral("EditDescricao"), QStringLiteral("PRODUTO NOVO DA BANCADA"));
        janela.defineTexto(QStringLiteral("EditBarras1"), QStringLiteral("9990000000001"));
        janela.defineTexto(QStringLiteral("EditCusto"), QStringLiteral("1,00"));
        janela.defineTexto(QStringLiteral("EditVenda"), QStringLiteral("2,00"));
        janela.ButGravarClick();
        if (janela.ModoAtual() != QString())
            throw std::runtime_error("product not saved");
        fora->run("Delete from genpro Where BARRAS1='9990000000001'");
    });

    std::printf("\n");
    linha("products window opens (50,000 products)", abre, abreNua, 1.5);
    linha("  its statement, query layer vs plain connection", abreNua, abreConexao, 1.5);
    linha("a new product is saved", grava, gravaNua, 1.5);
    linha("start and login (1,000,000 confirmations)", login, loginVazio, 1.2);
    linha("  the same without the table check after login", loginSemVerificar, loginVazioSemVerificar, 1.2);
    return 0;
}
