/*
 * Prints a report file either as raw text to a port device or a raw print queue, or drawn through
 * the printer driver on any paged device. ImprimeRelatorio chooses the path from the printer name
 * and the jatoTinta flag. Both paths read the file through LeitorLinhas, which drops the file's
 * last line, and both count pages of LinhasPorPagina lines, so the page range in OpcoesImpressao
 * selects the same pages either way. Every copy rereads the file from its start and prints the
 * range again.
 */
#include "reports/Impressao.h"

#include "foundation/CodigoPagina.h"
#include "foundation/Relatorio.h"
#include "platform/print/RawPrintJob.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace {

// Page numbers start at 1 and the range is inclusive: with PaginaInicial 2 and PaginaFinal 3,
// pages 2 and 3 pass. A PaginaInicial of 0 passes every page, whatever PaginaFinal holds.
bool naFaixa(const OpcoesImpressao &o, int pagina)
{
    return o.PaginaInicial == 0 || (pagina >= o.PaginaInicial && pagina <= o.PaginaFinal);
}

// Reads a report file line by line, looking one line ahead so the last line
// is left out.
class LeitorLinhas {
public:
    explicit LeitorLinhas(const QString &caminho) : arquivo_(caminho) {}
    bool abre(QString *erro)
    {
        if (arquivo_.open(QIODevice::ReadOnly))
            return true;
        if (erro)
            *erro = QStringLiteral("Não foi possível ler o relatório \"%1\": %2").arg(arquivo_.fileName(), arquivo_.errorString());
        return false;
    }
    // Must run before the first proxima(). It rewinds and preloads the first line, so each copy
    // starts the file afresh.
    void reinicia()
    {
        arquivo_.seek(0);
        proxima_.reset();
        avanca();
    }
    // The next line that is not the last one, without its CR LF.
    std::optional<QByteArray> proxima()
    {
        // The held line is handed out only once a following one has been read. For a file of lines
        // A, B, C, proxima() returns A, then B; reading C leaves nothing ahead, so C is never
        // returned.
        if (!proxima_)
            return std::nullopt;
        QByteArray atual = *proxima_;
        avanca();
        if (!proxima_)
            return std::nullopt;
        return atual;
    }

private:
    void avanca()
    {
        if (arquivo_.atEnd()) {
            proxima_.reset();
            return;
        }
        // LF is stripped first and then CR, so CR LF and bare LF endings give the same bytes.
        QByteArray l = arquivo_.readLine();
        if (l.endsWith('\n'))
            l.chop(1);
        if (l.endsWith('\r'))
            l.chop(1);
        // Only the print routine's own codes may reach the printer, whatever
        // the file holds.
        proxima_ = SemControles(l);
    }
    QFile arquivo_;
    std::optional<QByteArray> proxima_;
};

}   // namespace

bool ImprimeTextoBruto(const QString &arquivo, const OpcoesImpressao &o, QIODevice &saida, QString *erro)
{
    LeitorLinhas leitor(arquivo);
    if (!leitor.abre(erro))
        return false;
    QByteArray antes, depois;
    // Each line is wrapped in the style's opening and closing codes and ended with CR LF. The "E"
    // style, or any other value, adds no codes.
    if (o.Estilo == QLatin1String("N")) {
        antes = depois = QByteArrayLiteral("\x1b\x12");
    } else if (o.Estilo == QLatin1String("S")) {
        antes = QByteArrayLiteral("\x1b\x0f");
        depois = QByteArrayLiteral("\x1b\x12");
    }
    const auto escreve = [&](const QByteArray &b) {
        if (saida.write(b) == b.size())
            return true;
        if (erro)
            *erro = QStringLiteral("Erro ao imprimir: %1").arg(saida.errorString());
        return false;
    };
    // One copy is printed even when Copias is 0 or negative.
    for (int copia = 0; copia < qMax(1, o.Copias); ++copia) {
        leitor.reinicia();
        int pagina = 1, linhas = 0;
        qint64 caracteres = 0;
        while (const auto linha = leitor.proxima()) {
            // Lines outside the range are still counted, so page numbers stay those of the whole
            // file.
            if (naFaixa(o, pagina)) {
                if (!escreve(antes + *linha + depois + QByteArrayLiteral("\r\n")))
                    return false;
                caracteres += linha->size();
            }
            if (++linhas == LinhasPorPagina) {
                ++pagina;
                linhas = 0;
                caracteres = 0;
            }
        }
        // caracteres is reset with each new page, so the form feed is sent only when the last,
        // partial page printed at least one character. A copy whose final page fell outside the
        // range, or that ended exactly on a page boundary, gets none.
        if (linhas > 0 && caracteres > 0 && !escreve(QByteArrayLiteral("\x0c\r\n")))
            return false;
    }
    return true;
}

bool DesenhaRelatorio(const QString &arquivo, const OpcoesImpressao &o, QPagedPaintDevice &folhas, QString *erro)
{
    LeitorLinhas leitor(arquivo);
    if (!leitor.abre(erro))
        return false;
    const bool condensado = o.Estilo == QLatin1String("S");
    folhas.setPageOrientation(condensado ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    // A device that will not start leaves erro empty; ImprimeComDriver reads that case to write
    // its own message.
    if (!painter.begin(&folhas)) {
        if (erro)
            erro->clear();
        return false;
    }
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setPointSizeF(condensado ? 8 : 10);
    painter.setFont(fonte);
    const QRectF area = painter.viewport();
    QFontMetricsF fm(painter.font(), painter.device());
    const double topoLinhas = condensado ? 2 : 1;
    // 66 lines and the top margin must fit the printable height: 8-point
    // lines overflow a landscape A4 sheet, so the pitch follows the sheet.
    double passo = fm.height();
    // Example: the condensed style leaves 2 lines of top margin, so the height is split into 66 +
    // 2 + 1 = 69 steps. A viewport 6900 units high gives 100 per line, and a font 120 high is then
    // scaled to 100/120 of its size.
    const double cabe = area.height() / (LinhasPorPagina + topoLinhas + 1);
    if (passo > cabe) {
        fonte.setPointSizeF(fonte.pointSizeF() * cabe / passo);
        painter.setFont(fonte);
        fm = QFontMetricsF(painter.font(), painter.device());
        passo = cabe;
    }
    // The left margin is the width of one character.
    const double esquerda = fm.horizontalAdvance(u'X');
    const double topo = passo * topoLinhas;

    bool folhaUsada = false;
    for (int copia = 0; copia < qMax(1, o.Copias); ++copia) {
        leitor.reinicia();
        int pagina = 1, linhas = 0;
        double y = topo;
        while (const auto linha = leitor.proxima()) {
            if (naFaixa(o, pagina)) {
                // A new sheet is started only before a page that follows a drawn one. This avoids
                // a blank first sheet, and each copy still begins on its own sheet.
                if (linhas == 0 && folhaUsada)
                    folhas.newPage();
                folhaUsada = true;
                painter.drawText(QPointF(esquerda, y + fm.ascent()), DoCodigoPagina(*linha));
                y += passo;
            }
            if (++linhas == LinhasPorPagina) {
                ++pagina;
                linhas = 0;
                y = topo;
            }
        }
    }
    painter.end();
    return true;
}

bool ImprimeComDriver(const QString &arquivo, const OpcoesImpressao &o, QPrinter &impressora, QString *erro)
{
    // Copies come from DesenhaRelatorio's own loop, so the driver is asked for one; a driver count
    // would multiply them.
    impressora.setCopyCount(1);
    QString motivo;
    if (!DesenhaRelatorio(arquivo, o, impressora, &motivo)) {
        if (erro)
            *erro = motivo.isEmpty() ? QStringLiteral("A impressora \"%1\" não pôde iniciar a impressão.").arg(impressora.printerName())
                                     : motivo;
        return false;
    }
    // Drawing can succeed while the printer is left in an error state, so that state is checked on
    // its own.
    if (impressora.printerState() == QPrinter::Error) {
        if (erro)
            *erro = QStringLiteral("Erro ao imprimir na impressora \"%1\".").arg(impressora.printerName());
        return false;
    }
    return true;
}

bool EhPorta(const QString &nome)
{
    static const QStringList portas = {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("PRN")};
    return portas.contains(nome);
}

QString DispositivoDaPorta(const QString &porta, const QString &mapa)
{
    if (!EhPorta(porta))
        return {};
    // Entries of mapa are "PORT=device" pairs separated by semicolons. The port name matches
    // without regard to case, and the first match wins.
    for (const QString &par : mapa.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual > 0 && par.left(igual).trimmed().compare(porta, Qt::CaseInsensitive) == 0)
            return par.mid(igual + 1).trimmed();
    }
    // With no entry in the map, PRN maps to /dev/lp0 and LPTn maps to /dev/lp(n-1); for example,
    // LPT2 gives /dev/lp1.
    if (porta == QLatin1String("PRN"))
        return QStringLiteral("/dev/lp0");
    return QStringLiteral("/dev/lp%1").arg(porta.right(1).toInt() - 1);
}

bool ImprimeRelatorio(const QString &arquivo, const OpcoesImpressao &o, const QString &impressora, bool jatoTinta, const QString &portas,
                      QString *erro)
{
    // Port names go straight to their device file. Any other name must be an existing print queue.
    if (EhPorta(impressora)) {
        const QString dispositivo = DispositivoDaPorta(impressora, portas);
        QFile saida(dispositivo);
        if (!saida.open(QIODevice::WriteOnly)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível abrir a porta %1 (%2): %3").arg(impressora, dispositivo, saida.errorString());
            return false;
        }
        return ImprimeTextoBruto(arquivo, o, saida, erro) && saida.flush();
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(impressora);
    if (impressora.isEmpty() || info.isNull()) {
        if (erro)
            *erro = QStringLiteral("A impressora \"%1\" não existe.").arg(impressora);
        return false;
    }
    if (jatoTinta) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(arquivo);
        return ImprimeComDriver(arquivo, o, printer, erro);
    }
    // A raw job runs as begin, stream the bytes, then finish. A failure in begin or finish reports
    // the job's own error text.
    platform::RawPrintJob job(impressora, arquivo);
    if (!job.begin()) {
        if (erro)
            *erro = job.errorText();
        return false;
    }
    if (!ImprimeTextoBruto(arquivo, o, job.device(), erro))
        return false;
    if (!job.finish()) {
        if (erro)
            *erro = job.errorText();
        return false;
    }
    return true;
}
