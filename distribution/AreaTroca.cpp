/*
 * Helpers shared by the exchange windows. They build and check file names, read listing lines,
 * parse the server time page, and read the communication parameters from genpar. They also make
 * the local exchange folder, keep the fetch log in auxdow and build failure texts. The database
 * helpers all use the shared query dmp.ZeosQuery1 and close it before setting new SQL. A caller
 * must therefore not hold an open result on that query across these calls.
 */
#include "AreaTroca.h"

#include "Cifras.h"
#include "DateText.h"
#include "Mensagens.h"
#include "UDMPrincipal.h"
#include "net/FtpSession.h"

#include <QDir>
#include <QDateTime>
#include <QRegularExpression>

QString DataDoNome(const QDate &data) { return data.toString(QStringLiteral("yyMMdd")); }

QString NomeArquivoTroca(const QString &prefixo, const QDate &data, int sequencia, int associado)
{
    // With prefix "P001", sequence 7 and associate 12, the name is "P001", then yymmdd, then
    // "007.0012".
    return QStringLiteral("%1%2%3.%4")
        .arg(prefixo, DataDoNome(data))
        .arg(sequencia, 3, 10, QLatin1Char('0'))
        .arg(associado, 4, 10, QLatin1Char('0'));
}

QString NomeConfirmacao(int nroPed, int associado)
{
    // NomeConfirmacao(123, 12) gives "Conf0010000123.0012".
    return QStringLiteral("Conf001%1.%2").arg(nroPed, 7, 10, QLatin1Char('0')).arg(associado, 4, 10, QLatin1Char('0'));
}

// 998 becomes 999, and 999 wraps to 1, never 0.
int AvancaSequencia(int sequencia) { return sequencia + 1 > 999 ? 1 : sequencia + 1; }

namespace {

bool casaGlob(const QString &nome, const QString &mascara)
{
    // The masks only use "*", any run of characters.
    const QStringList partes = mascara.split(u'*');
    QString padrao;
    for (qsizetype i = 0; i < partes.size(); ++i)
        padrao += (i ? QStringLiteral(".*") : QString()) + QRegularExpression::escape(partes[i]);
    return QRegularExpression(QRegularExpression::anchoredPattern(padrao)).match(nome).hasMatch();
}

}   // namespace

bool NomeCasaMascara(const QString &nome, const QString &mascara)
{
    static const QRegularExpression formas[] = {
        QRegularExpression(QStringLiteral("^P001\\d{9}\\.\\d{4}$")),
        QRegularExpression(QStringLiteral("^M001\\d{9}\\.\\d{4}$")),
        QRegularExpression(QStringLiteral("^Conf001\\d{7}\\.\\d{4}$")),
        QRegularExpression(QStringLiteral("^QV[A-Za-z0-9_.-]*\\.zip$")),
    };
    static const char *prefixos[] = {"P001", "M001", "Conf001", "QV"};
    // The name must pass the glob and then the strict form chosen by the mask's prefix. A mask
    // with none of the four prefixes matches nothing.
    if (!casaGlob(nome, mascara))
        return false;
    for (int i = 0; i < 4; ++i)
        if (mascara.startsWith(QLatin1String(prefixos[i])))
            return formas[i].match(nome).hasMatch();
    return false;
}

QString ExtraiNomeArquivo(const QString &linha)
{
    QString resto = linha;
    // A leading "d" marks a Unix directory line, which skips the DOS check below.
    const bool diretorio = resto.startsWith(u'd');
    // Up to eight leading space-separated fields are removed. A bare name with no space comes back
    // whole, and a name containing spaces keeps them, since only the fields before it are cut.
    for (int vez = 1; vez <= 8; ++vez) {
        const qsizetype branco = resto.indexOf(u' ');
        if (branco < 0)
            break;
        bool dos = false;
        // In the DOS form the third field is "<DIR>" or a size. Once it is removed the rest is the
        // name, so the loop stops there instead of cutting into the name.
        if (vez == 3 && !diretorio) {
            const QString primeiro = resto.section(u' ', 0, 0);
            dos = primeiro == u"<DIR>" || (!primeiro.isEmpty() && primeiro[0].isDigit());
        }
        resto.remove(0, branco + 1);
        // Runs of padding spaces count as a single separator.
        while (resto.startsWith(u' '))
            resto.remove(0, 1);
        if (dos)
            break;
    }
    return resto;
}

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
    // The date is the eight characters after its marker. The time field takes nine, the ninth
    // being the flag.
    const QString textoData = QString::fromLatin1(pagina.mid(d + marcaData.size(), 8));
    const QByteArray campoHora = pagina.mid(h + marcaHora.size(), 9);
    // Exactly "dd/mm/yy": a longer year would be read as another date.
    static const QRegularExpression formaData(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
    static const QRegularExpression formaHora(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QString textoHora = QString::fromLatin1(campoHora.left(8));
    if (!formaData.match(textoData).hasMatch() || !formaHora.match(textoHora).hasMatch())
        return std::nullopt;
    HoraServidor r;
    // Text of the right shape that is still no real date or time, such as "31/02/..." or
    // "25:00:00", is rejected just below.
    r.data = platform::parseDate(textoData);
    r.hora = QTime::fromString(textoHora, QStringLiteral("HH:mm:ss"));
    if (!r.data.isValid() || !r.hora.isValid())
        return std::nullopt;
    // With the flag "S" or "s", 00:30:00 becomes 23:30:00 of the day before. UTC is used so no
    // local time-zone shift enters the arithmetic.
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
    // The reason left in erro is the one httpGet gave.
    if (!pagina)
        return std::nullopt;
    std::optional<HoraServidor> r = InterpretaPaginaHora(*pagina);
    // erro may be null, so it is written only when given.
    if (!r && erro)
        *erro = QStringLiteral("A página %1 não informa a data e a hora.").arg(url);
    return r;
}

ParametrosTroca LeParametrosTroca(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from genpar"));
    q.open();
    // Only the first row of genpar is read, and an empty table throws ErroTroca.
    if (q.isEmpty())
        throw ErroTroca(QStringLiteral("Não há parâmetros de comunicação cadastrados!"));
    ParametrosTroca p;
    p.ftp = q.field(QStringLiteral("FTP")).asString().trimmed();
    p.pasta = q.field(QStringLiteral("PATH")).asString().trimmed();
    p.usuario = q.field(QStringLiteral("USER")).asString();
    // CriptografaTexto, with the key chaveTexto, turns the stored PASS into the deciphered
    // password.
    p.senha = CriptografaTexto(QStringLiteral("D"), q.field(QStringLiteral("PASS")).asString(), dmp.Settings.chaves.chaveTexto);
    p.sequencia = static_cast<int>(q.field(QStringLiteral("SEQUENCIA")).asInteger());
    p.dias = static_cast<int>(q.field(QStringLiteral("DIAS")).asInteger());
    p.urlHora = q.field(QStringLiteral("URLHORA")).asString().trimmed();
    q.close();
    return p;
}

QString PastaLocalTroca(TDMP &dmp, const QString &filial)
{
    const QString pasta = QDir(dmp.Sessao.DirDadosMySQL).filePath(QStringLiteral("VexaQV") + filial);
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(pasta))
        throw ErroTroca(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    return pasta;
}

bool JaRecebido(TDMP &dmp, const QString &nome)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select * from auxdow Where ARQUIVO=:cFile"));
    q.param(QStringLiteral("cFile")).setText(nome);
    q.open();
    // Any row with that exact name counts as already fetched.
    const bool achou = !q.isEmpty();
    q.close();
    return achou;
}

void RegistraRecebido(TDMP &dmp, const QString &nome, const QDate &data)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Insert Into auxdow (DATA, ARQUIVO) VALUES (:DATA, :ARQUIVO)"));
    q.param(QStringLiteral("DATA")).setDate(data);
    q.param(QStringLiteral("ARQUIVO")).setText(nome);
    // The query is left as executed; the next helper closes it before reuse.
    q.execSql();
}

QString TextoFalhaTroca(const QString &inicio, const QString &motivo, const QString &contato)
{
    QString texto = inicio;
    // An empty reason is left out. For example, inicio "X" with no reason gives
    // "X\rVerifique...\rSuporte Técnico: " followed by the contact.
    if (!motivo.isEmpty())
        texto += u'\r' + motivo;
    return texto + QStringLiteral("\rVerifique se você está Conectado na Internet neste momento!!!\rSuporte Técnico: ") + contato;
}

void MostraFalhaTroca(QWidget *janela, const QString &inicio, const QString &motivo, const QString &contato)
{
    MensagemAviso(janela, TextoFalhaTroca(inicio, motivo, contato), QStringLiteral("Atenção!!!"));
}
