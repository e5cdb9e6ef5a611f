#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A report file read page by page (66 lines each), so a listing of any size
// is shown without holding it in memory. Lines are read in the system's
// 8-bit code page and lose their CR LF.
class PaginasRelatorio {
public:
    bool abre(const QString &caminho, QString *erro);
    int paginas() const { return static_cast<int>(inicios_.size()); }
    qint64 tamanho() const { return tamanho_; }
    // The lines of pages primeira .. primeira + quantas - 1 (from 1).
    QStringList linhas(int primeira, int quantas) const;

private:
    QString caminho_;
    std::vector<qint64> inicios_;   // byte offset of each page
    qint64 tamanho_ = 0;
};

// Writes lines as a report file: code page, CR LF after each. The file is
// replaced whole or, on failure (reason in `erro`), left as it was.
bool GravaLinhasRelatorio(const QString &caminho, const QStringList &linhas, QString *erro);
