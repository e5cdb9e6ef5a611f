#pragma once

#include <QSet>

#include "confirmation/RecebimentoPedidos.h"
#include "troca/FalhaTroca.h"
#include "troca/NomesTroca.h"

#include <QByteArray>
#include <QHash>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDMP;

namespace platform {
class FtpSession;
}

// What a confirmation is checked against at the central: its offer's
// supplier and items.
struct PedidoConferido {
    long long fornecedor = 0;
    QSet<long long> itens;
};

// Reads the offer a confirmation claims: it must exist and have been sent.
// Gives the reason of a refusal, or an empty text.
QString LePedidoConferido(TDMP &dmp, int nroPed, PedidoConferido &pedido);

// Checks a confirmation file before anything of it is loaded, in one pass
// reading a line at a time: whole lines, thirty columns, and on every line
// the offer and the associate the name claims (the name names the sender).
// `completo`: the file ends with a line feed. Also: quantity and exchange
// finite, not negative and within what a listing shows; the send's date and
// time well formed, the latest of them into `envio`. With `pedido`, also
// against the central's own offer: every product one of its items, the
// supplier its supplier, no product twice. Gives the reason of a refusal,
// or an empty text.
QString ConfereArquivoConfirmacao(LeitorLinhasTroca &linhas, bool completo, const NomeConfirmacaoLido &nome,
                                  const PedidoConferido *pedido = nullptr, QDateTime *envio = nullptr);

// Loads a checked confirmation file into pedconf for the associate, within
// the caller's unit of work: from the file only the product, the quantity,
// the exchange and the send's date and time; every other column from the
// central's own offer, its supplier and code tables, the deadline from the
// send log. `crlf`: the file's lines end "\r\n". Gives the rows loaded; a
// file that does not give one row per line is a failure naming it, and its
// unit of work is undone: the caller's must not commit.
ResultadoTroca<qint64> CarregaConfirmacao(TDMP &dmp, const QString &caminho, bool crlf, int nroPed, int codass);

struct ResultadoConfCent {
    enum class Situacao {
        Concluido,       // every listed name was dealt with
        Ocupado,         // another station is receiving: `motivo` names it
        FalhaConexao,    // no connection or login
        FalhaRecepcao,   // a listing or a fetch failed: the rest waits for the next run
        FalhaRemocao,    // a loaded file could not be removed from the exchange area
    };
    Situacao situacao = Situacao::Concluido;
    QString motivo;
    platform::FtpFailure falha = platform::FtpFailure::None;
    int listados = 0;
    int carregados = 0;         // new confirmations loaded
    int removidos = 0;          // already loaded, only removed from the exchange area
    QStringList substituidos;   // corrected files that replaced the earlier rows
    QStringList manuais;        // files that replaced a confirmation made by hand
    QStringList recusados;      // "name: reason", left in the exchange area
    QStringList pendentes;      // files held now for the operator ("Arquivos pendentes"): "name: reason"
    int retidos = 0;            // held at an earlier run and still waiting: not told again
    QStringList ignorados;      // names like a confirmation's without its form
    QStringList notas;          // "name: note" of files loaded without a checked signature
    // The corrections put for the stores at the end of the run, and those
    // that stay pending ("name: reason") for the next one.
    QStringList correcoesPublicadas;
    QStringList correcoesPendentes;
    // A local failure (parameters, folder, this installation's key) that
    // stopped the run.
    std::optional<FalhaTroca> erro;
};

// The central's receive run without a window: every confirmation waiting in
// the exchange area is fetched, checked, loaded and logged in one unit of
// work, and removed from the exchange area (and from the local folder) only
// once that committed. One run at a time per installation. A confirmation
// must carry the signature of the store it is named for, and come sealed
// for the central, once that store's key is registered (always, when
// signatures are required); a correction replaces the loaded one only when
// it was signed later. A file refused for its signature is never logged,
// so the store's own file under that name still loads.
class RecebimentoConfirmacoes {
public:
    explicit RecebimentoConfirmacoes(TDMP &dmp) : dmp_(dmp) {}

    std::function<void(int percentual, const QString &legenda)> progresso;
    std::function<void(const QStringList &nomes)> listados;

    ResultadoConfCent executa();

private:
    // False when the run must stop (fetch or removal failed).
    bool RecebeConfirmacao(platform::FtpSession &sessao, const QString &nome, const QString &pasta, ResultadoConfCent &r);
    bool remove(platform::FtpSession &sessao, const QString &nome, ResultadoConfCent &r);
    // The last step of a run that reached its end: the central's corrections go out.
    void publicaCorrecoes(platform::FtpSession &sessao, const QString &pasta, ResultadoConfCent &r);

    TDMP &dmp_;
    // Of the run: the signatures listed, the stores' keys, the central's seed.
    QSet<QString> assinaturas_;
    QHash<int, QByteArray> chaves_;
    QByteArray semente_;
};
