#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <functional>

// Table check and repair without a window: the statements the maintenance
// windows send and how they read the server's answer.

enum class OperacaoTabela {
    Verificar,         // CHECK TABLE
    VerificarRapido,   // CHECK TABLE ... FAST QUICK: only tables left open or marked crashed
    Reparar,           // REPAIR TABLE
};

// One table's answer, as the grid shows it.
struct RespostaTabela {
    QString mensagem;          // the server's verdict, or the error text when the statement failed
    bool danificada = false;   // not OK: the grid marks it "->"
    bool falhou = false;       // the statement itself failed
};

// The table names of the connected database ("SHOW TABLES"), in the order the server gives.
QStringList ListaTabelas(platform::Query &q);

// The tables whose engine does not recover by itself after a crash (all but
// InnoDB): the only ones the check after login needs to look at. On InnoDB
// CHECK TABLE reads every index whatever its options, which would make each
// login as slow as the data is large.
QStringList ListaTabelasSemRecuperacao(platform::Query &q);

// Reads the answer of CHECK TABLE or REPAIR TABLE loaded in `q` (one or more
// rows of Table, Op, Msg_type, Msg_text). The verdict is the status row; when
// the server gives none, its last error row; an answer that is only notes (an
// engine that has nothing to repair) is shown as it is and is not damage.
RespostaTabela InterpretaResposta(const platform::Query &q);

// Runs the operation on one table through `q`. A statement error does not
// escape: it comes back as a damaged answer carrying the error text, so that
// a run over many tables goes on with the next one.
RespostaTabela ExecutaOperacao(platform::Query &q, OperacaoTabela op, const QString &tabela);

// A table that the automatic repair could not bring back.
struct ProblemaTabela {
    QString tabela;
    QString mensagem;
};

struct ResultadoReparo {
    int tabelas = 0;
    QStringList reparadas;             // REPAIR TABLE was sent for these
    QList<ProblemaTabela> problemas;   // still damaged, or a statement failed
};

// The repair after login: lists the tables without crash recovery through `lista`, checks each one
// quickly through `trabalho` and repairs only those whose check is not OK.
// `progresso` receives the integer part of i * 100 / N after each table's
// turn starts (i counting from 1).
ResultadoReparo ReparaTabelasDanificadas(platform::Query &lista, platform::Query &trabalho, const std::function<void(int)> &progresso = {});
