#pragma once

#include "foundation/InstallSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A new installation: its database with every base table, the one genpar
// row, the reserved user "VEXA", its own cadass row, and the configuration
// and settings files in its folder. Nothing is created when a check fails,
// and nothing is left behind when a later step fails.
struct OpcoesInstalacao {
    QString host;            // "host" or "host:port"
    int associado = 0;       // 0 is the central, 1 to 9999 an associate
    QString dir;             // installation folder; Config/ goes beneath it
    QString senhaBanco;      // database root password, empty for none
    QString senhaAdmin;      // password of the reserved user "VEXA", as typed, under the password rules; empty: a random one
    QString dirDados;        // server data folder as this workstation reaches it; empty asks the server
    QString dirTemporario;   // empty: dir/Temp
    QString dirPadrao;       // empty: dir
    QString nome;            // cadass NOME; empty: "CENTRAL" or "ASSOCIADO NNNN"
    QString usuarioTroca;    // FTP user of the exchange area (genpar.USER)
    QString senhaTroca;      // its password, stored enciphered (genpar.PASS)
    QString urlHora;         // time page address (genpar.URLHORA)
    // Outgoing mail (genpar.EMAIL*); nothing is written without a host.
    QString hostEmail;   // "host" or "host:port"
    QString usuarioEmail;
    QString senhaEmail;   // stored enciphered
    QString remetenteEmail;
    InstallSettings settings = InstallSettings::standard();   // hostTroca is the exchange area's FTP host
    QString chaveAtualizacao;                                 // Base64 public key of updates; empty: none
    // Exchange keys. The installation's own key pair is always made (one
    // already in Config/ is kept).
    QString chaveCentral;   // a store: the central's Base64 public key; empty: none yet
    // Nothing: signatures required, unless the group's settings file says otherwise.
    std::optional<InstallSettings::Assinatura> assinatura;
};
// A "Config/Quorvane.ini" the group placed in the folder beforehand wins:
// its entries (the group's cipher keys, its update key) are kept and used,
// only the entries it lacks are added. An update key that differs from the
// one in that file is refused.

struct ResultadoInstalacao {
    bool ok = false;
    QString erro;
    QString senhaAdmin;        // the password "VEXA" got: the one given or the one generated
    QString banco;             // the database created
    QByteArray chavePublica;   // the installation's own public exchange key
    QStringList avisos;        // made, but something is left to do
};

ResultadoInstalacao CriaInstalacao(const OpcoesInstalacao &opcoes);

// "VexaQV" + the number formatted "0000".
QString NomeBancoInstalacao(int associado);

// A public key as the operator hands it to the setup: the Base64 text
// itself, or a file holding it alone or as TextoMostraChave writes it.
// Nothing, with the cause in `erro`, for anything else.
std::optional<QByteArray> LeChaveInformada(const QString &valor, QString *erro);

// The installation's public key and its fingerprint, one per line, as the
// central's operator hands it to the stores.
QString TextoMostraChave(const QByteArray &publica);

// Sets the central's key in an existing store installation's settings file
// (replacing one there). False with the cause in `erro`.
bool DefineChaveCentral(const QString &installDir, const QByteArray &publica, QString *erro);
// Sets whether exchange files must be signed, in an existing installation.
bool DefineAssinatura(const QString &installDir, InstallSettings::Assinatura assinatura, QString *erro);
