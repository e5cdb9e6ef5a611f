#pragma once

#include <QByteArray>
#include <QList>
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
