#pragma once

#include "platform/net/FtpSession.h"
#include "troca/NomesTroca.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDMP;

// Updates of the main program. The publisher signs each archive with
// tools/sign-update: the archive "QV" + version + ".zip" holds the program
// ("Quorvane") and its version ("VERSAO"), and "QV" + version + ".zip.sig"
// beside it holds the Ed25519 signature of the whole archive. Nothing is
// installed unless that signature verifies against the installation's
// public key and the version is newer than the program in place.

// The version the build carries: digits, larger is newer.
quint64 NumeroVersao();

// The publisher's Ed25519 public key (Base64 of its 32 bytes), an
// installation setting: "Config/Quorvane.ini", [Atualizacao] ChavePublica.
// Empty refuses every update.
QString ChaveAtualizacao(const QString &installDir);
bool GravaChaveAtualizacao(const QString &installDir, const QString &chave);

// The names the check leaves in the program folder for the updater.
inline const QString kArquivoAtualizacao = QStringLiteral("Atualiza.zip");
inline const QString kAssinaturaAtualizacao = QStringLiteral("Atualiza.zip.sig");
inline const QString kNomeAtualizacao = QStringLiteral("Atualiza.nome");
// The executable inside the archive and in the program folder, and the
// version entry.
inline const QString kExecutavel = QStringLiteral("Quorvane");
inline const QString kEntradaVersao = QStringLiteral("VERSAO");
// Held by the updater for its whole run.
inline const QString kTravaAtualizador = QStringLiteral("VexaUpdate.lock");

// The largest archive and signature a check fetches or the updater reads.
inline constexpr qint64 kTamanhoMaximoAtualizacao = qint64(512) << 20;
inline constexpr qint64 kTamanhoMaximoAssinatura = 4096;

struct ConferenciaPacote {
    bool ok = false;
    QString motivo;       // why the archive is refused
    quint64 versao = 0;   // the version it carries
};

// Checks an archive against its detached signature (Base64 text) and the
// public key (Base64): signature, version entry, the executable present,
// every entry name safe to extract.
ConferenciaPacote ConferePacote(const QString &arquivo, const QByteArray &assinatura, const QString &chavePublica);
// The same over the archive's bytes, read once by the caller: the bytes
// checked are the bytes used.
ConferenciaPacote ConferePacote(const QByteArray &conteudo, const QByteArray &assinatura, const QString &chavePublica);

// What an archive is, as a refusal names it: its name, the SHA-256 (hex) of
// its bytes and of its signature file, its size. Another upload under the
// same name, or another signature beside it, is another content.
struct ConteudoAtualizacao {
    QString nome;
    QString sha256;   // empty before the archive is fetched: the size stands for it
    QString sha256Assinatura;
    qint64 tamanho = 0;
};
QString Sha256Hex(const QByteArray &dados);
ConteudoAtualizacao IdentificaConteudo(const QString &nome, const QByteArray &conteudo, const QByteArray &assinatura);

// Refusals are kept per workstation and per content: one station that
// fetched an archive while it was still being uploaded, or a junk signature
// someone put beside it, holds back no other station and no later upload.
bool AtualizacaoRecusada(TDMP &dmp, int codEstacao, const ConteudoAtualizacao &conteudo);
void RegistraAtualizacaoRecusada(TDMP &dmp, int codEstacao, const ConteudoAtualizacao &conteudo, const QString &motivo);

// The program runs from a package (under /usr, or from a folder its user
// may not write): the package manager updates it, not this program.
// `pastaPrograma` is the running program's own folder, never the
// installation folder it works in: a program under /opt must not leave a
// second copy in a writable installation folder.
bool InstaladoPorPacote(const QString &pastaPrograma);
// The same for this process.
bool ProgramaInstaladoPorPacote();
// The update log of one workstation: archives installed there.
bool AtualizacaoInstalada(TDMP &dmp, int codEstacao, const QString &nome);
void RegistraAtualizacaoInstalada(TDMP &dmp, int codEstacao, const QString &nome);

struct OpcoesBusca {
    QString pastaPrograma;   // where Atualiza.zip goes
    QString chavePublica;    // Base64
    quint64 versaoInstalada = 0;
    int codEstacao = 0;
    bool ignoraRegistro = false;                        // the updater's "DownloadAll": fetch again what this station installed
    qint64 tamanhoMaximo = kTamanhoMaximoAtualizacao;   // asked (SIZE) before the fetch and held to during it
};

struct ResultadoBusca {
    bool conectou = true;   // false: the area could not be listed (`motivo` says why)
    QString motivo;
    platform::FtpFailure falha = platform::FtpFailure::None;
    bool baixada = false;   // Atualiza.zip and its signature wait in the program folder
    QString nome;           // the archive fetched
    quint64 versao = 0;
    QStringList recusados;   // "name: reason" of archives refused by this check
    QStringList pendentes;   // newer archives whose signature is not there yet
};

// The options for this program and workstation: its own version, the
// installation's key, the station of the session.
OpcoesBusca OpcoesBuscaLocal(TDMP &dmp, const QString &pastaPrograma);

// Looks in the exchange folder (the session is connected) for the newest
// signed archive newer than the installed program that this workstation has
// not installed, fetches it with its signature and checks both. An archive
// not ready (no signature yet, too large, refused) never hides an older one
// that is: the next older one is tried. A refusal is recorded for this
// workstation and this content only, and that content is not fetched again
// here. `progresso` gets the percentage through the list.
ResultadoBusca BuscaAtualizacao(TDMP &dmp, platform::FtpSession &sessao, const OpcoesBusca &opcoes,
                                const std::function<void(int)> &progresso = {});
