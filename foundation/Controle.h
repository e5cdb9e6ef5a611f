#pragma once

#include <QString>
#include <QWidget>

#include <stdexcept>

// A named control of a window, of the kind the caller works with. A name
// that is not there is a fault of the window's own code: it fails at once,
// naming the window and the control, instead of handing on a null pointer.
template <class T = QWidget>
T *Controle(const QObject *janela, const QString &nome)
{
    T *w = janela->findChild<T *>(nome);
    if (!w)
        throw std::logic_error(QStringLiteral("Controle %1 não encontrado em %2.").arg(nome, janela->objectName()).toStdString());
    return w;
}
