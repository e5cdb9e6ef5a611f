/*
 * Moves exchange files between the database and disk in the server's tab-separated text format.
 * ExportaArquivoTroca streams a query's rows into a checked file and commits it only at the end.
 * CarregaArquivoTroca loads a file into a table inside a transaction, which it commits only when
 * the server reports no warnings. GravaCopiaTrabalho and DescartaArquivoTrabalho write and remove
 * short-lived work files; any failure they log names the file only.
 */
#include "troca/ArquivoTroca.h"

#include "troca/LogTroca.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/file/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// Only the file name goes to the log, not the full path; the returned failure carries the
// SafeFile's error text.
FalhaTroca falhaGravacao(const platform::SafeFile &arquivo, const QString &caminho)
{
    qCWarning(lcTroca) << "arquivo de troca não gravado:" << QFileInfo(caminho).fileName() << arquivo.errorText();
    return {FalhaTroca::Tipo::Gravacao, arquivo.errorText()};
}

// The server's warning may quote a value of the file: only the name is logged.
FalhaTroca recusa(const QString &nome, const QString &mensagem)
{
    qCWarning(lcTroca) << "arquivo de troca recusado na carga:" << nome;
    return {FalhaTroca::Tipo::Recusa, mensagem};
}

}   // namespace

ResultadoTroca<qint64> ExportaArquivoTroca(platform::Connection &conexao, const QByteArray &select, const QString &caminho)
{
    platform::SafeFile arquivo(caminho);
    if (!arquivo.open())
        return falhaGravacao(arquivo, caminho);
    qint64 linhas = 0;
    QByteArray bloco;
    const auto descarrega = [&] {
        // A refused write stays in the file's state: commit() then fails.
        if (!arquivo.failed() && arquivo.write(bloco) != bloco.size())
            qCDebug(lcTroca) << "gravação recusada em" << QFileInfo(caminho).fileName();
        bloco.clear();
    };
    // The callback's result tells stream whether to go on: once a write has failed it returns
    // false, and no more rows are read.
    conexao.stream(select, [&](const std::vector<std::optional<QByteArray>> &linha) {
        for (size_t i = 0; i < linha.size(); ++i) {
            if (i)
                bloco += '\t';
            bloco += CampoArquivoTroca(linha[i]);
        }
        bloco += '\n';
        ++linhas;
        // Rows gather in memory and are written in blocks of just over 65536 bytes rather than one
        // write per row.
        if (bloco.size() > 1 << 16)
            descarrega();
        return !arquivo.failed();
    });
    // Writes the last partial block; without this call the final rows would never reach the file.
    descarrega();
    if (!arquivo.commit())
        return falhaGravacao(arquivo, caminho);
    qCDebug(lcTroca) << "exportado" << QFileInfo(caminho).fileName() << linhas << "linhas";
    return linhas;
}

ResultadoTroca<qint64> CarregaArquivoTroca(platform::Connection &conexao, const QString &caminho, const QString &tabela,
                                           const QString &colunas)
{
    const QString nome = QFileInfo(caminho).fileName();
    const QFileInfo info(caminho);
    // A missing path, a folder or a zero-byte file is refused before any transaction is opened.
    if (!info.isFile() || info.size() == 0)
        return recusa(nome, QStringLiteral("O arquivo %1 está vazio e foi recusado.").arg(nome));
    platform::Transaction unidade(conexao);
    const QByteArray sql = "LOAD DATA LOCAL INFILE '" + conexao.escape(caminho.toLocal8Bit()) + "' INTO TABLE `" + tabela.toUtf8() +
                           "` CHARACTER SET utf8mb4" + (colunas.isEmpty() ? QByteArray() : " (" + colunas.toUtf8() + ")");
    const platform::StatementResult r = conexao.loadLocal(sql, caminho);
    if (r.warnings > 0) {
        QString motivo;
        const platform::StatementResult avisos = conexao.run("SHOW WARNINGS LIMIT 1");
        // Column 2 of SHOW WARNINGS is its Message, after Level and Code. The row is size-checked
        // first, so a short result leaves the reason empty.
        if (avisos.rows && !avisos.rows->rows.empty() && avisos.rows->rows[0].size() > 2)
            motivo = QString::fromUtf8(avisos.rows->rows[0][2].value_or(QByteArray()));
        // Returns before commit(), so a load the server warned about is not committed.
        return recusa(nome, QStringLiteral("O arquivo %1 foi recusado: seus dados não cabem na tabela %2.\r%3").arg(nome, tabela, motivo));
    }
    unidade.commit();
    qCDebug(lcTroca) << "carregado" << nome << "em" << tabela << r.affected << "linhas";
    return static_cast<qint64>(r.affected);
}

bool GravaCopiaTrabalho(const QString &caminho, const QByteArray &conteudo, QString *erro)
{
    QFile f(caminho);
    // errno is cleared first and read before close(), so the cause reported belongs to this open
    // or write.
    errno = 0;
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    ok = ok && f.write(conteudo) == conteudo.size();
    const int causa = errno;
    f.close();
    if (ok)
        return true;
    // A failed or short write leaves no partial file behind.
    DescartaArquivoTrabalho(caminho);
    if (erro) {
        const QFileInfo info(caminho);
        *erro =
            QStringLiteral("Não foi possível gravar o arquivo \"%1\" na pasta \"%2\": %3 (%4).")
                .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), platform::causeOfWriteError(causa), f.errorString());
    }
    return false;
}

bool DescartaArquivoTrabalho(const QString &caminho)
{
    QFile f(caminho);
    // A file that is already absent counts as removed.
    if (!f.exists() || f.remove())
        return true;
    qCWarning(lcTroca) << "arquivo de trabalho não removido:" << QFileInfo(caminho).fileName() << f.errorString();
    return false;
}
