#pragma once

#include "troca/AssinaturaTroca.h"

#include "platform/net/FtpSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

class TDMP;

// The exchange steps that signatures add to every run: signing and putting
// a file with its signature, fetching a listed file's signature, removing
// both, and remembering what was refused so that it is told once.

// The central's public key a store checks offers with ([Troca] ChaveCentral).
// Nothing with an empty `erro` when the installation has none; nothing
// with the cause in `erro` when the text is not a key.
std::optional<QByteArray> ChaveCentralLoja(const TDMP &dmp, QString *erro);

// A signature is required of everything this installation receives.
bool AssinaturaObrigatoria(const TDMP &dmp);

// What a store is told when it must check offers and has no central key.
QString TextoSemChaveCentral(const QString &erro);

// Signs `local` as `nome` at `envio` with `semente` and puts the signature
// first, then the file, both through the session's temporary names.
// `resumo`: the file's SHA-512 when the caller has it (one file put for
// many stores is hashed once); empty, the file is read for it. False with
// the reason and the kind of failure in `falha`; a signature put before a
// failed file put is removed.
struct FalhaPut {
    QString motivo;
    platform::FtpFailure falha = platform::FtpFailure::None;
};
bool PutAssinado(platform::FtpSession &sessao, const QString &local, const QString &nome, const QByteArray &semente, const QDateTime &envio,
                 FalhaPut *falha, const QByteArray &resumo = {});

// Removes a file and, best-effort, its signature (the clean-up takes one
// left behind). False when the file itself could not be removed.
bool RemoveComAssinatura(platform::FtpSession &sessao, const QString &nome);

// Fetches `nome`'s signature beside `local` when the listing showed one.
// `caminho` gets its local path (empty: none listed, or none to take).
// False only when the session failed: the run stops there.
bool BuscaAssinatura(platform::FtpSession &sessao, const QString &nome, const QString &local, const QSet<QString> &listadas,
                     QString *caminho);

// Records a refusal of `nome` with this content, signature and reason;
// true when it is new (to be named in the run's summary), false when the
// same was refused before and told then.
bool RecusaNova(TDMP &dmp, const QString &nome, const QByteArray &resumo, const QString &caminhoAssinatura, const QString &motivo);
