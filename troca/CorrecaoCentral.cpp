/*
 * Checks a correction file line by line against the offer number and associate code carried by its
 * name. It stops at the first bad line and returns a Portuguese reason naming that line by the
 * reader's count. Two helpers parse the numeric fields: whole numbers, and quantities held to
 * finite values from zero up to just below one billion. Items are appended as their lines pass, so
 * on a refusal the caller's list may already hold the earlier items.
 */
#include "troca/CorrecaoCentral.h"

#include <QSet>
#include <cmath>

namespace {

bool inteiro(const QByteArray &campo, long long *valor)
{
    bool ok = false;
    *valor = campo.toLongLong(&ok);
    return ok;
}

bool quantidade(const QByteArray &campo, double *valor)
{
    bool ok = false;
    *valor = campo.toDouble(&ok);
    // Example: "1e9" parses but fails the upper bound, "nan" and "inf" fail isfinite, and "-1"
    // fails the lower bound.
    return ok && std::isfinite(*valor) && *valor >= 0 && *valor < 1e9;
}

}   // namespace

QString ConfereArquivoCorrecao(LeitorLinhasTroca &linhas, const NomeCorrecaoLido &nome, QList<ItemCorrigido> *itens)
{
    QSet<long long> vistos;
    LinhaTroca l;
    while (linhas.proxima(l)) {
        // lidas() is taken after proxima, so it is the count of lines read so far, and that count
        // serves as this line's number in every message.
        const QString linha = QString::number(linhas.lidas());
        if (l.campos.size() != kColunasPedconf)
            return QStringLiteral("a linha %1 tem %2 campos em vez de %3").arg(linha).arg(l.campos.size()).arg(kColunasPedconf);
        long long pedido = 0;
        long long associado = 0;
        if (!inteiro(l.campos[ColunaTroca::NroPed], &pedido) || pedido != nome.nroPed)
            return QStringLiteral("a linha %1 não é do pedido %2 que o nome indica").arg(linha).arg(nome.nroPed);
        if (!inteiro(l.campos[ColunaTroca::CodAss], &associado) || associado != nome.codass)
            return QStringLiteral("a linha %1 não é do associado %2 que o nome indica").arg(linha).arg(nome.codass);
        ItemCorrigido item;
        if (!inteiro(l.campos[ColunaTroca::CodPro], &item.codPro) || item.codPro <= 0)
            return QStringLiteral("a linha %1 não traz um código de produto").arg(linha);
        // Codes are tracked across the whole file, so a product met a second time anywhere refuses
        // the file.
        if (vistos.contains(item.codPro))
            return QStringLiteral("a linha %1 repete o produto %2").arg(linha).arg(item.codPro);
        vistos.insert(item.codPro);
        if (!quantidade(l.campos[ColunaTroca::Quantidade], &item.quantidade) || !quantidade(l.campos[ColunaTroca::Troca], &item.troca))
            return QStringLiteral("a linha %1 não traz quantidade e troca válidas").arg(linha);
        if (itens)
            itens->append(item);
    }
    // A read error refuses the file even if every line read so far passed. An empty file with no
    // error passes with no items.
    if (linhas.erro())
        return QStringLiteral("o arquivo recebido não pôde ser lido");
    return {};
}
