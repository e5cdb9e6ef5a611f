#pragma once

#include <QPushButton>

#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QtTest>

// Finding and working the named controls of a window, as a user would.
template <class T = QWidget>
T *filho(const QWidget *janela, const QString &nome)
{
    T *w = janela->findChild<T *>(nome);
    if (!w)
        qFatal("controle %s não encontrado em %s", qPrintable(nome), qPrintable(janela->objectName()));
    return w;
}

inline void clica(const QWidget *janela, const QString &nome) { QTest::mouseClick(filho<QAbstractButton>(janela, nome), Qt::LeftButton); }

// Replaces the field's text by typing, so the field's own rules apply.
inline void digita(const QWidget *janela, const QString &nome, const QString &texto)
{
    auto *e = filho<QLineEdit>(janela, nome);
    e->selectAll();
    e->del();
    e->home(false);
    // Key by key with its text, accented letters included.
    for (QChar ch : texto) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &release);
    }
}

inline QString texto(const QWidget *janela, const QString &nome) { return filho<QLineEdit>(janela, nome)->text(); }

inline bool habilitado(const QWidget *janela, const QString &nome) { return filho(janela, nome)->isEnabled(); }

// The grid's current row, column `coluna` as shown.
inline QString celulaAtual(const QWidget *janela, int coluna = 0)
{
    const auto *grade = filho<QTableView>(janela, QStringLiteral("DBGrid1"));
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? grade->model()->index(i.row(), coluna).data().toString() : QString();
}

inline int linhasGrade(const QWidget *janela) { return filho<QTableView>(janela, QStringLiteral("DBGrid1"))->model()->rowCount(); }

// How many whole rows a grid shows as it stands on screen.
inline int linhasVisiveis(const QTableView *grade) { return grade->viewport()->height() / grade->verticalHeader()->defaultSectionSize(); }

// A window at its default size on the test desktop (tela-1920x1080.json):
// inside the free area of the screen, its grid showing at least `linhas` rows.
inline void confereTamanho(const QWidget *janela, const QTableView *grade, int linhas)
{
    QVERIFY(janela->screen());
    const QRect livre = janela->screen()->availableGeometry();
    QVERIFY2(janela->width() <= livre.width() && janela->height() <= livre.height(),
             qPrintable(QStringLiteral("%1x%2").arg(janela->width()).arg(janela->height())));
    QVERIFY2(linhasVisiveis(grade) >= linhas,
             qPrintable(QStringLiteral("%1 rows at %2x%3").arg(linhasVisiveis(grade)).arg(janela->width()).arg(janela->height())));
}

// Double-clicks the grid's row whose first column shows `codigo`.
inline void duploCliqueLinha(const QWidget *janela, const QString &codigo)
{
    auto *grade = filho<QTableView>(janela, QStringLiteral("DBGrid1"));
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha) {
        const QModelIndex i = grade->model()->index(linha, 0);
        if (i.data().toString() == codigo) {
            grade->scrollTo(i);
            const QPoint ponto = grade->visualRect(i).center();
            // The view acts on a double-click only over the row the first press chose.
            QTest::mousePress(grade->viewport(), Qt::LeftButton, {}, ponto);
            QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, ponto);
            QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
            return;
        }
    }
    qFatal("linha %s não encontrada", qPrintable(codigo));
}

// Answers the deletion dialog TFormExclusao with "&Sim" or "&Não".
inline void respondeExclusao(ModalDriver &driver, bool sim)
{
    driver.then([sim](QWidget *w) { filho<QAbstractButton>(w, sim ? QStringLiteral("ButSim") : QStringLiteral("ButNao"))->click(); });
}
