#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The names of the files in the exchange area, defined once: what the
// program writes there, and the only names it ever fetches, deletes or logs.
//
//   "P001" + yymmdd + sss + "." + aaaa   offers (aaaa 0000: every associate)
//   "M001" + yymmdd + sss + "." + aaaa   the offers' observations
//   "Conf001" + nnnnnnn + "." + aaaa     a store's confirmation of one offer
//   "QV" + version + ".zip"              an update archive, ".sig" beside it
//   "Chave" + aaaa + ".pub"              store aaaa's public exchange key
//   "Sel001" + nnnnnnn + "." + aaaa      a store's confirmation sealed for the central
//   "Cor001" + nnnnnnn + vvvvv + "." + aaaa   the central's correction of store aaaa's
//                                          confirmation of offer nnnnnnn, its vvvvv-th
//   an offer, observation, confirmation or correction + ".sig"   its signature, put before it

inline const QString kPrefixoPedidos = QStringLiteral("P001");
inline const QString kPrefixoObservacoes = QStringLiteral("M001");
inline const QString kPrefixoConfirmacao = QStringLiteral("Conf001");
inline const QString kPrefixoChave = QStringLiteral("Chave");

// Masks of each kind; "*" is any run of characters.
QString MascaraPedidos(const QString &extensao);       // "P001*." + extensao
QString MascaraObservacoes(const QString &extensao);   // "M001*." + extensao
inline const QString kMascaraConfirmacoes = QStringLiteral("Conf001*.*");
inline const QString kMascaraAtualizacoes = QStringLiteral("QV*.zip");
inline const QString kMascaraAssinaturas = QStringLiteral("QV*.zip.sig");
inline const QString kMascaraChaves = QStringLiteral("Chave*.pub");
// What a put writes before the rename: "TMP" + yyyyMMddHHmmss (UTC) + "-" +
// process + "-" + name.
inline const QString kMascaraTemporarios = QStringLiteral("TMP*");

// yymmdd of a date, as the names carry it.
QString DataDoNome(const QDate &data);
// "P001" / "M001" + yymmdd + sss + "." + aaaa (0 = every associate).
QString NomeArquivoTroca(const QString &prefixo, const QDate &data, int sequencia, int associado);
// "Conf001" + nnnnnnn + "." + aaaa.
QString NomeConfirmacao(int nroPed, int associado);
// "Chave" + aaaa + ".pub".
QString NomeArquivoChave(int associado);
// The counter after `sequencia`: 1 to 999, then 1 again.
int AvancaSequencia(int sequencia);

// The date a distributed name carries ("P001" / "M001" + yymmdd...);
// invalid when those characters are no date.
QDate DataDoArquivo(const QString &nome);

// The offer and the associate a confirmation's name ("Conf001" or "Sel001")
// claims; nothing for any other name.
struct NomeConfirmacaoLido {
    int nroPed = 0;
    int codass = 0;
    bool selado = false;   // a "Sel001" name: the file is sealed for the central
};
std::optional<NomeConfirmacaoLido> LeNomeConfirmacao(const QString &nome);

// The version in an archive name of the form "QV" + digits + ".zip";
// nothing for any other name.
std::optional<quint64> VersaoDoNome(const QString &nome);

// The moment (UTC) a temporary name was made; nothing for any other name.
std::optional<QDateTime> MomentoTemporario(const QString &nome);

// True when `nome` matches the mask's pattern ("*" any run of characters),
// whatever its kind's strict form.
bool CasaPadrao(const QString &nome, const QString &mascara);

// True when a listed name matches `mascara` and the strict form of its
// kind: only such a name is ever fetched, deleted, looked up or logged.
bool NomeCasaMascara(const QString &nome, const QString &mascara);

// The file name in one line of a long-form listing (Unix or DOS) or a bare
// name. The runs list bare names and never cut them with this: a name with
// spaces would be read as another.
QString ExtraiNomeArquivo(const QString &linha);

// --- Signatures and sealed confirmations -------------------------------------

inline const QString kPrefixoSelado = QStringLiteral("Sel001");
inline const QString kMascaraSelados = QStringLiteral("Sel001*.*");
inline const QString kSufixoAssinatura = QStringLiteral(".sig");
// "Sel001" + nnnnnnn + "." + aaaa.
QString NomeConfirmacaoSelada(int nroPed, int associado);
// The signature's name beside an exchange file.
QString NomeAssinatura(const QString &nome);
// The mask of the signatures of a kind: `mascara` + ".sig".
QString MascaraAssinaturas(const QString &mascara);
// True for the signature of an offer, observations or confirmation name of
// the strict form; such a name is never named as skipped.
bool EhAssinaturaTroca(const QString &nome);
// The masks of every signed kind, any extension.
QStringList MascarasAssinadas();

// --- The central's corrections of a store's confirmation ----------------------

// Each correction of one confirmation takes the next version: a store that
// loaded an earlier one (its name logged in auxdow) still fetches the next,
// and never goes back to an older one.
inline const QString kPrefixoCorrecao = QStringLiteral("Cor001");
inline constexpr int kVersaoCorrecaoMaxima = 99999;
// "Cor001*." + extensao: a store lists only its own.
QString MascaraCorrecoes(const QString &extensao);
// "Cor001" + nnnnnnn + vvvvv + "." + aaaa.
QString NomeCorrecao(int nroPed, int versao, int associado);
struct NomeCorrecaoLido {
    int nroPed = 0;
    int versao = 0;
    int codass = 0;
};
// The offer, version and store a correction's name claims; nothing for any other name.
std::optional<NomeCorrecaoLido> LeNomeCorrecao(const QString &nome);
