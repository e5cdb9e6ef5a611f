// vexa-setup: creates an installation — the database "VexaQV" + number with
// every table, the reserved user, and the folder's Config/ files.

#include "foundation/ArquivoConfiguracao.h"
#include "foundation/ChaveInstalacao.h"
#include "foundation/Instalacao.h"
#include "foundation/UDMPrincipal.h"
#include "troca/ChavesTroca.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// Messages use '\r' as their line break; it becomes '\n' for the terminal, so "A\rB" prints as two
// lines.
QString textoSaida(QString texto) { return texto.replace(u'\r', u'\n'); }

// Writes the message to stderr under the program's name and returns exit status 1, so every caller
// can simply `return falha(...)`.
int falha(const QString &texto)
{
    QTextStream(stderr) << "vexa-setup: " << textoSaida(texto) << Qt::endl;
    return 1;
}

// Typed at the terminal without echo, so it shows neither on screen nor in
// the process list.
std::optional<QString> perguntaSenha(const QString &pergunta)
{
    // The prompt goes to stderr so that stdout carries only results; the flush makes it appear
    // before the read blocks.
    QTextStream(stderr) << pergunta << ": " << Qt::flush;
    termios antes{};
    // Echo is switched off only when stdin is a terminal whose settings could be read; piped input
    // is read as it comes. `antes` keeps the original settings so they can be restored.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &antes) == 0;
    if (terminal) {
        termios sem = antes;
        // Only the ECHO bit is cleared; line mode stays on, so readLine still returns at Enter.
        sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sem);
    }
    QTextStream entrada(stdin);
    const QString linha = entrada.readLine();
    // Echo is restored right after the read, and a newline is written because the Enter key itself
    // was not echoed.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
        QTextStream erro(stderr);
        erro << Qt::endl;
    }
    // A null line means the input ended before any line (Ctrl-D or an empty pipe); a typed empty
    // line is an empty, non-null string and is returned as the password.
    if (linha.isNull())
        return std::nullopt;
    return linha;
}

// A password from its option; "-" asks for it; without the option, from the
// environment variable when set (both keep it out of the process list).
std::optional<QString> senha(const QCommandLineParser &parser, const QCommandLineOption &opcao, const char *ambiente,
                             const QString &pergunta)
{
    // Only the exact value "-" prompts; any other value, even an empty one, is used as given.
    if (parser.isSet(opcao)) {
        const QString valor = parser.value(opcao);
        return valor == u"-" ? perguntaSenha(pergunta) : std::optional<QString>(valor);
    }
    // An unset variable still yields an engaged optional holding an empty string, so only the
    // prompt path can produce nullopt.
    return qEnvironmentVariable(ambiente);
}

// --- Exchange keys ---------------------------------------------------------

struct OpcoesChaves {
    // Its value is Base64 text or a file path, and both are resolved by LeChaveInformada. It is
    // refused at a central.
    QCommandLineOption central{QStringLiteral("central-key"),
                               QStringLiteral("Loja: chave pública da central (Base64, ou um arquivo com ela, como a central a "
                                              "mostra com --show-key)."),
                               QStringLiteral("KEY")};
    // Accepted only when the trimmed text equals textoAssinatura of one of the two modes.
    QCommandLineOption assinatura{QStringLiteral("signatures"),
                                  QStringLiteral("Arquivos de troca sem assinatura: \"obrigatoria\" (recusados; o padrão) ou "
                                                 "\"opcional\" (aceitos, num grupo que ainda passa a assinar)."),
                                  QStringLiteral("MODO")};
    // This is a flag with no value; it prints the key, and on an existing installation without a
    // key it creates one.
    QCommandLineOption mostra{QStringLiteral("show-key"),
                              QStringLiteral("Mostra a chave pública de troca desta instalação e sua impressão digital.")};
    // The option may repeat, and every occurrence is read through parser.values. It is accepted
    // only on an existing central.
    QCommandLineOption registra{QStringLiteral("register-store-key"),
                                QStringLiteral("Central: registra a chave pública (Base64 ou arquivo) da loja N; pode repetir."),
                                QStringLiteral("N=KEY")};

    // Hands the four options to the parser at once, so main registers them in a single addOptions
    // call.
    QList<QCommandLineOption> todas() const { return {central, assinatura, mostra, registra}; }
    // Only these with --dir: work on the installation already there.
    bool soChaves(const QCommandLineParser &p) const
    {
        // Any one of the four, together with --dir and without --host or --associate, selects the
        // key-only path in main.
        return p.isSet(mostra) || p.isSet(central) || p.isSet(registra) || p.isSet(assinatura);
    }
};

// Compares the trimmed text with each mode's text in turn. When nothing matches, it sets *erro,
// which must not be null, and returns nullopt.
std::optional<InstallSettings::Assinatura> leAssinatura(const QString &texto, QString *erro)
{
    for (const auto a : {InstallSettings::Assinatura::Obrigatoria, InstallSettings::Assinatura::Opcional})
        if (texto.trimmed() == textoAssinatura(a))
            return a;
    *erro = QStringLiteral("Modo de assinatura inválido: \"%1\".\rInforme \"obrigatoria\" ou \"opcional\".").arg(texto);
    return std::nullopt;
}

// "N=KEY", N a store's number.
std::optional<std::pair<int, QByteArray>> leRegistro(const QString &texto, QString *erro)
{
    // With no '=', indexOf gives -1, and `igual > 0` also refuses "=KEY". For example, "12=abc"
    // gives igual 2, numero "12", n 12, and the key text "abc".
    const qsizetype igual = texto.indexOf(u'=');
    const QString numero = texto.left(igual).trimmed();
    // One to four digits keeps toInt from overflowing; the n < 1 test below then refuses "0", so
    // stores run from 1 to 9999.
    bool ok = igual > 0 && QRegularExpression(QStringLiteral("^[0-9]{1,4}$")).match(numero).hasMatch();
    const int n = ok ? numero.toInt() : 0;
    if (!ok || n < 1) {
        *erro = QStringLiteral("Registro de chave inválido: \"%1\".\rUse N=CHAVE, N de 1 a 9999.").arg(texto);
        return std::nullopt;
    }
    // The key text after '=' is passed untrimmed. On failure the key's own error is prefixed with
    // the store number, giving "Loja 12: …".
    const auto chave = LeChaveInformada(texto.mid(igual + 1), erro);
    if (!chave) {
        *erro = QStringLiteral("Loja %1: %2").arg(n).arg(*erro);
        return std::nullopt;
    }
    return std::pair{n, *chave};
}

// The keys of an installation made before: shows its key, sets the central's
// key or the signature mode at a store, registers stores' keys at the
// central. Every value is checked before anything is written.
int chavesDaInstalacao(const QCommandLineParser &parser, const OpcoesChaves &o, const QString &pasta)
{
    // The absolute path makes the messages and file operations independent of the working
    // directory.
    const QString dir = QDir(pasta).absolutePath();
    // The presence of the configuration file is the test for an installation.
    if (!QFileInfo::exists(CaminhoArquivoConfiguracao(dir)))
        return falha(QStringLiteral("A pasta %1 não contém uma instalação.\rNada foi alterado.").arg(dir));
    TDMP dmp(LeitorConfiguracao::Principal, dir);
    QString erro;
    if (!dmp.DataModuleCreate(&erro))
        return falha(erro + QStringLiteral("\rNada foi alterado."));
    // A branch number of 0 marks the central; any other number marks a store, which decides below
    // which key options are allowed.
    const bool central = dmp.Sessao.Filial.trimmed().toInt() == 0;

    // Every option is parsed and checked before the first write, so each failure up to the file
    // writes can truthfully say "Nada foi alterado".
    std::optional<QByteArray> chaveCentral;
    if (parser.isSet(o.central)) {
        if (central)
            return falha(QStringLiteral("A chave da central só é informada na instalação de um associado.\rNada foi alterado."));
        chaveCentral = LeChaveInformada(parser.value(o.central), &erro);
        if (!chaveCentral)
            return falha(QStringLiteral("Chave da central: ") + erro + QStringLiteral("\rNada foi alterado."));
    }
    std::optional<InstallSettings::Assinatura> assinatura;
    if (parser.isSet(o.assinatura) && !(assinatura = leAssinatura(parser.value(o.assinatura), &erro)))
        return falha(erro + QStringLiteral("\rNada foi alterado."));
    QList<std::pair<int, QByteArray>> registros;
    // The first registration given at a store aborts the whole run before anything is written.
    for (const QString &texto : parser.values(o.registra)) {
        if (!central)
            return falha(QStringLiteral("Só a central registra as chaves das lojas.\rNada foi alterado."));
        const auto r = leRegistro(texto, &erro);
        if (!r)
            return falha(erro + QStringLiteral("\rNada foi alterado."));
        registros << *r;
    }
    // A nullopt with an empty error means the installation has no key yet; a nullopt with text
    // means the key could not be read.
    std::optional<ChaveInstalacao> propria = LeChaveInstalacao(dir, &erro);
    if (!propria && !erro.isEmpty())
        return falha(erro);

    // From here on, files and the database change. Later failures no longer claim that nothing was
    // altered, because earlier steps may already be written.
    QTextStream out(stdout);
    if (chaveCentral) {
        if (!DefineChaveCentral(dir, *chaveCentral, &erro))
            return falha(erro);
        out << "Chave da central gravada: impressão digital " << ImpressaoChave(*chaveCentral) << Qt::endl;
    }
    // The mode is also written when --show-key is about to create the first key, so that the
    // current setting is recorded before the key file appears.
    if (assinatura || (parser.isSet(o.mostra) && !propria)) {
        // An installation made before it had keys goes on as it was (its key
        // file alone would otherwise make signatures required).
        const InstallSettings::Assinatura modo = assinatura.value_or(dmp.Settings.assinaturaTroca);
        if (!DefineAssinatura(dir, modo, &erro))
            return falha(erro);
        // Only a mode asked for explicitly is echoed; the implicit write stays silent.
        if (assinatura)
            out << "Assinatura dos arquivos de troca: " << textoAssinatura(modo) << Qt::endl;
    }
    if (!registros.isEmpty()) {
        // The database is connected only when there are keys to register. A DbError from
        // connecting or registering is reported, but the central key and mode written above
        // remain.
        try {
            dmp.Conecta();
            RegistraChavesAssociados(dmp, registros);
        } catch (const platform::DbError &e) {
            return falha(QStringLiteral("As chaves das lojas não foram registradas:\r") + e.message());
        }
        for (const auto &[n, chave] : registros)
            out << "Chave da loja " << n << " registrada: impressão digital " << ImpressaoChave(chave) << Qt::endl;
    }
    if (parser.isSet(o.mostra)) {
        // The key is created only when none exists, and then read back. If creation fails, the
        // short-circuit skips the reread and the creation error is reported.
        if (!propria && (!CriaChaveInstalacao(dir, &erro) || !(propria = LeChaveInstalacao(dir, &erro))))
            return falha(erro);
        out << TextoMostraChave(propria->publica) << Qt::endl;
    }
    return 0;
}

}   // namespace

int main(int argc, char **argv)
{
    // A core application is used because the tool needs no GUI, only arguments and terminal I/O.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexa-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria uma instalação: o banco de dados \"VexaQV\" + número do "
                                                    "associado com todas as tabelas e a pasta com Config/.\n"
                                                    "Senhas: \"-\" no lugar da senha pede-a no terminal, sem eco; sem a "
                                                    "opção, valem as variáveis VEXA_DB_PASSWORD, VEXA_ADMIN_PASSWORD e "
                                                    "VEXA_EXCHANGE_PASSWORD. Assim a senha não aparece na lista de processos."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Servidor MySQL (host ou host:porta)."), QStringLiteral("HOST"));
    const QCommandLineOption associado(QStringLiteral("associate"), QStringLiteral("Número do associado, 0 (central) a 9999."),
                                       QStringLiteral("N"));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Pasta da instalação."), QStringLiteral("DIR"));
    const QCommandLineOption senhaBanco(QStringLiteral("db-password"), QStringLiteral("Senha do usuário root do MySQL."),
                                        QStringLiteral("PW"));
    const QCommandLineOption senhaAdmin(QStringLiteral("admin-password"),
                                        QStringLiteral("Senha do usuário VEXA (sem ela, uma senha aleatória é gerada e mostrada)."),
                                        QStringLiteral("PW"));
    const QCommandLineOption dirDados(QStringLiteral("data-dir"),
                                      QStringLiteral("Pasta de dados do servidor MySQL vista desta estação (padrão: a do servidor)."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption hostTroca(QStringLiteral("exchange-host"), QStringLiteral("Servidor FTP da área de troca."),
                                       QStringLiteral("H"));
    const QCommandLineOption usuarioTroca(QStringLiteral("exchange-user"), QStringLiteral("Usuário do FTP."), QStringLiteral("U"));
    const QCommandLineOption senhaTroca(QStringLiteral("exchange-password"), QStringLiteral("Senha do FTP (no máximo 14 caracteres)."),
                                        QStringLiteral("P"));
    const QCommandLineOption urlHora(QStringLiteral("time-url"), QStringLiteral("URL para confirmação de data/hora."),
                                     QStringLiteral("URL"));
    const QCommandLineOption nome(QStringLiteral("name"), QStringLiteral("Nome do associado (padrão: CENTRAL ou ASSOCIADO NNNN)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption chaveAtualizacao(QStringLiteral("update-key"),
                                              QStringLiteral("Chave pública (Base64) que assina as atualizações (tools/sign-update)."),
                                              QStringLiteral("KEY"));
    const QCommandLineOption hostEmail(QStringLiteral("mail-host"), QStringLiteral("Servidor SMTP para os e-mails aos fornecedores."),
                                       QStringLiteral("H[:PORTA]"));
    const QCommandLineOption usuarioEmail(QStringLiteral("mail-user"), QStringLiteral("Usuário do SMTP."), QStringLiteral("U"));
    const QCommandLineOption senhaEmail(QStringLiteral("mail-password"), QStringLiteral("Senha do SMTP."), QStringLiteral("P"));
    const QCommandLineOption remetenteEmail(QStringLiteral("mail-from"), QStringLiteral("Endereço do remetente."), QStringLiteral("ADDR"));
    const QCommandLineOption emailSimples(QStringLiteral("mail-plain"),
                                          QStringLiteral("SMTP sem TLS (só para um servidor de testes local)."));
    const QCommandLineOption caTroca(QStringLiteral("ftp-ca"),
                                     QStringLiteral("Arquivo PEM da autoridade certificadora do servidor FTP (padrão: as do "
                                                    "sistema)."),
                                     QStringLiteral("ARQUIVO"));
    const QCommandLineOption trocaSimples(QStringLiteral("ftp-plain"),
                                          QStringLiteral("FTP sem TLS: login e arquivos sem criptografia (só para um servidor "
                                                         "que não oferece TLS)."));
    parser.addOptions({host, associado, dir, senhaBanco, senhaAdmin, dirDados, hostTroca, usuarioTroca, senhaTroca, urlHora, nome,
                       chaveAtualizacao, hostEmail, usuarioEmail, senhaEmail, remetenteEmail, emailSimples, caTroca, trocaSimples});
    const OpcoesChaves chaves;
    parser.addOptions(chaves.todas());

    // parse() is used rather than process() so that errors go through falha with status 1, and
    // help is printed here with status 0.
    if (!parser.parse(QCoreApplication::arguments()))
        return falha(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    // Stray words are refused so that a mistyped option cannot be silently ignored.
    if (!parser.positionalArguments().isEmpty())
        return falha(QStringLiteral("Argumento não reconhecido: %1").arg(parser.positionalArguments().first()));
    // For example, `--dir X --show-key` works on the existing installation in X; adding --host or
    // --associate makes the run a new creation instead.
    if (parser.isSet(dir) && !parser.isSet(host) && !parser.isSet(associado) && chaves.soChaves(parser))
        return chavesDaInstalacao(parser, chaves, parser.value(dir));
    // The message names the first missing option, e.g. "Informe --host.".
    for (const QCommandLineOption *obrigatoria : {&host, &associado, &dir})
        if (!parser.isSet(*obrigatoria))
            return falha(QStringLiteral("Informe --%1.\rUso: vexa-setup --host HOST[:PORTA] --associate N --dir PASTA [opções]")
                             .arg(obrigatoria->names().first()));

    // The regex on the trimmed text limits the number to 0–9999 and lets leading zeros through, so
    // "0042" becomes 42. A value of 0 creates a central.
    const QString numero = parser.value(associado).trimmed();
    bool ok = QRegularExpression(QStringLiteral("^[0-9]{1,4}$")).match(numero).hasMatch();
    const int n = ok ? numero.toInt(&ok) : -1;
    if (!ok)
        return falha(
            QStringLiteral("Número de associado inválido: \"%1\".\rInforme um número de 0 a 9999.\rNada foi alterado.").arg(numero));

    OpcoesInstalacao op;
    op.host = parser.value(host);
    op.associado = n;
    op.dir = parser.value(dir);
    // The passwords are resolved in this order (database, VEXA user, FTP, then SMTP), so this is
    // also the order of the prompts when several options are "-".
    const auto banco = senha(parser, senhaBanco, "VEXA_DB_PASSWORD", QStringLiteral("Senha do usuário root do MySQL"));
    const auto admin = senha(parser, senhaAdmin, "VEXA_ADMIN_PASSWORD", QStringLiteral("Senha do usuário VEXA"));
    const auto troca = senha(parser, senhaTroca, "VEXA_EXCHANGE_PASSWORD", QStringLiteral("Senha do FTP"));
    // The SMTP password is looked up only when --mail-host is set; otherwise it is empty and
    // nothing is prompted or read from the environment.
    const auto correio = parser.isSet(hostEmail) ? senha(parser, senhaEmail, "VEXA_MAIL_PASSWORD", QStringLiteral("Senha do SMTP"))
                                                 : std::optional<QString>(QString());
    // Only a prompt that met end of input fails here. A password that is neither given nor set in
    // the environment is simply empty.
    if (!banco || !admin || !troca || !correio)
        return falha(QStringLiteral("Senha não informada.\rNada foi alterado."));
    op.senhaBanco = *banco;
    op.senhaAdmin = *admin;
    op.dirDados = parser.value(dirDados);
    op.nome = parser.value(nome);
    op.usuarioTroca = parser.value(usuarioTroca);
    op.senhaTroca = *troca;
    op.urlHora = parser.value(urlHora);
    op.settings.hostTroca = parser.value(hostTroca);
    op.hostEmail = parser.value(hostEmail).trimmed();
    op.usuarioEmail = parser.value(usuarioEmail);
    op.senhaEmail = *correio;
    op.remetenteEmail = parser.value(remetenteEmail).trimmed();
    op.settings.emailTextoSimples = parser.isSet(emailSimples);
    // The CA file is checked now, so that a bad path fails before any database or folder is
    // created.
    if (parser.isSet(caTroca)) {
        // The program runs from the installation folder: the file is kept by its full name.
        const QFileInfo ca(parser.value(caTroca));
        if (!ca.isFile() || !ca.isReadable())
            return falha(QStringLiteral("O arquivo da autoridade certificadora %1 não existe ou não pode ser lido.\rNada foi alterado.")
                             .arg(QDir::toNativeSeparators(ca.absoluteFilePath())));
        op.settings.trocaCertificadoCA = ca.absoluteFilePath();
    }
    op.settings.trocaTextoSimples = parser.isSet(trocaSimples);

    op.chaveAtualizacao = parser.value(chaveAtualizacao).trimmed();
    {
        QString erro;
        // Registering store keys needs an existing central database, which only the key-only path
        // handles.
        if (parser.isSet(chaves.registra))
            return falha(QStringLiteral("--register-store-key vale para uma central já criada: vexa-setup --dir PASTA "
                                        "--register-store-key N=CHAVE.\rNada foi alterado."));
        if (parser.isSet(chaves.central)) {
            // The central key is validated now and stored as text through TextoChave for
            // CriaInstalacao to write.
            const auto chave = LeChaveInformada(parser.value(chaves.central), &erro);
            if (!chave)
                return falha(QStringLiteral("Chave da central: ") + erro + QStringLiteral("\rNada foi alterado."));
            op.chaveCentral = TextoChave(*chave);
        }
        // The parsed mode is assigned inside the condition, so nullopt both fails the run and
        // leaves op.assinatura unset.
        if (parser.isSet(chaves.assinatura) && !(op.assinatura = leAssinatura(parser.value(chaves.assinatura), &erro)))
            return falha(erro + QStringLiteral("\rNada foi alterado."));
    }

    // CriaInstalacao does all of the creation work; its error text is reported as it is.
    const ResultadoInstalacao r = CriaInstalacao(op);
    if (!r.ok)
        return falha(r.erro);

    QTextStream out(stdout);
    out << "Instalação criada: banco de dados " << r.banco << " em " << op.host << ", pasta " << op.dir << "." << Qt::endl;
    // The generated password is printed only when none was supplied, whether by option,
    // environment or prompt.
    if (op.senhaAdmin.isEmpty())
        out << "Senha do usuário VEXA: " << r.senhaAdmin << Qt::endl << "Anote-a: ela não será mostrada de novo." << Qt::endl;
    // Prints the public key that CriaInstalacao returned for the new installation.
    if (parser.isSet(chaves.mostra))
        out << TextoMostraChave(r.chavePublica) << Qt::endl;
    // Warnings go to stderr after the summary, and the exit status stays 0.
    for (const QString &aviso : r.avisos)
        QTextStream(stderr) << "vexa-setup: aviso: " << textoSaida(aviso) << Qt::endl;
    return 0;
}
