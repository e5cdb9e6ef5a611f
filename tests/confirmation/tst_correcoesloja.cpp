// The central's corrections of a store's confirmation reaching the store
// through a real FTP server: published at the end of the central's receive,
// loaded by the store's, noted in its window and listing.
#include "confirmation/ConfCentBanco.h"
#include "confirmation/RecebimentoConfirmacoes.h"
#include "confirmation/RecebimentoPedidos.h"
#include "confirmation/UFormPedidosConf.h"
#include "foundation/Relatorio.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"
#include "reports/ListagemPedido.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/PostoCaminho.h"
#include "tests/reports/DadosListagem.h"
#include "tests/support/TestMain.h"
#include "troca/CorrecaoCentral.h"

#include <QDir>
#include <QFile>
#include <QTableView>

namespace {

Posto *central = nullptr;
Posto *loja = nullptr;
ChaveInstalacao chaveCentral;

int nroLoja() { return loja->numero(); }

// Offer `nro`'s product `codpro` with `quantidade`, for `codass`, sent `diasAtras` days ago.
QString linha(int nro, int codpro, double quantidade, int codass, int diasAtras = 0)
{
    const QString hoje = QDate::currentDate().addDays(-diasAtras).toString(Qt::ISODate);
    const QString amanha = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    return QStringLiteral("(%1, '%2', 10, 'FORNECEDOR', 1, 'A VISTA', 0, 1, 'BOLETO', 1, 'BONIFICACAO', 'N', 0, '%2', '08:00:00', "
                          "'%3', '18:00:00', %4, LPAD(%4, 13, '0'), 'PRODUTO %4', 2.5, 3.9, %5, 0, 'N', NULL, NULL, 'N', 0, %6)")
        .arg(nro)
        .arg(hoje, amanha)
        .arg(codpro)
        .arg(quantidade)
        .arg(codass);
}

void insere(Posto &p, const QStringList &linhas) { p.banco.run(QStringLiteral("Insert into pedconf values ") + linhas.join(u',')); }

QString quantidades(Posto &p, int nro)
{
    return p.valor(
        QStringLiteral("Select GROUP_CONCAT(CONCAT(CODPRO, '=', QUANTIDADE) Order By CODPRO) from pedconf Where NROPED=%1").arg(nro));
}

QStringList area(const QString &pasta)
{
    QStringList nomes = QDir(pasta).entryList({QStringLiteral("Cor001*")}, QDir::Files);
    nomes.sort();
    return nomes;
}

void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// The store's listing of offer `nro`, the products with a quantity, as lines.
QStringList listagem(int nro)
{
    TDMP &dmp = loja->dmp();
    QString erro;
    if (!GeraListagemPedido(dmp.ZeosConnection, dmp.Sessao, dmp.Sessao.Relatorio, nro, true, &erro))
        return {QStringLiteral("ERRO ") + erro};
    return LinhasRelatorio(dmp.Sessao.Relatorio.ArquivoRelatorio);
}

// The line under product `codpro`'s detail line.
QString linhaSob(const QStringList &linhas, int codpro)
{
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
        if (linhas[i].startsWith(QStringLiteral("%1 ").arg(codpro, 7, 10, QLatin1Char('0'))))
            return linhas[i + 1];
    return QStringLiteral("(produto %1 fora da listagem)").arg(codpro);
}

ResultadoRecebimento recebeNaLoja()
{
    RecebimentoPedidos r(loja->dmp(), loja->programa.path());
    r.buscaAtualizacao = false;
    return r.executa();
}

}   // namespace

class TstCorrecoesLoja : public QObject {
    Q_OBJECT

    QString pasta;

private slots:
    void initTestCase()
    {
        central = new Posto(0);
        loja = new Posto(-1);
        TestFtp &ftp = TestFtp::shared();
        const QString relativa = ftp.newFolder(QStringLiteral("correcoes"));
        pasta = QDir(ftp.root()).filePath(relativa);
        for (Posto *p : {central, loja}) {
            ApontaTroca(*p->banco.fora, p->dmp(), ftp.hostPort(), relativa);
            p->dmp().Sessao.DirDadosMySQL = p->banco.inst.dir();
            p->dmp().Sessao.StatusConexao = QStringLiteral("ON-LINE");
        }
        chaveCentral = LigaChavesTrocaTeste(central->banco.inst, central->dmp(), {{&loja->banco.inst, &loja->dmp()}});
        for (const char *t : {"pedconf", "pedrec", "pedcor", "auxdow"})
            central->banco.run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        for (const char *t : {"pedconf", "pedcorrec", "pedcorloja", "auxdow"})
            loja->banco.run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
        // The store holds offer 153 (three products) and 154 (outside the
        // window's first period); the central its confirmation of 153.
        insere(*loja, {linha(153, 101, 10, 0), linha(153, 102, 5, 0), linha(153, 103, 0, 0), linha(154, 101, 1, 0, 20)});
        insere(*central, {linha(153, 101, 10, nroLoja()), linha(153, 102, 5, nroLoja())});
    }
    void cleanupTestCase()
    {
        delete loja;
        delete central;
    }

    void nomesDeOutrosTiposNaoCasam_data()
    {
        QTest::addColumn<QString>("mascara");
        for (const QString &m : {QStringLiteral("P001*.0000"), QStringLiteral("M001*.0000"), kMascaraAtualizacoes, kMascaraConfirmacoes,
                                 kMascaraSelados, kMascaraChaves, kMascaraTemporarios})
            QTest::newRow(qPrintable(m)) << m;
    }
    // A store of the old kind lists its own masks: a correction is never one of its files.
    void nomesDeOutrosTiposNaoCasam()
    {
        QFETCH(QString, mascara);
        const QString nome = NomeCorrecao(153, 1, 12);
        QCOMPARE(nome, QStringLiteral("Cor001000015300001.0012"));
        QVERIFY(!CasaPadrao(nome, mascara));
        QVERIFY(NomeCasaMascara(nome, MascaraCorrecoes(QStringLiteral("0012"))));
        QVERIFY(!NomeCasaMascara(QStringLiteral("Cor0010000153001.0012"), MascaraCorrecoes(QStringLiteral("0012"))));
        QCOMPARE(LeNomeCorrecao(nome)->versao, 1);
    }

    // One correction, through the central's receive and the store's, then a
    // second and a deleted item: the store always ends with the central's rows.
    void correcaoChegaALojaEAparece()
    {
        CorrigeQuantidade(central->dmp(), 153, 101, nroLoja(), 12, 0);
        ResultadoConfCent c = RecebimentoConfirmacoes(central->dmp()).executa();
        const QString primeira = NomeCorrecao(153, 1, nroLoja());
        QCOMPARE(c.correcoesPublicadas, QStringList{primeira});
        QVERIFY(c.correcoesPendentes.isEmpty());
        QCOMPARE(area(pasta), (QStringList{primeira, NomeAssinatura(primeira)}));

        ResultadoRecebimento r = recebeNaLoja();
        QVERIFY2(r.recusados.isEmpty(), qPrintable(r.recusados.join(u'\n')));
        QCOMPARE(r.correcoes, QStringList{primeira});
        QCOMPARE(quantidades(*loja, 153), QStringLiteral("101=12,102=5,103=0"));
        QCOMPARE(quantidades(*loja, 154), QStringLiteral("101=1"));
        QCOMPARE(area(pasta), QStringList());
        QVERIFY(
            !QFile::exists(QDir(loja->banco.inst.dir()).filePath(QStringLiteral("VexaQV%1/%2").arg(loja->banco.inst.filial(), primeira))));
        const QString nota = TextoCorrecaoCentral(QStringLiteral("10"), QStringLiteral("12"));
        QCOMPARE(nota, QStringLiteral("quantidade corrigida pela Central: 10 → 12"));
        // The report's code page has no arrow.
        QCOMPARE(linhaSob(listagem(153), 101), QString(8, u' ') + QStringLiteral("quantidade corrigida pela Central: 10 -> 12"));
        QVERIFY(linhaSob(listagem(153), 102).startsWith(QStringLiteral("0000103 ")));
        {
            TFormPedidosConf w(loja->dmp(), {});
            w.show();
            QTRY_VERIFY(w.PanelIte->registro().contagem() > 0);
            const auto *m = w.PanelIte->DBGrid1->model();
            QStringList notas;
            for (int l = 0; l < m->rowCount(); ++l)
                notas << m->index(l, m->columnCount() - 1).data().toString();
            QCOMPARE(notas.join(u'|'), QStringLiteral("%1||").arg(nota));
        }

        // Nothing again: the next receive at either end finds nothing to do.
        QVERIFY(RecebimentoConfirmacoes(central->dmp()).executa().correcoesPublicadas.isEmpty());
        QVERIFY(recebeNaLoja().correcoes.isEmpty());

        // A second correction and a deletion before the next publish: one file, the latest version.
        CorrigeQuantidade(central->dmp(), 153, 101, nroLoja(), 15, 2);
        ExcluiItemConfirmacao(central->dmp(), 153, 102, nroLoja());
        c = RecebimentoConfirmacoes(central->dmp()).executa();
        const QString terceira = NomeCorrecao(153, 3, nroLoja());
        QCOMPARE(c.correcoesPublicadas, QStringList{terceira});
        r = recebeNaLoja();
        QCOMPARE(r.correcoes, QStringList{terceira});
        QCOMPARE(quantidades(*loja, 153), QStringLiteral("101=15,102=0,103=0"));
        QCOMPARE(loja->valor(QStringLiteral("Select TROCA from pedconf Where NROPED=153 and CODPRO=101")), QStringLiteral("2"));
        const QStringList texto = listagem(153);
        QCOMPARE(linhaSob(texto, 101),
                 QString(8, u' ') + TextoCorrecaoCentral(QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("->")));
        QCOMPARE(linhaSob(texto, 102),
                 QString(8, u' ') + TextoCorrecaoCentral(QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("->")));

        // The whole confirmation deleted by the central: every quantity goes to 0.
        ExcluiConfirmacao(central->dmp(), 153, nroLoja());
        QCOMPARE(RecebimentoConfirmacoes(central->dmp()).executa().correcoesPublicadas, QStringList{NomeCorrecao(153, 4, nroLoja())});
        QCOMPARE(recebeNaLoja().correcoes.size(), 1);
        QCOMPARE(quantidades(*loja, 153), QStringLiteral("101=0,102=0,103=0"));
    }

    // Files under the store's correction names that the central did not
    // make as they are: refused with their name, the good one still loads.
    void arquivosForjadosRecusados()
    {
        loja->banco.run(QStringLiteral("Delete from pedcorrec"));
        const int n = nroLoja();
        const ChaveInstalacao forjador = ChaveAvulsaTeste();
        struct Caso {
            QString nome;
            QByteArray conteudo;
            QByteArray semente;   // empty: no signature
        };
        const auto conteudo = [](int nro, int codass, double qtd) {
            return QStringLiteral("%1\t2026-12-10\t10\tFORNECEDOR\t1\tA VISTA\t0\t1\tBOLETO\t1\tBONIFICACAO\tN\t0\t2026-12-15\t08:00:00\t"
                                  "2026-12-20\t18:00:00\t101\t0000000000101\tPRODUTO 101\t2.5\t3.9\t%3\t0\tN\t\\N\t\\N\tN\t0\t%2\n")
                .arg(nro)
                .arg(codass)
                .arg(qtd)
                .toUtf8();
        };
        const QList<Caso> casos = {
            {NomeCorrecao(154, 7, n), conteudo(154, n, 40), forjador.semente},           // forged
            {NomeCorrecao(154, 8, n), conteudo(154, n, 41), {}},                         // unsigned
            {NomeCorrecao(154, 9, n), conteudo(154, n + 1, 42), chaveCentral.semente},   // another store's lines
            {NomeCorrecao(154, 10, n), conteudo(153, n, 43), chaveCentral.semente},      // another offer's lines
        };
        for (const Caso &c : casos) {
            escreve(QDir(pasta).filePath(c.nome), c.conteudo);
            if (!c.semente.isEmpty())
                AssinaNaAreaTeste(pasta, c.nome, c.semente);
        }
        const QString boa = NomeCorrecao(154, 11, n);
        escreve(QDir(pasta).filePath(boa), conteudo(154, n, 3));
        AssinaNaAreaTeste(pasta, boa, chaveCentral.semente);
        const QString estranho = QStringLiteral("Cor001xx.%1").arg(loja->banco.inst.filial());
        escreve(QDir(pasta).filePath(estranho), conteudo(154, n, 99));

        const ResultadoRecebimento r = recebeNaLoja();
        QCOMPARE(r.correcoes, QStringList{boa});
        QCOMPARE(quantidades(*loja, 154), QStringLiteral("101=3"));
        QCOMPARE(r.recusados.size(), casos.size());
        for (qsizetype i = 0; i < casos.size(); ++i)
            QVERIFY2(r.recusados[i].startsWith(casos[i].nome + QStringLiteral(": ")), qPrintable(r.recusados.join(u'\n')));
        QVERIFY(r.ignorados.contains(estranho));
        // Refused files stay for the central to see; the odd name is not touched.
        for (const Caso &c : casos)
            QVERIFY(QFile::exists(QDir(pasta).filePath(c.nome)));
        QVERIFY(QFile::exists(QDir(pasta).filePath(estranho)));
        QVERIFY(!QFile::exists(QDir(pasta).filePath(boa)));
    }

    // A central that must sign and has no key publishes nothing: the
    // correction is named as pending and goes out once the key is back.
    void semChaveFicaPendente()
    {
        loja->banco.run(QStringLiteral("Delete from pedcorrec"));
        insere(*central, {linha(154, 101, 3, nroLoja(), 20)});
        const QString chave = QDir(central->banco.inst.dir()).filePath(QStringLiteral("Config/Troca.chave"));
        QVERIFY(QFile::rename(chave, chave + QStringLiteral(".fora")));
        central->dmp().Settings.assinaturaTroca = InstallSettings::Assinatura::Obrigatoria;
        CorrigeQuantidade(central->dmp(), 154, 101, nroLoja(), 7, 0);
        ResultadoConfCent c = RecebimentoConfirmacoes(central->dmp()).executa();
        const bool devolvida = QFile::rename(chave + QStringLiteral(".fora"), chave);
        QVERIFY(devolvida);
        const QString nome = NomeCorrecao(154, 1, nroLoja());
        QVERIFY(c.correcoesPublicadas.isEmpty());
        QCOMPARE(c.correcoesPendentes.size(), 1);
        QVERIFY2(c.correcoesPendentes[0].startsWith(nome + QStringLiteral(": ")), qPrintable(c.correcoesPendentes[0]));
        QVERIFY(!QFile::exists(QDir(pasta).filePath(nome)));

        c = RecebimentoConfirmacoes(central->dmp()).executa();
        QCOMPARE(c.correcoesPublicadas, QStringList{nome});
        QCOMPARE(recebeNaLoja().correcoes, QStringList{nome});
        QCOMPARE(quantidades(*loja, 154), QStringLiteral("101=7"));
    }
};

VEXA_TEST_MAIN(TstCorrecoesLoja)
#include "tst_correcoesloja.moc"
