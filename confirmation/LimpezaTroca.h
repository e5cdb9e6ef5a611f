#pragma once

#include "platform/net/FtpSession.h"
#include "troca/FalhaTroca.h"
#include "troca/NomesTroca.h"

#include "troca/HoraServidor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDMP;

// The age limit in days: 1 or less is taken as 3.
int DiasLimpeza(int dias);

// True when the file is old enough to go: its date is on or before the
// server date minus `dias` (already adjusted). A name without a date stays.
bool ArquivoAntigo(const QString &nome, const QDate &dataServidor, int dias);

// True when a temporary name left by an interrupted put was made more than
// a day before the time page's moment; any other name stays.
bool TemporarioAntigo(const QString &nome, const HoraServidor &agora);

// True when a moment (UTC) is more than a day before the time page's.
bool MomentoAntigo(const QDateTime &feito, const HoraServidor &agora);

// True when a signature whose file is gone (fetched to `caminho`) can go:
// it is no signature of the system, or it was made more than a day before
// the time page's moment (a younger one may still see its file put).
bool AssinaturaOrfaAntiga(const QString &caminho, const HoraServidor &agora);

struct ResultadoLimpeza {
    enum class Situacao {
        Concluido,
        FalhaHora,       // the time page could not be read: nothing deleted
        FalhaConexao,    // no connection or login: nothing deleted
        FalhaListagem,   // the area could not be listed: nothing more deleted
        FalhaExclusao,   // a deletion failed: the rest of that pass waits
        Cancelado,       // the user stopped waiting for the time page
        Ocupado,         // another station is cleaning: `motivo` names it
    };
    Situacao situacao = Situacao::Concluido;
    QString motivo;
    platform::FtpFailure falha = platform::FtpFailure::None;
    QStringList apagados;
    QStringList ignorados;   // names like a distributed file's without its form
    // A local failure (no parameters) that stopped the run: nothing deleted.
    std::optional<FalhaTroca> erro;
};

// The clean-up run without a window: files distributed for every associate
// (".0000") whose date is at least DIAS days before the time page's date are
// deleted from the exchange area, unless an offer they carry is still open
// by the time page (its deadline not yet passed); files the send log does
// not know go by their date alone. Temporary names an interrupted put left
// more than a day before go too, and so do signatures whose file is gone
// (made more than a day before); nothing else is ever deleted.
class LimpezaTroca {
public:
    explicit LimpezaTroca(TDMP &dmp) : dmp_(dmp) {}

    std::function<void(int percentual, const QString &legenda)> progresso;
    std::function<void(const QStringList &nomes)> listados;
    // Reads the time page at `url` while a window waits; nothing when the
    // user cancelled. Unset, the run reads it itself.
    std::function<std::optional<RespostaHora>(const QString &url)> leHora;

    ResultadoLimpeza executa();

private:
    // False when the run must stop (listing or deletion failed).
    bool limpaAssinaturasOrfas(platform::FtpSession &sessao, const HoraServidor &hora, ResultadoLimpeza &r);

    TDMP &dmp_;
};
