#pragma once

#include <QDateTime>

#include "confirmation/PedidosConfBanco.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

class TDMP;

// The central's confirmations in pedconf (one row per offer, associate and
// product) and their record in pedrec, without any window: the statements
// of the confirmation console and the writes of its dialogs and of the
// receive run.

// The condition on cadass (under the name `tabela`, none when empty) of an
// associate not excluded from the group.
QString CondicaoAssociadoAtivo(const QString &tabela);

// --- Lists ------------------------------------------------------------------

// One header row per offer and associate, for the period counted back from
// `hoje`; `codass` empty lists every associate. An offer sent that nobody
// has answered yet has a row of associate 0 and no products.
ConsultaConf MontaConsultaConfCent(PeriodoConf periodo, std::optional<int> codass, OrdemConf ordem, const QDate &hoje);

// The products of one confirmation (parameters `NroPed` and `CodAss`).
QString MontaConsultaItensCent(OrdemItens ordem);

// The associates offered by the console's filter, by short name.
QList<AssociadoConf> AssociadosPorAbreviatura(TDMP &dmp);

// The e-mails sent for one confirmation, oldest first.
struct EmailConfirmacao {
    QDate data;
    QString hora;
    QString para;
    QString assunto;
    QString anexo;
    QString mensagem;
};
QList<EmailConfirmacao> HistoricoEmails(TDMP &dmp, int nroPed, int codass);

// --- What the central knows of each confirmation ---------------------------------

struct RegistroConfirmacao {
    bool existe = false;
    QString origem;   // "A" loaded from a file, "M" made by hand
    QString arquivo;
    qint64 tamanho = -1;
    QString hash;
    bool alterado = false;   // corrected, added to or deleted at the central
    QDateTime envio;         // the signed send time (UTC) of the file loaded; invalid when unsigned
};
// With `trava`, read under a lock held to the end of the caller's unit of
// work: a correction committed meanwhile at another station is seen, not
// overwritten.
RegistroConfirmacao LeRegistroConfirmacao(TDMP &dmp, int nroPed, int codass, bool trava = false);
// A confirmation loaded now from `arquivo`: its size and hash, unchanged
// since, and its signed send time (an invalid one keeps the time recorded).
// Corrections of the rows it replaced are no longer published.
void GravaRegistroArquivo(TDMP &dmp, int nroPed, int codass, const QString &arquivo, qint64 tamanho, const QString &hash,
                          const QDateTime &envio = {});

int LinhasConfirmacao(TDMP &dmp, int nroPed, int codass);
bool ConfirmacaoEnviadaPorEmail(TDMP &dmp, int nroPed, int codass, bool trava = false);
// The e-mails recorded for the confirmation, whatever its mark says now.
int EmailsConfirmacao(TDMP &dmp, int nroPed, int codass);
void ApagaLinhasConfirmacao(TDMP &dmp, int nroPed, int codass);

// --- Corrections at the central ----------------------------------------------------
// Each runs in one unit of work and gives true when the confirmation had been
// e-mailed to its supplier: the mark is cleared so that the supplier is told again.

// Marks the confirmation changed by the central and clears its e-mailed mark;
// the store's next correction (pedcor) waits to be published.
bool RegistraCorrecao(TDMP &dmp, int nroPed, int codass);
// The same quantity and exchange again write nothing (false).
bool CorrigeQuantidade(TDMP &dmp, int nroPed, int codPro, int codass, double quantidade, double troca);
bool ExcluiConfirmacao(TDMP &dmp, int nroPed, int codass);
bool ExcluiItemConfirmacao(TDMP &dmp, int nroPed, int codPro, int codass);

// --- Confirmations made by hand --------------------------------------------------------

// Every item of the offer, in its order, with quantity and exchange 0, for
// the associate, stamped `data` `hora`. Gives the rows created (0 when the
// offer's header lacks a supplier or a code); nothing when the associate
// has this offer's confirmation already.
std::optional<int> CriaConfirmacaoManual(TDMP &dmp, int nroPed, int codass, const QDate &data, const QTime &hora);

struct ItemManual {
    int nroPed = 0;
    int codass = 0;
    int codPro = 0;
    QString barras;
    QString descricao;
    double custo = 0;
    double venda = 0;
    double quantidade = 0;
    double troca = 0;
    QString encarte = QStringLiteral("N");
    QDate dtInicial;
    QDate dtFinal;
};
bool ItemNaConfirmacao(TDMP &dmp, int nroPed, int codass, int codPro);
// The supplier of the confirmation (its first row's); 0 without rows.
int FornecedorConfirmacao(TDMP &dmp, int nroPed, int codass);
// What a new item copies from the product.
struct ProdutoItem {
    QString barras;
    QString descricao;
    double custo = 0;
    double venda = 0;
};
std::optional<ProdutoItem> LeProdutoItem(TDMP &dmp, int codigo);
// Adds the item with the header of the confirmation's first row. Nothing
// when the product is in the confirmation already; else whether the
// confirmation had been e-mailed (see above).
std::optional<bool> InsereItemConfirmacao(TDMP &dmp, const ItemManual &item);

// Whether the offer went to the associate (a send for all counts).
bool PedidoEnviadoAoAssociado(TDMP &dmp, int nroPed, int codass);

// --- Who has not answered ----------------------------------------------------------------

struct AssociadoSemResposta {
    int codigo = 0;
    QString abrev;
    QString nome;
    QString telefones;
    QString contato;
};
// The associates the offer was sent to (a send for all means every
// associate) that have no confirmation of it and were not excluded, by code.
QList<AssociadoSemResposta> AssociadosSemResposta(TDMP &dmp, int nroPed);
