#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDMP;

// The close of an offer after its deadline, at the central: once the last
// deadline of its sends has passed (by the time page) and the receive that
// follows has run, the offer is recorded closed (`pedfech`) and waits for the
// operator to review and mail its supplier's listing, or, with
// `[Pedidos] EnvioAutomatico=true`, is mailed at once when nothing of it is
// held for the operator. The e-mailed marks of the listing hold: an offer
// whose supplier was mailed before is never mailed again without the
// operator.

// After the deadline a store's send already on its way still arrives: an
// offer closes this long after its deadline.
inline constexpr int kFolgaEncerramentoMinutos = 15;

enum class SituacaoFechamento {
    Aguardando,   // "R": waits for the operator's review
    Enviado,      // "E": its supplier was mailed
    SemLinhas,    // "N": no store confirmed a quantity: nothing to mail
};

struct PedidoEncerrado {
    qint64 nroPed = 0;
    qint64 codFor = 0;
    QString fornecedor;
    QString email;         // the supplier's address (comfor)
    QDate data;            // the offer's date (pedcab), as the listing filters it
    QDateTime prazo;       // the last deadline of its sends
    QDateTime encerrado;   // when it was recorded closed
    SituacaoFechamento situacao = SituacaoFechamento::Aguardando;
    QString motivo;         // why it waits, or how it was sent
    int confirmacoes = 0;   // stores that answered (pedrec)
    int retidas = 0;        // confirmation files of it held for the operator (pedpend)
    int enviadas = 0;       // (offer, store) pairs already e-mailed to the supplier
    int linhas = 0;         // confirmed lines with a quantity
};

// Records closed every offer whose last deadline, plus the margin, is before
// `agora` and that is not closed yet; returns them. One statement finds
// them, one records them.
QList<PedidoEncerrado> EncerraPedidosVencidos(TDMP &dmp, const QDateTime &agora);

// The closed offers with their counts as they stand now; only those waiting
// for review unless `todos`.
QList<PedidoEncerrado> PedidosEncerrados(TDMP &dmp, bool todos = false);

// Why an offer may not be mailed without the operator, or nothing: held
// files, a supplier mailed before, no address.
std::optional<QString> ImpedeEnvioAutomatico(const PedidoEncerrado &p);

// Mails the closed offer's listing to its supplier (text, PDF and CSV, as the
// e-mail window does, with its marks) and records it sent. False with the
// reason in `erro`; a mail that left and could not be recorded is kept to be
// recorded, never sent again.
bool EnviaPedidoEncerrado(TDMP &dmp, qint64 nroPed, QString *erro);

struct ResultadoFechamento {
    QList<PedidoEncerrado> encerrados;   // closed by this run
    QStringList enviados;                // "Pedido N: fornecedor" mailed by this run
    QStringList aguardando;              // "Pedido N: why it waits for review"
    QStringList falhas;                  // "Pedido N: why the mail failed"
};

// The close after a receive: records the offers whose deadline passed and,
// when `envioAutomatico`, mails those nothing holds. Throws platform::DbError.
ResultadoFechamento FechaPedidosVencidos(TDMP &dmp, const QDateTime &agora, bool envioAutomatico);

QString TextoSituacaoFechamento(SituacaoFechamento s);
