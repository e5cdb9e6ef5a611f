#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// What the central's receive does with a confirmation file it fetched,
// decided from plain facts the receive gathers: nothing here reads a file,
// the database or the exchange area.

// --- Before its lines are checked --------------------------------------------------

struct ConfirmacaoListada {
    // What became of this name and content among the files held for the
    // operator: "P" waiting, "R" refused and waiting, anything else dealt
    // with; empty when it was never held.
    QString retida;
    bool logada = false;   // the name is in auxdow
    // The central's record of this offer's confirmation by the associate.
    bool registrada = false;
    bool mesmoArquivo = false;    // recorded as loaded from this name
    bool mesmoConteudo = false;   // with this size and hash
};

enum class PassoConfirmacao {
    Aguarda,    // held earlier and still waiting for the operator: not told again
    SoRemove,   // dealt with already: it only leaves the exchange area
    Confere,    // checked, then decided by DecideConfirmacao
};

PassoConfirmacao DecidePasso(const ConfirmacaoListada &c);

// --- After its lines were checked, under the confirmation's lock ---------------------

struct ConfirmacaoConferida {
    // The file.
    QDateTime enviada;                // the latest send moment written on its lines
    std::optional<QDateTime> prazo;   // the deadline recorded for this store's send
    QDateTime assinada;               // its signed send time (UTC); invalid when unsigned
    bool logada = false;              // its name is in auxdow
    // The confirmation the central has of this offer and associate.
    bool registrada = false;
    bool mesmoArquivo = false;     // recorded as loaded from this name
    QString origem;                // "A" loaded from a file, "M" made by hand
    bool alterada = false;         // corrected at the central since
    QDateTime assinadaCarregada;   // the signed send time of the file loaded (UTC)
    bool porEmail = false;         // its listing was e-mailed to the supplier
    bool temLinhas = false;        // it has rows in pedconf
};

enum class AcaoConfirmacao {
    Carrega,           // a new confirmation
    Substitui,         // a corrected file replaces the one loaded from its name
    SubstituiManual,   // the associate's file replaces a confirmation made by hand
    Retem,             // held for the operator ("Arquivos pendentes")
    Recusa,            // signed before the one loaded: refused, told once
};

struct DecisaoConfirmacao {
    AcaoConfirmacao acao = AcaoConfirmacao::Carrega;
    QString motivo;            // why it is held or refused
    bool avisaEmail = false;   // the rows replaced had been e-mailed: the supplier must be told again
};

// Whether the rows of the confirmation are written (and the earlier ones,
// if any, deleted).
inline bool CarregaLinhas(AcaoConfirmacao a)
{
    return a == AcaoConfirmacao::Carrega || a == AcaoConfirmacao::Substitui || a == AcaoConfirmacao::SubstituiManual;
}

DecisaoConfirmacao DecideConfirmacao(const ConfirmacaoConferida &c);
