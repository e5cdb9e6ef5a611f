#include "EnvioFornecedores.h"

#include "Cifras.h"
#include "CodigoPagina.h"
#include "GeraListagemFornecedores.h"
#include "PaginasRelatorio.h"
#include "Relatorio.h"
#include "SaidasListagem.h"
#include "UDMPrincipal.h"
#include "Valores.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray leArquivo(const QString &caminho, QString *erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, f.errorString());
        return {};
    }
    return f.readAll();
}

// The largest statement the server takes, less room for the other columns.
qint64 limiteAnexo(platform::Connection &conexao)
{
    const auto r = conexao.run("Select @@max_allowed_packet");
    const qint64 pacote = r.rows && !r.rows->rows.empty() && r.rows->rows[0][0] ? r.rows->rows[0][0]->toLongLong() : 1 << 20;
    return pacote - 64 * 1024;
}

void registra(TDMP &dmp, const EnvioFornecedor &envio, const QString &assunto, const QString &anexo, const QString &mensagem,
              const SecaoFornecedor &secao, int *codigo)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    platform::Query &q = dmp.ZeosQuery2;
    q.close();
    q.setSql(QStringLiteral("Select COALESCE(MAX(CODIGO), 0) + 1 from cadmail For Update"));
    q.open();
    *codigo = static_cast<int>(q.value().asInteger());
    q.close();
    q.setSql(QStringLiteral(
        "Insert Into cadmail (CODIGO, PARA, ASSUNTO, ANEXO, MENSSAGEM) VALUES (:CODIGO, :PARA, :ASSUNTO, :ANEXO, :MENSSAGEM)"));
    q.param(QStringLiteral("CODIGO")).setInteger(*codigo);
    q.param(QStringLiteral("PARA")).setText(envio.Para);
    q.param(QStringLiteral("ASSUNTO")).setText(assunto);
    q.param(QStringLiteral("ANEXO")).setText(anexo);
    q.param(QStringLiteral("MENSSAGEM")).setText(mensagem);
    q.execSql();
    if (!secao.PedidosAssociados.isEmpty()) {
        const QDateTime agora = QDateTime::currentDateTime();
        QStringList valores, pares;
        for (const auto &par : secao.PedidosAssociados) {
            valores << QStringLiteral("(%1, %2, %3, '%4', '%5')")
                           .arg(par.first)
                           .arg(par.second)
                           .arg(*codigo)
                           .arg(agora.date().toString(Qt::ISODate), agora.time().toString(QStringLiteral("hh:mm:ss")));
            pares << QStringLiteral("(%1, %2)").arg(par.first).arg(par.second);
        }
        q.close();
        q.setSql(QStringLiteral("Insert Into pedmail (NROPED, CODASS, CODIGO, DATA, HORA) Values ") + valores.join(QStringLiteral(", ")));
        q.execSql();
        q.close();
        q.setSql(QStringLiteral("Update pedconf Set EMAIL=\"S\" Where (NROPED, CODASS) In (") + pares.join(QStringLiteral(", ")) + u')');
        q.execSql();
    }
    unidade.commit();
}

}   // namespace

ParametrosEmail LeParametrosEmail(TDMP &dmp)
{
    ParametrosEmail p;
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from genpar"));
    q.open();
    if (q.isEmpty())
        return p;
    p.smtp.host = q.field(QStringLiteral("EMAILHOST")).asString().trimmed();
    p.smtp.port = static_cast<unsigned>(q.field(QStringLiteral("EMAILPORT")).asInteger());
    p.smtp.user = q.field(QStringLiteral("EMAILUSER")).asString();
    p.smtp.password =
        CriptografaTexto(QStringLiteral("D"), q.field(QStringLiteral("EMAILPASS")).asString(), dmp.Settings.chaves.chaveTexto);
    p.smtp.plainText = dmp.Settings.emailTextoSimples;
    p.remetente = q.field(QStringLiteral("EMAIL")).asString().trimmed();
    p.assunto = q.field(QStringLiteral("EMAILASS")).asString();
    p.mensagem = q.field(QStringLiteral("EMAILMENS")).asString();
    q.close();
    return p;
}

std::vector<EnvioFornecedor> EnviosDaListagem(const std::vector<SecaoFornecedor> &secoes)
{
    std::vector<EnvioFornecedor> envios;
    for (const SecaoFornecedor &s : secoes) {
        EnvioFornecedor e;
        e.CodFor = s.CodFor;
        e.Nome = s.Nome;
        e.Para = s.Email.trimmed().toLower();
        envios.push_back(e);
    }
    return envios;
}

bool EnviaListagemFornecedor(TDMP &dmp, const FiltroListagemFornecedores &filtro, const ParametrosEmail &parametros,
                             platform::SmtpSession &sessao, EnvioFornecedor &envio)
{
    envio.Erro.clear();
    if (envio.Enviado)
        return true;
    const QString para = envio.Para.trimmed();
    if (para.isEmpty()) {
        envio.Erro = QStringLiteral("Fornecedor sem endereço de e-mail.");
        return false;
    }
    if (!platform::isPlainMailAddress(para)) {
        envio.Erro = QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(para);
        return false;
    }

    // The supplier's own listing: its lines only, pages from 0001.
    FiltroListagemFornecedores proprio = filtro;
    proprio.ForIni = proprio.ForFim = envio.CodFor;
    EstadoRelatorio rel;
    const QString titulo = QStringLiteral("Pedido Fornecedor %1").arg(FormataCodigo(envio.CodFor));
    const QString base =
        QStringLiteral("%1/Filial %2/%3/%4/%5")
            .arg(dmp.Sessao.DirTemporario, dmp.Sessao.Filial, kPastaRelatorios, DataRelatorioDe(QDate::currentDate()), titulo);
    // The CSV is named after the text file once it has its number.
    const QString csvTemporario = base + QStringLiteral(".csv.tmp");
    const ResultadoListagem r = GeraListagemFornecedores(dmp.ZeosConnection, dmp.Sessao, rel, proprio, titulo, csvTemporario);
    if (!r.ok || r.vazia || r.secoes.empty()) {
        QFile::remove(csvTemporario);
        envio.Erro = r.vazia ? QStringLiteral("Nenhuma linha deste fornecedor na listagem.") : r.erro;
        return false;
    }
    const QString semExtensao = r.arquivo.left(r.arquivo.size() - 4);
    const QString csv = semExtensao + QStringLiteral(".csv");
    const QString pdf = semExtensao + QStringLiteral(".pdf");
    QFile::remove(csv);
    if (!QFile::rename(csvTemporario, csv)) {
        envio.Erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(csv);
        return false;
    }
    if (!GravaPdfRelatorio(r.arquivo, QStringLiteral("S"), pdf, &envio.Erro))
        return false;

    platform::MailMessage m;
    m.from = parametros.remetente;
    m.to = QStringList{para};
    m.subject = parametros.assunto;
    m.body = parametros.mensagem;
    const QByteArray texto = leArquivo(r.arquivo, &envio.Erro);
    const QByteArray bytesPdf = leArquivo(pdf, &envio.Erro);
    const QByteArray bytesCsv = leArquivo(csv, &envio.Erro);
    if (!envio.Erro.isEmpty())
        return false;
    const QString anexo = DoCodigoPagina(texto);
    // Said before sending: a mail that left must be recorded whole.
    if (anexo.toUtf8().size() > limiteAnexo(dmp.ZeosConnection)) {
        envio.Erro = QStringLiteral("A listagem deste fornecedor é grande demais para ser registrada; o e-mail não foi enviado.");
        return false;
    }
    m.attachments.push_back({QFileInfo(r.arquivo).fileName(), "text/plain; charset=windows-1252", texto});
    m.attachments.push_back({QFileInfo(pdf).fileName(), "application/pdf", bytesPdf});
    m.attachments.push_back({QFileInfo(csv).fileName(), "text/csv; charset=UTF-8", bytesCsv});
    if (!sessao.send(m)) {
        envio.Erro = sessao.errorText();
        return false;
    }
    envio.Enviado = true;
    try {
        registra(dmp, envio, m.subject, anexo, m.body, r.secoes.front(), &envio.CodigoEmail);
    } catch (const platform::DbError &e) {
        envio.Erro = QStringLiteral("O e-mail foi enviado, mas não pôde ser registrado: %1").arg(e.message());
        return false;
    }
    return true;
}
