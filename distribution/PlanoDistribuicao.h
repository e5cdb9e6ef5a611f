#pragma once

#include <QList>

// The decisions of a distribution, on values read before it: who gets which
// offers, and the numbers their file names carry. Nothing here reads or
// writes the database or the exchange area.

// A row of the send log `pedftp`: the offer went to the associate (0 = all).
struct EnvioRegistrado {
    int pedido = 0;
    int associado = 0;
};

// A row of `pedarq` on the run's date: the number an extension already used.
struct NumeroUsado {
    int associado = 0;
    int sequencia = 0;
};

struct EntradaPlano {
    QList<int> pedidos;              // the offers chosen, in sending order
    QList<int> associados;           // the associate codes chosen
    int associadosCadastrados = 0;   // rows of `cadass`
    QList<int> comObservacao;        // the chosen offers whose observations are not blank
    QList<EnvioRegistrado> enviados;
};

// One target: an associate (0 = one file for all) and the offers it still lacks.
struct AlvoDistribuicao {
    int associado = 0;
    QList<int> pedidos;
    QList<int> comObservacao;
    QList<int> numeros;   // offers first, then observations; given by ReservaNumeros
};

struct PlanoDistribuicao {
    // Choosing as many associates as `cadass` has rows means every one:
    // one file for all (".0000").
    bool paraTodos = false;
    // Targets with nothing left to send are left out; empty when every
    // chosen target has every offer already.
    QList<AlvoDistribuicao> alvos;
};

// An offer logged for all has reached everyone; one logged for some
// associates keeps the file for all from going out again.
PlanoDistribuicao PlanejaDistribuicao(const EntradaPlano &entrada);

struct ReservaNumeros {
    QList<AlvoDistribuicao> alvos;   // with their numbers, when `completa`
    bool completa = true;
    // The first target left short: its extension, what it needs, what is left.
    int associado = 0;
    int precisa = 0;
    int restam = 0;
};

// The numbers of every name of a run. The counter (`genpar`.`SEQUENCIA`;
// negative or above 999 it starts at 1) walks on from target to target and skips only
// the numbers that target's extension used on the date: names for different
// stores differ by extension already. A target needs one number, two when it
// carries observations.
ReservaNumeros ReservaNumerosArquivos(const QList<AlvoDistribuicao> &alvos, int sequencia, const QList<NumeroUsado> &usados);
