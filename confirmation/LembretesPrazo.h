#pragma once

#include "confirmation/LembretesBanco.h"
#include "platform/net/SmtpSession.h"
#include "troca/FalhaTroca.h"
#include "troca/HoraServidor.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDMP;

// One reminder the run dealt with: sent, left for the phone round, or failed.
struct LembreteFeito {
    AssociadoALembrar associado;
    int antecedencia = 0;   // hours before the deadline
    QString motivo;         // why it failed, or why there is no address
};

struct ResultadoLembretes {
    enum class Situacao {
        Concluido,
        Desligado,   // LEMBRETES empty: no reminders at this installation
        Ocupado,     // another station runs the reminders: nothing done
        FalhaHora,   // the time page could not be read: nothing done
        Cancelado,   // the user stopped waiting for the time page
    };
    Situacao situacao = Situacao::Concluido;
    QString motivo;
    QList<LembreteFeito> enviados;
    QList<LembreteFeito> telefonar;
    QList<LembreteFeito> falhas;   // tried again at the next run
    // Parameters missing or wrong: nothing sent, nothing recorded.
    std::optional<FalhaTroca> erro;
};

// The addresses of a store's e-mail field ("a@b.com.br; c@d.com.br"); empty
// when it holds none. Nothing when something there is no plain address.
std::optional<QStringList> EnderecosLembrete(const QString &email);

// The reminder's message: subject and text in Portuguese naming the offer,
// the supplier and the deadline.
platform::MailMessage MensagemLembrete(const AssociadoALembrar &a, int antecedencia, const QString &remetente, const QStringList &para);

// The run without a window, at the central: for every open offer (its
// deadline not passed by the time page), every store it went to that has
// not answered, and the lead time of LEMBRETES whose window holds the time
// page's moment, one e-mail to the store's address (cadass), recorded in
// pedlemb. Each reminder goes once: recorded as being sent before the mail
// leaves and marked sent after; a failed one is tried at the next run, one
// that may have left is never sent again. A store without an address is
// recorded for the phone round. One run at a time per installation.
class LembretesPrazo {
public:
    explicit LembretesPrazo(TDMP &dmp) : dmp_(dmp) {}

    // Reads the time page at `url` while a window waits; nothing when the
    // user cancelled. Unset, the run reads it itself.
    std::function<std::optional<RespostaHora>(const QString &url)> leHora;

    ResultadoLembretes executa();

private:
    TDMP &dmp_;
};

// The outcome in words: one line ("3 enviados, 1 sem e-mail (telefonar)"),
// and a line per store.
QString ResumoLembretes(const ResultadoLembretes &r);
QStringList DetalhesLembretes(const ResultadoLembretes &r);
