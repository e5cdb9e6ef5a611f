// No caption, label, button, grid title or description is cut off at the
// sizes the windows open with, with the longest values the columns allow.
#include "tests/support/JanelasPrograma.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace {

BancoTeste *banco = nullptr;

int larguraTexto(const QFontMetrics &fm, const QString &texto)
{
    int maior = 0;
    for (const QString &linha : texto.split(u'\n'))
        maior = std::max(maior, fm.horizontalAdvance(linha));
    return maior;
}

// What does not fit, one line per control: "widget: needs N, has M".
QStringList cortados(QWidget *janela)
{
    QStringList out;
    const auto nome = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    // A title bar holds the caption beside the window's buttons.
    const int titulo = larguraTexto(janela->fontMetrics(), janela->windowTitle()) + 60;
    if (titulo > janela->width())
        out << QStringLiteral("caption: needs %1, has %2").arg(titulo).arg(janela->width());
    if (janela->width() > 1024 || janela->height() > 768)
        out << QStringLiteral("window: %1x%2 is more than a 1024x768 screen").arg(janela->width()).arg(janela->height());
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(janela))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
                continue;
            const int precisa = larguraTexto(l->fontMetrics(), l->text());
            const int tem = l->contentsRect().width() - 2 * l->margin();
            if (precisa > tem)
                out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(nome(l), l->text()).arg(precisa).arg(tem);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->text().isEmpty())
                continue;
            // Radio buttons and check boxes need their mark beside the text;
            // other buttons their text and picture.
            const bool marca = b->inherits("QRadioButton") || b->inherits("QCheckBox");
            const int precisa = marca ? b->sizeHint().width()
                                      : larguraTexto(b->fontMetrics(), QString(b->text()).remove(u'&')) + 6 +
                                            (b->icon().isNull() ? 0 : b->iconSize().width());
            if (precisa > b->width())
                out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(nome(b), b->text()).arg(precisa).arg(b->width());
        } else if (auto *g = qobject_cast<QTableView *>(w)) {
            const QHeaderView *h = g->horizontalHeader();
            int total = 0;
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                const QString t = g->model()->headerData(c, Qt::Horizontal).toString();
                const int precisa = h->fontMetrics().horizontalAdvance(t) + 8;
                if (precisa > g->columnWidth(c))
                    out << QStringLiteral("%1 title \"%2\": needs %3, has %4").arg(nome(g), t).arg(precisa).arg(g->columnWidth(c));
                total += g->columnWidth(c);
            }
            // Every column in sight beside the vertical scroll bar (a grid
            // whose last column takes the rest fits by itself).
            if (h->stretchLastSection())
                continue;
            // A grid that carries more columns than any window of the
            // program is wide (an offer header's fourteen) says so and scrolls.
            if (g->property("rolaNaHorizontal").toBool())
                continue;
            const int tem = g->viewport()->width() - (g->verticalScrollBar()->isVisible() ? 0 : g->verticalScrollBar()->sizeHint().width());
            if (total > tem)
                out << QStringLiteral("%1 columns: need %2, have %3").arg(nome(g)).arg(total).arg(tem);
        }
    }
    return out;
}

}   // namespace

class TstTextoCabe : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VEXA_PREPARA(banco, new BancoTeste);
        PreparaCatalogoExemplo(*banco);
    }

    void cleanupTestCase() { delete banco; }

    void textoCabe_data()
    {
        QTest::addColumn<int>("indice");
        const std::vector<JanelaPrograma> janelas = JanelasDoPrograma();
        for (size_t i = 0; i < janelas.size(); ++i)
            QTest::newRow(qPrintable(janelas[i].nome)) << static_cast<int>(i);
    }

    void textoCabe()
    {
        QFETCH(int, indice);
        ModalDriver driver(true);
        const JanelaPrograma j = JanelasDoPrograma().at(static_cast<size_t>(indice));
        std::unique_ptr<QWidget> janela = j.cria(*banco->dmp);
        // The main window's first showing starts the whole session; its
        // controls have fixed places anyway.
        if (j.nome != u"TFormQuorvane")
            janela->show();
        else
            janela->ensurePolished();
        QCoreApplication::processEvents();
        const QStringList erros = cortados(janela.get());
        // Hidden, not closed: a window that opens on a new record would ask
        // about the pending edit.
        janela->hide();
        QVERIFY2(erros.isEmpty(), qPrintable(j.nome + QStringLiteral(": ") + erros.join(QStringLiteral("; "))));
        QCOMPARE(driver.messages(), QStringList());
    }

    // The console's "Sem resposta" count shows only after a receive; the
    // window was sized before it, and the legend beside it stays whole.
    void semRespostaNaoApertaLegenda()
    {
        ModalDriver driver(true);
        for (const JanelaPrograma &j : JanelasDoPrograma()) {
            if (j.nome != u"TFormPedidosConfCent")
                continue;
            std::unique_ptr<QWidget> janela = j.cria(*banco->dmp);
            janela->show();
            QCoreApplication::processEvents();
            auto *contagem = janela->findChild<QLabel *>(QStringLiteral("LabelSemResposta"));
            QVERIFY(contagem);
            contagem->setText(QStringLiteral("Sem resposta: 0999"));
            contagem->show();
            QCoreApplication::processEvents();
            const QStringList erros = cortados(janela.get());
            janela->hide();
            QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QStringLiteral("; "))));
            return;
        }
        QFAIL("TFormPedidosConfCent is not among the program's windows");
    }
};

VEXA_TEST_MAIN(TstTextoCabe)
#include "tst_textocabe.moc"
