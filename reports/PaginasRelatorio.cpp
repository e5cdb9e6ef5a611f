/*
 * Reads and writes report files in pages of LinhasPorPagina lines. abre reads the file once and
 * records where each page starts. linhas then seeks straight to a page and reads only the lines
 * asked for, converting them from the code page. GravaLinhasRelatorio writes lines through a
 * SafeFile that takes effect only on commit.
 */
#include "reports/PaginasRelatorio.h"

#include "foundation/CodigoPagina.h"
#include "foundation/Relatorio.h"
#include "platform/file/SafeFile.h"

#include <QFile>

bool PaginasRelatorio::abre(const QString &caminho, QString *erro)
{
    caminho_ = caminho;
    inicios_.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível abrir o relatório \"%1\": %2").arg(caminho, f.errorString());
        return false;
    }
    tamanho_ = f.size();
    int linha = 0;
    while (!f.atEnd()) {
        if (linha % LinhasPorPagina == 0)
            inicios_.push_back(f.pos());
        f.readLine();
        ++linha;
    }
    // The writer's closing blank line belongs to the last page.
    if (linha % LinhasPorPagina == 1 && inicios_.size() > 1)
        inicios_.pop_back();
    return true;
}

QStringList PaginasRelatorio::linhas(int primeira, int quantas) const
{
    QStringList out;
    // If abre was never called or failed, paginas() is 0 and every call returns an empty list.
    if (primeira < 1 || primeira > paginas())
        return out;
    QFile f(caminho_);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(inicios_[primeira - 1]))
        return out;
    // A quantas of zero or less gives an empty list.
    const int total = quantas * LinhasPorPagina;
    while (!f.atEnd() && out.size() < total) {
        QByteArray l = f.readLine();
        if (l.endsWith('\n'))
            l.chop(1);
        if (l.endsWith('\r'))
            l.chop(1);
        out << DoCodigoPagina(l);
    }
    return out;
}

bool GravaLinhasRelatorio(const QString &caminho, const QStringList &linhas, QString *erro)
{
    platform::SafeFile f(caminho);
    if (f.open()) {
        // A failed write stops the loop. The old file is replaced only if commit succeeds.
        for (const QString &l : linhas)
            if (f.write(LinhaRelatorioEmBytes(l)) < 0)
                break;
        if (f.commit())
            return true;
    }
    if (erro)
        *erro = f.errorText();
    return false;
}
