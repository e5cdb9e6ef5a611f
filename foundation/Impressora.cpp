/*
 * Reads and sets the default printer through CUPS, and steps a PosicaoImpressora down by the
 * current font's line height. When a step passes the page height, it turns the sheet on the device
 * and restarts the report's line count.
 */
#include "foundation/Impressora.h"

#include "foundation/Relatorio.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>

QString NomeImpressoraPadrao()
{
    const QString nome = QPrinterInfo::defaultPrinterName();
    if (nome.isEmpty())
        return QStringLiteral("Nenhuma impressora Padrão foi Detectada!");
    return nome;
}

bool DefineImpressoraPadrao(const QString &nome)
{
    if (nome.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(nome))
        return false;
    // Only a name CUPS itself listed reaches the command, as one argument.
    QProcess lpoptions;
    lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-d"), nome});
    // After 15 seconds without an exit, the process is killed and briefly waited on so it does not
    // outlive the call, and the change counts as failed.
    if (!lpoptions.waitForFinished(15000)) {
        lpoptions.kill();
        lpoptions.waitForFinished(1000);
        return false;
    }
    return lpoptions.exitStatus() == QProcess::NormalExit && lpoptions.exitCode() == 0;
}

int AlturaLinhaImpressora(const QPainter &painter)
{
    const QFontMetrics fm(painter.font(), painter.device());
    // The full line of the font, as a line of "X" occupies it.
    return fm.height();
}

bool AvancaLinhaImpressora(PosicaoImpressora &pos, QPainter &painter, QPagedPaintDevice &dispositivo, EstadoRelatorio &rel)
{
    pos.Y += AlturaLinhaImpressora(painter);
    // A line ending exactly on the page height still fits: with height 1000, Y 980 and a line of
    // 20, Y becomes 1000 and stays on the page.
    if (pos.AlturaPagina >= pos.Y)
        return false;
    pos.Y = pos.Topo;
    dispositivo.newPage();
    ++rel.PaginaRelatorio;
    rel.LinhaRelatorio = 0;
    return true;
}
