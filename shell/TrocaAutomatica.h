#pragma once

#include <QString>
#include <QStringList>

struct ResultadoRecebimento;
struct ResultadoConfCent;
struct ResultadoLimpeza;
struct ResultadoLembretes;

// The exchange runs started from the command line ("Quorvane --troca
// receber", "--troca limpar", "--troca lembretes"), as a timer starts them: no window, no
// display, one summary line on standard output and the details on standard
// error, one per line; the exit status tells how the run ended.

enum class ComandoTroca {
    Nenhum,      // no "--troca": the program opens its windows
    Receber,     // the store's offers, or the central's confirmations
    Limpar,      // the central's clean-up of the exchange area
    Lembretes,   // the central's e-mail reminders before the deadlines
    Invalido,    // "--troca" without a known word
};

// What the arguments ask for: the word after "--troca".
ComandoTroca LeComandoTroca(const QStringList &argumentos);

// Exit statuses. A busy run is worth trying again soon (EX_TEMPFAIL).
inline constexpr int kSaidaConcluida = 0;
inline constexpr int kSaidaFalha = 1;
inline constexpr int kSaidaUso = 2;
inline constexpr int kSaidaOcupada = 75;

struct SaidaTroca {
    int status = kSaidaConcluida;
    QString resumo;         // one line, Portuguese
    QStringList detalhes;   // one line each: the files refused, held, skipped
};

// The outcome of each run as the command line tells it. Refused files do
// not fail a run that went through: they wait in the exchange area and are
// named in the details.
SaidaTroca SaidaRecebimentoPedidos(const ResultadoRecebimento &r);
SaidaTroca SaidaRecebimentoConfirmacoes(const ResultadoConfCent &r);
SaidaTroca SaidaLimpeza(const ResultadoLimpeza &r);
// A reminder not sent fails the run (it is tried again at the next one).
SaidaTroca SaidaLembretes(const ResultadoLembretes &r);

// Opens the installation the arguments name (--dir, VEXA_INSTALL_DIR, ...),
// connects as the program's start does and runs what `comando` asks with
// the windows' own runs and lock. Needs a QCoreApplication and no display.
SaidaTroca ExecutaTrocaAutomatica(ComandoTroca comando, const QStringList &argumentos);

// ExecutaTrocaAutomatica, written out; gives the exit status.
int RodaTrocaAutomatica(const QStringList &argumentos);
