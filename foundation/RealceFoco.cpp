#include "foundation/RealceFoco.h"

#include "foundation/UFuncoes1.h"

#include <QFocusEvent>
#include <QPalette>
#include <QWidget>

namespace {

// The field's own palette while it has no focus, given back when it loses it.
const char *const kPaletaSemFoco = "paletaSemFoco";

}   // namespace

RealceFoco::RealceFoco(const QString &corFoco, QObject *parent) : QObject(parent), cor_(CorDelphi(corFoco)) {}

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
            if (!campo->property(kPaletaSemFoco).isValid())
                campo->setProperty(kPaletaSemFoco, QVariant::fromValue(campo->palette()));
            // Only the enabled looks: a field disabled later keeps the
            // disabled look and never reads as open for typing.
            QPalette paleta = campo->palette();
            paleta.setColor(QPalette::Active, QPalette::Base, cor_);
            paleta.setColor(QPalette::Inactive, QPalette::Base, cor_);
            campo->setPalette(paleta);
        } else if (event->type() == QEvent::FocusOut) {
            // A combo box dropping its list down keeps the focus for the user.
            const QVariant antes = campo->property(kPaletaSemFoco);
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && antes.isValid()) {
                campo->setPalette(antes.value<QPalette>());
                campo->setProperty(kPaletaSemFoco, QVariant());
            }
        }
    }
    return QObject::eventFilter(obj, event);
}
