// The ranges of an offer's figures: prices, leaflet dates, quantities typed
// at a store or corrected at the central.
#include "tests/support/TestMain.h"

#include "distribution/ValoresPedido.h"

// Each check returns an empty message for an accepted value, or text explaining the refusal.
class TstValoresPedido : public QObject {
    Q_OBJECT

private slots:
    // Each case: the check, what it is given, and a piece of the message
    // (empty: the value is accepted).
    void valores_data()
    {
        // The message is computed while the rows are built, so the test function only inspects
        // strings.
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("contem");
        // The name is padded on purpose. The expected messages show "123 - ARROZ TIPO 1 5KG",
        // which is the code, " - " and the trimmed name.
        const QString produto = IdentificaProduto(123, QStringLiteral(" ARROZ TIPO 1 5KG "));
        QTest::newRow("zero cost") << ConferePreco(QStringLiteral("Custo"), 0) << QString();
        QTest::newRow("cost") << ConferePreco(QStringLiteral("Custo"), 12.5) << QString();
        // Negative amounts are written with two decimals and a comma separator, so -5 appears as
        // "-5,00".
        QTest::newRow("negative cost") << ConferePreco(QStringLiteral("Custo"), -5)
                                       << QStringLiteral("O campo Custo não pode ser negativo (-5,00)");
        QTest::newRow("negative sale price") << ConferePreco(QStringLiteral("Sug. Venda"), -0.01)
                                             << QStringLiteral("O campo Sug. Venda não pode ser negativo (-0,01)");
        // Dates are dd/mm/yy, and a leaflet starting and ending on the same day is accepted.
        QTest::newRow("leaflet of one day") << ConfereDatasEncarte(QStringLiteral("05/02/26"), QStringLiteral("05/02/26")) << QString();
        QTest::newRow("leaflet in order") << ConfereDatasEncarte(QStringLiteral("28/12/25"), QStringLiteral("04/01/26")) << QString();
        QTest::newRow("leaflet ends before it starts")
            << ConfereDatasEncarte(QStringLiteral("04/01/26"), QStringLiteral("28/12/25"))
            << QStringLiteral("A Dt. Final do encarte (28/12/25) é anterior à Dt. Inicial (04/01/26)");
        // A date that is no date has its own message, given before this one.
        QTest::newRow("leaflet date not a date")
            << ConfereDatasEncarte(QStringLiteral("31/02/26"), QStringLiteral("01/01/26")) << QString();
        QTest::newRow("zero quantity") << ConfereQuantidade(QStringLiteral("Quantidade"), 0, produto) << QString();
        QTest::newRow("fraction") << ConfereQuantidade(QStringLiteral("Quantidade"), 2.5, produto) << QString();
        // kQuantidadeMaxima itself is accepted, so the limit is inclusive.
        QTest::newRow("largest quantity") << ConfereQuantidade(QStringLiteral("Quantidade"), kQuantidadeMaxima, produto) << QString();
        QTest::newRow("negative quantity") << ConfereQuantidade(QStringLiteral("Quantidade"), -1, produto)
                                           << QStringLiteral("A Quantidade do produto 123 - ARROZ TIPO 1 5KG não pode ser negativa");
        QTest::newRow("negative exchange") << ConfereQuantidade(QStringLiteral("Troca"), -3, produto)
                                           << QStringLiteral("A Troca do produto 123 - ARROZ TIPO 1 5KG não pode ser negativa");
        // 1e8 is refused, and the message writes the limit with dot thousands separators and three
        // decimals.
        QTest::newRow("quantity past the limit")
            << ConfereQuantidade(QStringLiteral("Quantidade"), 1e8, produto) << QStringLiteral("passa do limite de 99.999.999,999");
        // An extreme value such as 1e300 is refused in the same way, here for the exchange field.
        QTest::newRow("exchange past the limit") << ConfereQuantidade(QStringLiteral("Troca"), 1e300, produto)
                                                 << QStringLiteral("A Troca do produto 123 - ARROZ TIPO 1 5KG passa do limite");
    }

    void valores()
    {
        QFETCH(QString, mensagem);
        QFETCH(QString, contem);
        // An empty expected piece demands an empty message. Otherwise only containment is checked,
        // and the full message is printed when it fails.
        if (contem.isEmpty())
            QCOMPARE(mensagem, QString());
        else
            QVERIFY2(mensagem.contains(contem), qPrintable(mensagem));
    }
};

VEXA_TEST_MAIN(TstValoresPedido)
#include "tst_valorespedido.moc"
