#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <stdexcept>

class QWidget;
class TDMP;

// What every exchange window shares: the names of the files in the exchange
// area, the listing lines, the time page, the communication parameters, the
// fetch log and the failure boxes.

// A failure of the exchange that is not the database's: a file that cannot
// be written or read, a file refused on loading.
class ErroTroca : public std::runtime_error {
public:
    explicit ErroTroca(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// --- Names ---------------------------------------------------------------

// yymmdd of a date, as the names carry it.
QString DataDoNome(const QDate &data);
// "P001" / "M001" + yymmdd + sss + "." + aaaa (0 = every associate).
QString NomeArquivoTroca(const QString &prefixo, const QDate &data, int sequencia, int associado);
// "Conf001" + nnnnnnn + "." + aaaa.
QString NomeConfirmacao(int nroPed, int associado);
// The counter after `sequencia`: 1 to 999, then 1 again.
int AvancaSequencia(int sequencia);

// True when a listed name matches `mascara` ("P001*.0000", "M001*.0012",
// "Conf001*.*", "QV*.zip") and the strict form of its kind: only such a name
// is ever fetched, deleted, looked up or logged.
bool NomeCasaMascara(const QString &nome, const QString &mascara);

// The file name in one listing line: a bare name, or the Unix or DOS long form.
QString ExtraiNomeArquivo(const QString &linha);

// --- Time page -------------------------------------------------------------

struct HoraServidor {
    QDate data;
    QTime hora;
    QString dataTexto() const;   // "dd/mm/yy"
    QString horaTexto() const;   // "hh:mm:ss"
};

// The date after "***Data:" ("dd/mm/yy") and the time after "***Hora:"
// ("hh:mm:ss" and a flag). The flag "S" marks daylight-saving time: one hour
// is taken off, moving the date back when that crosses midnight. Nothing
// when a marker is missing or its text is no date or time.
std::optional<HoraServidor> InterpretaPaginaHora(const QByteArray &pagina);

// Fetches the time page (no cache answers for it) and reads it; nothing when
// the page cannot be fetched or read, the reason in `erro`.
std::optional<HoraServidor> LeHoraServidor(const QString &url, QString *erro);

// --- Parameters and folders ------------------------------------------------

// The communication parameters, read afresh by every run.
struct ParametrosTroca {
    QString ftp;
    QString pasta;
    QString usuario;
    QString senha;   // deciphered
    int sequencia = 0;
    int dias = 0;
    QString urlHora;
};
ParametrosTroca LeParametrosTroca(TDMP &dmp);

// The local exchange folder "VexaQV" + filial under DirDadosMySQL, made
// when missing. Throws ErroTroca when it cannot be made.
QString PastaLocalTroca(TDMP &dmp, const QString &filial);

// --- Fetch log ---------------------------------------------------------------

bool JaRecebido(TDMP &dmp, const QString &nome);
void RegistraRecebido(TDMP &dmp, const QString &nome, const QDate &data);

// --- Failure boxes -----------------------------------------------------------

inline const QString kFalhaConexao = QStringLiteral("Não foi possível estabelecer conexão!");
inline const QString kFalhaEnvio = QStringLiteral("Não foi possível enviar o arquivo!");
inline const QString kFalhaRecepcao = QStringLiteral("Não foi possível receber arquivos!");

// The text of a failure box: its beginning, the reason when there is one,
// then the request to check the connection and the support contact.
QString TextoFalhaTroca(const QString &inicio, const QString &motivo, const QString &contato);
// The box itself, titled "Atenção!!!".
void MostraFalhaTroca(QWidget *janela, const QString &inicio, const QString &motivo, const QString &contato);
