/*
 * Defers a section's page header: a line that ends a page sets pendente_, and the header is
 * written only before the section's next line.
 */
#include "reports/EscritaSecao.h"

#include "foundation/Relatorio.h"

void EscritaSecao::cabecalho()
{
    pendente_ = false;
    if (cabecalho_)
        cabecalho_();
}

void EscritaSecao::pagaPendente()
{
    if (pendente_)
        cabecalho();
}

void EscritaSecao::grava(const QString &linha)
{
    pagaPendente();
    pendente_ = GravaLinhaRelatorio(rel_, linha);
}

void EscritaSecao::gravaSemCabecalho(const QString &linha)
{
    pagaPendente();
    GravaLinhaRelatorio(rel_, linha);
}
