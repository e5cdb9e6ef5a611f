#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class TDMP;
namespace platform {
class FtpSession;
}

// A store's public key on its way to the central: the file "Chave" + aaaa +
// ".pub" in the exchange area, two lines of text:
//
//   Associado=0012
//   Chave=<the Base64 public key>
//
// Anyone with the FTP login can put a file under that name, so the central
// takes only a file of exactly this form, for the associate it asked for,
// and registers the key only after the operator compared its fingerprint
// with the store's.

// The file's content for store `associado`.
QByteArray ConteudoArquivoChave(int associado, const QByteArray &publica);

// The key in a key file's `conteudo`, when it has exactly the form above
// and names `associado`; otherwise nothing, with the file `nome` and the
// cause in `erro`.
std::optional<QByteArray> LeArquivoChave(const QByteArray &conteudo, int associado, const QString &nome, QString *erro);

// A key file is never larger than this; a larger one is refused unread.
inline constexpr qint64 kTamanhoMaximoArquivoChave = 256;

// Puts store `associado`'s key file into the area through an open session
// (written first into `pastaLocal`, removed from there after). False with
// the cause in `erro`.
bool PoeArquivoChave(platform::FtpSession &sessao, const QString &pastaLocal, int associado, const QByteArray &publica, QString *erro);

// The same for this installation, from its own key and number: what a
// store's run calls. At the central, or without a key of its own, nothing
// is put and the answer is true.
bool PoeChaveDaLoja(TDMP &dmp, platform::FtpSession &sessao, QString *erro);

// Fetches store `associado`'s key file from the area with the communication
// parameters and reads it. Nothing, with a message for the operator in
// `erro`, when it cannot be fetched, is missing or has not the exact form.
std::optional<QByteArray> BuscaChaveDaLoja(TDMP &dmp, int associado, QString *erro);
