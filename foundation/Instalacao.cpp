/*
 * Creates a new installation in a fixed order. It checks the options and any settings file already
 * in the folder, then connects as the server's root to create the database. It fills that database
 * through a data module, and finally writes the key pair, the settings file and the configuration
 * file. ArquivosCriados notes each folder and file before it is written, so a failure after the
 * database exists restores or removes them and drops the database. A failed check returns before
 * anything is created. Smaller helpers read a public key handed over by the operator and change
 * single entries of an existing settings file.
 */
#include "foundation/Instalacao.h"
#include "foundation/ArquivoConfiguracao.h"
#include "foundation/ArquivoIni.h"
#include "foundation/AtualizaEstrutura.h"
#include "foundation/ChaveInstalacao.h"
#include "foundation/Cifras.h"
#include "foundation/Esquema.h"
#include "foundation/SenhaUsuario.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/SqlName.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Appended to every refusal, and to a rollback whose database drop went through, so the message
// tells that nothing remains.
const QString nadaAlterado = QStringLiteral("\rNada foi alterado.");

// Pads to four digits: 7 gives "0007" and 0 gives "0000". Both the filial code and the database
// name use it.
QString filialDe(int associado) { return QStringLiteral("%1").arg(associado, 4, 10, QLatin1Char('0')); }

// Twelve characters, each drawn by the system generator from a 56-character alphabet (24 capitals,
// 24 small letters, 8 digits).
QString senhaAleatoria()
{
    // No look-alike characters: the password is read off a screen and typed.
    static const QString letras = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString senha;
    for (int i = 0; i < 12; ++i)
        senha += letras[static_cast<qsizetype>(QRandomGenerator::system()->bounded(static_cast<int>(letras.size())))];
    return senha;
}

// Values longer than their column would be cut by the server without a word.
QString confereTamanhos(const OpcoesInstalacao &op, const QString &senhaCifrada)
{
    struct Limite {
        QString valor;
        int maximo;
        QString texto;
    };
    const Limite limites[] = {
        {op.settings.hostTroca, 50, QStringLiteral("O endereço do servidor FTP")},
        {op.usuarioTroca, 30, QStringLiteral("O usuário do FTP")},
        {op.urlHora, 100, QStringLiteral("A URL de confirmação de data/hora")},
        {op.nome, 40, QStringLiteral("O nome da instalação")},
    };
    for (const Limite &l : limites)
        if (l.valor.size() > l.maximo)
            return QStringLiteral("%1 deve ter no máximo %2 caracteres.").arg(l.texto).arg(l.maximo);
    // Measured on the enciphered form, since that is what genpar.PASS stores; the caller passes it
    // already enciphered with the key the insert will use.
    if (senhaCifrada.size() > 30)
        return QStringLiteral("A senha do FTP deve ter no máximo 14 caracteres.");
    if (CriptografaTexto(QStringLiteral("C"), op.senhaEmail, op.settings.chaves.chaveTexto).size() > 80)
        return QStringLiteral("A senha do e-mail deve ter no máximo 39 caracteres.");
    // An empty password is not checked here because a random one is generated later.
    if (!op.senhaAdmin.isEmpty())
        if (const QString regra = RegraSenhaQuebrada(op.senhaAdmin); !regra.isEmpty())
            return QStringLiteral("Senha do usuário VEXA: ") + regra;
    return {};
}

// What the setup wrote in the installation folder, so that a failure takes
// it all back.
class ArquivosCriados {
public:
    // Walks up from the path to the first ancestor that exists, collecting the missing ones
    // outermost first. With "/a" present, "/a/b/c" collects "/a/b" then "/a/b/c", and prepending
    // them one by one leaves pastas_ deepest first. Nothing is noted when all exist or mkpath
    // fails.
    void pasta(const QString &caminho)
    {
        QStringList faltando;   // outermost first
        for (QString p = QDir::cleanPath(caminho); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            faltando.prepend(p);
            // At the filesystem root, path() returns the path itself, so the walk stops there.
            if (QFileInfo(p).path() == p)
                break;
        }
        if (faltando.isEmpty() || !QDir().mkpath(caminho))
            return;
        for (const QString &p : faltando)
            pastas_.prepend(p);
    }
    void arquivo(const QString &caminho)
    {
        // Takes the file's content before the setup writes it. A file that cannot be opened is
        // noted as absent, so desfaz removes whatever was written in its place.
        QFile f(caminho);
        anteriores_.append({caminho, f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt});
    }
    // Files go first and folders after, since QDir::rmdir removes only empty folders. A folder
    // still holding other files stays.
    void desfaz()
    {
        // Both files hold secrets: a restored one is never readable by others.
        for (const auto &[caminho, conteudo] : anteriores_) {
            if (conteudo)
                platform::writeFileSafely(caminho, *conteudo, nullptr, platform::SafeFile::Access::OwnerOnly);
            else
                QFile::remove(caminho);
        }
        for (const QString &p : pastas_)
            QDir().rmdir(p);
    }

private:
    QStringList pastas_;   // deepest first
    // Each written file, with its content from before the setup, or nothing when there was none to
    // read.
    QList<std::pair<QString, std::optional<QByteArray>>> anteriores_;
};

void executa(platform::Query &q, const QString &sql)
{
    // Closing first lets the one query be reused for each statement.
    q.close();
    q.setSql(sql);
    q.execSql();
}

// Tables, rows and the schema upgrade, through a data module connected to
// the new database as the program itself will be.
void preencheBanco(const OpcoesInstalacao &op, const QString &dir, const QString &senhaAdmin)
{
    TDMP dmp(LeitorConfiguracao::Principal, dir);
    dmp.Settings = op.settings;
    dmp.Sessao.Filial = filialDe(op.associado);
    dmp.Sessao.HostMySQL = op.host;
    dmp.Sessao.SenhaMySQL = op.senhaBanco;
    dmp.Conecta();

    platform::Query &q = dmp.ZeosQuery1;
    for (const TabelaEsquema &t : TabelasBase())
        executa(q, ComandoCriaTabela(t));

    q.close();
    // The single genpar row starts with SEQUENCIA 0 and DIAS 30, and the FTP password is
    // enciphered with the installation's text key.
    q.setSql(QStringLiteral("Insert Into genpar (FTP, USER, PASS, SEQUENCIA, DIAS, URLHORA) "
                            "Values (:cFtp, :cUser, :cPass, 0, 30, :cUrl)"));
    q.param(QStringLiteral("cFtp")).setText(op.settings.hostTroca);
    q.param(QStringLiteral("cUser")).setText(op.usuarioTroca);
    q.param(QStringLiteral("cPass")).setText(CriptografaTexto(QStringLiteral("C"), op.senhaTroca, op.settings.chaves.chaveTexto));
    q.param(QStringLiteral("cUrl")).setText(op.urlHora);
    q.execSql();

    AtualizaEstrutura(dmp);
    // Port 25 is set even when no mail host is given.
    executa(q, QStringLiteral("Update genpar Set EMAILPORT=25"));
    if (!op.hostEmail.isEmpty()) {
        // Splits at the last colon, so "smtp.x:587" gives host "smtp.x" and port 587. A port that
        // is not a number becomes 0 through toInt.
        const qsizetype doisPontos = op.hostEmail.lastIndexOf(u':');
        q.close();
        q.setSql(QStringLiteral("Update genpar Set EMAILHOST=:h, EMAILPORT=:p, EMAILUSER=:u, EMAILPASS=:s, EMAIL=:r"));
        q.param(QStringLiteral("h")).setText(doisPontos < 0 ? op.hostEmail : op.hostEmail.left(doisPontos));
        q.param(QStringLiteral("p")).setInteger(doisPontos < 0 ? 25 : op.hostEmail.mid(doisPontos + 1).toInt());
        q.param(QStringLiteral("u")).setText(op.usuarioEmail);
        q.param(QStringLiteral("s")).setText(CriptografaTexto(QStringLiteral("C"), op.senhaEmail, op.settings.chaves.chaveTexto));
        q.param(QStringLiteral("r")).setText(op.remetenteEmail);
        q.execSql();
    }

    const QString hash = HashSenha(senhaAdmin);
    // An empty hash means it could not be made. Throwing sends the failure into the same rollback
    // as a database error.
    if (hash.isEmpty())
        throw platform::DbError(QStringLiteral("Não foi possível gerar o código da senha do usuário VEXA."));
    q.close();
    q.setSql(QStringLiteral("Insert Into usuarios (CODIGO, NICK, SENHA, TROCASENHA) Values (1, \"VEXA\", :cSenha, \"N\")"));
    q.param(QStringLiteral("cSenha")).setText(hash);
    q.execSql();

    // Trimmed and uppercased; with associate 12 and no name, the row gets "ASSOCIADO 0012".
    QString nome = op.nome.trimmed().toUpper();
    if (nome.isEmpty())
        nome = op.associado == 0 ? QStringLiteral("CENTRAL") : QStringLiteral("ASSOCIADO ") + filialDe(op.associado);
    q.close();
    q.setSql(QStringLiteral("Insert Into cadass (CODIGO, NOME, DTINCLUSAO) Values (:nCodigo, :cNome, :dInclusao)"));
    q.param(QStringLiteral("nCodigo")).setInteger(op.associado);
    q.param(QStringLiteral("cNome")).setText(nome);
    q.param(QStringLiteral("dInclusao")).setDate(QDate::currentDate());
    q.execSql();
}

// Asks the server for @@datadir and strips trailing slashes but keeps a lone "/":
// "/var/lib/mysql/" gives "/var/lib/mysql".
QString dirDadosDoServidor(platform::Connection &root)
{
    platform::Query q(root);
    q.setSql(QStringLiteral("Select @@datadir"));
    q.open();
    QString dir = q.value().asString();
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

bool bancoExiste(platform::Connection &root, const QString &banco)
{
    platform::Query q(root);
    // The comparison ignores case, so a database named "vexaqv0001" also counts as existing.
    q.setSql(QStringLiteral("Select SCHEMA_NAME From information_schema.SCHEMATA Where UPPER(SCHEMA_NAME) = UPPER(:cBanco)"));
    q.param(QStringLiteral("cBanco")).setText(banco);
    q.open();
    return q.recordCount() > 0;
}

// Added only where the file has none: a key already there was checked to be
// the same.
bool gravaChaveAtualizacao(const QString &arquivoIni, const QString &chave, QString *erro)
{
    if (chave.trimmed().isEmpty())
        return true;
    ArquivoIni ini;
    if (!ini.le(arquivoIni, erro))
        return false;
    if (!ini.valor(kChaveAtualizacaoIni).trimmed().isEmpty())
        return true;
    ini.define(kChaveAtualizacaoIni, chave.trimmed());
    return ini.grava(arquivoIni, erro);
}

const QString kChaveCentralIni = QStringLiteral("Troca/ChaveCentral");
const QString kAssinaturaIni = QStringLiteral("Troca/Assinatura");
const QString kRotuloImpressao = QStringLiteral("Impressão digital: ");

// The exchange entries of a new installation: what the group's settings file
// already says is kept, and a different value given now is refused.
QString defineChaves(OpcoesInstalacao &op, const ArquivoIni *existente, const QString &arquivoIni)
{
    if (!op.chaveCentral.trimmed().isEmpty()) {
        if (op.associado == 0)
            return QStringLiteral("A chave da central só é informada na instalação de um associado.");
        const auto chave = ChaveDeTexto(op.chaveCentral);
        if (!chave)
            return QStringLiteral("A chave da central informada não é uma chave pública válida (44 caracteres em Base64).");
        const QString texto = TextoChave(*chave);
        const QString anterior = existente ? existente->valor(kChaveCentralIni).trimmed() : QString();
        if (!anterior.isEmpty() && anterior != texto)
            return QStringLiteral("O arquivo %1 já tem outra chave da central ([Troca] ChaveCentral).").arg(arquivoIni);
        op.settings.chaveCentral = texto;
    }
    const QString modo = existente ? existente->valor(kAssinaturaIni).trimmed() : QString();
    if (modo.isEmpty()) {
        op.settings.assinaturaTroca = op.assinatura.value_or(InstallSettings::Assinatura::Obrigatoria);
    } else if (op.assinatura && textoAssinatura(*op.assinatura) != textoAssinatura(op.settings.assinaturaTroca)) {
        return QStringLiteral("O arquivo %1 já define a assinatura dos arquivos de troca como \"%2\" ([Troca] Assinatura).")
            .arg(arquivoIni, textoAssinatura(op.settings.assinaturaTroca));
    }
    return {};
}

}   // namespace

std::optional<QByteArray> LeChaveInformada(const QString &valor, QString *erro)
{
    // First tries the value as the key text itself; only when that fails is it taken as a file
    // path.
    if (const auto chave = ChaveDeTexto(valor))
        return chave;
    const QFileInfo info(valor.trimmed());
    const auto invalida = [&] {
        if (erro)
            *erro = QStringLiteral("A chave informada não é uma chave pública válida (44 caracteres em Base64) nem um arquivo que "
                                   "contenha uma.");
        return std::nullopt;
    };
    if (valor.trimmed().isEmpty() || !info.isFile())
        return invalida();
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("O arquivo de chave %1 não pôde ser lido: %2.").arg(info.filePath(), f.errorString());
        return std::nullopt;
    }
    // Reads at most 1024 bytes, trimmed and split into lines. The first line must be the key, and
    // a second line, if present, must be its own fingerprint line; a third line is refused.
    const QStringList linhas = QString::fromUtf8(f.read(1024)).trimmed().split(u'\n');
    const auto chave = ChaveDeTexto(linhas.value(0));
    if (!chave)
        return invalida();
    // The fingerprint beside it, when there is one, is that key's.
    if (linhas.size() == 1 || (linhas.size() == 2 && linhas[1].trimmed() == kRotuloImpressao + ImpressaoChave(*chave)))
        return chave;
    return invalida();
}

// Writes the two-line form that LeChaveInformada accepts back.
QString TextoMostraChave(const QByteArray &publica) { return TextoChave(publica) + u'\n' + kRotuloImpressao + ImpressaoChave(publica); }

namespace {

// Reads the whole settings file, sets one entry and writes it back. When the read fails, the file
// is left untouched.
bool defineEntrada(const QString &installDir, const QString &chave, const QString &valor, QString *erro)
{
    const QString arquivoIni = installSettingsPath(installDir);
    ArquivoIni ini;
    if (!ini.le(arquivoIni, erro))
        return false;
    ini.define(chave, valor);
    return ini.grava(arquivoIni, erro);
}

}   // namespace

bool DefineChaveCentral(const QString &installDir, const QByteArray &publica, QString *erro)
{
    return defineEntrada(installDir, kChaveCentralIni, TextoChave(publica), erro);
}

bool DefineAssinatura(const QString &installDir, InstallSettings::Assinatura assinatura, QString *erro)
{
    return defineEntrada(installDir, kAssinaturaIni, textoAssinatura(assinatura), erro);
}

// Associate 12 gives "VexaQV0012".
QString NomeBancoInstalacao(int associado) { return QStringLiteral("VexaQV") + filialDe(associado); }

ResultadoInstalacao CriaInstalacao(const OpcoesInstalacao &opcoes)
{
    ResultadoInstalacao r;
    // Marks the refusal and returns a copy of r with ok still false.
    auto recusa = [&r](const QString &texto) {
        r.erro = texto + nadaAlterado;
        return r;
    };

    if (opcoes.associado < 0 || opcoes.associado > 9999)
        return recusa(QStringLiteral("Número de associado inválido: %1.\rInforme um número de 0 a 9999.").arg(opcoes.associado));
    if (opcoes.host.trimmed().isEmpty())
        return recusa(QStringLiteral("Informe o servidor do banco de dados."));
    if (opcoes.dir.trimmed().isEmpty())
        return recusa(QStringLiteral("Informe a pasta da instalação."));
    // Made absolute so every file path and message refers to the same folder.
    const QString dir = QDir(opcoes.dir).absolutePath();
    const QString arquivoConfig = CaminhoArquivoConfiguracao(dir);
    // The configuration file is written last, so its presence means a finished installation is
    // already there.
    if (QFileInfo::exists(arquivoConfig))
        return recusa(QStringLiteral("A pasta %1 já contém uma instalação (%2).").arg(dir, arquivoConfig));
    const QString arquivoIni = installSettingsPath(dir);
    OpcoesInstalacao op = opcoes;
    std::optional<ArquivoIni> existente;
    if (QFileInfo::exists(arquivoIni)) {
        existente.emplace();
        QString erro;
        if (!existente->le(arquivoIni, &erro))
            return recusa(erro);
        // The file's entries win over the given settings, and from here on op.settings is what
        // gets saved.
        op.settings = InstallSettings::load(arquivoIni, opcoes.settings);
        const QString chave = existente->valor(kChaveAtualizacaoIni).trimmed();
        // An empty key option accepts whatever the file has; both sides are compared trimmed.
        if (!chave.isEmpty() && !op.chaveAtualizacao.isEmpty() && chave != op.chaveAtualizacao.trimmed())
            return recusa(QStringLiteral("O arquivo %1 já tem outra chave de atualização ([Atualizacao] ChavePublica).").arg(arquivoIni));
    }
    if (const QString erro = defineChaves(op, existente ? &*existente : nullptr, arquivoIni); !erro.isEmpty())
        return recusa(erro);
    // A key the group placed beforehand is kept, so it must be one.
    if (QString erro; QFileInfo::exists(installKeyPath(dir)) && !LeChaveInstalacao(dir, &erro))
        return recusa(erro);
    // Uses the cipher key from the possibly loaded settings, the same one preencheBanco will
    // encipher with.
    const QString senhaCifrada = CriptografaTexto(QStringLiteral("C"), op.senhaTroca, op.settings.chaves.chaveTexto);
    if (const QString erro = confereTamanhos(op, senhaCifrada); !erro.isEmpty())
        return recusa(erro);

    const QString banco = NomeBancoInstalacao(op.associado);
    platform::Connection root;
    root.setHostName(op.host);
    // Only the host and, when given, the password are set on the root connection.
    if (!op.senhaBanco.isEmpty())
        root.setPassword(op.senhaBanco);
    QString dirDados = op.dirDados;
    try {
        // Up to CREATE DATABASE, every failure is a refusal with nothing changed on the server or
        // on disk.
        root.connect();
        if (bancoExiste(root, banco))
            return recusa(QStringLiteral("O banco de dados %1 já existe no servidor %2.").arg(banco, op.host));
        if (dirDados.isEmpty())
            dirDados = dirDadosDoServidor(root);
        // Built from the checked number only.
        root.run("CREATE DATABASE " + platform::quoteIdentifier(banco.toUtf8()) + " CHARACTER SET utf8mb4");
    } catch (const platform::DbError &e) {
        return recusa(e.message());
    }

    // Returned in the result so the operator can see a generated password.
    r.senhaAdmin = op.senhaAdmin.isEmpty() ? senhaAleatoria() : op.senhaAdmin;
    // Declared outside the try so the catch can undo what it noted.
    ArquivosCriados criados;
    try {
        preencheBanco(op, dir, r.senhaAdmin);

        ValoresConfiguracao v;
        v.Filial = filialDe(op.associado);
        v.SenhaMySQL = op.senhaBanco;
        v.HostMySQL = op.host;
        v.DirTemporario = op.dirTemporario.isEmpty() ? QDir(dir).filePath(QStringLiteral("Temp")) : op.dirTemporario;
        v.DirPadrao = op.dirPadrao.isEmpty() ? dir : op.dirPadrao;
        v.DirDadosMySQL = dirDados;

        // Folders are noted before any file is written in them, so desfaz can remove the ones it
        // made.
        criados.pasta(dir);
        criados.pasta(QFileInfo(arquivoConfig).absolutePath());
        criados.pasta(v.DirTemporario);
        QString erro;
        // Noted before creation. An existing key is kept and later restored unchanged if a step
        // fails.
        criados.arquivo(installKeyPath(dir));
        if (!CriaChaveInstalacao(dir, &erro))
            throw platform::DbError(erro);
        const auto chave = LeChaveInstalacao(dir, &erro);
        if (!chave)
            throw platform::DbError(erro);
        r.chavePublica = chave->publica;
        criados.arquivo(arquivoIni);
        // The settings are saved first and the update key is then added to that same file.
        if (!op.settings.save(arquivoIni, &erro) || !gravaChaveAtualizacao(arquivoIni, op.chaveAtualizacao, &erro))
            throw platform::DbError(erro);
        // Written last: its presence marks a finished installation.
        criados.arquivo(arquivoConfig);
        if (!GravaConfiguracao(arquivoConfig, v, op.settings.chaves, &erro))
            throw platform::DbError(erro);
    } catch (const std::exception &e) {
        // A DbError shows its own message; any other standard exception shows what().
        const platform::DbError *db = dynamic_cast<const platform::DbError *>(&e);
        r.erro = QStringLiteral("A instalação não foi concluída:\r%1").arg(db ? db->message() : QString::fromUtf8(e.what()));
        // Files and folders are undone before the database drop, so they are restored even when
        // the drop fails.
        criados.desfaz();
        try {
            root.run("DROP DATABASE IF EXISTS " + platform::quoteIdentifier(banco.toUtf8()));
            // Only a successful drop lets the message say nothing was changed; otherwise it names
            // the database left on the server.
            r.erro += nadaAlterado;
        } catch (const platform::DbError &d) {
            r.erro += QStringLiteral("\rO banco de dados %1 não pôde ser removido: %2").arg(banco, d.message());
        }
        // A failed result carries neither the password nor the key.
        r.senhaAdmin.clear();
        r.chavePublica.clear();
        return r;
    }
    r.ok = true;
    r.banco = banco;
    // Warns only for an associate that has no central key while signatures are required, since it
    // cannot yet check what it receives.
    if (op.associado != 0 && op.settings.chaveCentral.isEmpty() && op.settings.assinaturaTroca == InstallSettings::Assinatura::Obrigatoria)
        r.avisos << QStringLiteral("Sem a chave da central, os pedidos recebidos não podem ser conferidos e serão recusados até que "
                                   "ela seja informada:\rvexa-setup --dir %1 --central-key CHAVE")
                        .arg(dir);
    return r;
}
