/*
 * Writes paged text reports to a file under the session's temporary folder, keeping all state in
 * an EstadoRelatorio. IniciaRelatorio closes any open report, builds the folder chain and opens a
 * new, unused file name. GravaLinhaRelatorio, QuebraPaginaRelatorio and CompletaPaginaRelatorio
 * then write lines and pad pages to 66 lines, and FinalizaRelatorio closes the file and calls the
 * viewer hook. Write errors do not stop the writing calls: the first reason is stored in
 * ErroRelatorio, and FinalizaRelatorio reports it and deletes a file that was not written
 * completely.
 */
#include "foundation/Relatorio.h"

#include "foundation/CodigoPagina.h"
#include "foundation/SessionState.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// Lines end with CR LF and are written in the system's 8-bit code page: the
// file is mailed to suppliers as it is, and the printing reads it line by line
// and writes its own line ends.
const QByteArray FimDeLinha = QByteArrayLiteral("\r\n");

// Only the first reason is kept, so a later failure cannot hide the original cause. It always
// returns false so that callers can return it directly.
bool falha(EstadoRelatorio &rel, const QString &motivo)
{
    if (rel.ErroRelatorio.isEmpty())
        rel.ErroRelatorio = motivo;
    return false;
}

// Read at once after the failed call, before anything else may change it.
bool falhaGravacao(EstadoRelatorio &rel, int erro)
{
    // The path is split into name and folder for the message, and both the platform's cause for
    // errno and Qt's own error text are given.
    const QFileInfo info(rel.ArquivoRelatorio);
    return falha(rel, QStringLiteral("Erro ao gravar o relatório \"%1\" na pasta \"%2\": %3 (%4)")
                          .arg(info.fileName(), info.absolutePath(), platform::causeOfWriteError(erro), rel.Arquivo->errorString()));
}

bool escreveLinha(EstadoRelatorio &rel, const QString &linha)
{
    // Writing before IniciaRelatorio, or after the file was closed, records a reason instead of
    // writing.
    if (!rel.Arquivo || !rel.Arquivo->isOpen())
        return falha(rel, QStringLiteral("O relatório não foi iniciado."));
    const QByteArray bytes = LinhaRelatorioEmBytes(linha);
    // A short write counts as a failure, just like an outright error.
    if (rel.Arquivo->write(bytes) != bytes.size())
        return falhaGravacao(rel, errno);
    return true;
}

void fechaArquivo(EstadoRelatorio &rel)
{
    if (!rel.Arquivo)
        return;
    if (rel.Arquivo->isOpen()) {
        // An earlier write error leaves the QFile in an error state. That, or a failed flush,
        // marks the file as incomplete.
        bool gravou = rel.Arquivo->error() == QFileDevice::NoError;
        if (!rel.Arquivo->flush()) {
            falhaGravacao(rel, errno);
            gravou = false;
        }
        rel.Arquivo->close();
        // This run made the file: one the disk cut short is of no use.
        if (!gravou)
            rel.Arquivo->remove();
    }
    // The pointer is dropped in every case, so a later write is refused as not started.
    rel.Arquivo.reset();
}

// Creates `nome` inside `pasta` when it is missing; one level only.
bool criaNivel(EstadoRelatorio &rel, QDir &pasta, const QString &nome)
{
    if (!pasta.exists(nome) && !pasta.mkdir(nome))
        return falha(rel, QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta.filePath(nome)));
    // cd moves pasta into the new level, so the next criaNivel creates its folder beneath it.
    if (!pasta.cd(nome))
        return falha(rel, QStringLiteral("Não foi possível abrir a pasta \"%1\".").arg(pasta.filePath(nome)));
    return true;
}

}   // namespace

QString SemControles(QString texto)
{
    for (QChar &c : texto)
        if (c.unicode() < 0x20)
            c = u' ';
    return texto;
}

QByteArray SemControles(QByteArray bytes)
{
    for (char &c : bytes)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return bytes;
}

QByteArray LinhaRelatorioEmBytes(const QString &linha) { return ParaCodigoPagina(SemControles(linha)) + FimDeLinha; }

QString DataRelatorioDe(const QDate &data) { return QStringLiteral("%1-%2-%3").arg(data.day()).arg(data.month()).arg(data.year()); }

bool IniciaRelatorio(EstadoRelatorio &rel, const SessionState &sessao, const QString &nome, const QString &subpasta, const QString &estilo,
                     int grafico, bool somenteLeitura)
{
    // One report at a time: a report left open is closed as it stands.
    fechaArquivo(rel);
    rel.ErroRelatorio.clear();

    rel.DataRelatorio = DataRelatorioDe(QDate::currentDate());
    QString base = sessao.DirTemporario;
    // Trailing slashes are trimmed but a lone "/" is kept, so "/tmp/x/" gives "/tmp/x".
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const QString nivelFilial = QStringLiteral("Filial ") + sessao.Filial;
    // This is set before the checks, so the state names the intended folder even when a step below
    // fails. Example: base "/tmp/x", Filial "01" and subpasta "Pedidos" give "/tmp/x/Filial
    // 01/Pedidos/" followed by DataRelatorio.
    rel.PastaRelatorio = base + u'/' + nivelFilial + u'/' + subpasta + u'/' + rel.DataRelatorio;

    if (base.isEmpty())
        return falha(rel, QStringLiteral("A pasta temporária não foi definida."));
    QDir pasta(base);
    if (!pasta.exists())
        return falha(rel, QStringLiteral("A pasta temporária \"%1\" não existe.").arg(base));
    if (!criaNivel(rel, pasta, nivelFilial) || !criaNivel(rel, pasta, subpasta) || !criaNivel(rel, pasta, rel.DataRelatorio))
        return false;

    auto arquivo = std::make_shared<QFile>();
    for (int n = 1;; ++n) {
        // n = 1 gives "nome.wri", n = 2 gives "nome_2.wri", and so on.
        rel.NomeArquivoRelatorio = n == 1 ? nome + QStringLiteral(".wri") : QStringLiteral("%1_%2.wri").arg(nome).arg(n);
        rel.ArquivoRelatorio = rel.PastaRelatorio + u'/' + rel.NomeArquivoRelatorio;
        if (QFileInfo::exists(rel.ArquivoRelatorio))
            continue;
        arquivo->setFileName(rel.ArquivoRelatorio);
        // NewOnly: a name taken meanwhile moves on to the next number.
        if (arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // The open failed while the name is still free, so the cause is not a name collision; the
        // start gives up with Qt's reason.
        if (!QFileInfo::exists(rel.ArquivoRelatorio))
            return falha(rel,
                         QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(rel.ArquivoRelatorio, arquivo->errorString()));
    }
    rel.Arquivo = std::move(arquivo);

    // These fields are reset only once the file is open, so a failed start leaves the previous
    // values.
    rel.DestinatariosEmail.clear();
    rel.PaginaRelatorio = 1;
    rel.LinhaRelatorio = 0;
    rel.EstiloRelatorio = estilo;
    rel.RelatorioSomenteLeitura = somenteLeitura;
    rel.GraficoRelatorio = grafico;
    return true;
}

bool QuebraPaginaRelatorio(EstadoRelatorio &rel)
{
    // Only exactly 63 lines triggers the break, and the three padding lines are not counted in
    // LinhaRelatorio.
    if (rel.LinhaRelatorio != LinhasEscritasPorPagina)
        return false;
    for (int i = LinhasEscritasPorPagina; i < LinhasPorPagina; ++i)
        escreveLinha(rel, QStringLiteral(" "));
    ++rel.PaginaRelatorio;
    rel.LinhaRelatorio = 0;
    return true;
}

bool GravaLinhaRelatorio(EstadoRelatorio &rel, const QString &linha)
{
    escreveLinha(rel, linha);
    ++rel.LinhaRelatorio;
    return QuebraPaginaRelatorio(rel);
}

void CompletaPaginaRelatorio(EstadoRelatorio &rel)
{
    if (rel.LinhaRelatorio == 0)
        return;
    while (rel.LinhaRelatorio < LinhasPorPagina) {
        escreveLinha(rel, QStringLiteral(" "));
        ++rel.LinhaRelatorio;
    }
    ++rel.PaginaRelatorio;
    rel.LinhaRelatorio = 0;
}

bool FinalizaRelatorio(EstadoRelatorio &rel)
{
    // The closing blank line is written without touching the line count; if it fails, that shows
    // up through ErroRelatorio below.
    escreveLinha(rel, QStringLiteral(" "));
    fechaArquivo(rel);
    // ErroRelatorio holds any failure since IniciaRelatorio, including the ones
    // GravaLinhaRelatorio did not act on.
    if (!rel.ErroRelatorio.isEmpty())
        return false;
    if (rel.MostraRelatorio)
        rel.MostraRelatorio();
    return true;
}
