/*
 * Reads the official date and time from a web page. The page is fetched over HTTP within the given
 * limits, the two markers are located, the fixed-width fields are checked, and one hour is taken
 * off when the daylight-saving flag is set. The asynchronous form runs the same read on a detached
 * thread and delivers exactly one RespostaHora through a QPromise. The limits helper sets the
 * connect, response and stall timeouts to the same number of seconds.
 */
#include "troca/HoraServidor.h"

#include "platform/DateText.h"
#include "platform/net/FtpSession.h"

#include <QDateTime>
#include <QPromise>
#include <QRegularExpression>
#include <cctype>
#include <thread>

QString HoraServidor::dataTexto() const { return platform::formatDate(data); }

QString HoraServidor::horaTexto() const { return hora.toString(QStringLiteral("HH:mm:ss")); }

std::optional<HoraServidor> InterpretaPaginaHora(const QByteArray &pagina)
{
    const QByteArray marcaData = "***Data:";
    const QByteArray marcaHora = "***Hora:";
    const qsizetype d = pagina.indexOf(marcaData);
    const qsizetype h = pagina.indexOf(marcaHora);
    if (d < 0 || h < 0)
        return std::nullopt;
    const qsizetype inicioData = d + marcaData.size();
    const QString textoData = QString::fromLatin1(pagina.mid(inicioData, 8));
    // A longer year ("15/12/2026") would otherwise be read as its first two
    // digits and give another date.
    const qsizetype aposData = inicioData + 8;
    // Example: "***Data:15/12/2026" gives the eight characters "15/12/20". The next character,
    // '2', is a digit, so the page is refused.
    if (aposData < pagina.size() && std::isdigit(static_cast<unsigned char>(pagina[aposData])))
        return std::nullopt;
    // Nine characters are taken: eight for hh:mm:ss and the flag right after. A shorter field
    // means there is no flag.
    const QByteArray campoHora = pagina.mid(h + marcaHora.size(), 9);
    static const QRegularExpression formaData(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
    static const QRegularExpression formaHora(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QString textoHora = QString::fromLatin1(campoHora.left(8));
    if (!formaData.match(textoData).hasMatch() || !formaHora.match(textoHora).hasMatch())
        return std::nullopt;
    HoraServidor r;
    r.data = platform::parseDate(textoData);
    r.hora = QTime::fromString(textoHora, QStringLiteral("HH:mm:ss"));
    if (!r.data.isValid() || !r.hora.isValid())
        return std::nullopt;
    // The shift is done on a UTC date-time, so local clock changes cannot alter it. Example:
    // 00:30:00 with "S" on the first of a month becomes 23:30:00 on the last day of the month
    // before.
    if (campoHora.size() == 9 && QChar::fromLatin1(campoHora[8]).toUpper() == u'S') {
        const QDateTime corrigida = QDateTime(r.data, r.hora, Qt::UTC).addSecs(-3600);
        r.data = corrigida.date();
        r.hora = corrigida.time();
    }
    return r;
}

platform::NetLimits LimitesHoraServidor(long segundos)
{
    platform::NetLimits l;
    l.connectSeconds = segundos;
    l.responseSeconds = segundos;
    l.stallSeconds = segundos;
    return l;
}

std::optional<HoraServidor> LeHoraServidor(const QString &url, QString *erro, const platform::NetLimits &limites)
{
    QString detalhe;
    const std::optional<QByteArray> pagina = platform::httpGet(url, &detalhe, limites);
    // A failed fetch passes httpGet's own detail on in the message. A page that arrives but cannot
    // be read gets the other message, with no detail.
    if (!pagina) {
        if (erro)
            *erro = QStringLiteral("Não foi possível consultar a hora oficial na página %1.\n%2").arg(url, detalhe);
        return std::nullopt;
    }
    std::optional<HoraServidor> r = InterpretaPaginaHora(*pagina);
    if (!r && erro)
        *erro = QStringLiteral("A página %1 trouxe a hora oficial em formato inesperado.").arg(url);
    return r;
}

QFuture<RespostaHora> LeHoraServidorAssincrono(const QString &url, const platform::NetLimits &limites)
{
    QPromise<RespostaHora> promessa;
    QFuture<RespostaHora> futuro = promessa.future();
    // The future is started before the thread exists and is returned at once. The caller sees it
    // running and waits for the single result.
    promessa.start();
    // Detached: a reader nobody waits for any more ends by the limits alone.
    std::thread([promessa = std::move(promessa), url, limites]() mutable {
        RespostaHora r;
        r.hora = LeHoraServidor(url, &r.erro, limites);
        promessa.addResult(std::move(r));
        promessa.finish();
    }).detach();
    return futuro;
}
