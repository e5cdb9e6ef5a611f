/*
 * A small progress window that repairs damaged tables once it is on screen, reports the tables it
 * could not repair and then closes itself. The first show starts a 500 ms single-shot timer whose
 * timeout calls executa. executa runs ReparaTabelasDanificadas with a callback that moves the bar,
 * puts the percentage in the title and processes events. rodando_ guards executa against re-entry
 * and blocks closing until the run ends.
 */
#include "shell/UFormManutencaoMySQLAnalizar.h"

#include "foundation/UDMPrincipal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral(">>> Analizando Tabelas...");
}

TFormManutencaoMySQLAnalizar::TFormManutencaoMySQLAnalizar(TDMP &dmp, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormManutencaoMySQLAnalizar"));
    setWindowTitle(kCaption);
    setFixedSize(492, 32);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ProgressBar1);

    TimerAnalizar = new QTimer(this);
    TimerAnalizar->setObjectName(QStringLiteral("TimerAnalizar"));
    TimerAnalizar->setInterval(500);
    TimerAnalizar->setSingleShot(true);
    connect(TimerAnalizar, &QTimer::timeout, this, &TFormManutencaoMySQLAnalizar::TimerAnalizarTimer);
}

void TFormManutencaoMySQLAnalizar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Counted from the first show, so the window is painted before the server is busy.
    if (!iniciado_) {
        iniciado_ = true;
        TimerAnalizar->start();
    }
}

void TFormManutencaoMySQLAnalizar::TimerAnalizarTimer()
{
    TimerAnalizar->stop();
    executa();
}

void TFormManutencaoMySQLAnalizar::executa()
{
    if (rodando_)
        return;
    // executa may also be called directly; setting iniciado_ and stopping the timer keeps a later
    // first show from starting a second run.
    iniciado_ = true;
    TimerAnalizar->stop();
    rodando_ = true;
    ProgressBar1->setValue(0);
    // Reset so resultado() reflects only this run, even when the call below throws.
    resultado_ = {};
    try {
        resultado_ = ReparaTabelasDanificadas(dmp_.ZeosQuery1, dmp_.ZeosQuery2, [this](int porcento) {
            ProgressBar1->setValue(porcento);
            setWindowTitle(kCaption + QStringLiteral("  ") + QString::number(porcento) + QLatin1Char('%'));
            QCoreApplication::processEvents();
        });
    } catch (const platform::DbError &e) {
        // Even without the table list the login goes on; the user is told.
        resultado_.problemas.append({QString(), e.message()});
    }
    // The bar is briefly set full, then left back at zero.
    ProgressBar1->setValue(100);
    ProgressBar1->setValue(0);
    setWindowTitle(kCaption);
    // Cleared before close(); otherwise closeEvent would ignore the close and the window would
    // stay open.
    rodando_ = false;
    avisaProblemas();
    close();
}

void TFormManutencaoMySQLAnalizar::avisaProblemas()
{
    if (resultado_.problemas.isEmpty())
        return;
    QStringList linhas;
    // A problem with a table name reads, for example, "clientes: message"; the DbError entry, with
    // an empty name, shows its message alone.
    for (const ProblemaTabela &p : resultado_.problemas)
        linhas << (p.tabela.isEmpty() ? p.mensagem : p.tabela + QStringLiteral(": ") + p.mensagem);
    QMessageBox::information(this, QStringLiteral("Manutenção nos Bancos de Dados"),
                             QStringLiteral("Não foi possível reparar as tabelas abaixo:\n\n") + linhas.join(QLatin1Char('\n')));
}

void TFormManutencaoMySQLAnalizar::closeEvent(QCloseEvent *event)
{
    // The run ends by itself; closing in the middle would leave a table half repaired.
    if (rodando_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFormManutencaoMySQLAnalizar::reject()
{
    if (!rodando_)
        QDialog::reject();
}
