#pragma once

#include "troca/BuscaAtualizacao.h"

#include <QString>
#include <functional>

// The install step of the updater, without a window. It never removes the
// program before the new one is in place: the new executable is checked,
// copied beside the old one under a temporary name and renamed over it, and
// the old one is kept in Backup first. On any failure the old program stays.
struct OpcoesAtualizacao {
    QString pasta;          // the program folder: Atualiza.zip, Quorvane, Temp, Backup
    QString chavePublica;   // Base64 Ed25519 key of the publisher
    // Whether the main program still runs; by default the single-instance guard of `pasta`.
    std::function<bool()> programaAberto;
    int esperaMaximaMs = 120000;
    int intervaloMs = 500;
    int autotesteMs = 20000;   // how long the new program may take to answer its self-check
};

struct ResultadoAtualizacao {
    enum class Situacao {
        Instalada,
        SemArquivo,          // no Atualiza.zip
        ProgramaAberto,      // the main program did not end within the wait
        Recusada,            // signature, content or version refused; the archive is removed
        AutotesteFalhou,     // the new program did not answer its version; the archive is removed
        Falha,               // unpacking or a copy failed; the old program and the archive stay
        ProgramaSemVersao,   // the installed program did not answer its version: nothing is installed over it
    };
    Situacao situacao = Situacao::SemArquivo;
    QString motivo;
    QString nome;   // the archive's name in the exchange area, as the check left it
    quint64 versao = 0;
    ConteudoAtualizacao conteudo;   // what was read, once the archive was read
};

// The archive is refused for good at this workstation: its content is
// recorded so that the check does not fetch it again.
bool RecusaDefinitiva(const ResultadoAtualizacao &r);

ResultadoAtualizacao InstalaAtualizacao(const OpcoesAtualizacao &opcoes);

// The version a program answers to "--versao" within `limiteMs`; 0 when it
// does not answer (missing, broken, an older build without the option).
quint64 VersaoDoPrograma(const QString &executavel, const QString &pasta, int limiteMs);

// What the user is told when the program in place does not answer its version.
QString TextoProgramaSemVersao(const QString &programa);

// The message of a result for the user; empty for a plain success.
QString TextoResultadoAtualizacao(const ResultadoAtualizacao &r);
