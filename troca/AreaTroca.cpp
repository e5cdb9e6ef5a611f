/*
 * Gives each exchange run its shared steps: reading the communication parameters from genpar,
 * building and connecting the FTP session, making the local folder, listing and filtering the
 * area, and logging fetched files in auxdow. The database helpers all reuse dmp.ZeosQuery1 and
 * close it first, so a caller must not keep an open result on that query across these calls.
 * Connecting may also leave a one-time notice in auxavi. The failure texts join their parts with
 * '\r' as line breaks.
 */
#include "troca/AreaTroca.h"

#include "foundation/Cifras.h"
#include "foundation/UDMPrincipal.h"
#include "platform/net/FtpSession.h"
#include "troca/LogTroca.h"

#include <QDir>

// Only the current (first) row of genpar is read. The stored password is deciphered with the
// installation's text key, while the TLS choices come from the installation settings.
ResultadoTroca<ParametrosTroca> LeParametrosTroca(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from genpar"));
    q.open();
    // An empty genpar yields a Parametros failure instead of default values.
    if (q.isEmpty()) {
        q.close();
        qCWarning(lcTroca) << "genpar sem parâmetros de comunicação";
        return FalhaTroca{FalhaTroca::Tipo::Parametros, QStringLiteral("Não há parâmetros de comunicação cadastrados!")};
    }
    ParametrosTroca p;
    p.ftp = q.field(QStringLiteral("FTP")).asString().trimmed();
    p.pasta = q.field(QStringLiteral("PATH")).asString().trimmed();
    p.usuario = q.field(QStringLiteral("USER")).asString();
    p.senha = CriptografaTexto(QStringLiteral("D"), q.field(QStringLiteral("PASS")).asString(), dmp.Settings.chaves.chaveTexto);
    p.sequencia = static_cast<int>(q.field(QStringLiteral("SEQUENCIA")).asInteger());
    p.dias = static_cast<int>(q.field(QStringLiteral("DIAS")).asInteger());
    p.urlHora = q.field(QStringLiteral("URLHORA")).asString().trimmed();
    q.close();
    p.seguranca.plain = dmp.Settings.trocaTextoSimples;
    p.seguranca.caFile = dmp.Settings.trocaCertificadoCA;
    return p;
}

// The session is only built here; nothing is contacted until ConectaAreaTroca.
platform::FtpSession SessaoTroca(const ParametrosTroca &p) { return platform::FtpSession(p.ftp, p.usuario, p.senha, p.pasta, p.seguranca); }

ResultadoTroca<QString> PastaLocalTroca(TDMP &dmp, const QString &filial)
{
    // For example, filial "0012" gives DirDadosMySQL/VexaQV0012. mkpath also succeeds when the
    // folder already exists.
    const QString pasta = QDir(dmp.Sessao.DirDadosMySQL).filePath(QStringLiteral("VexaQV") + filial);
    if (!QDir().mkpath(pasta)) {
        qCWarning(lcTroca) << "pasta local não criada:" << pasta;
        return FalhaTroca{FalhaTroca::Tipo::Pasta, QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta)};
    }
    return pasta;
}

bool JaRecebido(TDMP &dmp, const QString &nome)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // The log is matched by exact file name; the date plays no part in the check.
    q.setSql(QStringLiteral("Select * from auxdow Where ARQUIVO=:cFile"));
    q.param(QStringLiteral("cFile")).setText(nome);
    q.open();
    const bool achou = !q.isEmpty();
    q.close();
    return achou;
}

void RegistraRecebido(TDMP &dmp, const QString &nome, const QDate &data)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    // No duplicate check is made here, so callers pair this with JaRecebido.
    q.setSql(QStringLiteral("Insert Into auxdow (DATA, ARQUIVO) VALUES (:DATA, :ARQUIVO)"));
    q.param(QStringLiteral("DATA")).setDate(data);
    q.param(QStringLiteral("ARQUIVO")).setText(nome);
    q.execSql();
}

QString TextoFalhaTroca(const QString &inicio, const QString &motivo, const QString &contato, platform::FtpFailure falha)
{
    QString texto = inicio;
    if (!motivo.isEmpty())
        texto += u'\r' + motivo;
    // A full disk or a server's refusal is not the Internet's doing.
    if (falha == platform::FtpFailure::Connection)
        texto += QStringLiteral("\rVerifique se você está Conectado na Internet neste momento!!!");
    else if (falha == platform::FtpFailure::Untrusted)
        texto += QStringLiteral("\rConfira o certificado do servidor FTP e a autoridade certificadora indicada em "
                                "[Troca] CertificadoCA no arquivo Config/Quorvane.ini.");
    else if (falha == platform::FtpFailure::NoTls)
        texto += QStringLiteral("\rSe o grupo quiser usar FTP sem criptografia (texto simples), isso deve ser permitido em "
                                "[Troca] TextoSimples=true no arquivo Config/Quorvane.ini.");
    return texto + QStringLiteral("\rSuporte Técnico: ") + contato;
}

bool ConectaAreaTroca(TDMP &dmp, platform::FtpSession &sessao)
{
    if (!sessao.connect())
        return false;
    // "Insert Ignore" on the key "troca.pasta" keeps repeated logins from adding more notices
    // while one is recorded; 'N' marks it as not yet shown.
    if (sessao.folderFromLogin()) {
        platform::Query &q = dmp.ZeosQuery1;
        q.close();
        q.setSql(QStringLiteral("Insert Ignore into auxavi (CHAVE, MENSAGEM, MOSTRADO) Values (:Chave, :Mensagem, 'N')"));
        q.param(QStringLiteral("Chave")).setText(QStringLiteral("troca.pasta"));
        q.param(QStringLiteral("Mensagem"))
            .setText(QStringLiteral("A pasta da área de troca não existe a partir da raiz do servidor FTP; foi usada a pasta "
                                    "de mesmo nome dentro da pasta de entrada do usuário. Corrija a pasta nos parâmetros de "
                                    "comunicação (o caminho a partir da raiz do servidor)."));
        q.execSql();
    }
    return true;
}

ListagemTroca ListaTroca(platform::FtpSession &sessao, const QStringList &mascaras)
{
    ListagemTroca r;
    const std::optional<QStringList> todos = sessao.list();
    if (!todos) {
        // On a failed listing, ok stays false and the result carries the session's text and
        // failure kind.
        r.motivo = QStringLiteral("A listagem da área de troca falhou: %1").arg(sessao.errorText());
        r.falha = sessao.failure();
        return r;
    }
    r.ok = true;
    for (const QString &nome : *todos) {
        bool casa = false;
        bool parecido = false;
        for (const QString &mascara : mascaras) {
            // The first matching mask wins. `parecido` only counts masks tried before the match
            // and matters only when no mask matches.
            if (NomeCasaMascara(nome, mascara)) {
                casa = true;
                break;
            }
            // The program's own helper files (signatures) are never named.
            parecido = parecido || (mascara != kMascaraAssinaturas && mascara != kMascaraTemporarios &&
                                    !mascara.endsWith(kSufixoAssinatura) && !EhAssinaturaTroca(nome) && CasaPadrao(nome, mascara));
        }
        if (casa)
            r.nomes << nome;
        else if (parecido)
            r.ignorados << nome;
    }
    return r;
}

QString TextoIgnorados(const QStringList &ignorados)
{
    return QStringLiteral("Ignorados na área de troca (o nome não tem a forma de um arquivo do sistema):\r") + ignorados.join(u'\r');
}
