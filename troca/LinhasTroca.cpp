#include "troca/LinhasTroca.h"

QByteArray CampoArquivoTroca(const std::optional<QByteArray> &valor)
{
    if (!valor)
        return QByteArrayLiteral("\\N");
    QByteArray out;
    out.reserve(valor->size() + 8);
    for (const char c : *valor) {
        switch (c) {
        case '\\':
        case '\t':
        case '\n':
            out += '\\';
            out += c;
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QList<LinhaTroca> LeLinhasTroca(const QByteArray &conteudo)
{
    QList<LinhaTroca> linhas;
    LinhaTroca atual;
    QByteArray campo;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < conteudo.size(); ++i) {
        const char c = conteudo[i];
        if (c == '\\' && i + 1 < conteudo.size()) {
            campo += c;
            campo += conteudo[++i];
        } else if (c == '\t') {
            atual.campos << campo;
            campo.clear();
        } else if (c == '\n') {
            atual.campos << campo;
            atual.bruta = conteudo.mid(inicio, i - inicio);
            linhas << atual;
            atual = {};
            campo.clear();
            inicio = i + 1;
        } else {
            campo += c;
        }
    }
    // A last line without its line feed: a file cut short.
    if (inicio < conteudo.size()) {
        atual.campos << campo;
        atual.bruta = conteudo.mid(inicio);
        linhas << atual;
    }
    return linhas;
}
