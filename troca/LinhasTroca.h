#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <functional>
#include <optional>

// The line layout of the exchange files: the server's default text format
// (what SELECT ... INTO OUTFILE writes and LOAD DATA reads), a tab between
// fields, a line feed after each row, a backslash before a tab, line feed
// or backslash inside a value, NUL as \0, NULL as \N.

// The thirty columns of `pedconf`, in the order of an offer or confirmation
// line; an observations line has two (the offer and its text).
namespace ColunaTroca {
enum : int {
    NroPed = 0,
    Data = 1,
    CodFor = 2,
    DtEnvio = 13,
    HrEnvio = 14,
    DtValid = 15,
    HrValid = 16,
    CodPro = 17,
    Quantidade = 22,
    Troca = 23,
    CodAss = 29,
};
}
inline constexpr int kColunasPedconf = 30;
inline constexpr int kColunasObservacoes = 2;

// One value as it stands in the file.
QByteArray CampoArquivoTroca(const std::optional<QByteArray> &valor);

// One line of an exchange file split into its fields, escapes kept as they
// are (a backslash before a tab or a line break belongs to the value).
struct LinhaTroca {
    QByteArray bruta;   // the line as it stands, without its line feed
    QList<QByteArray> campos;
};

// The lines of an exchange file in the server's text format.
QList<LinhaTroca> LeLinhasTroca(const QByteArray &conteudo);

// The lines of an exchange file read from a device in blocks, one at a
// time: memory stays the same whatever the file's size. With `semCr`, each
// "\r\n" reads as "\n" (a file that crossed in ASCII mode).
class LeitorLinhasTroca {
public:
    explicit LeitorLinhasTroca(QIODevice &dispositivo, bool semCr = false) : dispositivo_(dispositivo), semCr_(semCr) {}

    // The next line; false at the end of the file or on a read error.
    bool proxima(LinhaTroca &linha);
    bool erro() const { return erro_; }
    qint64 lidas() const { return lidas_; }

private:
    int le();
    int espia();

    QIODevice &dispositivo_;
    bool semCr_;
    QByteArray bloco_;
    qsizetype pos_ = 0;
    bool fim_ = false;
    bool erro_ = false;
    qint64 lidas_ = 0;
};

// What one pass over a received file tells before its lines are read: its
// size and SHA-256 (hex), whether its last line has its line feed, and
// whether every line ends "\r\n".
struct ExameArquivoTroca {
    bool lido = false;
    qint64 tamanho = 0;
    QString hash;
    bool completo = false;
    bool crlf = false;
};
ExameArquivoTroca ExaminaArquivoTroca(const QString &caminho);

// Copies the lines of `origem` that `copia` keeps (every line without it)
// to `destino`, each ending in a plain line feed (`semCr`: a file whose
// lines end "\r\n"), in blocks, written through a checked replace; false
// (nothing left behind, an old `destino` as it was) with the reason in
// `erro` when it cannot.
bool CopiaLinhasTroca(const QString &origem, bool semCr, const QString &destino, const std::function<bool(const LinhaTroca &)> &copia = {},
                      QString *erro = nullptr);
