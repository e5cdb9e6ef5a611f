// Who receives a distribution and which numbers its file names carry, from
// plain values: no server needed.
#include "tests/support/TestMain.h"

#include "distribution/PlanoDistribuicao.h"

namespace {

// Splits a comma list into ints, dropping empty pieces, so "" gives an empty list and "153,154"
// gives {153, 154}.
QList<int> numeros(const QString &texto)
{
    QList<int> out;
    for (const QString &n : texto.split(u',', Qt::SkipEmptyParts))
        out << n.toInt();
    return out;
}

// "153:0, 154:2": offer:associate pairs.
template <typename T>
QList<T> pares(const QString &texto)
{
    // Builds each T from two ints in its field order, so the meaning of the pair comes from T:
    // offer then associate for EnvioRegistrado, associate then number for NumeroUsado. For
    // example, "153:0, 154:2" gives {153,0} and {154,2}.
    QList<T> out;
    for (const QString &par : texto.split(u',', Qt::SkipEmptyParts)) {
        // Each pair is trimmed first, so the space after a comma in "153:1, 153:2" does not reach
        // the number.
        const QStringList lados = par.trimmed().split(u':');
        out << T{lados[0].toInt(), lados[1].toInt()};
    }
    return out;
}

// A target as "associate:offers/observations", targets joined by "; ".
QString descreve(const QList<AlvoDistribuicao> &alvos, bool comNumeros)
{
    // An empty target list joins to an empty string, which is what "everything there already"
    // expects.
    QStringList partes;
    for (const AlvoDistribuicao &a : alvos) {
        QStringList pedidos, observacoes, reservados;
        for (const int p : a.pedidos)
            pedidos << QString::number(p);
        for (const int p : a.comObservacao)
            observacoes << QString::number(p);
        for (const int n : a.numeros)
            reservados << QString::number(n);
        // With comNumeros the reserved file numbers replace the offers. An associate 0 holding
        // numbers {7, 8} reads "0:7,8", and in offers mode associate 1 with offer 153 reads
        // "1:153".
        QString texto = QString::number(a.associado) + u':' + (comNumeros ? reservados : pedidos).join(u',');
        // Observations are shown only in offers mode, after a slash. An associate with offer 153
        // carrying observations on 153 reads "1:153/153".
        if (!comNumeros && !observacoes.isEmpty())
            texto += u'/' + observacoes.join(u',');
        partes << texto;
    }
    return partes.join(QStringLiteral("; "));
}

}   // namespace

// Table tests of PlanejaDistribuicao, which decides the targets and whether one file serves
// everyone, and of ReservaNumerosArquivos, which hands each target its file numbers.
class TstPlanoDistribuicao : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the chosen offers, the chosen associates, how many associates are registered,
    // the offers with observations, the send log, and the expected outcome written by descreve.
    void plano_data()
    {
        QTest::addColumn<QString>("pedidos");
        QTest::addColumn<QString>("associados");
        QTest::addColumn<int>("cadastrados");
        QTest::addColumn<QString>("comObservacao");
        QTest::addColumn<QString>("enviados");   // pedftp as offer:associate
        QTest::addColumn<bool>("paraTodos");
        QTest::addColumn<QString>("alvos");

        // Four associates chosen out of four registered yields paraTodos and a single target under
        // associate 0, carrying both offers.
        QTest::newRow("every associate: one file for all") << "153,154"
                                                           << "0,1,2,3" << 4 << "154"
                                                           << "" << true << "0:153,154/154";
        // Targets follow the order the associates were chosen in, not their numeric order.
        QTest::newRow("chosen stores, in the order chosen") << "153"
                                                            << "3,1" << 4 << ""
                                                            << "" << false << "3:153; 1:153";
        // cadass also holds the central's own row: every store by hand is not all.
        QTest::newRow("every store by hand beside the central's row") << "153"
                                                                      << "1,2,3" << 4 << ""
                                                                      << "" << false << "1:153; 2:153; 3:153";
        // A log entry for associate 0 drops offer 153 from every store's target, leaving only 154.
        QTest::newRow("an offer sent to all reaches nobody again") << "153,154"
                                                                   << "1,2" << 4 << ""
                                                                   << "153:0" << false << "1:154; 2:154";
        // Here paraTodos stays true, yet the one target for associate 0 carries only 154. Offer
        // 153, already logged for store 2, is left out of the file for all.
        QTest::newRow("an offer sent to one store keeps the file for all back") << "153,154"
                                                                                << "0,1,2,3" << 4 << ""
                                                                                << "153:2" << true << "0:154";
        // Store 2 already has 153, so only stores 1 and 3 get targets, and each keeps the
        // observation on 153.
        QTest::newRow("a re-send serves only the stores without it") << "153"
                                                                     << "1,2,3" << 4 << "153"
                                                                     << "153:2" << false << "1:153/153; 3:153/153";
        // Store 1 still gets 154, but without the "/153" suffix, because 153 itself is not going
        // to it.
        QTest::newRow("observations travel only with their offer") << "153,154"
                                                                   << "1,2" << 4 << "153"
                                                                   << "153:1" << false << "1:154; 2:153,154/153";
        // When every chosen store is logged for the only offer, the result is no targets at all
        // and paraTodos is false.
        QTest::newRow("everything there already") << "153"
                                                  << "1,2" << 4 << "153"
                                                  << "153:1, 153:2" << false << "";
        // Log entries for offer 154, even one for all stores, leave offer 153 going to store 1.
        QTest::newRow("another offer's log changes nothing") << "153"
                                                             << "1" << 4 << ""
                                                             << "154:1, 154:0" << false << "1:153";
    }

    // Feeds the row into EntradaPlano through the parsing helpers and checks both outputs of
    // PlanejaDistribuicao.
    void plano()
    {
        QFETCH(QString, pedidos);
        QFETCH(QString, associados);
        QFETCH(int, cadastrados);
        QFETCH(QString, comObservacao);
        QFETCH(QString, enviados);
        QFETCH(bool, paraTodos);
        QFETCH(QString, alvos);
        EntradaPlano entrada;
        entrada.pedidos = numeros(pedidos);
        entrada.associados = numeros(associados);
        entrada.associadosCadastrados = cadastrados;
        entrada.comObservacao = numeros(comObservacao);
        entrada.enviados = pares<EnvioRegistrado>(enviados);
        const PlanoDistribuicao plano = PlanejaDistribuicao(entrada);
        QCOMPARE(plano.paraTodos, paraTodos);
        QCOMPARE(descreve(plano.alvos, false), alvos);
    }

    // Each row gives the targets, the day's counter, the numbers already taken, and either the
    // expected numbers or the expected shortage.
    void reserva_data()
    {
        QTest::addColumn<QString>("alvos");   // associate, "+" when it carries observations
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("usados");    // pedarq of the day as associate:number
        QTest::addColumn<QString>("numeros");   // or "falta associate precisa/restam"

        QTest::newRow("one file") << "0" << 7 << ""
                                  << "0:7";
        QTest::newRow("observations take the next number") << "0+" << 7 << ""
                                                           << "0:7,8";
        // After 999 the counter wraps to 1, never to 0: the sequence runs 998, 999, 1.
        QTest::newRow("the counter walks on past 999") << "1,2,3" << 998 << ""
                                                       << "1:998; 2:999; 3:1";
        // A target with observations needs two consecutive reservations, and they may straddle the
        // wrap: 999 and then 1.
        QTest::newRow("an observation pair across the turn") << "4+" << 999 << ""
                                                             << "4:999,1";
        // Number 5 is taken by associate 1, so 1 gets 6. Associate 2 then gets 7.
        QTest::newRow("a number the extension used is skipped") << "1,2" << 5 << "1:5, 2:6"
                                                                << "1:6; 2:7";
        // Only numbers taken by the same associate block a reservation, so 5 stays free for
        // associate 1.
        QTest::newRow("another extension's numbers are free") << "1" << 5 << "2:5, 0:5"
                                                              << "1:5";
        QTest::newRow("a counter above 999 starts at 1") << "0" << 1200 << ""
                                                         << "0:1";
        QTest::newRow("a negative counter starts at 1") << "0" << -4 << ""
                                                        << "0:1";

        // Marks every number from 1 to 999 as used by associate 0 except 7.
        QStringList quaseTodos;
        for (int n = 1; n <= 999; ++n)
            if (n != 7)
                quaseTodos << QStringLiteral("0:%1").arg(n);
        // From 500 the search must wrap past 999 to reach the single free number, 7.
        QTest::newRow("a last free number") << "0" << 500 << quaseTodos.join(u',') << "0:7";
        // A pair needs two numbers but only one is free. The failure reports associate 0, needing
        // 2 with 1 left.
        QTest::newRow("one free number for a pair") << "0+" << 500 << quaseTodos.join(u',') << "falta 0 2/1";
        // Associate 1 is served first from its own free numbers. Associate 0 has none left, so the
        // failure names 0, needing 1 with 0 left.
        QTest::newRow("the second target is short") << "1,0" << 500 << quaseTodos.join(u',') + QStringLiteral(",0:7") << "falta 0 1/0";
    }

    void reserva()
    {
        QFETCH(QString, alvos);
        QFETCH(int, sequencia);
        QFETCH(QString, usados);
        QFETCH(QString, numeros);
        QList<AlvoDistribuicao> lista;
        // Splits without skipping empty pieces, so every row must name at least one target. A
        // trailing "+" marks a target whose offer 153 carries observations.
        for (QString a : alvos.split(u',')) {
            AlvoDistribuicao alvo;
            const bool observacao = a.endsWith(u'+');
            if (observacao)
                a.chop(1);
            alvo.associado = a.toInt();
            alvo.pedidos = {153};
            if (observacao)
                alvo.comObservacao = {153};
            lista << alvo;
        }
        const ReservaNumeros r = ReservaNumerosArquivos(lista, sequencia, pares<NumeroUsado>(usados));
        // A shortage is written as "falta associado precisa/restam", so a single string compares
        // both outcomes.
        const QString obtido =
            r.completa ? descreve(r.alvos, true) : QStringLiteral("falta %1 %2/%3").arg(r.associado).arg(r.precisa).arg(r.restam);
        QCOMPARE(obtido, numeros);
        // On success the targets must come back in the same count and order, with the same
        // associates.
        if (r.completa) {
            // The targets keep their offers and order.
            QCOMPARE(r.alvos.size(), lista.size());
            for (qsizetype i = 0; i < lista.size(); ++i)
                QCOMPARE(r.alvos[i].associado, lista[i].associado);
        }
    }
};

VEXA_TEST_MAIN(TstPlanoDistribuicao)
#include "tst_planodistribuicao.moc"
