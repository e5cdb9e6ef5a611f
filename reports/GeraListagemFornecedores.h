#pragma once

#include "reports/ListagemFornecedores.h"

#include <QString>

#include <functional>
#include <vector>

class TDMP;
struct EstadoRelatorio;
struct SessionState;

// One run of the supplier listing into a report file.
struct ResultadoListagem {
    bool ok = false;
    bool vazia = false;   // no line: nothing was written
    QString erro;
    QString arquivo;
    int linhas = 0;
    std::vector<SecaoFornecedor> secoes;
};

// Streams the lines once into the report (started under `titulo` only when a
// first line comes) and, when `csv` is given, into that CSV file as well.
// `progresso` is called every few hundred lines with the count so far.
// Throws platform::DbError.
ResultadoListagem GeraListagemFornecedores(platform::Connection &conexao, const SessionState &sessao, EstadoRelatorio &rel,
                                           const FiltroListagemFornecedores &filtro, const QString &titulo, const QString &csv = {},
                                           const std::function<void(int)> &progresso = {});

// The listing's lines as CSV (SaidasListagem), from the same statement.
bool GravaCsvListagemFornecedores(platform::Connection &conexao, const FiltroListagemFornecedores &filtro, const QString &caminho,
                                  QString *erro);

// The listing as the suppliers' purchase order (PdfListagemFornecedores),
// from the same statement; `central` heads every supplier's pages.
bool GravaPdfListagemFornecedores(platform::Connection &conexao, const FiltroListagemFornecedores &filtro, const QString &central,
                                  const QString &caminho, QString *erro);

// The name the installation goes by on documents: its own associate row,
// else "Filial " and its number.
QString NomeDaInstalacao(platform::Connection &conexao, const QString &filial);

inline const QString kTituloListagemFornecedores = QStringLiteral("Listagem de Pedidos de Fornecedores");
inline const QString kPastaRelatorios = QStringLiteral("Relatórios da Quorvane");

// The central's listing: the dialog, the report, the viewer with printing
// and e-mail to the suppliers. PedidoAtual and DataPedidoAtual pre-fill it.
void MostraListagemFornecedores(TDMP &dmp, QWidget *parent);
