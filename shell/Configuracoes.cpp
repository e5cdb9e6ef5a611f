/*
 * Checks and saves the installation settings typed in the settings dialog, and counts connected
 * sessions. ConfereConfiguracao walks the fields in a fixed order and stops at the first refusal,
 * returning the field and its message. Before it looks at any folder field, it asks the typed
 * server through ExisteBancoAssociado. GravaConfiguracaoInstalacao writes a set of values to the
 * installation's configuration file. SessoesConectadas reuses the data module's shared query and
 * closes it before and after, so any result open on that query is lost.
 */
#include "shell/Configuracoes.h"

#include "foundation/Instalacao.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"

#include <QDir>

// Opens its own connection instead of the data module's, so the host and password as typed are
// what get tested. It returns true whenever the server answers, and sets existe only when a
// database name matches the installation name for associado, ignoring case. Only DbError is
// caught.
bool ExisteBancoAssociado(const QString &host, const QString &senha, int associado, bool *existe, QString *erro)
{
    *existe = false;
    try {
        platform::Connection c;
        c.setHostName(host);
        if (!senha.isEmpty())
            c.setPassword(senha);
        c.connect();
        const QString procurado = NomeBancoInstalacao(associado).toUpper();
        const platform::StatementResult r = c.run("SHOW DATABASES");
        // The result may carry no rows at all, and null cells are skipped rather than compared.
        if (r.rows)
            for (const auto &linha : r.rows->rows)
                if (!linha.empty() && linha.front() && QString::fromUtf8(*linha.front()).toUpper() == procurado)
                    *existe = true;
        return true;
    } catch (const platform::DbError &e) {
        if (erro)
            *erro = e.message();
        return false;
    }
}

ConferenciaConfiguracao ConfereConfiguracao(const ValoresConfiguracao &d)
{
    ConferenciaConfiguracao r;
    // Stores the field and message in r and returns a copy, so the refusal also carries the values
    // trimmed up to that point.
    const auto falha = [&r](CampoConfiguracao campo, const QString &mensagem) {
        r.campo = campo;
        r.mensagem = mensagem;
        return r;
    };
    const QString assoc = d.Filial.trimmed();
    if (!ValidaValor(assoc, QStringLiteral("N")))
        return falha(CampoConfiguracao::Assoc, QStringLiteral("Digite um número válido para Nº do Associado!"));
    bool ok = false;
    const long long numero = assoc.toLongLong(&ok);
    // A string of digits too long for a long long fails the conversion and lands here too; the
    // range keeps the number to four digits.
    if (!ok || numero < 0 || numero > 9999)
        return falha(CampoConfiguracao::Assoc, QStringLiteral("Digite um número entre 0 e 9999!"));
    // Example: " 42 " becomes "0042", and 9999 stays "9999".
    r.valores.Filial = QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
    r.valores.HostMySQL = d.HostMySQL.trimmed();
    if (r.valores.HostMySQL.isEmpty())
        return falha(CampoConfiguracao::Host, QStringLiteral("Preencha o campo Hostname/IP!"));
    bool existe = false;
    QString erro;
    if (!ExisteBancoAssociado(r.valores.HostMySQL, d.SenhaMySQL, static_cast<int>(numero), &existe, &erro))
        return falha(CampoConfiguracao::Host,
                     QStringLiteral("Não foi possível conectar ao servidor %1!\r%2").arg(r.valores.HostMySQL, erro));
    // The database is checked before the folders, so an empty folder is only reported once the
    // server answers and holds the database.
    if (!existe)
        return falha(CampoConfiguracao::Assoc, QStringLiteral("Não existe uma Base de Dados para o Associado informado!"));
    r.valores.DirPadrao = d.DirPadrao.trimmed();
    if (r.valores.DirPadrao.isEmpty())
        return falha(CampoConfiguracao::DirFixo, QStringLiteral("Preencha o campo Diretório Padrão!"));
    r.valores.DirTemporario = d.DirTemporario.trimmed();
    if (r.valores.DirTemporario.isEmpty())
        return falha(CampoConfiguracao::DirTemp, QStringLiteral("Preencha o campo Diretório Temporário!"));
    r.valores.DirDadosMySQL = d.DirDadosMySQL.trimmed();
    if (r.valores.DirDadosMySQL.isEmpty())
        return falha(CampoConfiguracao::DirMySQL, QStringLiteral("Preencha o campo Diretório de Dados do MySQL!"));
    // Kept as typed, blanks included, unlike every other field.
    r.valores.SenhaMySQL = d.SenhaMySQL;
    return r;
}

bool GravaConfiguracaoInstalacao(TDMP &dmp, const ValoresConfiguracao &valores, QString *erro)
{
    // Works on a copy so the caller's values keep their caption.
    ValoresConfiguracao v = valores;
    // The caption of line 7 has no field here: the file keeps the one it has.
    v.LegendaConfirmacao.clear();
    return GravaConfiguracao(CaminhoArquivoConfiguracao(dmp.installDir()), v, dmp.Settings.chaves, erro);
}

int SessoesConectadas(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from logon where CONECTADO=\"S\""));
    q.open();
    const int n = q.recordCount();
    q.close();
    return n;
}
