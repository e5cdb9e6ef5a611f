#include "confirmation/EnvioConfirmacao.h"

#include "confirmation/PedidosConfBanco.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "platform/crypto/Selo.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpSession.h"
#include "troca/ArquivoChave.h"
#include "troca/ArquivoTroca.h"
#include "troca/ChavesTroca.h"
#include "troca/LogTroca.h"
#include "troca/TravaInstalacao.h"
#include "troca/TrocaAssinada.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

QString SqlArquivoConfirmacao(int codass)
{
    return QStringLiteral("Select NROPED, DATA, CODFOR, NOME, COD_PAGTO, DESC_PAGTO, PRAZO, COD_TPAGTO, DESC_TPAGTO, COD_REEMBOLSO, "
                          "DESC_REEMBOLSO, RETORNO, PERCENT, :DtEnvio As \"DTENVIO\", :HrEnvio As \"HRENVIO\", DTVALID, HRVALID, "
                          "\nCODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, QUANTIDADE, TROCA, ENCARTE, DTINICIAL, DTFINAL, EMAIL, "
                          "SITUACAO, %1 As \"CODASS\" from pedconf Where NROPED=:NroPed and (QUANTIDADE<>0 or TROCA<>0) "
                          "Order By DESCRICAO")
        .arg(codass);
}

namespace {

QString nomeTravaEnvio(int nroPed) { return QStringLiteral("envio.%1").arg(nroPed); }

void desmarcaEnvio(TDMP &dmp, int nroPed)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Delete from pedenv Where NROPED=:NroPed"));
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.execSql();
}

// The file is in the area: the offer is sent, in one unit with the end of
// its mark.
void marcaEnviado(TDMP &dmp, int nroPed, int codass)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Update pedconf Set CODASS=:nFilial Where NROPED=:NroPed"));
    q.param(QStringLiteral("nFilial")).setInteger(codass);
    q.param(QStringLiteral("NroPed")).setInteger(nroPed);
    q.execSql();
    desmarcaEnvio(dmp, nroPed);
    unidade.commit();
}

}   // namespace

AcertoEnvios AcertaEnviosInterrompidos(TDMP &dmp)
{
    AcertoEnvios r;
    QList<int> marcados;
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select NROPED from pedenv Order By NROPED"));
    q.open();
    for (; !q.eof(); q.next())
        marcados << static_cast<int>(q.value().asInteger());
    q.close();
    if (marcados.isEmpty())
        return r;
    const int codass = dmp.Sessao.Filial.trimmed().toInt();
    std::optional<platform::FtpSession> sessao;
    std::optional<QStringList> nomes;
    for (int nro : marcados) {
        // A send still going on holds its lock: only the dead ones are settled.
        TravaInstalacao trava(dmp, nomeTravaEnvio(nro));
        if (trava.obtem())
            continue;
        if (!nomes) {
            const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp);
            if (!p) {
                r.motivo = p.falha().mensagem;
                return r;
            }
            sessao.emplace(p->ftp, p->usuario, p->senha, p->pasta, p->seguranca);
            if (sessao->connect())
                nomes = sessao->list();
            if (!nomes) {
                r.motivo = sessao->errorText();
                return r;
            }
            sessao->quit();
        }
        if (nomes->contains(NomeConfirmacao(nro, codass)) || nomes->contains(NomeConfirmacaoSelada(nro, codass))) {
            marcaEnviado(dmp, nro, codass);
            r.enviados << nro;
        } else {
            desmarcaEnvio(dmp, nro);
            r.desmarcados << nro;
        }
    }
    return r;
}

ResultadoConfirmacao EnviaConfirmacao(TDMP &dmp, int nroPed, const HoraServidor &agora,
                                      const std::function<bool(qint64, qint64)> &progresso)
{
    using S = ResultadoConfirmacao::Situacao;
    ResultadoConfirmacao r;
    const int codass = dmp.Sessao.Filial.trimmed().toInt();
    platform::Connection &conexao = dmp.ZeosConnection;
    platform::Query &q = dmp.ZeosQuery1;

    // Held until the end: another station sending the same offer is told,
    // and a mark left without its lock is a send that died.
    TravaInstalacao trava(dmp, nomeTravaEnvio(nroPed));
    if (const std::optional<QString> outra = trava.obtem()) {
        r.mensagem = QStringLiteral("O Pedido %1 está sendo enviado %2.").arg(nroPed).arg(LocalDaTrava(*outra));
        return r;
    }
    const AcertoEnvios acerto = AcertaEnviosInterrompidos(dmp);
    if (!acerto.motivo.isEmpty()) {
        r.situacao = S::FalhaConexao;
        r.motivo = acerto.motivo;
        return r;
    }
    if (acerto.enviados.contains(nroPed)) {
        // An earlier send of this offer had put its file before it stopped.
        r.situacao = S::Enviado;
        r.mensagem = QStringLiteral("Pedido enviado com Sucesso!");
        return r;
    }

    // Sealed for the central when its key is known, signed with this
    // store's own; a group still moving over takes what it can.
    QString erroChave;
    const std::optional<QByteArray> chaveCentral = ChaveCentralLoja(dmp, &erroChave);
    const std::optional<ChaveInstalacao> propria = LeChaveInstalacao(dmp.installDir(), &erroChave);
    if (!erroChave.isEmpty()) {
        r.mensagem = erroChave + QStringLiteral("\rNada foi enviado.");
        return r;
    }
    if (AssinaturaObrigatoria(dmp) && (!chaveCentral || !propria)) {
        r.mensagem = !propria ? QStringLiteral("Esta loja não tem a sua chave da troca (%1): a confirmação não pode ser assinada, e a "
                                               "Central a recusaria.\rNada foi enviado.")
                                    .arg(installKeyPath(dmp.installDir()))
                              : QStringLiteral("Esta loja não tem a chave da Central ([Troca] ChaveCentral em Config/Quorvane.ini): a "
                                               "confirmação não pode ser lacrada para a Central.\rNada foi enviado.");
        return r;
    }

    {
        // Short: the rows are read locked, checked and the offer marked as
        // being sent; nothing stays locked while the file travels.
        platform::Transaction unidade(conexao);
        q.close();
        q.setSql(QStringLiteral("Select DTVALID, HRVALID, CODASS, SITUACAO, "
                                "SUM(QUANTIDADE<0 or TROCA<0) As NEGATIVOS, SUM(QUANTIDADE<>0 or TROCA<>0) As CONFIRMADOS "
                                "from pedconf Where NROPED=:NroPed Group By DTVALID, HRVALID, CODASS, SITUACAO For Update"));
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
        q.open();
        if (q.isEmpty()) {
            r.mensagem = QStringLiteral("O Pedido %1 não existe mais.").arg(nroPed);
            return r;
        }
        if (q.field(QStringLiteral("CODASS")).asInteger() != 0 || q.field(QStringLiteral("SITUACAO")).asInteger() != 0) {
            r.mensagem = QStringLiteral("Este Pedido já foi enviado ou encerrado.");
            return r;
        }
        const QDate validade = q.field(QStringLiteral("DTVALID")).asDate();
        const QTime horaValidade = QTime::fromString(q.field(QStringLiteral("HRVALID")).asString(), QStringLiteral("HH:mm:ss"));
        if (agora.data > validade || (agora.data == validade && agora.hora > horaValidade)) {
            r.situacao = S::Vencido;
            r.mensagem = kMensagemVencido;
            return r;
        }
        if (q.field(QStringLiteral("NEGATIVOS")).asInteger() > 0) {
            r.mensagem = QStringLiteral("Há Produtos com Quantidade ou Troca negativa neste Pedido: corrija-os antes de enviar.");
            return r;
        }
        if (q.field(QStringLiteral("CONFIRMADOS")).asInteger() == 0) {
            r.mensagem = QStringLiteral("Preencha a Quantidade e/ou Troca de algum Produto!");
            return r;
        }
        q.close();
        q.setSql(QStringLiteral("Insert into pedenv (NROPED, ESTACAO, MOMENTO) Values (:NroPed, :cEstacao, NOW())"));
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
        q.param(QStringLiteral("cEstacao")).setText(NomeEstacao().left(50));
        q.execSql();
        unidade.commit();
    }
    // Any way out before the put leaves the offer unsent, to be sent again.
    struct Desmarca {
        TDMP &dmp;
        int nro;
        bool ativo = true;
        ~Desmarca()
        {
            if (!ativo)
                return;
            try {
                desmarcaEnvio(dmp, nro);
            } catch (...) {
                // Left for the next send or start to settle.
            }
        }
    } desmarca{dmp, nroPed};

    // A folder of this send's own, so two stations never share a work file.
    const auto falhou = [&r](FalhaTroca f) {
        r.situacao = S::Recusado;
        r.erro = std::move(f);
        return r;
    };
    const ResultadoTroca<QString> pasta = PastaLocalTroca(dmp, dmp.Sessao.Filial);
    if (!pasta)
        return falhou(pasta.falha());
    QTemporaryDir trabalho(*pasta + QStringLiteral("/Conf-XXXXXX"));
    if (!trabalho.isValid()) {
        qCWarning(lcTroca) << "pasta de trabalho do envio não criada em" << *pasta;
        return falhou(
            {FalhaTroca::Tipo::Pasta, QStringLiteral("Não foi possível criar a pasta de trabalho em %1.").arg(dmp.Sessao.DirDadosMySQL)});
    }
    const QString local = trabalho.filePath(QStringLiteral("Pedidos.") + dmp.Sessao.Filial);
    platform::Query x(conexao);
    x.setSql(SqlArquivoConfirmacao(codass));
    x.param(QStringLiteral("DtEnvio")).setDate(agora.data);
    x.param(QStringLiteral("HrEnvio")).setText(agora.horaTexto());
    x.param(QStringLiteral("NroPed")).setInteger(nroPed);
    if (const ResultadoTroca<qint64> linhas = ExportaArquivoTroca(conexao, x.boundSql(), local); !linhas)
        return falhou(linhas.falha());

    QString arquivo = local;
    QString nome = NomeConfirmacao(nroPed, codass);
    if (chaveCentral) {
        // The store's own lines, small: sealed whole, so that another store
        // with the FTP login cannot read them.
        QFile f(local);
        const std::optional<QByteArray> selado =
            f.open(QIODevice::ReadOnly) ? platform::sealFor(f.readAll(), *chaveCentral) : std::optional<QByteArray>();
        if (!selado) {
            r.mensagem = QStringLiteral("A confirmação do Pedido %1 não pôde ser lacrada para a Central.\rNada foi enviado.").arg(nroPed);
            return r;
        }
        arquivo = trabalho.filePath(QStringLiteral("Selado.") + dmp.Sessao.Filial);
        QString erro;
        if (!GravaCopiaTrabalho(arquivo, *selado, &erro))
            return falhou({FalhaTroca::Tipo::Gravacao, erro});
        nome = NomeConfirmacaoSelada(nroPed, codass);
    }

    const ResultadoTroca<ParametrosTroca> p = LeParametrosTroca(dmp);
    if (!p)
        return falhou(p.falha());
    platform::FtpSession sessao = SessaoTroca(*p);
    sessao.progress = progresso;
    if (!ConectaAreaTroca(dmp, sessao)) {
        r.situacao = S::FalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    FalhaPut falha;
    const bool posto =
        propria ? PutAssinado(sessao, arquivo, nome, propria->semente, QDateTime::currentDateTimeUtc(), &falha) : sessao.put(arquivo, nome);
    if (!posto) {
        r.situacao = S::FalhaEnvio;
        r.motivo = propria ? falha.motivo : sessao.errorText();
        r.falha = propria ? falha.falha : sessao.failure();
        return r;
    }
    // From here the file is in the area: a mark that cannot be ended now is
    // settled as sent later.
    desmarca.ativo = false;
    // The store's public key goes with every send, for the central to
    // register once its operator has compared the fingerprint; a refused put
    // of it leaves the confirmation sent (the key can also be pasted).
    QString semChave;
    PoeChaveDaLoja(dmp, sessao, &semChave);
    sessao.quit();
    try {
        marcaEnviado(dmp, nroPed, codass);
    } catch (const platform::DbError &e) {
        r.situacao = S::NaoMarcado;
        r.mensagem = QStringLiteral("O Pedido já está na Central, mas não foi possível marcá-lo como enviado:\r%1\r"
                                    "Ele será marcado no próximo envio ou na próxima abertura.")
                         .arg(e.message());
        return r;
    }
    r.situacao = S::Enviado;
    r.mensagem = QStringLiteral("Pedido enviado com Sucesso!");
    return r;
}
