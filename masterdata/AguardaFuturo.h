#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QString>

class QWidget;

// The caption of the box a wait shows when it lasts.
inline const QString kTextoAguarde = QStringLiteral("Aguarde...");

// Waits for `vigia`'s future while the window's events go on; after a moment
// a box "Aguarde..." offers "Cancelar". False when the user cancelled.
bool AguardaVigia(QWidget *pai, QFutureWatcherBase &vigia, const QString &texto);

// Waits for `futuro` as above; a cancelled wait cancels the future, whose
// answer is then dropped.
template <typename T>
bool AguardaFuturo(QWidget *pai, QFuture<T> futuro, const QString &texto = kTextoAguarde)
{
    QFutureWatcher<T> vigia;
    vigia.setFuture(futuro);
    if (AguardaVigia(pai, vigia, texto))
        return true;
    futuro.cancel();
    return false;
}
