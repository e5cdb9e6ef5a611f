#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QString>
#include <QtTest>
#include <utility>

// Bursts of keys typed on a grid, for the windows that must lose none.

// One key as typed: pressed and released, with its text.
inline std::pair<QKeyEvent *, QKeyEvent *> tecla(int codigo, const QString &texto = {})
{
    return {new QKeyEvent(QEvent::KeyPress, codigo, Qt::NoModifier, texto),
            new QKeyEvent(QEvent::KeyRelease, codigo, Qt::NoModifier, texto)};
}

// Keys in the mini-language of the typing tests: digits, '\n' Enter, 'v'
// Down, '^' Home, '-' minus, 'e' Escape.
inline QList<std::pair<int, QString>> teclas(const QString &roteiro)
{
    QList<std::pair<int, QString>> r;
    for (const QChar c : roteiro) {
        if (c.isDigit())
            r.append({Qt::Key_0 + c.digitValue(), QString(c)});
        else if (c == u'\n')
            r.append({Qt::Key_Return, QStringLiteral("\r")});
        else if (c == u'v')
            r.append({Qt::Key_Down, QString()});
        else if (c == u'^')
            r.append({Qt::Key_Home, QString()});
        else if (c == u'-')
            r.append({Qt::Key_Minus, QStringLiteral("-")});
        else if (c == u'e')
            r.append({Qt::Key_Escape, QStringLiteral("\x1b")});
    }
    return r;
}

// Each key clicked on the grid at once, no event handled in between.
inline void clicaTeclas(QWidget *grade, const QString &roteiro)
{
    for (const auto &[codigo, texto] : teclas(roteiro)) {
        if (texto.size() == 1 && texto.at(0).isPrint())
            QTest::keyClick(grade, texto.at(0).toLatin1());
        else
            QTest::keyClick(grade, static_cast<Qt::Key>(codigo));
    }
}

// Every key posted to the grid in one burst, before any is handled.
inline void postaTeclas(QWidget *grade, const QString &roteiro)
{
    for (const auto &[codigo, texto] : teclas(roteiro)) {
        const auto [aperta, solta] = tecla(codigo, texto);
        QCoreApplication::postEvent(grade, aperta);
        QCoreApplication::postEvent(grade, solta);
    }
}
