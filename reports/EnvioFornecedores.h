#pragma once

#include "platform/net/SmtpSession.h"
#include "reports/ListagemFornecedores.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDMP;
struct SessionState;

// The communication parameters for mail (genpar), the password deciphered.
struct ParametrosEmail {
    platform::SmtpSettings smtp;
    QString remetente;
    QString assunto;
    QString mensagem;
};
ParametrosEmail LeParametrosEmail(TDMP &dmp);

// What a supplier's mail carries and leaves to record. Kept from the moment
// the server accepts the mail until cadmail, pedmail and the marks are
// written, so a failed recording is done later without a second mail.
struct MensagemFornecedor {
    platform::MailMessage Mensagem;
    QString Anexo;   // the listing's text, as cadmail keeps it
    QList<QPair<qint64, qint64>> PedidosAssociados;
    // The rows of each (offer, associate) as listed: only those still the
    // same when the mail is recorded are marked e-mailed.
    QHash<QPair<qint64, qint64>, QByteArray> Versoes;
    QDateTime Enviada;
    QString Guardada;   // its file among the mails to record, once sent

    QByteArray paraJson() const;
    static std::optional<MensagemFornecedor> deJson(const QByteArray &json);
};

// Where a sent mail waits until it is recorded: a file each, below the
// workstation's temporary folder, so closing the dialog or the program loses
// nothing.
QString PastaEmailsARegistrar(const SessionState &sessao);

// Records the kept mails, except the files in `emUso` (those a dialog still
// holds and records itself), and removes their files. The reasons of those
// still not recorded in `erros`.
int RegistraEmailsGuardados(TDMP &dmp, const QStringList &emUso, QStringList *erros);

// One supplier's message: its own listing (text, PDF, CSV) to its address.
struct EnvioFornecedor {
    qint64 CodFor = 0;
    QString Nome;
    QString Para;                                   // the address, editable in the dialog
    bool Enviado = false;                           // the server accepted it
    int CodigoEmail = 0;                            // its cadmail number once recorded
    QString Erro;                                   // why it was not sent (or not recorded)
    std::shared_ptr<MensagemFornecedor> Mensagem;   // prepared, or sent and not recorded yet

    bool registrado() const { return CodigoEmail != 0; }
};

// The suppliers of a listing, one each, addresses from comfor.
std::vector<EnvioFornecedor> EnviosDaListagem(const std::vector<SecaoFornecedor> &secoes);

// A digest of the rows of each (offer, associate) as they stand; with
// `bloqueia` the rows stay locked until the unit of work ends.
QHash<QPair<qint64, qint64>, QByteArray> VersoesConfirmacoes(platform::Connection &conexao, const QList<QPair<qint64, qint64>> &pares,
                                                             bool bloqueia);

// Writes the supplier's own listing (text, PDF, CSV) and its message;
// nothing leaves yet. False with `envio.Erro`.
bool PreparaEnvioFornecedor(TDMP &dmp, const FiltroListagemFornecedores &filtro, const ParametrosEmail &parametros, EnvioFornecedor &envio);

// Sends the prepared message unless the server took it already, then
// records it: cadmail, pedmail and the e-mailed mark of the listed rows still
// as they were listed, in one unit of work. False with `envio.Erro` when
// nothing was sent, or when the mail left but is not recorded yet (a later
// call records it without sending again).
bool ConcluiEnvioFornecedor(TDMP &dmp, platform::SmtpSession &sessao, EnvioFornecedor &envio);

// Both steps; a mail already sent is only recorded.
bool EnviaListagemFornecedor(TDMP &dmp, const FiltroListagemFornecedores &filtro, const ParametrosEmail &parametros,
                             platform::SmtpSession &sessao, EnvioFornecedor &envio);
