/*
 * Decides a distribution's targets and file numbers from values read beforehand.
 * PlanejaDistribuicao indexes the send log by offer and, for each target, keeps the offers not yet
 * served. ReservaNumerosArquivos then hands each kept target its numbers from one counter shared
 * across all targets.
 */
#include "distribution/PlanoDistribuicao.h"

#include "troca/NomesTroca.h"

#include <QHash>
#include <QSet>

namespace {

// "sss" runs from 1 to 999.
constexpr int kNumerosPorDia = 999;

}   // namespace

PlanoDistribuicao PlanejaDistribuicao(const EntradaPlano &entrada)
{
    PlanoDistribuicao plano;
    // Compares counts only, not which codes were chosen.
    plano.paraTodos = entrada.associadosCadastrados == entrada.associados.size();
    QHash<int, QSet<int>> servidos;
    for (const EnvioRegistrado &e : entrada.enviados)
        servidos[e.pedido].insert(e.associado);
    // For all, a single target 0 replaces the chosen list.
    for (const int associado : plano.paraTodos ? QList<int>{0} : entrada.associados) {
        AlvoDistribuicao alvo;
        alvo.associado = associado;
        for (const int p : entrada.pedidos) {
            const QSet<int> ja = servidos.value(p);
            // Target 0 counts an offer as served once any log row exists for it. An associate is
            // served by a row for itself or for 0. With a log of {(7,3)}, offer 7 still goes to
            // associate 5 but not to target 0.
            const bool servido = associado == 0 ? !ja.isEmpty() : (ja.contains(0) || ja.contains(associado));
            if (servido)
                continue;
            alvo.pedidos << p;
            if (entrada.comObservacao.contains(p))
                alvo.comObservacao << p;
        }
        if (!alvo.pedidos.isEmpty())
            plano.alvos << alvo;
    }
    return plano;
}

ReservaNumeros ReservaNumerosArquivos(const QList<AlvoDistribuicao> &alvos, int sequencia, const QList<NumeroUsado> &usados)
{
    QHash<int, QSet<int>> porExtensao;
    for (const NumeroUsado &u : usados)
        porExtensao[u.associado].insert(u.sequencia);
    ReservaNumeros r;
    r.alvos = alvos;
    // A counter out of range starts at 1.
    int numero = sequencia < 0 || sequencia > kNumerosPorDia ? 1 : sequencia;
    for (AlvoDistribuicao &a : r.alvos) {
        a.numeros.clear();
        const int precisa = a.comObservacao.isEmpty() ? 1 : 2;
        const QSet<int> ja = porExtensao.value(a.associado);
        // At most 999 tries per target. The counter moves on through AvancaSequencia after each
        // try, whether taken or skipped, so the next target starts where this one stopped.
        for (int tentativa = 0; tentativa < kNumerosPorDia && a.numeros.size() < precisa; ++tentativa, numero = AvancaSequencia(numero))
            if (!ja.contains(numero))
                a.numeros << numero;
        // The reservation ends at the first short target and reports it. Later targets are not
        // processed.
        if (a.numeros.size() < precisa) {
            r.completa = false;
            r.associado = a.associado;
            r.precisa = precisa;
            r.restam = static_cast<int>(a.numeros.size());
            return r;
        }
    }
    return r;
}
