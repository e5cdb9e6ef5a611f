/*
 * Brings the stores' confirmation files from the exchange area into pedconf at the central, then
 * publishes the central's corrections back. executa takes the installation lock, reads the
 * exchange parameters, connects, lists the data files and their signatures, and loads the stores'
 * keys and the central's key into assinaturas_, chaves_ and semente_. It then calls
 * RecebeConfirmacao for each name, and that method reads those members, so executa sets them
 * first. RecebeConfirmacao fetches the file, checks its signature and seal, uses DecidePasso and
 * ConfereArquivoConfirmacao to decide and check, and loads it through CarregaConfirmacao under a
 * lock. A false return from RecebeConfirmacao ends the run.
 */
#include "confirmation/RecebimentoConfirmacoes.h"

#include "confirmation/PublicacaoCorrecoes.h"

#include "confirmation/ConfCentBanco.h"
#include "confirmation/DecisaoConfirmacao.h"
#include "foundation/UDMPrincipal.h"
#include "platform/crypto/Selo.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpSession.h"
#include "troca/AreaTroca.h"
#include "troca/ArquivoTroca.h"
#include "troca/ChavesTroca.h"
#include "troca/LogTroca.h"
#include "troca/TravaInstalacao.h"
#include "troca/TrocaAssinada.h"

#include "confirmation/ArquivosPendentes.h"
#include "troca/LinhasOferta.h"
#include "troca/PrazoPedido.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cmath>

namespace {

// These are indexes into a line's fields in the exchange layout. kColunas is the field count that
// every line must have.
const int kColunas = kColunasPedconf;
const int kColunaNroPed = ColunaTroca::NroPed;
const int kColunaCodFor = ColunaTroca::CodFor;
const int kColunaCodPro = ColunaTroca::CodPro;
const int kColunaCodAss = ColunaTroca::CodAss;
const int kColunaDtEnvio = ColunaTroca::DtEnvio;
const int kColunaHrEnvio = ColunaTroca::HrEnvio;
const int kColunaQuantidade = ColunaTroca::Quantidade;
const int kColunaTroca = ColunaTroca::Troca;
// The session's own table the lines are loaded into before the rows are built.
const QString kTabelaCarga = QStringLiteral("tmpconfrec");
// This legend is shown once every file has been dealt with, before the corrections are published.
const QString kLegenda = QStringLiteral(">>> Recebendo Dados dos Associados");

// A field that toLongLong cannot read gives nothing, so comparing it with any number fails and the
// line is refused.
std::optional<long long> inteiro(const QByteArray &campo)
{
    bool ok = false;
    const long long v = campo.toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// A quantity as the store writes it: a plain finite number, not negative,
// that a listing line can show.
bool quantidadeValida(const QByteArray &campo)
{
    bool ok = false;
    const double v = campo.toDouble(&ok);
    // A NaN fails the range test. The accepted range runs from 0 up to and including
    // kQuantidadeMaximaLinha.
    return ok && std::isfinite(v) && v >= 0 && v <= kQuantidadeMaximaLinha;
}

// LOAD DATA's list for a confirmation line: only what the store decides,
// every other column read into a variable and dropped.
QString colunasCarga()
{
    // There is one entry per field, in layout order, so that each field of the line lands in the
    // right column. Every field not named is read into the same @ignorado variable and
    // overwritten.
    QStringList colunas;
    for (int i = 0; i < kColunas; ++i) {
        switch (i) {
        case kColunaDtEnvio:
            colunas << QStringLiteral("DTENVIO");
            break;
        case kColunaHrEnvio:
            colunas << QStringLiteral("HRENVIO");
            break;
        case kColunaCodPro:
            colunas << QStringLiteral("CODPRO");
            break;
        case kColunaQuantidade:
            colunas << QStringLiteral("QUANTIDADE");
            break;
        case kColunaTroca:
            colunas << QStringLiteral("TROCA");
            break;
        default:
            colunas << QStringLiteral("@ignorado");
        }
    }
    return colunas.join(QStringLiteral(", "));
}

// The local copy goes once the name is dealt with, loaded or not: the file
// stays in the exchange area while it is still needed.
struct CopiaLocal {
    QString caminho;
    ~CopiaLocal()
    {
        if (!caminho.isEmpty())
            DescartaArquivoTrabalho(caminho);
    }
};

}   // namespace

// Gives an empty string when the offer exists and was sent; otherwise it gives the message.
// fornecedor is filled even for an unsent offer, but itens is filled only for a sent one.
QString LePedidoConferido(TDMP &dmp, int nroPed, PedidoConferido &pedido)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select ENVIADO, CODFOR from pedcab Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return QStringLiteral("o pedido %1 não existe na Central").arg(nroPed);
    }
    // Only the text "S" counts as sent.
    const bool enviado = q.field(QStringLiteral("ENVIADO")).asString() == u"S";
    pedido.fornecedor = q.field(QStringLiteral("CODFOR")).asInteger();
    q.close();
    if (!enviado)
        return QStringLiteral("o pedido %1 não foi enviado aos associados").arg(nroPed);
    q.setSql(QStringLiteral("Select CODPRO from pedite Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.open();
    pedido.itens.clear();
    for (; !q.eof(); q.next())
        pedido.itens.insert(q.value().asInteger());
    q.close();
    return {};
}

// Gives an empty string when the file passes, otherwise the first reason found. The form checks
// come first: empty file, incomplete last line, no associate in the name. Each line is then
// checked, and the checks against the offer run only when `pedido` is given.
QString ConfereArquivoConfirmacao(LeitorLinhasTroca &linhas, bool completo, const NomeConfirmacaoLido &nome, const PedidoConferido *pedido,
                                  QDateTime *envio)
{
    LinhaTroca l;
    if (!linhas.proxima(l))
        return QStringLiteral("o arquivo está vazio");
    if (!completo)
        return QStringLiteral("o arquivo termina no meio de uma linha (chegou incompleto)");
    if (nome.codass == 0)
        return QStringLiteral("o nome não traz o número de um associado");
    QByteArray ultimoMomento;
    QSet<long long> vistos;
    // This is a do-while loop because the first line was already read by the empty-file check.
    do {
        const auto linha = [&] { return QString::number(linhas.lidas()); };
        const QList<QByteArray> &c = l.campos;
        if (c.size() != kColunas)
            return QStringLiteral("a linha %1 tem %2 campos em vez de %3").arg(linha()).arg(c.size()).arg(kColunas);
        // A field that does not read as a number gives nothing, which never equals the name's
        // number, so the line is refused.
        if (inteiro(c[kColunaNroPed]) != nome.nroPed)
            return QStringLiteral("a linha %1 traz o pedido %2, e o nome do arquivo, o pedido %3")
                .arg(linha(), QString::fromLatin1(c[kColunaNroPed].left(20)))
                .arg(nome.nroPed);
        if (inteiro(c[kColunaCodAss]) != nome.codass)
            return QStringLiteral("a linha %1 traz o associado %2, e o nome do arquivo, o associado %3")
                .arg(linha(), QString::fromLatin1(c[kColunaCodAss].left(20)))
                .arg(nome.codass);
        for (const auto &[coluna, campo] : {std::pair{kColunaQuantidade, "a quantidade"}, std::pair{kColunaTroca, "a troca"}})
            if (!quantidadeValida(c[coluna]))
                return QStringLiteral("a linha %1 traz %2 %3, que não é um número de 0 a %4")
                    .arg(linha(), QLatin1String(campo), QString::fromLatin1(c[coluna].left(20)),
                         QString::number(kQuantidadeMaximaLinha, 'f', 3).replace(u'.', u','));
        // The store writes one moment on every line: read once.
        const QByteArray momento = c[kColunaDtEnvio] + ' ' + c[kColunaHrEnvio];
        // Only a new date and time text is parsed. Example: 50 lines with the same moment are
        // parsed once.
        if (momento != ultimoMomento) {
            const QDate dia = QDate::fromString(QString::fromLatin1(c[kColunaDtEnvio]), QStringLiteral("yyyy-MM-dd"));
            const QTime hora = QTime::fromString(QString::fromLatin1(c[kColunaHrEnvio]), QStringLiteral("HH:mm:ss"));
            if (!dia.isValid() || !hora.isValid())
                return QStringLiteral("a linha %1 traz o envio em %2 %3, que não é uma data e hora")
                    .arg(linha(), QString::fromLatin1(c[kColunaDtEnvio].left(20)), QString::fromLatin1(c[kColunaHrEnvio].left(20)));
            ultimoMomento = momento;
            // envio ends up holding the latest moment found in the file, and it is set only when
            // the caller asks for it.
            if (envio && (!envio->isValid() || QDateTime(dia, hora) > *envio))
                *envio = QDateTime(dia, hora);
        }
        // Without the offer (missing or unsent), only the file's own form is checked.
        if (!pedido)
            continue;
        if (inteiro(c[kColunaCodFor]) != pedido->fornecedor)
            return QStringLiteral("a linha %1 traz o fornecedor %2, e o pedido é do fornecedor %3")
                .arg(linha(), QString::fromLatin1(c[kColunaCodFor].left(20)))
                .arg(pedido->fornecedor);
        const std::optional<long long> produto = inteiro(c[kColunaCodPro]);
        // The product must be one of the offer's pedite items.
        if (!produto || !pedido->itens.contains(*produto))
            return QStringLiteral("a linha %1 traz o produto %2, que não é do pedido %3")
                .arg(linha(), QString::fromLatin1(c[kColunaCodPro].left(20)))
                .arg(nome.nroPed);
        // Each product may appear only once in the file.
        if (vistos.contains(*produto))
            return QStringLiteral("o produto %1 aparece mais de uma vez").arg(*produto);
        vistos.insert(*produto);
    } while (linhas.proxima(l));
    // A read failure ends the loop the same way as the end of the file does, so it is checked here
    // after the loop.
    if (linhas.erro())
        return QStringLiteral("o arquivo recebido não pôde ser lido");
    return {};
}

// Removes the file together with its signature. A failure records FalhaRemocao and gives false,
// which ends the run.
bool RecebimentoConfirmacoes::remove(platform::FtpSession &sessao, const QString &nome, ResultadoConfCent &r)
{
    if (RemoveComAssinatura(sessao, nome))
        return true;
    r.situacao = ResultadoConfCent::Situacao::FalhaRemocao;
    r.motivo = nome + QStringLiteral(": ") + sessao.errorText();
    r.falha = sessao.failure();
    return false;
}

// Loads one checked file in a single transaction: its lines go into a temporary table, then one
// insert-select builds the pedconf rows from the offer. If the inserted row count differs from the
// line count, the load is refused and nothing is committed.
ResultadoTroca<qint64> CarregaConfirmacao(TDMP &dmp, const QString &caminho, bool crlf, int nroPed, int codass)
{
    const QString nome = QFileInfo(caminho).fileName();
    // A file that crossed in ASCII mode loads from a copy with plain line feeds.
    const CopiaLocal carga{crlf ? caminho + QStringLiteral(".carga") : QString()};
    QString erro;
    if (crlf && !CopiaLinhasTroca(caminho, true, carga.caminho, {}, &erro))
        return FalhaTroca{FalhaTroca::Tipo::Gravacao, erro};
    platform::Connection &conexao = dmp.ZeosConnection;
    platform::Transaction unidade(conexao);
    // The table is dropped first because a load that failed earlier returns without dropping it.
    conexao.run("Drop Temporary Table If Exists " + kTabelaCarga.toUtf8());
    conexao.run("Create Temporary Table " + kTabelaCarga.toUtf8() +
                " (CODPRO int, DTENVIO date, HRENVIO time, QUANTIDADE double, TROCA double, KEY (CODPRO)) ENGINE=MyISAM");
    // The loaded lines are read from the .carga copy when the file used CRLF line ends.
    const ResultadoTroca<qint64> carregadas = CarregaArquivoTroca(conexao, crlf ? carga.caminho : caminho, kTabelaCarga, colunasCarga());
    if (!carregadas)
        return carregadas;
    const qint64 lidas = *carregadas;
    // Everything but what the store decides comes from the offer as the
    // central has it; the deadline is the one recorded for this store's send.
    const std::optional<QDateTime> prazo = PrazoPedido(conexao, nroPed, codass);
    platform::Query q(conexao);
    q.setSql(InsereEmPedconf() +
             SelectLinhaOferta({QStringLiteral("T.DTENVIO"), QStringLiteral("T.HRENVIO"), QStringLiteral(":DtValid"),
                                QStringLiteral(":HrValid"), QStringLiteral("T.QUANTIDADE"), QStringLiteral("T.TROCA"),
                                QStringLiteral("'N'"), QStringLiteral("0"), QStringLiteral(":CodAss")}) +
             JuncoesLinhaOferta(QStringLiteral(", %1 T").arg(kTabelaCarga)) +
             QStringLiteral(" AND A.NROPED=:NroPed AND B.CODPRO=T.CODPRO Order By B.SEQUENCIA"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.param(QStringLiteral("CodAss")).setInteger(codass);
    if (prazo) {
        q.param(QStringLiteral("DtValid")).setDate(prazo->date());
        q.param(QStringLiteral("HrValid")).setText(prazo->time().toString(QStringLiteral("HH:mm:ss")));
    } else {
        q.param(QStringLiteral("DtValid")).setNull();
        q.param(QStringLiteral("HrValid")).setNull();
    }
    q.execSql();
    const qint64 linhas = q.rowsAffected();
    conexao.run("Drop Temporary Table If Exists " + kTabelaCarga.toUtf8());
    // Example: 12 lines loaded and 11 rows inserted give the refusal "11 de suas 12". The commit
    // is then skipped.
    if (linhas != lidas) {
        qCWarning(lcTroca) << "confirmação recusada na carga:" << nome << linhas << "de" << lidas << "linhas";
        return FalhaTroca{FalhaTroca::Tipo::Recusa,
                          QStringLiteral("O arquivo %1 foi recusado: o pedido %2 deu %3 de suas %4 linhas na Central (confira o "
                                         "fornecedor, a condição e o tipo de pagamento, o reembolso e os itens do pedido).")
                              .arg(nome)
                              .arg(nroPed)
                              .arg(linhas)
                              .arg(lidas)};
    }
    unidade.commit();
    return linhas;
}

// Gives true to go on to the next name and false when the session failed and the run must stop.
// Every refusal here returns true.
bool RecebimentoConfirmacoes::RecebeConfirmacao(platform::FtpSession &sessao, const QString &nome, const QString &pasta,
                                                ResultadoConfCent &r)
{
    const std::optional<NomeConfirmacaoLido> lido = LeNomeConfirmacao(nome);
    if (!lido)
        return true;   // not a name an associate writes: never touched
    const CopiaLocal local{QDir(pasta).filePath(nome)};
    // A sealed file is fetched beside and opened into the local copy.
    const CopiaLocal lacrado{lido->selado ? local.caminho + QStringLiteral(".lacrado") : QString()};
    const CopiaLocal copiaAssinatura{local.caminho + kSufixoAssinatura};
    const QString recebido = lido->selado ? lacrado.caminho : local.caminho;
    // Clears any local copy left behind so it cannot be taken for this download.
    DescartaArquivoTrabalho(local.caminho);
    QString assinatura;
    // The signature is fetched before the file. Failing to fetch it ends the run.
    if (!BuscaAssinatura(sessao, nome, local.caminho, assinaturas_, &assinatura)) {
        r.situacao = ResultadoConfCent::Situacao::FalhaRecepcao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return false;
    }
    // Hashed as it arrives: the signature's check reads no file.
    QCryptographicHash resumo(QCryptographicHash::Sha512);
    // The download is capped at kTamanhoMaximoArquivoTroca and hashed with SHA-512 as it arrives.
    if (!sessao.get(nome, recebido, kTamanhoMaximoArquivoTroca, &resumo)) {
        // Not a file to take (a folder under that name, too large): named,
        // and the run goes on.
        if (sessao.failure() == platform::FtpFailure::NotPlainFile || sessao.failure() == platform::FtpFailure::TooLarge) {
            r.recusados << nome + QStringLiteral(": ") + sessao.errorText();
            return true;
        }
        r.situacao = ResultadoConfCent::Situacao::FalhaRecepcao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return false;
    }
    // Signed by the store the name claims, or refused without a log: the
    // store's own file under this name still loads. Told once.
    const bool exigida = AssinaturaObrigatoria(dmp_) || chaves_.contains(lido->codass);
    const ConferenciaAssinatura conferencia = ConfereAssinaturaTroca(recebido, nome, assinatura, chaves_.value(lido->codass),
                                                                     QStringLiteral("do associado %1").arg(lido->codass), resumo.result());
    const DecisaoAssinatura decisao = DecideAssinatura(conferencia, exigida);
    const auto recusaAssinatura = [&](const QString &motivo) {
        // RecusaNova decides whether this refusal is new, so a file refused again on a later run
        // is not listed again.
        if (RecusaNova(dmp_, nome, conferencia.resumo, assinatura, motivo))
            r.recusados << nome + QStringLiteral(": ") + motivo;
        return true;
    };
    if (!decisao.carrega)
        return recusaAssinatura(decisao.recusa);
    // When a signature is required, a file that is signed but not sealed is refused too.
    if (exigida && !lido->selado)
        return recusaAssinatura(QStringLiteral("a confirmação não veio lacrada para a Central"));
    if (lido->selado) {
        QFile f(recebido);
        // Opening a sealed file needs the central's key and a readable download; without either,
        // nothing is opened and the file is refused.
        const std::optional<QByteArray> aberto =
            !semente_.isEmpty() && f.open(QIODevice::ReadOnly) ? platform::openSealed(f.readAll(), semente_) : std::nullopt;
        if (!aberto)
            return recusaAssinatura(semente_.isEmpty() ? QStringLiteral("a Central não tem a sua chave para abrir a confirmação lacrada")
                                                       : QStringLiteral("a confirmação lacrada não se abre com a chave da Central"));
        QString erro;
        // The opened content replaces the local copy, so everything after this point reads plain
        // lines.
        if (!GravaCopiaTrabalho(local.caminho, *aberto, &erro)) {
            r.recusados << nome + QStringLiteral(": ") + erro;
            return true;
        }
    }

    // The exam gives the size, hash, line-end style and completeness that the steps below use.
    const ExameArquivoTroca exame = ExaminaArquivoTroca(local.caminho);
    if (!exame.lido) {
        r.recusados << nome + QStringLiteral(": o arquivo recebido não pôde ser lido");
        return true;
    }
    const qint64 tamanho = exame.tamanho;
    const QString &hash = exame.hash;
    const int nroPed = lido->nroPed;
    const int codass = lido->codass;

    const bool logado = JaRecebido(dmp_, nome);
    const RegistroConfirmacao registro = LeRegistroConfirmacao(dmp_, nroPed, codass);
    // Aguarda leaves the file where it is and counts it as retained. SoRemove deletes a file that
    // needs nothing more. Only Confere goes on to check and load.
    switch (DecidePasso({SituacaoPendente(dmp_, nome, hash), logado, registro.existe, registro.arquivo == nome,
                         registro.tamanho == tamanho && registro.hash == hash})) {
    case PassoConfirmacao::Aguarda:
        ++r.retidos;
        return true;
    case PassoConfirmacao::SoRemove:
        if (!remove(sessao, nome, r))
            return false;
        ++r.removidos;
        return true;
    case PassoConfirmacao::Confere:
        break;
    }

    // The check reads the file a line at a time.
    const auto confere = [&](const auto &verifica) {
        // Each call opens the file afresh and reads it line by line.
        QFile f(local.caminho);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("o arquivo recebido não pôde ser lido");
        LeitorLinhasTroca linhas(f, exame.crlf);
        return verifica(linhas);
    };
    // One pass over the lines checks them against the name and the offer;
    // a file that fails on its own form is told so before a missing offer.
    QDateTime envio;
    PedidoConferido pedido;
    // The offer is read before the check, but its absence is reported only when the file's form
    // passes.
    const QString semPedido = LePedidoConferido(dmp_, nroPed, pedido);
    QString recusa = confere([&](LeitorLinhasTroca &l) {
        return ConfereArquivoConfirmacao(l, exame.completo, *lido, semPedido.isEmpty() ? &pedido : nullptr, &envio);
    });
    if (recusa.isEmpty())
        recusa = semPedido;
    // A refused content is told this once and then waits, with the held
    // ones, for the operator to discard it.
    const auto recusaArquivo = [&](const QString &motivo) {
        r.recusados << nome + QStringLiteral(": ") + motivo;
        RetemArquivo(dmp_, pasta, nome, nroPed, codass, exame, local.caminho, QStringLiteral("recusado: ") + motivo, true);
        return true;
    };
    if (!recusa.isEmpty())
        return recusaArquivo(recusa);

    // A file held for the operator is listed as pending; if holding it fails, the failure is
    // listed as a refusal instead.
    const auto retem = [&](const QString &motivo) {
        const QString falha = RetemArquivo(dmp_, pasta, nome, nroPed, codass, exame, local.caminho, motivo);
        if (falha.isEmpty())
            r.pendentes << nome + QStringLiteral(": ") + motivo;
        else
            r.recusados << nome + QStringLiteral(": ") + falha;
        return true;
    };
    // The deadline is read outside the unit and passed both to DecideConfirmacao and, through
    // CarregaConfirmacao, to the rows.
    const std::optional<QDateTime> prazo = PrazoPedido(dmp_.ZeosConnection, nroPed, codass);
    DecisaoConfirmacao destino;
    QString recusaCarga;
    {
        // The unit is committed only after the load and the file record have both succeeded;
        // otherwise it ends uncommitted at the closing brace.
        platform::Transaction unidade(dmp_.ZeosConnection);
        // Read under lock: a correction or an e-mail committed meanwhile at
        // another station decides, and waits for this unit to end.
        const RegistroConfirmacao atual = LeRegistroConfirmacao(dmp_, nroPed, codass, true);
        const bool temLinhas = LinhasConfirmacao(dmp_, nroPed, codass) > 0;
        // Without rows nothing was e-mailed.
        const bool porEmail = temLinhas && ConfirmacaoEnviadaPorEmail(dmp_, nroPed, codass, true);
        destino = DecideConfirmacao({envio, prazo, conferencia.envio, logado, atual.existe, atual.arquivo == nome, atual.origem,
                                     atual.alterado, atual.envio, porEmail, temLinhas});
        // Every loading action other than Carrega first deletes the store's existing lines for the
        // offer, inside the same unit.
        if (CarregaLinhas(destino.acao)) {
            if (destino.acao != AcaoConfirmacao::Carrega)
                ApagaLinhasConfirmacao(dmp_, nroPed, codass);
            const ResultadoTroca<qint64> carga = CarregaConfirmacao(dmp_, local.caminho, exame.crlf, nroPed, codass);
            if (carga) {
                // A name is logged as received only once.
                if (!logado)
                    RegistraRecebido(dmp_, nome, QDate::currentDate());
                GravaRegistroArquivo(dmp_, nroPed, codass, nome, tamanho, hash, conferencia.envio);
                unidade.commit();
            } else {
                // Only the message is kept here; it is acted on after the unit has ended.
                recusaCarga = carga.falha().mensagem;
            }
        }
    }
    // Held once the load's unit of work is undone, in a unit of its own.
    if (!recusaCarga.isEmpty())
        return recusaArquivo(recusaCarga);
    // A refusal from DecideConfirmacao goes through RecusaNova, like a signature refusal, so it is
    // listed once and the file is not held.
    if (destino.acao == AcaoConfirmacao::Recusa)
        return recusaAssinatura(destino.motivo);
    if (destino.acao == AcaoConfirmacao::Retem)
        return retem(destino.motivo);
    // A note from the signature decision is listed only for a file that was loaded.
    if (!decisao.nota.isEmpty())
        r.notas << nome + QStringLiteral(": ") + decisao.nota;
    const QString aviso =
        destino.avisaEmail ? QStringLiteral(" (a anterior já fora enviada por e-mail: envie ao fornecedor de novo)") : QString();
    if (destino.acao == AcaoConfirmacao::Substitui)
        r.substituidos << nome + aviso;
    else if (destino.acao == AcaoConfirmacao::SubstituiManual)
        r.manuais << nome + aviso;
    else
        ++r.carregados;
    // Only a loaded file is removed from the exchange area. A failed removal ends the run.
    return remove(sessao, nome, r);
}

// While another station holds the "recebimento" lock, the run reports Ocupado with that holder's
// text and touches nothing.
ResultadoConfCent RecebimentoConfirmacoes::executa()
{
    using S = ResultadoConfCent::Situacao;
    ResultadoConfCent r;
    TravaInstalacao trava(dmp_, QStringLiteral("recebimento"));
    if (const std::optional<QString> outra = trava.obtem()) {
        r.situacao = S::Ocupado;
        r.motivo = *outra;
        return r;
    }
    const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp_);
    const ResultadoTroca<QString> pastaLocal = PastaLocalTroca(dmp_, dmp_.Sessao.Filial);
    // The first failure, from the parameters or from the local folder, becomes the run's error
    // before any connection is made.
    for (const std::optional<FalhaTroca> &f : {p.falhaOu(), pastaLocal.falhaOu()})
        if (f) {
            r.erro = f;
            return r;
        }
    const QString &pasta = *pastaLocal;
    platform::FtpSession sessao = SessaoTroca(*p);
    if (!ConectaAreaTroca(dmp_, sessao)) {
        r.situacao = S::FalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    // One listing covers plain and sealed confirmations and the signature files of both.
    const ListagemTroca listagem = ListaTroca(
        sessao, {kMascaraConfirmacoes, kMascaraSelados, MascaraAssinaturas(kMascaraConfirmacoes), MascaraAssinaturas(kMascaraSelados)});
    if (!listagem.ok) {
        r.situacao = S::FalhaRecepcao;
        r.motivo = listagem.motivo;
        r.falha = listagem.falha;
        return r;
    }
    r.ignorados = listagem.ignorados;
    QStringList nomes;
    // The signatures are kept apart for BuscaAssinatura, and only data files go on to be received.
    assinaturas_.clear();
    for (const QString &nome : listagem.nomes)
        if (nome.endsWith(kSufixoAssinatura))
            assinaturas_.insert(nome);
        else
            nomes << nome;
    chaves_ = ChavesAssociados(dmp_);
    QString erroChave;
    // A missing key with no error leaves semente_ empty. An error reading the key ends the run.
    const std::optional<ChaveInstalacao> propria = LeChaveInstalacao(dmp_.installDir(), &erroChave);
    if (!erroChave.isEmpty()) {
        sessao.quit();
        r.erro = FalhaTroca{FalhaTroca::Tipo::Chave, erroChave};
        return r;
    }
    semente_ = propria ? propria->semente : QByteArray();
    r.listados = static_cast<int>(nomes.size());
    // Both callbacks are optional.
    if (listados)
        listados(nomes);
    const auto avisa = [this](int percentual, const QString &legenda) {
        if (progresso)
            progresso(percentual, legenda);
    };
    // Even with no files, the corrections are still published.
    if (nomes.isEmpty()) {
        publicaCorrecoes(sessao, pasta, r);
        sessao.quit();
        return r;
    }
    avisa(0, QStringLiteral(">>> Aguarde Recebendo...  0%"));
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        // Example: with 3 names, the progress shows 33, 66 and 100.
        const int percentual = static_cast<int>((i + 1) * 100 / nomes.size());
        avisa(percentual, QStringLiteral(">>> Aguarde Recebendo...  %1%").arg(percentual));
        // A database restarted between two files has dropped the lock with
        // the connection: take it again before going on.
        if (const std::optional<QString> outra = trava.confirma()) {
            r.situacao = S::Ocupado;
            r.motivo = *outra;
            return r;
        }
        if (!RecebeConfirmacao(sessao, nomes[i], pasta, r))
            return r;
    }
    // The bar is set to full and then back to zero under the same legend before the publishing
    // starts.
    avisa(100, kLegenda);
    avisa(0, kLegenda);
    publicaCorrecoes(sessao, pasta, r);
    sessao.quit();
    return r;
}

// Sets the run's correction lists, either from the publishing run or, when signing is impossible,
// with every pending name.
void RecebimentoConfirmacoes::publicaCorrecoes(platform::FtpSession &sessao, const QString &pasta, ResultadoConfCent &r)
{
    // A central that must sign and cannot keeps them pending until it can.
    if (semente_.isEmpty() && AssinaturaObrigatoria(dmp_)) {
        for (const QString &nome : CorrecoesPendentes(dmp_))
            r.correcoesPendentes << nome + QStringLiteral(": esta instalação não tem a chave da Central para assiná-la");
        return;
    }
    // The run's lists take the publishing result as it is.
    const ResultadoPublicacao publicacao = PublicaCorrecoes(dmp_, sessao, pasta, semente_);
    r.correcoesPublicadas = publicacao.publicadas;
    r.correcoesPendentes = publicacao.falhas;
}
