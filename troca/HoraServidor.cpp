#include "troca/HoraServidor.h"

#include "DateText.h"
#include "net/FtpSession.h"

#include <QDateTime>
#include <QRegularExpression>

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
    const QString textoData = QString::fromLatin1(pagina.mid(d + marcaData.size(), 8));
    const QByteArray campoHora = pagina.mid(h + marcaHora.size(), 9);
    // Exactly "dd/mm/yy": a longer year would be read as another date.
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
    if (campoHora.size() == 9 && QChar::fromLatin1(campoHora[8]).toUpper() == u'S') {
        const QDateTime corrigida = QDateTime(r.data, r.hora, Qt::UTC).addSecs(-3600);
        r.data = corrigida.date();
        r.hora = corrigida.time();
    }
    return r;
}

std::optional<HoraServidor> LeHoraServidor(const QString &url, QString *erro)
{
    const std::optional<QByteArray> pagina = platform::httpGet(url, erro);
    if (!pagina)
        return std::nullopt;
    std::optional<HoraServidor> r = InterpretaPaginaHora(*pagina);
    if (!r && erro)
        *erro = QStringLiteral("A página %1 não informa a data e a hora.").arg(url);
    return r;
}
