#pragma once

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace platform {
class Connection;
}

// The statements of the reminders before the deadline: who is still to
// answer an open offer, and pedlemb, the record of each reminder.

// What the run reads of genpar: the time page and the lead times as typed.
// Nothing without the row.
struct ConfiguracaoLembretes {
    QString urlHora;
    QString lembretes;
};
std::optional<ConfiguracaoLembretes> LeConfiguracaoLembretes(platform::Connection &conexao);

// An associate the offer went to that has not answered it, with the
// deadline its send carried (its own send's, else the send to every store).
struct AssociadoALembrar {
    int nroPed = 0;
    int codass = 0;
    QDateTime prazo;
    QString abrev;
    QString nome;
    QString email;
    QString telefones;
    int codFor = 0;
    QString fornecedor;
};
// Every such pair whose deadline is after `agora` and not after `limite`, in
// one statement, by offer and associate. Associates excluded from the group
// and the central are left out, as in "Sem resposta".
QList<AssociadoALembrar> AssociadosALembrar(platform::Connection &conexao, const QDateTime &agora, const QDateTime &limite);

// pedlemb's SITUACAO.
namespace situacao_lembrete {
inline constexpr QChar Enviando = u'E';    // the mail may have left: never sent again
inline constexpr QChar Enviado = u'S';     // the server took it
inline constexpr QChar Falhou = u'F';      // the server refused or was not reached: tried again
inline constexpr QChar Telefonar = u'T';   // no address: for the phone round
}   // namespace situacao_lembrete

struct ChaveLembrete {
    int nroPed = 0;
    int codass = 0;
    int antecedencia = 0;
    bool operator==(const ChaveLembrete &) const = default;
};
size_t qHash(const ChaveLembrete &c, size_t semente = 0);

// The state of every reminder recorded for these offers, in one statement.
QHash<ChaveLembrete, QChar> SituacoesLembretes(platform::Connection &conexao, const QList<int> &pedidos);

// Records a reminder about to go (or a phone call to make) at `momento` of
// the time page: a new row, or the row of a failed one taken again. False
// when the row is no longer a failed one (another run took it).
bool RegistraLembrete(platform::Connection &conexao, const ChaveLembrete &chave, bool tentadoAntes, const QDateTime &momento,
                      const QDateTime &prazo, const QString &email, QChar situacao, const QString &motivo = {});

// A reminder being sent, once the server answered: sent or failed.
void ConcluiLembrete(platform::Connection &conexao, const ChaveLembrete &chave, QChar situacao, const QString &motivo = {});

// A recorded reminder as the console shows it.
struct LembreteRegistrado {
    ChaveLembrete chave;
    QDateTime momento;
    QDateTime prazo;
    QString email;
    QChar situacao;
    QString motivo;
    QString abrev;
    QString nome;
    QString telefones;
    QString fornecedor;
};
// The reminders of one offer, or, without one, of the offers whose deadline
// is not before `desde`; by offer, associate and moment.
QList<LembreteRegistrado> LembretesRegistrados(platform::Connection &conexao, std::optional<int> nroPed, const QDateTime &desde);
