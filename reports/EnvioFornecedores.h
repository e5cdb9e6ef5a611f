#pragma once

#include "ListagemFornecedores.h"
#include "net/SmtpSession.h"

#include <QString>

#include <functional>
#include <vector>

class TDMP;

// The communication parameters for mail (genpar), the password deciphered.
struct ParametrosEmail {
    platform::SmtpSettings smtp;
    QString remetente;
    QString assunto;
    QString mensagem;
};
ParametrosEmail LeParametrosEmail(TDMP &dmp);

// One supplier's message: its own listing (text, PDF, CSV) to its address.
struct EnvioFornecedor {
    qint64 CodFor = 0;
    QString Nome;
    QString Para;           // the address, editable in the dialog
    bool Enviado = false;   // the server accepted it
    int CodigoEmail = 0;    // its cadmail number once recorded
    QString Erro;           // why it was not sent (or not recorded)
};

// The suppliers of a listing, one each, addresses from comfor.
std::vector<EnvioFornecedor> EnviosDaListagem(const std::vector<SecaoFornecedor> &secoes);

// Writes the supplier's own listing, mails it with its PDF and CSV, and
// records what the server accepted: cadmail, pedmail and the e-mailed mark
// of the offers listed, in one unit of work. False with `envio.Erro` when
// nothing was sent, or when the mail left but could not be recorded.
bool EnviaListagemFornecedor(TDMP &dmp, const FiltroListagemFornecedores &filtro, const ParametrosEmail &parametros,
                             platform::SmtpSession &sessao, EnvioFornecedor &envio);
