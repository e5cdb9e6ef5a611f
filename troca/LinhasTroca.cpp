/*
 * Reads and writes lines of the exchange files' tab-separated text format. LeitorLinhasTroca pulls
 * 64 KiB blocks from a device through espia and le, and proxima cuts one line at a time into raw
 * text and fields, leaving escapes in place. LeLinhasTroca runs the reader over a byte array and
 * CopiaLinhasTroca over a file. ExaminaArquivoTroca makes its own pass over a file for size, hash
 * and line endings.
 */
#include "troca/LinhasTroca.h"

#include "platform/file/SafeFile.h"

#include <QFile>

#include <QBuffer>
#include <cstring>

// Null becomes \N. A backslash, tab or line feed gets a backslash before it and NUL becomes \0, so
// no byte of a value can end its field or its line.
QByteArray CampoArquivoTroca(const std::optional<QByteArray> &valor)
{
    if (!valor)
        return QByteArrayLiteral("\\N");
    QByteArray out;
    out.reserve(valor->size() + 8);
    for (const char c : *valor) {
        switch (c) {
        case '\\':
        case '\t':
        case '\n':
            out += '\\';
            out += c;
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {
// Bytes per device read, and the size a pending output block may grow past before CopiaLinhasTroca
// writes it.
constexpr qint64 kBloco = 1 << 16;
}

// Peeks at the next byte, refilling the block once it is used up, and gives -1 at the end. An
// empty read ends the reading for good, and counts as an error only while the device is open and
// not at its end. The unsigned cast keeps a 0xFF byte from reading as -1.
int LeitorLinhasTroca::espia()
{
    if (pos_ >= bloco_.size()) {
        if (fim_)
            return -1;
        bloco_ = dispositivo_.read(kBloco);
        pos_ = 0;
        if (bloco_.isEmpty()) {
            fim_ = true;
            erro_ = dispositivo_.isOpen() && !dispositivo_.atEnd();
            return -1;
        }
    }
    return static_cast<unsigned char>(bloco_[pos_]);
}

int LeitorLinhasTroca::le()
{
    const int c = espia();
    if (c < 0)
        return c;
    ++pos_;
    // With semCr a "\r\n" pair comes back as one '\n'; a lone '\r' comes back as it is.
    if (c == '\r' && semCr_ && espia() == '\n') {
        ++pos_;
        return '\n';
    }
    return c;
}

bool LeitorLinhasTroca::proxima(LinhaTroca &linha)
{
    linha.bruta.clear();
    linha.campos.clear();
    QByteArray campo;
    if (espia() < 0)
        return false;
    {
        // Nearly every line lies whole in the block with neither escapes nor
        // carriage returns: cut it at its tabs in one go.
        const char *d = bloco_.constData() + pos_;
        const auto resto = static_cast<size_t>(bloco_.size() - pos_);
        if (const auto *fim = static_cast<const char *>(std::memchr(d, '\n', resto))) {
            const auto tamanho = static_cast<size_t>(fim - d);
            // A backslash, a carriage return, or a line that runs past this block sends the line
            // to the slow path below, which keeps escapes whole and applies semCr.
            if (!std::memchr(d, '\\', tamanho) && !std::memchr(d, '\r', tamanho)) {
                linha.bruta = QByteArray(d, static_cast<qsizetype>(tamanho));
                linha.campos = linha.bruta.split('\t');
                pos_ += static_cast<qsizetype>(tamanho) + 1;
                ++lidas_;
                return true;
            }
        }
    }
    while (true) {
        // The plain run up to the next character that means something, in one go.
        if (espia() < 0)
            break;
        const char *d = bloco_.constData();
        const qsizetype n = bloco_.size();
        qsizetype i = pos_;
        while (i < n && d[i] != '\n' && d[i] != '\t' && d[i] != '\\' && d[i] != '\r')
            ++i;
        if (i > pos_) {
            campo.append(d + pos_, i - pos_);
            linha.bruta.append(d + pos_, i - pos_);
            pos_ = i;
            continue;
        }
        const int c = le();
        if (c == '\n') {
            linha.campos << campo;
            ++lidas_;
            return true;
        }
        linha.bruta += static_cast<char>(c);
        // The escaped byte joins the field and the raw text with its backslash, so an escaped tab
        // or line feed neither splits the field nor ends the line.
        if (c == '\\') {
            campo += static_cast<char>(c);
            const int e = le();
            if (e < 0)
                break;
            linha.bruta += static_cast<char>(e);
            campo += static_cast<char>(e);
        } else if (c == '\t') {
            linha.campos << campo;
            campo.clear();
        } else {
            campo += static_cast<char>(c);
        }
    }
    // A last line without its line feed: a file cut short.
    linha.campos << campo;
    ++lidas_;
    return true;
}

QList<LinhaTroca> LeLinhasTroca(const QByteArray &conteudo)
{
    // QBuffer reads through a non-const QByteArray pointer, hence the copy of the caller's bytes.
    QByteArray copia(conteudo);
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    LeitorLinhasTroca leitor(buffer);
    QList<LinhaTroca> linhas;
    for (LinhaTroca l; leitor.proxima(l);)
        linhas << l;
    return linhas;
}

ExameArquivoTroca ExaminaArquivoTroca(const QString &caminho)
{
    ExameArquivoTroca e;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return e;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool quebras = false;
    bool todasComCr = true;
    char anterior = 0;
    while (true) {
        const QByteArray bloco = f.read(kBloco);
        if (bloco.isEmpty())
            break;
        hash.addData(bloco);
        e.tamanho += bloco.size();
        const char *inicio = bloco.constData();
        const char *fim = inicio + bloco.size();
        // The byte before each line feed is checked. At a block's first byte that is the previous
        // block's last byte, kept in anterior, so a "\r\n" split across two blocks still counts.
        for (const char *p = inicio; (p = static_cast<const char *>(std::memchr(p, '\n', fim - p))) != nullptr; ++p) {
            quebras = true;
            if ((p > inicio ? p[-1] : anterior) != '\r')
                todasComCr = false;
        }
        anterior = bloco.back();
    }
    // A read that stopped before the end leaves lido false, as does a file that cannot be opened.
    if (!f.atEnd())
        return e;
    e.lido = true;
    e.hash = QString::fromLatin1(hash.result().toHex());
    // An empty file leaves anterior at 0, so it is never complete.
    e.completo = anterior == '\n';
    e.crlf = quebras && todasComCr;
    return e;
}

bool CopiaLinhasTroca(const QString &origem, bool semCr, const QString &destino, const std::function<bool(const LinhaTroca &)> &copia,
                      QString *erro)
{
    QFile in(origem);
    if (!in.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(origem, in.errorString());
        return false;
    }
    platform::SafeFile out(destino);
    const auto falha = [&] {
        if (erro)
            *erro = out.failed() ? out.errorText() : QStringLiteral("Não foi possível ler o arquivo %1.").arg(origem);
        return false;
    };
    if (!out.open())
        return falha();
    LeitorLinhasTroca linhas(in, semCr);
    QByteArray bloco;
    for (LinhaTroca l; linhas.proxima(l);) {
        if (copia && !copia(l))
            continue;
        bloco += l.bruta;
        bloco += '\n';
        // Kept lines gather until they pass kBloco bytes and then go out in one write; a short
        // write fails the copy.
        if (bloco.size() > kBloco) {
            if (out.write(bloco) != bloco.size())
                return falha();
            bloco.clear();
        }
    }
    // The reader also stops on a read error, so erro() tells that apart from a true end. Only
    // after that check does the last partial block go out, and true needs a successful commit().
    if (linhas.erro() || out.write(bloco) != bloco.size() || !out.commit())
        return falha();
    return true;
}
