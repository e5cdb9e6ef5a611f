#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Values fixed for a deployment rather than for a workstation: the cipher
// keys every installation of the group shares, the exchange area every start
// brings `genpar` back to, and the support contact shown in error messages.
// They live in "Config/Quorvane.ini" beside the configuration file; a missing
// file or key keeps the group's standard value.
struct CipherKeys {
    QByteArray chaveTexto;         // text cipher key, 94 characters
    std::uint32_t chaveInicial;    // password cipher: start key
    std::uint32_t multiplicador;   // password cipher: multiplier
    std::uint32_t somador;         // password cipher: addend
};

struct InstallSettings {
    CipherKeys chaves;
    QString hostTroca;        // FTP host of the exchange area; empty leaves genpar.FTP alone
    QString pastaTroca;       // its folder on that host
    QString contatoSuporte;   // appended to error messages
    QString emailSuporte;     // the help screen's support address
    // Mail to suppliers leaves over TLS; only a local test sink is spoken to
    // in plain text, and only when this says so.
    bool emailTextoSimples = false;
    // The exchange area's FTP speaks TLS (explicit, on control and data); the
    // server's certificate is checked against the system's CAs, or against
    // this CA file when one is named. Plain FTP only when this says so.
    QString trocaCertificadoCA;
    bool trocaTextoSimples = false;
    // The central's Base64 Ed25519 public key (a store's installation): the
    // key offers and observations must be signed with.
    QString chaveCentral;
    // Whether files without a signature are refused ("obrigatoria") or loaded
    // with a note ("opcional", a group still moving to signed files).
    enum class Assinatura { Obrigatoria, Opcional };
    Assinatura assinaturaTroca = Assinatura::Obrigatoria;
    // At the central: an offer whose deadline passed is mailed to its supplier
    // by the unattended receive when nothing of it waits for the operator
    // ([Pedidos] EnvioAutomatico). Set by hand in the file, never written.
    bool envioAutomatico = false;
    // The devices behind the printer ports: "LPT1=/dev/lp0;LPT2=/dev/lp1;...".
    QString portasImpressora;

    static InstallSettings standard();
    // Reads `path` over the standard values.
    static InstallSettings load(const QString &path);
    // Reads `path` over `base`: what the file lacks keeps base's value.
    static InstallSettings load(const QString &path, const InstallSettings &base);
    // Writes every value to `path`, readable by its owner only from the first
    // byte; other entries the file holds stay. A failure leaves the old file
    // as it was and names the folder and the cause in `error`.
    bool save(const QString &path, QString *error) const;
};

// The update key's entry in that file: the Base64 public key of updates.
inline const QString kChaveAtualizacaoIni = QStringLiteral("Atualizacao/ChavePublica");

// Where the settings file lies for an installation folder.
QString installSettingsPath(const QString &installDir);

// The installation's own exchange key (Base64 Ed25519 seed, owner-only),
// beside the settings file.
QString installKeyPath(const QString &installDir);

// "obrigatoria" / "opcional" as the settings file writes them.
QString textoAssinatura(InstallSettings::Assinatura a);
