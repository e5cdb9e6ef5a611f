/*
 * Mails each supplier its own purchase listing and records what was sent in the database.
 * PreparaEnvioFornecedor generates the text, PDF and CSV files and takes digests of the
 * confirmation rows, both inside one read transaction, then builds the message.
 * ConcluiEnvioFornecedor sends the message once and keeps a JSON copy on disk. It then records the
 * send in cadmail and pedmail and marks the confirmations that have not changed. A message the
 * server accepted is never sent again: Enviado stays set. A send that could not be recorded is
 * retried later, either from memory or from the kept file by RegistraEmailsGuardados.
 */
#include "reports/EnvioFornecedores.h"

#include "foundation/Cifras.h"
#include "foundation/CodigoPagina.h"
#include "foundation/Relatorio.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/Transaction.h"
#include "platform/file/SafeFile.h"
#include "reports/GeraListagemFornecedores.h"
#include "reports/PaginasRelatorio.h"
#include "reports/Valores.h"

#include <cerrno>
#include <cstdio>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

QByteArray leArquivo(const QString &caminho, QString *erro)
{
    // On success `erro` is left untouched, so a caller can read several files and check the error
    // once afterwards.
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
    // Falls back to 1 MiB when the query gives no row or a null. The 64 KiB reserve leaves room
    // for the rest of the insert; e.g. a 4 MiB packet allows 4,128,768 bytes.
    const qint64 pacote = r.rows && !r.rows->rows.empty() && r.rows->rows[0][0] ? r.rows->rows[0][0]->toLongLong() : 1 << 20;
    return pacote - 64 * 1024;
}

QString listaPares(const QList<QPair<qint64, qint64>> &pares)
{
    QStringList lista;
    for (const auto &par : pares)
        lista << QStringLiteral("(%1, %2)").arg(par.first).arg(par.second);
    return lista.join(QStringLiteral(", "));
}

void registra(TDMP &dmp, const MensagemFornecedor &m, int *codigo)
{
    platform::Transaction unidade(dmp.ZeosConnection);
    platform::Query &q = dmp.ZeosQuery2;
    q.close();
    // The next code is read with For Update inside the same transaction that inserts it; an empty
    // cadmail gives 1.
    q.setSql(QStringLiteral("Select COALESCE(MAX(CODIGO), 0) + 1 from cadmail For Update"));
    q.open();
    const int numero = static_cast<int>(q.value().asInteger());
    q.close();
    q.setSql(QStringLiteral(
        "Insert Into cadmail (CODIGO, PARA, ASSUNTO, ANEXO, MENSSAGEM) VALUES (:CODIGO, :PARA, :ASSUNTO, :ANEXO, :MENSSAGEM)"));
    q.param(QStringLiteral("CODIGO")).setInteger(numero);
    q.param(QStringLiteral("PARA")).setText(m.Mensagem.to.join(QStringLiteral(", ")));
    q.param(QStringLiteral("ASSUNTO")).setText(m.Mensagem.subject);
    q.param(QStringLiteral("ANEXO")).setText(m.Anexo);
    q.param(QStringLiteral("MENSSAGEM")).setText(m.Mensagem.body);
    q.execSql();
    // Each associated pair gets one pedmail row carrying the new code and the send date and time,
    // all in a single insert.
    if (!m.PedidosAssociados.isEmpty()) {
        QStringList valores;
        for (const auto &par : m.PedidosAssociados)
            valores << QStringLiteral("(%1, %2, %3, '%4', '%5')")
                           .arg(par.first)
                           .arg(par.second)
                           .arg(numero)
                           .arg(m.Enviada.date().toString(Qt::ISODate), m.Enviada.time().toString(QStringLiteral("hh:mm:ss")));
        q.close();
        q.setSql(QStringLiteral("Insert Into pedmail (NROPED, CODASS, CODIGO, DATA, HORA) Values ") + valores.join(QStringLiteral(", ")));
        q.execSql();
        // A confirmation corrected after the listing was made is not what
        // the supplier received: it stays unmarked.
        const auto agora = VersoesConfirmacoes(dmp.ZeosConnection, m.PedidosAssociados, true);
        QList<QPair<qint64, qint64>> iguais;
        for (const auto &par : m.PedidosAssociados)
            if (agora.value(par) == m.Versoes.value(par))
                iguais << par;
        if (!iguais.isEmpty()) {
            q.close();
            q.setSql(QStringLiteral("Update pedconf Set EMAIL=\"S\" Where (NROPED, CODASS) In (") + listaPares(iguais) + u')');
            q.execSql();
        }
    }
    // Commit comes after all three writes, and *codigo is set only once the commit has returned.
    unidade.commit();
    *codigo = numero;
}

QString textoErroRegistro(const platform::DbError &e)
{
    return QStringLiteral("O e-mail foi enviado, mas não pôde ser registrado: %1. Ele fica guardado e será registrado no próximo "
                          "envio (o e-mail não será enviado outra vez).")
        .arg(e.message());
}

// Kept on disk before the recording is tried: a file that cannot be written
// leaves the copy in memory only, and the reason is returned.
QString guarda(const SessionState &sessao, qint64 codFor, MensagemFornecedor &m)
{
    const QString pasta = PastaEmailsARegistrar(sessao);
    if (!QDir().mkpath(pasta))
        return QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta);
    const QString nome =
        QStringLiteral("%1/%2-%3.json").arg(pasta, FormataCodigo(codFor), m.Enviada.toString(QStringLiteral("yyyyMMddhhmmsszzz")));
    QString erro;
    if (!platform::writeFileSafely(nome, m.paraJson(), &erro))
        return erro;
    // Guardada is set only when the file was written; registraEnviado deletes that file after a
    // successful recording.
    m.Guardada = nome;
    return {};
}

// Records a mail the server accepted; on failure it stays kept for the next try.
bool registraEnviado(TDMP &dmp, EnvioFornecedor &envio)
{
    try {
        registra(dmp, *envio.Mensagem, &envio.CodigoEmail);
        // The kept file is removed only after registra returns, so a failed recording leaves it
        // for RegistraEmailsGuardados.
        if (!envio.Mensagem->Guardada.isEmpty())
            QFile::remove(envio.Mensagem->Guardada);
    } catch (const platform::DbError &e) {
        envio.Erro = textoErroRegistro(e);
        return false;
    }
    // Only a recorded send has its message released; on failure the message stays in memory for
    // another attempt.
    envio.Mensagem.reset();
    return true;
}

}   // namespace

ParametrosEmail LeParametrosEmail(TDMP &dmp)
{
    ParametrosEmail p;
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from genpar"));
    q.open();
    // With no genpar row, the defaults of ParametrosEmail are returned and the host stays empty.
    if (q.isEmpty())
        return p;
    p.smtp.host = q.field(QStringLiteral("EMAILHOST")).asString().trimmed();
    p.smtp.port = static_cast<unsigned>(q.field(QStringLiteral("EMAILPORT")).asInteger());
    p.smtp.user = q.field(QStringLiteral("EMAILUSER")).asString();
    // The stored password is passed through CriptografaTexto with the installation's text key
    // before it is used.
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
        // Addresses are trimmed and lowercased here; PreparaEnvioFornecedor trims again and checks
        // that the address is plain.
        e.Para = s.Email.trimmed().toLower();
        envios.push_back(e);
    }
    return envios;
}

QByteArray MensagemFornecedor::paraJson() const
{
    QJsonArray pares;
    for (const auto &par : PedidosAssociados)
        pares.append(QJsonArray{par.first, par.second, QString::fromLatin1(Versoes.value(par).toHex())});
    QJsonObject o;
    o.insert(QStringLiteral("para"), QJsonArray::fromStringList(Mensagem.to));
    o.insert(QStringLiteral("assunto"), Mensagem.subject);
    o.insert(QStringLiteral("mensagem"), Mensagem.body);
    o.insert(QStringLiteral("anexo"), Anexo);
    o.insert(QStringLiteral("enviada"), Enviada.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("pares"), pares);
    return QJsonDocument(o).toJson();
}

std::optional<MensagemFornecedor> MensagemFornecedor::deJson(const QByteArray &json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject o = d.object();
    MensagemFornecedor m;
    // Most fields are read leniently, but a pair without exactly three items, an empty recipient
    // list or an unparsable send time rejects the whole file.
    for (const QJsonValue v : o.value(QStringLiteral("para")).toArray())
        m.Mensagem.to << v.toString();
    m.Mensagem.subject = o.value(QStringLiteral("assunto")).toString();
    m.Mensagem.body = o.value(QStringLiteral("mensagem")).toString();
    m.Anexo = o.value(QStringLiteral("anexo")).toString();
    m.Enviada = QDateTime::fromString(o.value(QStringLiteral("enviada")).toString(), Qt::ISODateWithMs);
    for (const QJsonValue v : o.value(QStringLiteral("pares")).toArray()) {
        const QJsonArray a = v.toArray();
        if (a.size() != 3)
            return std::nullopt;
        const QPair<qint64, qint64> par(a[0].toInteger(), a[1].toInteger());
        m.PedidosAssociados << par;
        m.Versoes.insert(par, QByteArray::fromHex(a[2].toString().toLatin1()));
    }
    if (m.Mensagem.to.isEmpty() || !m.Enviada.isValid())
        return std::nullopt;
    return m;
}

QString PastaEmailsARegistrar(const SessionState &sessao)
{
    // One folder per Filial, under the session's temporary folder.
    return QStringLiteral("%1/Filial %2/E-mails a registrar").arg(sessao.DirTemporario, sessao.Filial);
}

int RegistraEmailsGuardados(TDMP &dmp, const QStringList &emUso, QStringList *erros)
{
    int registrados = 0;
    const QDir pasta(PastaEmailsARegistrar(dmp.Sessao));
    for (const QFileInfo &arquivo : pasta.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        // Paths listed in emUso are skipped and left on disk.
        if (emUso.contains(arquivo.filePath()))
            continue;
        QFile f(arquivo.filePath());
        std::optional<MensagemFornecedor> m;
        if (f.open(QIODevice::ReadOnly))
            m = MensagemFornecedor::deJson(f.readAll());
        f.close();
        // An unreadable or invalid file is reported and kept, not deleted.
        if (!m) {
            erros->append(QStringLiteral("O arquivo \"%1\" não é um e-mail guardado válido.").arg(arquivo.filePath()));
            continue;
        }
        try {
            int codigo = 0;
            registra(dmp, *m, &codigo);
            // Each file is deleted only after its own recording has committed. A failure leaves it
            // for the next run, and the loop goes on.
            QFile::remove(arquivo.filePath());
            ++registrados;
        } catch (const platform::DbError &e) {
            erros->append(QStringLiteral("%1: %2").arg(arquivo.fileName(), textoErroRegistro(e)));
        }
    }
    return registrados;
}

QHash<QPair<qint64, qint64>, QByteArray> VersoesConfirmacoes(platform::Connection &conexao, const QList<QPair<qint64, qint64>> &pares,
                                                             bool bloqueia)
{
    QHash<QPair<qint64, qint64>, QByteArray> versoes;
    if (pares.isEmpty())
        return versoes;
    // Every column a listing or the console shows or corrects; EMAIL is
    // the mark itself.
    const QByteArray sql = (QStringLiteral("Select NROPED, CODASS, CODPRO, CUSTO, QUANTIDADE, TROCA, BARRAS1, DESCRICAO, CODFOR, NOME, "
                                           "PERCENT, DESC_REEMBOLSO, DATA, COD_PAGTO, COD_TPAGTO, SITUACAO from pedconf "
                                           "Where (NROPED, CODASS) In (") +
                            listaPares(pares) +
                            QStringLiteral(") Order By NROPED, CODASS, CODPRO, CUSTO, QUANTIDADE, TROCA, BARRAS1, DESCRICAO, CODFOR, "
                                           "NOME, PERCENT, DESC_REEMBOLSO, DATA, COD_PAGTO, COD_TPAGTO, SITUACAO") +
                            (bloqueia ? QStringLiteral(" For Update") : QString()))
                               .toUtf8();
    // Rows arrive sorted by pair, so each pair's rows are consecutive and one running SHA-256 per
    // pair is enough. fecha stores the finished digest when the pair changes, and once more after
    // the last row.
    QPair<qint64, qint64> atual(-1, -1);
    std::optional<QCryptographicHash> resumo;
    const auto fecha = [&] {
        if (resumo)
            versoes.insert(atual, resumo->result());
    };
    conexao.stream(sql, [&](const std::vector<std::optional<QByteArray>> &c) {
        // A null key column is counted as 0.
        const QPair<qint64, qint64> par(c[0] ? c[0]->toLongLong() : 0, c[1] ? c[1]->toLongLong() : 0);
        if (!resumo || par != atual) {
            fecha();
            atual = par;
            resumo.emplace(QCryptographicHash::Sha256);
        }
        for (size_t i = 2; i < c.size(); ++i) {
            // Length first: no two rows give the same bytes.
            const QByteArray v = c[i] ? *c[i] : QByteArray();
            // For example, "ab" adds "2:ab", an empty value adds "0:" and a null adds "-1:". This
            // keeps null and empty apart, and keeps ("a","bc") apart from ("ab","c").
            resumo->addData(QByteArray::number(c[i] ? v.size() : -1) + ':' + v);
        }
        // The newline closes each row, so the columns of consecutive rows do not run together.
        resumo->addData(QByteArrayView("\n"));
        return true;
    });
    fecha();
    return versoes;
}

bool EnviaListagemFornecedor(TDMP &dmp, const FiltroListagemFornecedores &filtro, const ParametrosEmail &parametros,
                             platform::SmtpSession &sessao, EnvioFornecedor &envio)
{
    // Preparation is skipped for an envio already sent, so its message is never rebuilt; otherwise
    // preparation must succeed before sending.
    if (!envio.Enviado && !PreparaEnvioFornecedor(dmp, filtro, parametros, envio))
        return false;
    return ConcluiEnvioFornecedor(dmp, sessao, envio);
}

bool ConcluiEnvioFornecedor(TDMP &dmp, platform::SmtpSession &sessao, EnvioFornecedor &envio)
{
    // Clearing Erro first means a success leaves no earlier error behind.
    envio.Erro.clear();
    if (envio.registrado())
        return true;
    if (!envio.Mensagem) {
        envio.Erro = QStringLiteral("A listagem deste fornecedor não foi preparada.");
        return false;
    }
    QString naoGuardado;
    if (!envio.Enviado) {
        // A failed send leaves Enviado false, so the next call sends again.
        if (!sessao.send(envio.Mensagem->Mensagem)) {
            envio.Erro = sessao.errorText();
            return false;
        }
        envio.Enviado = true;
        // The send time is taken after the server accepted the mail. It goes into pedmail and into
        // the kept file's name.
        envio.Mensagem->Enviada = QDateTime::currentDateTime();
        // The copy is kept on disk before recording is tried. A failure to keep it is reported
        // only if recording fails too.
        naoGuardado = guarda(dmp.Sessao, envio.CodFor, *envio.Mensagem);
    }
    if (registraEnviado(dmp, envio))
        return true;
    // If recording failed but the copy was kept, Erro keeps registraEnviado's text. If both
    // failed, the mail exists only in memory, hence the warning not to close the window.
    if (!naoGuardado.isEmpty())
        envio.Erro = QStringLiteral("O e-mail foi enviado, mas não pôde ser registrado nem guardado: %1\rNão feche esta janela: clique OK "
                                    "para registrá-lo.")
                         .arg(naoGuardado);
    return false;
}

bool PreparaEnvioFornecedor(TDMP &dmp, const FiltroListagemFornecedores &filtro, const ParametrosEmail &parametros, EnvioFornecedor &envio)
{
    envio.Erro.clear();
    // An envio already sent keeps its prepared message and is not regenerated.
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
    // Setting both ends of the supplier range to this supplier limits the listing to its lines.
    proprio.ForIni = proprio.ForFim = envio.CodFor;
    EstadoRelatorio rel;
    const QString titulo = QStringLiteral("Pedido Fornecedor %1").arg(FormataCodigo(envio.CodFor));
    const QString base =
        QStringLiteral("%1/Filial %2/%3/%4/%5")
            .arg(dmp.Sessao.DirTemporario, dmp.Sessao.Filial, kPastaRelatorios, DataRelatorioDe(QDate::currentDate()), titulo);
    // The CSV and the PDF are named after the text file once it has its number.
    const QString csvTemporario = base + QStringLiteral(".csv.tmp");
    const QString pdfTemporario = base + QStringLiteral(".pdf.tmp");
    const auto descartaTemporarios = [&] {
        QFile::remove(csvTemporario);
        QFile::remove(pdfTemporario);
    };
    envio.Mensagem.reset();
    ResultadoListagem r;
    QHash<QPair<qint64, qint64>, QByteArray> versoes;
    {
        // The listing and the digests of its rows read in one snapshot (the
        // server's repeatable read): the marks later go to exactly what the
        // supplier reads.
        platform::Transaction leitura(dmp.ZeosConnection);
        // The CSV is written under its temporary name. r.arquivo is the text file, which the final
        // CSV and PDF names are taken from.
        r = GeraListagemFornecedores(dmp.ZeosConnection, dmp.Sessao, rel, proprio, titulo, csvTemporario);
        // The supplier reads the purchase order, made of the same rows.
        if (r.ok && !r.vazia && !r.secoes.empty() &&
            !GravaPdfListagemFornecedores(dmp.ZeosConnection, proprio, NomeDaInstalacao(dmp.ZeosConnection, dmp.Sessao.Filial),
                                          pdfTemporario, &r.erro))
            r.ok = false;
        if (r.ok && !r.secoes.empty())
            versoes = VersoesConfirmacoes(dmp.ZeosConnection, r.secoes.front().PedidosAssociados, false);
        leitura.commit();   // nothing was written
    }
    if (!r.ok || r.vazia || r.secoes.empty()) {
        descartaTemporarios();
        // An empty listing gets its own message; otherwise the error from the generator or the PDF
        // writer is used.
        envio.Erro = r.vazia ? QStringLiteral("Nenhuma linha deste fornecedor na listagem.") : r.erro;
        return false;
    }
    // Drops the last four characters of the text file's name (a dot and a three-letter extension)
    // to get the shared stem.
    const QString semExtensao = r.arquivo.left(r.arquivo.size() - 4);
    const QString csv = semExtensao + QStringLiteral(".csv");
    const QString pdf = semExtensao + QStringLiteral(".pdf");
    // One rename replaces any older file of that name: never a moment with neither.
    for (const auto &[temporario, final] : {std::pair{csvTemporario, csv}, std::pair{pdfTemporario, pdf}})
        if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(final).constData()) != 0) {
            descartaTemporarios();
            envio.Erro = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(final, platform::causeOfWriteError(errno));
            return false;
        }

    platform::MailMessage m;
    m.from = parametros.remetente;
    m.to = QStringList{para};
    m.subject = parametros.assunto;
    m.body = parametros.mensagem;
    // All three reads share envio.Erro. Since leArquivo writes it only on failure, one check after
    // all three catches any failure.
    const QByteArray texto = leArquivo(r.arquivo, &envio.Erro);
    const QByteArray bytesPdf = leArquivo(pdf, &envio.Erro);
    const QByteArray bytesCsv = leArquivo(csv, &envio.Erro);
    if (!envio.Erro.isEmpty())
        return false;
    // The text attachment, converted by DoCodigoPagina, is what cadmail.ANEXO stores, so its UTF-8
    // size is checked against the server limit.
    const QString anexo = DoCodigoPagina(texto);
    // Said before sending: a mail that left must be recorded whole.
    if (anexo.toUtf8().size() > limiteAnexo(dmp.ZeosConnection)) {
        envio.Erro = QStringLiteral("A listagem deste fornecedor é grande demais para ser registrada; o e-mail não foi enviado.");
        return false;
    }
    m.attachments.push_back({QFileInfo(r.arquivo).fileName(), "text/plain; charset=windows-1252", texto});
    m.attachments.push_back({QFileInfo(pdf).fileName(), "application/pdf", bytesPdf});
    m.attachments.push_back({QFileInfo(csv).fileName(), "text/csv; charset=UTF-8", bytesCsv});
    auto mensagem = std::make_shared<MensagemFornecedor>();
    mensagem->Mensagem = std::move(m);
    mensagem->Anexo = anexo;
    // The pairs and digests both come from the first section, the same pairs the digests were
    // taken for inside the read transaction.
    mensagem->PedidosAssociados = r.secoes.front().PedidosAssociados;
    mensagem->Versoes = std::move(versoes);
    envio.Mensagem = std::move(mensagem);
    return true;
}
