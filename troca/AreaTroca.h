#pragma once

#include "platform/net/FtpSession.h"
#include "troca/FalhaTroca.h"
#include "troca/HoraServidor.h"
#include "troca/NomesTroca.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TDMP;

// What every exchange run shares: the communication parameters, the local
// folder, the listing of the area, the fetch log and the failure texts.

// --- Parameters and folders ------------------------------------------------

// The communication parameters, read afresh by every run; a failure when
// none are recorded.
struct ParametrosTroca {
    QString ftp;
    QString pasta;
    QString usuario;
    QString senha;   // deciphered
    int sequencia = 0;
    int dias = 0;
    QString urlHora;
    // From the installation's settings, not from genpar: how the line is protected.
    platform::FtpSecurity seguranca;
};
ResultadoTroca<ParametrosTroca> LeParametrosTroca(TDMP &dmp);

// The session every exchange operation works in: the area's server, login
// and folder, over TLS unless the installation allows plain FTP.
platform::FtpSession SessaoTroca(const ParametrosTroca &p);

// The local exchange folder "VexaQV" + filial under DirDadosMySQL, made
// when missing; a failure naming it when it cannot be made.
ResultadoTroca<QString> PastaLocalTroca(TDMP &dmp, const QString &filial);

// The largest offer, observation or confirmation file a run fetches.
inline constexpr qint64 kTamanhoMaximoArquivoTroca = qint64(256) << 20;

// Connects the session; when the folder was found under the login folder
// rather than from the server's root, "VEXA" is told once after a login.
bool ConectaAreaTroca(TDMP &dmp, platform::FtpSession &sessao);

// --- Listing -------------------------------------------------------------------

// One answer to "what is there for this run": the names of the exact form
// of the asked kinds, or a failure.
struct ListagemTroca {
    bool ok = false;
    QString motivo;   // why the listing failed
    platform::FtpFailure falha = platform::FtpFailure::None;
    QStringList nomes;
    // Names that look like one of the kinds (they match its mask) without
    // its exact form: skipped, and named in the run's summary.
    QStringList ignorados;
};

// Lists the area by bare names (an empty folder, or one the server refuses
// to list with 450/550, is empty; any other refusal is a failure) and keeps
// the names that match one of `mascaras` in the strict form of its kind.
// A name is never cut or parsed: one with spaces is simply no exchange name.
ListagemTroca ListaTroca(platform::FtpSession &sessao, const QStringList &mascaras);

// The summary line of the names a run skipped.
QString TextoIgnorados(const QStringList &ignorados);

// --- Fetch log ---------------------------------------------------------------

bool JaRecebido(TDMP &dmp, const QString &nome);
void RegistraRecebido(TDMP &dmp, const QString &nome, const QDate &data);

// --- Failure texts -----------------------------------------------------------

inline const QString kTituloFalhaTroca = QStringLiteral("Atenção!!!");
inline const QString kFalhaConexao = QStringLiteral("Não foi possível estabelecer conexão!");
inline const QString kFalhaEnvio = QStringLiteral("Não foi possível enviar o arquivo!");
inline const QString kFalhaRecepcao = QStringLiteral("Não foi possível receber arquivos!");
inline const QString kFalhaConclusao = QStringLiteral("Não foi possível concluir a recepção dos arquivos!");
inline const QString kFalhaManutencao = QStringLiteral("Erro ao realizar manutenção!");

// The text of a failure box: its beginning, the reason when there is one,
// the request to check the connection when the connection failed, what to
// see to when the server's TLS was refused, and the support contact.
QString TextoFalhaTroca(const QString &inicio, const QString &motivo, const QString &contato,
                        platform::FtpFailure falha = platform::FtpFailure::Connection);
