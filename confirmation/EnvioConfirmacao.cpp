#include "EnvioConfirmacao.h"

#include "troca/ArquivoTroca.h"
#include "UDMPrincipal.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "net/FtpSession.h"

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

ResultadoConfirmacao EnviaConfirmacao(TDMP &dmp, int nroPed, const HoraServidor &agora)
{
    using S = ResultadoConfirmacao::Situacao;
    ResultadoConfirmacao r;
    const int codass = dmp.Sessao.Filial.trimmed().toInt();
    platform::Connection &conexao = dmp.ZeosConnection;
    platform::Transaction unidade(conexao);
    platform::Query &q = dmp.ZeosQuery1;

    // The rows stay locked until the unit ends: a second station sending the
    // same offer waits here and then finds it sent.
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
        r.mensagem = QStringLiteral("Pedido já passou da Validade de Entrega!");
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

    // A folder of this send's own, so two stations never share a work file.
    QTemporaryDir trabalho(PastaLocalTroca(dmp, dmp.Sessao.Filial) + QStringLiteral("/Conf-XXXXXX"));
    if (!trabalho.isValid())
        throw ErroTroca(QStringLiteral("Não foi possível criar a pasta de trabalho em %1.").arg(dmp.Sessao.DirDadosMySQL));
    const QString local = trabalho.filePath(QStringLiteral("Pedidos.") + dmp.Sessao.Filial);
    platform::Query x(conexao);
    x.setSql(SqlArquivoConfirmacao(codass));
    x.param(QStringLiteral("DtEnvio")).setDate(agora.data);
    x.param(QStringLiteral("HrEnvio")).setText(agora.horaTexto());
    x.param(QStringLiteral("NroPed")).setInteger(nroPed);
    ExportaArquivoTroca(conexao, x.boundSql(), local);

    const ParametrosTroca p = LeParametrosTroca(dmp);
    platform::FtpSession sessao(p.ftp, p.usuario, p.senha, p.pasta);
    if (!ConectaAreaTroca(dmp, sessao)) {
        r.situacao = S::FalhaConexao;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    if (!sessao.put(local, NomeConfirmacao(nroPed, codass))) {
        r.situacao = S::FalhaEnvio;
        r.motivo = sessao.errorText();
        r.falha = sessao.failure();
        return r;
    }
    sessao.quit();
    try {
        q.close();
        q.setSql(QStringLiteral("Update pedconf Set CODASS=:nFilial Where NROPED=:NroPed"));
        q.param(QStringLiteral("nFilial")).setInteger(codass);
        q.param(QStringLiteral("NroPed")).setInteger(nroPed);
        q.execSql();
        unidade.commit();
    } catch (const platform::DbError &e) {
        r.situacao = S::NaoMarcado;
        r.mensagem = QStringLiteral("O Pedido já está na Central, mas não foi possível marcá-lo como enviado:\r%1").arg(e.message());
        return r;
    }
    r.situacao = S::Enviado;
    r.mensagem = QStringLiteral("Pedido enviado com Sucesso!");
    return r;
}
