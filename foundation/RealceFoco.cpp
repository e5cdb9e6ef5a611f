#include "RealceFoco.h"

#include "UFuncoes1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPalette>
#include <QWidget>

namespace {

void pintaFundo(QWidget *campo, const QColor &cor)
{
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::Base, cor);
    campo->setPalette(paleta);
}

} // namespace

RealceFoco::RealceFoco(const QString &corFoco, QObject *parent) : QObject(parent), cor_(CorDelphi(corFoco))
{
}

void RealceFoco::instala(QWidget *campo)
{
    if (campo)
        campo->installEventFilter(this);
}

bool RealceFoco::eventFilter(QObject *obj, QEvent *event)
{
    auto *campo = qobject_cast<QWidget *>(obj);
    if (campo && cor_.isValid()) {
        if (event->type() == QEvent::FocusIn) {
            pintaFundo(campo, cor_);
        } else if (event->type() == QEvent::FocusOut) {
            // A combo box dropping its list down keeps the focus for the user.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                pintaFundo(campo, QApplication::palette(campo).color(QPalette::Base));
        }
    }
    return QObject::eventFilter(obj, event);
}
