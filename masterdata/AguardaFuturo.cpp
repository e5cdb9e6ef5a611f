/*
 * Waits for a future while the window's events go on. A local event loop runs until the watcher
 * reports finished or the box is cancelled. A single-shot timer shows the modal box only after
 * kAtrasoCaixa milliseconds.
 */
#include "masterdata/AguardaFuturo.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <limits>

namespace {
// A quick answer shows no box at all.
constexpr int kAtrasoCaixa = 300;
}   // namespace

bool AguardaVigia(QWidget *pai, QFutureWatcherBase &vigia, const QString &texto)
{
    QProgressDialog caixa(texto, QStringLiteral("Cancelar"), 0, 0, pai);
    caixa.setObjectName(QStringLiteral("CaixaAguarde"));
    caixa.setWindowTitle(QStringLiteral(">>> Aguarde..."));
    caixa.setWindowModality(Qt::WindowModal);
    caixa.setAutoClose(false);
    caixa.setAutoReset(false);
    // Shown by the timer below, never on its own.
    caixa.setMinimumDuration(std::numeric_limits<int>::max());
    caixa.hide();
    QTimer mostra;
    mostra.setSingleShot(true);
    QObject::connect(&mostra, &QTimer::timeout, &caixa, &QProgressDialog::show);
    QEventLoop laco;
    bool cancelado = false;
    QObject::connect(&vigia, &QFutureWatcherBase::finished, &laco, &QEventLoop::quit);
    QObject::connect(&caixa, &QProgressDialog::canceled, &laco, [&] {
        cancelado = true;
        laco.quit();
    });
    // A future that has already finished returns true at once; neither the timer nor the loop ever
    // runs.
    if (!vigia.isFinished()) {
        mostra.start(kAtrasoCaixa);
        laco.exec();
    }
    caixa.hide();
    return !cancelado;
}
