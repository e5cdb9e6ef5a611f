#pragma once

#include <QString>

#include <functional>

struct EstadoRelatorio;

// Writes a section's lines through the report writer. A line that ends a
// page leaves the section's page header due; it is written just before the
// section's next line, so a page never holds a header alone.
class EscritaSecao {
public:
    EscritaSecao(EstadoRelatorio &rel, std::function<void()> cabecalho) : rel_(rel), cabecalho_(std::move(cabecalho)) {}

    // The header now, at the top of a page.
    void cabecalho();
    void trocaCabecalho(std::function<void()> cabecalho)
    {
        cabecalho_ = std::move(cabecalho);
        pendente_ = false;
    }
    // Writes a line; when it ends the page the header becomes due.
    void grava(const QString &linha);
    // Writes a line after a due header; a page it ends gets no header.
    void gravaSemCabecalho(const QString &linha);
    // The section ends: a due header is dropped.
    void encerra() { pendente_ = false; }

private:
    void pagaPendente();
    EstadoRelatorio &rel_;
    std::function<void()> cabecalho_;
    bool pendente_ = false;
};
