#pragma once

#include "tests/support/JanelaTeste.h"

// Presses a "..." button and double-clicks the row of `codigo` in the picker
// it opens.
inline void escolhePor(ModalDriver &driver, const QWidget *janela, const QString &botao, const QString &codigo)
{
    driver.then([codigo](QWidget *picker) { duploCliqueLinha(picker, codigo); });
    clica(janela, botao);
}

// Clicks a link label of PanelOutros.
inline void clicaLink(const QWidget *janela, const QString &nome) { QTest::mouseClick(filho<QLabel>(janela, nome), Qt::LeftButton); }

// Chooses an item of a drop-down list as a user does: the window hears of
// it (activated), unlike when it only shows a row's value.
inline void escolheItem(const QWidget *janela, const QString &nome, const QString &item)
{
    auto *combo = filho<QComboBox>(janela, nome);
    const int i = combo->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

inline QString rotulo(const QWidget *janela, const QString &nome) { return filho<QLabel>(janela, nome)->text(); }

// Presses ButApagar on a record whose deletion a box refuses: the box is
// answered, and a deletion dialog that came up all the same is answered No.
// Gives whether that dialog came up.
inline bool apagaRecusado(ModalDriver &driver, const QWidget *janela)
{
    bool perguntou = false;
    driver.then([&perguntou](QWidget *m) {
        if (auto *box = qobject_cast<QMessageBox *>(m)) {
            box->defaultButton()->click();
        } else {
            perguntou = true;
            filho<QAbstractButton>(m, QStringLiteral("ButNao"))->click();
        }
    });
    clica(janela, QStringLiteral("ButApagar"));
    return perguntou;
}
