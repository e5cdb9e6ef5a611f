#pragma once

#include "platform/crypto/Assinatura.h"
#include "tests/support/TestServers.h"
#include "troca/AssinaturaTroca.h"
#include "troca/ChavesTroca.h"
#include "troca/NomesTroca.h"

#include <QDateTime>
#include <QDir>
#include <QTest>

// Exchange keys for test installations: each gets its own key pair in its
// Config/, a store the central's public key and the mode, the central each
// store's key registered. Files a test writes into the area by hand are
// signed as their maker would sign them.

// The installation's key pair, made when it has none.
inline ChaveInstalacao ChaveTrocaTeste(const QString &installDir)
{
    QString erro;
    if (!CriaChaveInstalacao(installDir, &erro))
        qFatal("%s", qPrintable(erro));
    const std::optional<ChaveInstalacao> chave = LeChaveInstalacao(installDir, &erro);
    if (!chave)
        qFatal("%s", qPrintable(erro));
    return *chave;
}

// A key pair of no installation: another store, or a forger.
inline ChaveInstalacao ChaveAvulsaTeste()
{
    const auto par = platform::generateEd25519();
    if (!par)
        qFatal("no key pair");
    return {par->privateKey, par->publicKey};
}

// Sets the store's copy of the central's key (empty: none) and the mode,
// in its settings file and in the data module already open.
inline void DefineChaveCentralTeste(const QString &installDir, TDMP &dmp, const QByteArray &publica,
                                    InstallSettings::Assinatura modo = InstallSettings::Assinatura::Obrigatoria)
{
    dmp.Settings.chaveCentral = publica.isEmpty() ? QString() : TextoChave(publica);
    dmp.Settings.assinaturaTroca = modo;
    QString erro;
    if (!dmp.Settings.save(installSettingsPath(installDir), &erro))
        qFatal("%s", qPrintable(erro));
}

// Wires a central and its stores (TestInstallation::comChaves) whose data
// modules are already open: they read their settings again. Gives the
// central's key.
inline ChaveInstalacao LigaChavesTrocaTeste(const TestInstallation &central, TDMP &dmpCentral,
                                            const QList<std::pair<const TestInstallation *, TDMP *>> &lojas)
{
    QList<const TestInstallation *> instalacoes;
    for (const auto &[loja, dmp] : lojas)
        instalacoes << loja;
    TestInstallation::comChaves(central, instalacoes);
    dmpCentral.Settings = InstallSettings::load(installSettingsPath(central.dir()));
    for (const auto &[loja, dmp] : lojas)
        dmp->Settings = InstallSettings::load(installSettingsPath(loja->dir()));
    return ChaveTrocaTeste(central.dir());
}

// Writes `nome`'s signature beside it in the area folder `pasta`, as `quem` signs it.
inline void AssinaNaAreaTeste(const QString &pasta, const QString &nome, const QByteArray &semente,
                              const QDateTime &envio = QDateTime::currentDateTimeUtc())
{
    const QString erro = AssinaArquivoTroca(QDir(pasta).filePath(nome), nome, semente, envio, QDir(pasta).filePath(NomeAssinatura(nome)));
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
}
