/*
 * Decides how a print reaches its destination, counts the sheets a print hands over, and keeps the
 * last chosen printer in the workstation's settings file. DecideCaminhoImpressao checks the
 * destination first, then the inkjet flag, and only then the queue's model, which ModeloDaFila
 * reads from the print system. UltimaImpressora and GuardaUltimaImpressora read and write the same
 * key.
 */
#include "reports/EscolhaImpressora.h"

#include "foundation/ArquivoIni.h"
#include "foundation/InstallSettings.h"
#include "foundation/Relatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

const QString kChaveUltimaImpressora = QStringLiteral("Impressao/UltimaImpressora");

bool modeloBruto(const QString &modelo)
{
    // CUPS names a queue without a driver "Local Raw Printer" (older
    // servers "Raw Queue"); nothing else writes "raw" as a word of a model.
    static const QRegularExpression raw(QStringLiteral("\\braw\\b"), QRegularExpression::CaseInsensitiveOption);
    // An empty model counts as raw, so a queue whose model is unknown keeps the raw path.
    return modelo.trimmed().isEmpty() || raw.match(modelo).hasMatch();
}

}   // namespace

CaminhoImpressao DecideCaminhoImpressao(const QString &impressora, bool jatoTinta, const QString &modelo)
{
    // The file destination and a port take the bytes directly, whatever the model.
    if (impressora == QLatin1String(kImprimirEmArquivo) || EhPorta(impressora))
        return CaminhoImpressao::Bruto;
    // An inkjet always goes through the driver, without asking.
    if (jatoTinta)
        return CaminhoImpressao::Driver;
    return modeloBruto(modelo) ? CaminhoImpressao::Bruto : CaminhoImpressao::PerguntaDriver;
}

QString ModeloDaFila(const QString &fila)
{
    if (fila.isEmpty())
        return {};
    const QPrinterInfo info = QPrinterInfo::printerInfo(fila);
    return info.isNull() ? QString() : info.makeAndModel();
}

int PaginasImpressas(const QString &arquivo, const OpcoesImpressao &o)
{
    QFile f(arquivo);
    // An unreadable file counts no sheets.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 linhas = 0;
    while (!f.atEnd()) {
        f.readLine();
        ++linhas;
    }
    // The final line is dropped before dividing. With N lines per page, 2N+1 lines read leave 2N,
    // which is two pages.
    const qint64 impressas = qMax<qint64>(0, linhas - 1);
    const int paginas = static_cast<int>((impressas + LinhasPorPagina - 1) / LinhasPorPagina);
    int naFaixa = paginas;
    // A first page of 0 means the whole report. Otherwise the range is clipped to the real page
    // count: with 5 pages, 4..10 gives 2 and 7..10 gives 0.
    if (o.PaginaInicial > 0)
        naFaixa = qMax(0, qMin(o.PaginaFinal, paginas) - o.PaginaInicial + 1);
    // A copy count below 1 counts as one copy.
    return naFaixa * qMax(1, o.Copias);
}

QString UltimaImpressora(const QString &installDir)
{
    ArquivoIni ini;
    // When the file cannot be read, the name is empty.
    if (!ini.le(installSettingsPath(installDir), nullptr))
        return {};
    return ini.valor(kChaveUltimaImpressora);
}

bool GuardaUltimaImpressora(const QString &installDir, const QString &impressora, QString *erro)
{
    const QString caminho = installSettingsPath(installDir);
    // The folder is created first, so a first save on a new install has somewhere to write.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    ArquivoIni ini;
    if (!ini.le(caminho, erro))
        return false;
    // An unchanged value leaves the file untouched.
    if (ini.contem(kChaveUltimaImpressora) && ini.valor(kChaveUltimaImpressora) == impressora)
        return true;
    ini.define(kChaveUltimaImpressora, impressora);
    return ini.grava(caminho, erro);
}
