// What the central's receive does with a confirmation file: wait, only
// remove, load, replace, hold for the operator or refuse.
#include "tests/support/TestMain.h"

#include "confirmation/DecisaoConfirmacao.h"

#include <QTimeZone>

// Declaring these types as metatypes lets QTest::addColumn and QFETCH carry them in data rows;
// each type used as a column needs one.
Q_DECLARE_METATYPE(PassoConfirmacao)
Q_DECLARE_METATYPE(AcaoConfirmacao)
Q_DECLARE_METATYPE(ConfirmacaoConferida)

namespace {

// Appends 'Z' so the ISO text parses as UTC, then pins the zone to UTC. For example,
// "2026-03-10T14:00:05" becomes 14:00:05 UTC, which is how the expected refusal messages show
// signature times.
QDateTime utc(const char *texto)
{
    return QDateTime::fromString(QString::fromLatin1(texto) + u'Z', Qt::ISODate).toTimeZone(QTimeZone::utc());
}

// With no zone suffix the text parses as local time, matching how enviada and prazo appear in the
// lateness message, without "UTC".
QDateTime local(const char *texto) { return QDateTime::fromString(QString::fromLatin1(texto), Qt::ISODate); }

// A corrected file under the name already loaded from it, loaded from a file,
// untouched since, signed later than the one loaded, within its deadline.
ConfirmacaoConferida corrigida()
{
    ConfirmacaoConferida c;
    c.enviada = local("2026-03-10T11:00:00");
    c.prazo = local("2026-03-10T14:00:00");
    c.assinada = utc("2026-03-10T14:00:05");
    c.logada = true;
    c.registrada = true;
    c.mesmoArquivo = true;
    c.origem = QStringLiteral("A");
    // The loaded copy was signed at 13:00:00 UTC and this one at 14:00:05 UTC, so by default the
    // incoming file is the later signature.
    c.assinadaCarregada = utc("2026-03-10T13:00:00");
    c.temLinhas = true;
    return c;
}

// A file never seen, for an associate without a confirmation of the offer.
ConfirmacaoConferida nova()
{
    ConfirmacaoConferida c;
    c.enviada = local("2026-03-10T11:00:00");
    c.prazo = local("2026-03-10T14:00:00");
    c.assinada = utc("2026-03-10T14:00:05");
    return c;
}

}   // namespace

// A Q_OBJECT class defined in a .cpp needs the trailing include of its .moc output for the slots
// to be found.
class TstDecisaoConfirmacao : public QObject {
    Q_OBJECT

private slots:
    // Every row fills the five inputs of DecidePasso. Per the row names, a non-empty retida ("P",
    // "R", "A", "D") decides the step on its own whatever the flags say. With retida empty, the
    // three logged flags together with mesmoConteudo pick between SoRemove and Confere.
    void passo_data()
    {
        QTest::addColumn<QString>("retida");
        QTest::addColumn<bool>("logada");
        QTest::addColumn<bool>("registrada");
        QTest::addColumn<bool>("mesmoArquivo");
        QTest::addColumn<bool>("mesmoConteudo");
        QTest::addColumn<PassoConfirmacao>("esperado");
        using P = PassoConfirmacao;
        QTest::newRow("never seen") << QString() << false << false << false << false << P::Confere;
        QTest::newRow("new name, offer confirmed by hand") << QString() << false << true << false << false << P::Confere;
        QTest::newRow("held, waiting") << QStringLiteral("P") << false << false << false << false << P::Aguarda;
        QTest::newRow("refused, waiting") << QStringLiteral("R") << true << true << true << false << P::Aguarda;
        QTest::newRow("held, accepted") << QStringLiteral("A") << false << false << false << false << P::SoRemove;
        QTest::newRow("held, discarded") << QStringLiteral("D") << true << true << true << false << P::SoRemove;
        // Logged, same file and same content: the earlier load already happened, so only the
        // removal is redone. The last row differs only in mesmoConteudo and goes back to Confere.
        QTest::newRow("logged, removal failed") << QString() << true << true << true << true << P::SoRemove;
        QTest::newRow("logged, confirmation deleted") << QString() << true << false << false << false << P::SoRemove;
        QTest::newRow("logged, replaced by another name") << QString() << true << true << false << false << P::SoRemove;
        QTest::newRow("logged, corrected content") << QString() << true << true << true << false << P::Confere;
    }

    void passo()
    {
        QFETCH(QString, retida);
        QFETCH(bool, logada);
        QFETCH(bool, registrada);
        QFETCH(bool, mesmoArquivo);
        QFETCH(bool, mesmoConteudo);
        QFETCH(PassoConfirmacao, esperado);
        // The braces fill the argument's members in declaration order, so the five columns must
        // stay in this order.
        QCOMPARE(DecidePasso({retida, logada, registrada, mesmoArquivo, mesmoConteudo}), esperado);
    }

    void decisao_data()
    {
        QTest::addColumn<ConfirmacaoConferida>("entrada");
        QTest::addColumn<AcaoConfirmacao>("acao");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("avisaEmail");
        using A = AcaoConfirmacao;
        // This is the shared prefix of the motivo for the three rows where a correction is held,
        // so each row appends only its own reason.
        const QString corrigidaE = QStringLiteral("chegou uma versão corrigida, e ");

        QTest::newRow("new") << nova() << A::Carrega << QString() << false;
        {
            ConfirmacaoConferida c = nova();
            // Sent exactly at the deadline still loads, so the bound is inclusive. One second
            // later is held, and the motivo prints both moments as dd/MM/yyyy HH:mm:ss.
            c.enviada = *c.prazo;
            QTest::newRow("sent in the deadline's second") << c << A::Carrega << QString() << false;
            c.enviada = c.prazo->addSecs(1);
            QTest::newRow("sent a second late")
                << c << A::Retem << QStringLiteral("enviada após a validade (enviada em 10/03/2026 14:00:01, validade 10/03/2026 14:00:00)")
                << false;
            // prazo is optional: it is dereferenced with * and -> and cleared here. With no
            // deadline, enviada at 14:00:01 is not judged late and the file loads.
            c.prazo.reset();
            QTest::newRow("no deadline recorded") << c << A::Carrega << QString() << false;
        }
        {
            // Late wins over everything the central has.
            ConfirmacaoConferida c = corrigida();
            // Sent a day late (11/03 14:00:00) and with origem "M". The motivo is the lateness one
            // rather than "refez à mão", so lateness is checked before the hand-made cases.
            c.enviada = c.prazo->addDays(1);
            c.origem = QStringLiteral("M");
            QTest::newRow("late correction") << c << A::Retem
                                             << QStringLiteral("enviada após a validade (enviada em 11/03/2026 14:00:00, validade "
                                                               "10/03/2026 14:00:00)")
                                             << false;
        }
        // corrigida as built: 14:00:05 UTC is later than the loaded 13:00:00 UTC, so it replaces.
        QTest::newRow("correction signed later") << corrigida() << A::Substitui << QString() << false;
        {
            ConfirmacaoConferida c = corrigida();
            // An equal signature time is refused and reported as "antes", so a replacement needs a
            // strictly later signature.
            c.assinada = c.assinadaCarregada;
            QTest::newRow("correction signed at the same second")
                << c << A::Recusa
                << QStringLiteral("foi assinada em 10/03/2026 13:00:00 UTC, antes da confirmação já carregada (10/03/2026 13:00:00 UTC)")
                << false;
            // An hour earlier, 12:00:00 UTC, with alterada also set. It is still Recusa, not the
            // Retem that alterada gives below, so the signature check comes first.
            c.assinada = c.assinadaCarregada.addSecs(-3600);
            c.alterada = true;
            QTest::newRow("correction signed earlier")
                << c << A::Recusa
                << QStringLiteral("foi assinada em 10/03/2026 12:00:00 UTC, antes da confirmação já carregada (10/03/2026 13:00:00 UTC)")
                << false;
            c = corrigida();
            // An empty QDateTime on either side skips the signature comparison, and the correction
            // replaces.
            c.assinada = QDateTime();
            QTest::newRow("correction unsigned") << c << A::Substitui << QString() << false;
            c = corrigida();
            c.assinadaCarregada = QDateTime();
            QTest::newRow("loaded one unsigned") << c << A::Substitui << QString() << false;
        }
        {
            // alterada and porEmail are both set, yet origem "M" gives the hand-redone reason.
            // Clearing origem, then alterada, shows the order: origem first, then alterada, then
            // porEmail.
            ConfirmacaoConferida c = corrigida();
            c.origem = QStringLiteral("M");
            c.alterada = true;
            c.porEmail = true;
            QTest::newRow("correction, redone by hand")
                << c << A::Retem << corrigidaE + QStringLiteral("a Central refez esta confirmação à mão") << false;
            c.origem = QStringLiteral("A");
            QTest::newRow("correction, changed at the central")
                << c << A::Retem << corrigidaE + QStringLiteral("a Central já alterou esta confirmação") << false;
            c.alterada = false;
            QTest::newRow("correction, e-mailed")
                << c << A::Retem << corrigidaE + QStringLiteral("esta confirmação já foi enviada por e-mail ao fornecedor") << false;
        }
        {
            // The name not logged: rows there were made by hand meanwhile.
            ConfirmacaoConferida c = nova();
            // nova() is not logged, recorded or the same file. With rows present it replaces the
            // hand-made confirmation, recorded or not.
            c.temLinhas = true;
            QTest::newRow("made by hand, no record") << c << A::SubstituiManual << QString() << false;
            c.registrada = true;
            c.origem = QStringLiteral("M");
            c.alterada = true;
            QTest::newRow("made by hand, recorded") << c << A::SubstituiManual << QString() << false;
            c.porEmail = true;
            // With porEmail set, this is the only row that expects avisaEmail true: the rows being
            // replaced had already been e-mailed.
            QTest::newRow("made by hand, e-mailed") << c << A::SubstituiManual << QString() << true;
            // Origem "A" with rows under another name means a file-loaded confirmation already
            // exists, so the file is held.
            c.origem = QStringLiteral("A");
            QTest::newRow("loaded from another name")
                << c << A::Retem << QStringLiteral("a Central já tem uma confirmação deste associado para este pedido") << false;
        }
        {
            // Logged and recorded under this name, its rows deleted since.
            ConfirmacaoConferida c = corrigida();
            // Same file but its rows deleted: still treated as a correction and replaced.
            c.temLinhas = false;
            QTest::newRow("correction of a deleted confirmation") << c << A::Substitui << QString() << false;
            // A record under another name with no rows left: a new load.
            c.mesmoArquivo = false;
            QTest::newRow("other name, no rows") << c << A::Carrega << QString() << false;
        }
    }

    void decisao()
    {
        QFETCH(ConfirmacaoConferida, entrada);
        QFETCH(AcaoConfirmacao, acao);
        QFETCH(QString, motivo);
        QFETCH(bool, avisaEmail);
        const DecisaoConfirmacao d = DecideConfirmacao(entrada);
        QCOMPARE(d.acao, acao);
        QCOMPARE(d.motivo, motivo);
        QCOMPARE(d.avisaEmail, avisaEmail);
        // CarregaLinhas must be true exactly for the actions other than Retem and Recusa, tying
        // the action to whether the file's rows get loaded.
        QCOMPARE(CarregaLinhas(d.acao), acao != AcaoConfirmacao::Retem && acao != AcaoConfirmacao::Recusa);
    }
};

VEXA_TEST_MAIN(TstDecisaoConfirmacao)
#include "tst_decisaoconfirmacao.moc"
