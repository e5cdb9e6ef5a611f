/*
 * Builds, parses and checks the exchange area's file names. Builders pad numbers to fixed widths
 * and readers cut fields at fixed offsets. NomeCasaMascara accepts a listed name only when it fits
 * both the mask's wildcard pattern (CasaPadrao) and the strict form of its kind. The confirmation
 * and correction readers run that check before calling toInt on their digit slices.
 */
#include "troca/NomesTroca.h"

#include "platform/DateText.h"
#include "platform/net/FtpSession.h"

#include <QRegularExpression>

QString MascaraPedidos(const QString &extensao) { return kPrefixoPedidos + QStringLiteral("*.") + extensao; }

QString MascaraObservacoes(const QString &extensao) { return kPrefixoObservacoes + QStringLiteral("*.") + extensao; }

QString DataDoNome(const QDate &data) { return data.toString(QStringLiteral("yyMMdd")); }

QString NomeArquivoTroca(const QString &prefixo, const QDate &data, int sequencia, int associado)
{
    // Sequence 7 and associate 12 give the prefix + yymmdd + "007.0012"; associate 0 gives
    // ".0000".
    return QStringLiteral("%1%2%3.%4")
        .arg(prefixo, DataDoNome(data))
        .arg(sequencia, 3, 10, QLatin1Char('0'))
        .arg(associado, 4, 10, QLatin1Char('0'));
}

QString NomeConfirmacao(int nroPed, int associado)
{
    return kPrefixoConfirmacao + QStringLiteral("%1.%2").arg(nroPed, 7, 10, QLatin1Char('0')).arg(associado, 4, 10, QLatin1Char('0'));
}

QString NomeArquivoChave(int associado) { return kPrefixoChave + QStringLiteral("%1.pub").arg(associado, 4, 10, QLatin1Char('0')); }

// 5 gives 6, and 999 gives 1.
int AvancaSequencia(int sequencia) { return sequencia + 1 > 999 ? 1 : sequencia + 1; }

QDate DataDoArquivo(const QString &nome)
{
    // Characters 5-10 are yymmdd; read as the date text dd/mm/yy.
    if (nome.size() < 10)
        return {};
    return platform::parseDate(nome.mid(8, 2) + u'/' + nome.mid(6, 2) + u'/' + nome.mid(4, 2));
}

std::optional<NomeConfirmacaoLido> LeNomeConfirmacao(const QString &nome)
{
    // The prefix, seven digits, "." and four digits.
    const auto le = [&](const QString &prefixo, bool selado) {
        const qsizetype n = prefixo.size();
        // The seven digits start right after the prefix and the four after the dot at n + 7; the
        // mask check below has already required both to be digits.
        return NomeConfirmacaoLido{nome.mid(n, 7).toInt(), nome.mid(n + 8, 4).toInt(), selado};
    };
    if (NomeCasaMascara(nome, kMascaraConfirmacoes))
        return le(kPrefixoConfirmacao, false);
    if (NomeCasaMascara(nome, kMascaraSelados))
        return le(kPrefixoSelado, true);
    return std::nullopt;
}

std::optional<quint64> VersaoDoNome(const QString &nome)
{
    // At most 18 digits, so any match fits in a quint64 without overflow.
    static const QRegularExpression forma(QStringLiteral("^QV([0-9]{1,18})\\.zip$"));
    const QRegularExpressionMatch m = forma.match(nome);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toULongLong();
}

// Hands the name to the FTP session's reading of temporary names.
std::optional<QDateTime> MomentoTemporario(const QString &nome) { return platform::FtpSession::temporaryMoment(nome); }

bool CasaPadrao(const QString &nome, const QString &mascara)
{
    // Each literal part is regex-escaped and each "*" becomes ".*", anchored over the whole name
    // with dot matching anything. For example, "Conf001*.*" becomes Conf001.*\..* and so needs the
    // prefix and a later dot.
    const QStringList partes = mascara.split(u'*');
    QString padrao;
    for (qsizetype i = 0; i < partes.size(); ++i)
        padrao += (i ? QStringLiteral(".*") : QString()) + QRegularExpression::escape(partes[i]);
    return QRegularExpression(QRegularExpression::anchoredPattern(padrao), QRegularExpression::DotMatchesEverythingOption)
        .match(nome)
        .hasMatch();
}

bool NomeCasaMascara(const QString &nome, const QString &mascara)
{
    struct Forma {
        const char *prefixo;
        QRegularExpression forma;
    };
    // The longer kind first: an update's signature begins like the archive.
    // A signature of an exchange kind: its file's name with ".sig".
    if (mascara != kMascaraAssinaturas && mascara.endsWith(kSufixoAssinatura))
        return nome.endsWith(kSufixoAssinatura) &&
               NomeCasaMascara(nome.chopped(kSufixoAssinatura.size()), mascara.chopped(kSufixoAssinatura.size()));
    // Each entry keys a strict form by the mask's leading text; for example, "Chave*.pub" selects
    // ^Chave\d{4}\.pub$. Both that form and the wildcard pattern must match.
    static const Forma formas[] = {
        {"P001", QRegularExpression(QStringLiteral("^P001\\d{9}\\.\\d{4}$"))},
        {"M001", QRegularExpression(QStringLiteral("^M001\\d{9}\\.\\d{4}$"))},
        {"Conf001", QRegularExpression(QStringLiteral("^Conf001\\d{7}\\.\\d{4}$"))},
        {"Sel001", QRegularExpression(QStringLiteral("^Sel001\\d{7}\\.\\d{4}$"))},
        {"Cor001", QRegularExpression(QStringLiteral("^Cor001\\d{12}\\.\\d{4}$"))},
        {"QV*.zip.sig", QRegularExpression(QStringLiteral("^QV[A-Za-z0-9_.-]*\\.zip\\.sig$"))},
        {"QV", QRegularExpression(QStringLiteral("^QV[A-Za-z0-9_.-]*\\.zip$"))},
        {"Chave", QRegularExpression(QStringLiteral("^Chave\\d{4}\\.pub$"))},
        {"TMP", QRegularExpression(QStringLiteral("^TMP\\d{14}-\\d+-[A-Za-z0-9_.-]+$"))},
    };
    if (!CasaPadrao(nome, mascara))
        return false;
    for (const Forma &f : formas)
        if (mascara.startsWith(QLatin1String(f.prefixo)))
            return f.forma.match(nome).hasMatch();
    // A mask of no known kind matches nothing.
    return false;
}

QString NomeConfirmacaoSelada(int nroPed, int associado)
{
    return kPrefixoSelado + QStringLiteral("%1.%2").arg(nroPed, 7, 10, QLatin1Char('0')).arg(associado, 4, 10, QLatin1Char('0'));
}

QString NomeAssinatura(const QString &nome) { return nome + kSufixoAssinatura; }

QString MascaraAssinaturas(const QString &mascara) { return mascara + kSufixoAssinatura; }

QStringList MascarasAssinadas()
{
    // Prefix plus "*" takes any extension of offers, observations and corrections; the two
    // confirmation masks already end in "*.*".
    return {kPrefixoPedidos + u'*', kPrefixoObservacoes + u'*', kMascaraConfirmacoes, kMascaraSelados, kPrefixoCorrecao + u'*'};
}

bool EhAssinaturaTroca(const QString &nome)
{
    if (!nome.endsWith(kSufixoAssinatura))
        return false;
    // The name without ".sig" must have the strict form of one signed kind.
    const QString arquivo = nome.chopped(kSufixoAssinatura.size());
    for (const QString &mascara : MascarasAssinadas())
        if (NomeCasaMascara(arquivo, mascara))
            return true;
    return false;
}

QString ExtraiNomeArquivo(const QString &linha)
{
    QString resto = linha;
    // Unix long listings carry eight fields before the name and lose one per pass. A DOS line has
    // date and time, then "<DIR>" or a size. On the third pass of a line not starting with 'd',
    // such a third field is dropped and the loop stops, so "date time 123 a.txt" leaves "a.txt". A
    // name with no space comes back whole.
    const bool diretorio = resto.startsWith(u'd');
    for (int vez = 1; vez <= 8; ++vez) {
        const qsizetype branco = resto.indexOf(u' ');
        if (branco < 0)
            break;
        bool dos = false;
        if (vez == 3 && !diretorio) {
            const QString primeiro = resto.section(u' ', 0, 0);
            dos = primeiro == u"<DIR>" || (!primeiro.isEmpty() && primeiro[0].isDigit());
        }
        resto.remove(0, branco + 1);
        while (resto.startsWith(u' '))
            resto.remove(0, 1);
        if (dos)
            break;
    }
    return resto;
}

QString MascaraCorrecoes(const QString &extensao) { return kPrefixoCorrecao + QStringLiteral("*.") + extensao; }

QString NomeCorrecao(int nroPed, int versao, int associado)
{
    return kPrefixoCorrecao + QStringLiteral("%1%2.%3")
                                  .arg(nroPed, 7, 10, QLatin1Char('0'))
                                  .arg(versao, 5, 10, QLatin1Char('0'))
                                  .arg(associado, 4, 10, QLatin1Char('0'));
}

std::optional<NomeCorrecaoLido> LeNomeCorrecao(const QString &nome)
{
    if (!NomeCasaMascara(nome, kPrefixoCorrecao + u'*'))
        return std::nullopt;
    const qsizetype n = kPrefixoCorrecao.size();
    // Seven offer digits follow the prefix and five version digits follow them; the associate
    // starts after the dot at n + 13.
    return NomeCorrecaoLido{nome.mid(n, 7).toInt(), nome.mid(n + 7, 5).toInt(), nome.mid(n + 13, 4).toInt()};
}
