#pragma once

// One installation of a road through a central and its stores sharing one
// exchange area, as the road test and the road's pictures build it.
#include "foundation/Cifras.h"
#include "foundation/UDMPrincipal.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/CaminhosTeste.h"
#include "tests/support/ChavesTrocaTeste.h"
#include "tests/support/DadosPedidos.h"
#include "tests/support/TestServers.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QTemporaryDir>

struct Posto {
    explicit Posto(int numero) : banco{TestInstallation(numero)} {}
    BancoTeste banco;
    QTemporaryDir programa;
    TDMP &dmp() { return *banco.dmp; }
    QString valor(const QString &sql) { return banco.valor(sql); }
    QString valores(const QString &sql) { return Valores(banco, sql); }
    int numero() const { return banco.inst.associado(); }

    // Points the installation at `ftp`'s folder "troca" and at the time page `urlHora`.
    void parametros(const TestFtp &ftp, const QString &urlHora)
    {
        platform::Query q(*banco.fora);
        q.setSql(QStringLiteral("Update genpar Set FTP=:f, PATH=:p, USER=:u, PASS=:s, URLHORA=:h, SEQUENCIA=1"));
        q.param(QStringLiteral("f")).setText(ftp.hostPort());
        q.param(QStringLiteral("p")).setText(QStringLiteral("troca"));
        q.param(QStringLiteral("u")).setText(TestFtp::user());
        q.param(QStringLiteral("s")).setText(CriptografaTexto(QStringLiteral("C"), TestFtp::password(), dmp().Settings.chaves.chaveTexto));
        q.param(QStringLiteral("h")).setText(urlHora);
        q.execSql();
        dmp().Sessao.DirDadosMySQL = banco.inst.dir();
        dmp().Sessao.StatusConexao = QStringLiteral("ON-LINE");
    }
};

// The catalogue the local default starts with, statement by statement;
// false when its file cannot be read.
inline bool CarregaCatalogoPadrao(BancoTeste &banco)
{
    QFile f(QStringLiteral(VEXA_SOURCE_DIR "/tools/lib/catalogo.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString sql;
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!linha.trimmed().startsWith(QStringLiteral("--")))
            sql += linha + u'\n';
    for (const QString &comando : sql.split(u';'))
        if (!comando.trimmed().isEmpty())
            banco.run(comando);
    return true;
}

// A central and its stores ready for the road: each pointed at `ftp` and the
// time page `urlHora`, their exchange keys wired, the central's offers and
// catalogue replaced by the local default's, the stores among its associates.
// False when the catalogue cannot be read.
inline bool PreparaCaminho(const TestFtp &ftp, const QString &urlHora, Posto &central, const QList<Posto *> &lojas)
{
    QList<std::pair<const TestInstallation *, TDMP *>> ligadas;
    for (Posto *p : QList<Posto *>{&central} + lojas)
        p->parametros(ftp, urlHora);
    for (Posto *p : lojas)
        ligadas.append({&p->banco.inst, &p->dmp()});
    LigaChavesTrocaTeste(central.banco.inst, central.dmp(), ligadas);
    for (const char *t : {"pedcab", "pedite", "pedftp", "pedconf", "pedobs", "comfor", "genpro", "comprf", "auxent", "auxpgt", "auxtpg",
                          "gentri", "genred", "auxdow", "pedarq", "pedarqped"})
        central.banco.run(QStringLiteral("Delete from %1").arg(QLatin1String(t)));
    central.banco.run(QStringLiteral("Delete from cadass Where CODIGO<>0"));
    if (!CarregaCatalogoPadrao(central.banco))
        return false;
    for (Posto *p : lojas)
        central.banco.run(QStringLiteral("Insert Ignore into cadass (CODIGO, NOME, ABREV) Values (%1, 'LOJA %1', 'L%1')").arg(p->numero()));
    return true;
}
