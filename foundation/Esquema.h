#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The base tables of an installation database, as the setup creates them.
// They are the tables in the shape the oldest installations had: the columns,
// tables and indexes added since then come from AtualizaEstrutura, which the
// setup runs right afterwards, so every change is written in one place only.

enum class TipoColuna { Inteiro, InteiroPequeno, Real, Texto, Caractere, Data, Hora, TextoLongo };

struct ColunaEsquema {
    const char *nome;
    TipoColuna tipo;
    int tamanho = 0;   // characters, for Texto and Caractere
    bool obrigatoria = false;
};

struct TabelaEsquema {
    const char *nome;
    std::vector<ColunaEsquema> colunas;
    const char *chavePrimaria = nullptr;   // column name, or none
};

// Every base table, in creation order.
const std::vector<TabelaEsquema> &TabelasBase();

// The SQL type written for a column ("INT", "VARCHAR(40)", ...).
QString TipoSql(const ColunaEsquema &coluna);

// "CREATE TABLE `nome` (...) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4".
QString ComandoCriaTabela(const TabelaEsquema &tabela);

// Names of every table of the current schema: the base tables and those the
// schema upgrade creates.
QStringList NomesTabelasEsquema();
