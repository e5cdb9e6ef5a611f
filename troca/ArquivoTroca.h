#pragma once

#include "troca/FalhaTroca.h"
#include "troca/LinhasTroca.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {
class Connection;
}

// Exchange files, written and read by the program in the database server's
// default text format (what SELECT ... INTO OUTFILE writes and LOAD DATA
// reads): a tab between fields, a line feed after each row, a backslash
// before a tab, line feed or backslash inside a value, NUL as \0, NULL as
// \N, every value as the server prints it.

// Writes the rows of `select` into `caminho`, replacing it, streaming row
// by row, through a checked replace. Returns the number of lines. A file
// that cannot be written is a failure naming its folder and the cause, an
// old file left as it was; the database's refusals throw DbError.
ResultadoTroca<qint64> ExportaArquivoTroca(platform::Connection &conexao, const QByteArray &select, const QString &caminho);

// Loads `caminho` into `tabela` with LOAD DATA LOCAL, in utf8mb4, within a
// unit of work: a load the server warns about (a bad number or date, a text
// cut to its column) is undone and refused with a failure naming the file,
// and so is an empty file. Returns the rows loaded. A caller that logs the
// file wraps both in its own unit of work, which this one joins.
// `colunas`, when given, is LOAD DATA's list of columns and @variables.
ResultadoTroca<qint64> CarregaArquivoTroca(platform::Connection &conexao, const QString &caminho, const QString &tabela,
                                           const QString &colunas = {});

// A work copy that lives only while its run deals with it (a confirmation
// opened from its seal): written whole and checked, but not forced to disk,
// as nothing is lost if the machine stops before it is gone. A copy kept
// past the run is made from it by the one who keeps it. False with the file,
// its folder and the cause in `erro`, nothing left behind.
bool GravaCopiaTrabalho(const QString &caminho, const QByteArray &conteudo, QString *erro);

// Removes a work file whose staying only untidies the folder (the next run
// writes it afresh); one that stays is logged with its name and cause. True
// when it is gone.
bool DescartaArquivoTrabalho(const QString &caminho);

// Discards a work file when the scope ends, whatever ends it (a refusal, a
// disk found full, an exception). It reads the path then: one given later,
// or none (empty), is seen.
class DescarteAoSair {
public:
    explicit DescarteAoSair(const QString &caminho) : caminho_(caminho) {}
    ~DescarteAoSair()
    {
        if (!caminho_.isEmpty())
            DescartaArquivoTrabalho(caminho_);
    }
    DescarteAoSair(const DescarteAoSair &) = delete;
    DescarteAoSair &operator=(const DescarteAoSair &) = delete;

private:
    const QString &caminho_;
};
