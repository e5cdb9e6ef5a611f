/*
 * Implements RegistroTabela with two queries on one connection. `consulta_` holds the rows shown.
 * `escrita_` runs the metadata read, the existence check, and every insert, update and delete, so
 * writing never replaces the shown rows. Pending edits wait in `pendentes_`, keyed by result
 * column index, until `grava` writes only the columns whose value differs under `MesmoValor`; it
 * then reopens and finds the saved key again. The table's column metadata is read once and feeds
 * the `{colunas}` expansion, `tamanho` and `limites`. Listeners get `recarregado` after every
 * reopen and `movido` after each move or state change.
 */
#include "masterdata/RegistroTabela.h"

#include "masterdata/SqlTabela.h"
#include "platform/DateText.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

using platform::ResultSet;

namespace {

// NULL, an invalid date and an empty string count as empty; every other value does, including 0
// and false, so a numeric zero is never the same as NULL.
bool vazio(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

// Only these built-in numeric types count as numbers; a string holding digits such as "5" does
// not, so it is compared as text.
bool numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}   // namespace

// The empty check comes first, so NULL equals "" and an invalid date. Numbers compare as doubles,
// so qlonglong 5 equals double 5.0. Mixed cases fall to text: "5" and qlonglong 5 are equal ("5"
// == "5"), but "5.0" and qlonglong 5 are not.
bool MesmoValor(const QVariant &a, const QVariant &b)
{
    const bool va = vazio(a);
    const bool vb = vazio(b);
    if (va || vb)
        return va == vb;
    if (numerico(a) && numerico(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

// Doubles use the process locale, 15 significant digits and no group separator; 1234.5 under a
// comma-decimal locale gives "1234,5". Integers and texts use QVariant's own conversion.
QString TextoValor(const QVariant &valor)
{
    if (vazio(valor))
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return platform::formatDate(valor.toDate());
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale local;
        local.setNumberOptions(QLocale::OmitGroupSeparator);
        return local.toString(valor.toDouble(), 'g', 15);
    }
    default:
        return valor.toString();
    }
}

// Both queries share the connection, so reads and writes made through this record see the same
// session.
RegistroTabela::RegistroTabela(platform::Connection &conexao, const QString &tabela, const QStringList &chave, QObject *parent)
    : QObject(parent), conexao_(conexao), tabela_(tabela), chave_(chave), consulta_(conexao), escrita_(conexao)
{
    // Checked now, so a wrong configuration fails before anything is shown.
    Identificador(tabela_);
    for (const QString &c : chave_)
        Identificador(c);
}

// The old rows are closed before the statement changes; `fecha` emits `recarregado` only when rows
// were open. The expansion may read metadata through `escrita_`.
void RegistroTabela::setSql(const QString &sql)
{
    fecha();
    consulta_.setSql(expandeColunas(sql));
}

// The optional capture is an alias and its dot, repeated before each column. Example: "Select
// A.{colunas} from cadass A", with columns CODIGO int, NOME varchar and OBS text, becomes "Select
// A.`CODIGO`, A.`NOME` from cadass A". Any DATA_TYPE containing "text" or "blob" (tinytext,
// mediumblob, ...) is left out.
QString RegistroTabela::expandeColunas(const QString &sql)
{
    static const QRegularExpression marca(QStringLiteral("(\\b[A-Za-z_][A-Za-z0-9_]*\\.)?\\{colunas\\}"));
    // The plain substring test skips the metadata read for statements without the marker.
    if (!sql.contains(QStringLiteral("{colunas}")))
        return sql;
    carregaColunas();
    QString out;
    qsizetype fim = 0;
    for (auto it = marca.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList nomes;
        for (const QString &c : ordemColunas_) {
            const QString tipo = colunasTabela_.value(c.toUpper()).tipoSql;
            if (!tipo.contains(u"text") && !tipo.contains(u"blob"))
                nomes << m.captured(1) + Identificador(c);
        }
        // Copies the text between the previous match and this one, then the column list. `fim`
        // marks where the last match ended, and the tail after it is appended on return.
        out += sql.mid(fim, m.capturedStart() - fim) + nomes.join(QStringLiteral(", "));
        fim = m.capturedEnd();
    }
    return out + sql.mid(fim);
}

// Runs at most once per object, through `escrita_`, which is closed first because it may still
// hold an earlier statement. `DATABASE()` limits the lookup to the connection's current schema.
void RegistroTabela::carregaColunas()
{
    if (colunasLidas_)
        return;
    escrita_.close();
    escrita_.setSql(QStringLiteral("Select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, COLUMN_TYPE "
                                   "from information_schema.COLUMNS "
                                   "Where TABLE_SCHEMA=DATABASE() and TABLE_NAME=:cTabela Order By ORDINAL_POSITION"));
    escrita_.param(QStringLiteral("cTabela")).setText(tabela_);
    escrita_.open();
    for (; !escrita_.eof(); escrita_.next()) {
        Coluna c;
        // Only types containing "char" (char, varchar) get a length; every other column keeps 0,
        // meaning no limit. `semSinal` comes from COLUMN_TYPE, e.g. "int(10) unsigned".
        c.tipoSql = escrita_.field(1).asString().toLower();
        // Long texts hold far more than anyone types; no limit for them.
        if (c.tipoSql.contains(u"char"))
            c.tamanho = static_cast<int>(escrita_.field(2).asInteger());
        c.semSinal = escrita_.field(3).asString().contains(u"unsigned", Qt::CaseInsensitive);
        // Keys are stored upper-case so lookups by column name ignore case. `ordemColunas_` keeps
        // the original names in table order.
        colunasTabela_.insert(escrita_.field(0).asString().toUpper(), c);
        ordemColunas_ << escrita_.field(0).asString();
    }
    escrita_.close();
    colunasLidas_ = true;
}

// The state is set to Inativo before `open`, so if the statement throws the object is left
// inactive with nothing pending. Only `recarregado` is emitted here, not `movido`.
void RegistroTabela::abre()
{
    carregaColunas();
    pendentes_.clear();
    estado_ = Estado::Inativo;
    consulta_.open();
    estado_ = Estado::Navegando;
    linha_ = 0;
    avisaRecarga();
}

void RegistroTabela::fecha()
{
    const bool estava = ativo();
    consulta_.close();
    pendentes_.clear();
    estado_ = Estado::Inativo;
    linha_ = 0;
    if (estava)
        avisaRecarga();
}

// The key is taken before `abre` replaces the rows. When it is gone, or there was no current row,
// the old position is clamped instead: after deleting row 4 of 5, the current row becomes the new
// last row, 3.
void RegistroTabela::refresca()
{
    const QVariantList chave = linhaAtual() >= 0 ? chaveDaLinha(linha_) : QVariantList();
    const int posicao = linha_;
    abre();
    if (chave.isEmpty() || !localizaChave(chave))
        vaiPara(posicao);
}

int RegistroTabela::contagem() const { return ativo() ? consulta_.recordCount() : 0; }

// Clamps into range: with 10 rows, -1 gives 0 and 12 gives 9; with no rows it gives 0. It emits
// `movido` even when the row does not change.
void RegistroTabela::vaiPara(int linha)
{
    const int n = contagem();
    const int nova = n == 0 ? 0 : std::clamp(linha, 0, n - 1);
    linha_ = nova;
    avisaMovimento();
}

QStringList RegistroTabela::colunas() const { return ativo() ? dados().columns : QStringList(); }

int RegistroTabela::indiceColuna(const QString &coluna) const { return ativo() ? consulta_.indexOf(coluna) : -1; }

// A missing column here is a configuration error, so it throws with the statement text instead of
// returning -1.
int RegistroTabela::indiceObrigatorio(const QString &coluna) const
{
    const int i = indiceColuna(coluna);
    if (i < 0)
        throw platform::DbError(QStringLiteral("Campo %1 não encontrado.").arg(coluna), 0, sql());
    return i;
}

ResultSet::ColumnKind RegistroTabela::tipo(const QString &coluna) const
{
    const int i = indiceColuna(coluna);
    // Unknown columns, and every column while inactive, report Other.
    return i < 0 ? ResultSet::ColumnKind::Other : dados().kinds[static_cast<size_t>(i)];
}

// Read from the table's metadata, not from the result, so the result is 0 for unknown names, for
// non-char columns and before the metadata is loaded.
int RegistroTabela::tamanho(const QString &coluna) const { return colunasTabela_.value(coluna.toUpper()).tamanho; }

// The width follows DATA_TYPE. Examples: tinyint unsigned gives {0, 255}, smallint gives {-32768,
// 32767}, and mediumint gives {-8388608, 8388607}. Everything else, including bigint, unknown and
// non-integer columns, gets the 64-bit range. Unsigned bigint stops at the long long maximum,
// since the pair is signed.
std::pair<long long, long long> RegistroTabela::limites(const QString &coluna) const
{
    const Coluna c = colunasTabela_.value(coluna.toUpper());
    int bits = 64;
    if (c.tipoSql == u"tinyint")
        bits = 8;
    else if (c.tipoSql == u"smallint")
        bits = 16;
    else if (c.tipoSql == u"mediumint")
        bits = 24;
    else if (c.tipoSql == u"int")
        bits = 32;
    if (bits == 64)
        return {c.semSinal ? 0 : std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
    if (c.semSinal)
        return {0, (1LL << bits) - 1};
    return {-(1LL << (bits - 1)), (1LL << (bits - 1)) - 1};
}

// Out-of-range rows or columns, and NULL fields, give an invalid QVariant. The column kind chooses
// the type, and a date the field cannot read as valid (a zero date) also becomes NULL.
QVariant RegistroTabela::valorEm(int linha, int coluna) const
{
    if (!ativo() || linha < 0 || linha >= contagem() || coluna < 0 || coluna >= dados().columns.size())
        return {};
    const platform::Field f(&dados(), static_cast<size_t>(linha), coluna);
    if (f.isNull())
        return {};
    switch (dados().kinds[static_cast<size_t>(coluna)]) {
    case ResultSet::ColumnKind::Integer:
        return f.asInteger();
    case ResultSet::ColumnKind::Float:
        return f.asFloat();
    case ResultSet::ColumnKind::Date: {
        const QDate d = f.asDate();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return f.asString();
    }
}

// The field's own text as stored, never including pending changes.
QString RegistroTabela::textoEm(int linha, int coluna) const
{
    if (!ativo() || linha < 0 || linha >= contagem() || coluna < 0 || coluna >= dados().columns.size())
        return {};
    return platform::Field(&dados(), static_cast<size_t>(linha), coluna).asString();
}

// A pending value wins. While inserting, a column without one is NULL rather than the current
// row's value, because the current row belongs to another record.
QVariant RegistroTabela::valor(const QString &coluna) const
{
    const int i = indiceObrigatorio(coluna);
    if (emEdicao()) {
        const auto p = pendentes_.find(i);
        if (p != pendentes_.end())
            return p->second;
        if (estado_ == Estado::Inserindo)
            return {};
    }
    return valorEm(linhaAtual(), i);
}

QVariant RegistroTabela::valorGravado(const QString &coluna) const
{
    const int i = indiceObrigatorio(coluna);
    return estado_ == Estado::Inserindo ? QVariant() : valorEm(linhaAtual(), i);
}

// Pending values and new rows are formatted by TextoValor, so a pending double shows the locale
// separator. Stored rows use the field's own text.
QString RegistroTabela::texto(const QString &coluna) const
{
    const int i = indiceObrigatorio(coluna);
    if (emEdicao() && (pendentes_.count(i) || estado_ == Estado::Inserindo))
        return TextoValor(valor(coluna));
    return textoEm(linhaAtual(), i);
}

void RegistroTabela::defineValor(const QString &coluna, const QVariant &valor)
{
    if (!emEdicao())
        throw platform::DbError(QStringLiteral("O registro não está em edição."));
    // Keyed by column index; setting the same column again replaces the earlier value.
    pendentes_[indiceObrigatorio(coluna)] = valor;
}

// A value typed back to what was stored is not reported, so it is not written. For a new row,
// pending empty texts equal NULL and are left out of the insert.
QStringList RegistroTabela::colunasAlteradas() const
{
    QStringList out;
    for (const auto &[i, v] : pendentes_) {
        const QVariant antes = estado_ == Estado::Inserindo ? QVariant() : valorEm(linha_, i);
        if (!MesmoValor(antes, v))
            out << dados().columns[i];
    }
    return out;
}

QVariantList RegistroTabela::chaveDaLinha(int linha) const
{
    QVariantList out;
    for (const QString &c : chave_)
        out << valorEm(linha, indiceObrigatorio(c));
    return out;
}

// Needs only an open statement, even one with no rows, whereas `edita` needs a current row.
void RegistroTabela::insere()
{
    if (!ativo())
        throw platform::DbError(QStringLiteral("A consulta não está aberta."), 0, sql());
    pendentes_.clear();
    estado_ = Estado::Inserindo;
    avisaMovimento();
}

void RegistroTabela::edita()
{
    if (vazio())
        throw platform::DbError(QStringLiteral("Não há registro para editar."), 0, sql());
    pendentes_.clear();
    estado_ = Estado::Editando;
    avisaMovimento();
}

void RegistroTabela::cancela()
{
    if (!emEdicao())
        return;
    pendentes_.clear();
    estado_ = Estado::Navegando;
    avisaMovimento();
}

// The parameters k0..kn are bound in the same order CondicaoChave numbers them. With no key
// columns the condition is "1=1", so this is true when the table has any row.
bool RegistroTabela::existe(const QVariantList &chave)
{
    escrita_.close();
    escrita_.setSql(QStringLiteral("Select 1 from %1 Where %2").arg(Identificador(tabela_), CondicaoChave(chave_, QStringLiteral("k"))));
    for (qsizetype i = 0; i < chave.size(); ++i)
        LigaValor(escrita_.param(QStringLiteral("k%1").arg(i)), chave[i]);
    escrita_.open();
    const bool achou = escrita_.recordCount() > 0;
    escrita_.close();
    return achou;
}

RegistroTabela::Gravacao RegistroTabela::grava()
{
    if (!emEdicao())
        throw platform::DbError(QStringLiteral("O registro não está em edição."));
    // Every step that can throw comes before the state change at the end, so a refused statement
    // leaves the record still in edit with its pending values.
    const QStringList alteradas = colunasAlteradas();
    QVariantList chaveFinal;
    if (estado_ == Estado::Inserindo) {
        QStringList nomes, valores;
        for (qsizetype i = 0; i < alteradas.size(); ++i) {
            nomes << Identificador(alteradas[i]);
            valores << QStringLiteral(":v%1").arg(i);
        }
        escrita_.close();
        escrita_.setSql(QStringLiteral("Insert into %1 (%2) Values (%3)")
                            .arg(Identificador(tabela_), nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
        for (qsizetype i = 0; i < alteradas.size(); ++i)
            LigaValor(escrita_.param(QStringLiteral("v%1").arg(i)), valor(alteradas[i]));
        escrita_.execSql();
        for (const QString &c : chave_)
            chaveFinal << valor(c);
    } else {
        // The WHERE clause uses the key as it was read, so an edit that changes a key column still
        // finds the row while SET writes the new key.
        const QVariantList original = chaveDaLinha(linha_);
        unsigned long long mudou = 0;
        if (!alteradas.isEmpty()) {
            QStringList sets;
            for (qsizetype i = 0; i < alteradas.size(); ++i)
                sets << QStringLiteral("%1=:v%2").arg(Identificador(alteradas[i])).arg(i);
            escrita_.close();
            escrita_.setSql(QStringLiteral("Update %1 Set %2 Where %3")
                                .arg(Identificador(tabela_), sets.join(QStringLiteral(", ")), CondicaoChave(chave_, QStringLiteral("k"))));
            for (qsizetype i = 0; i < alteradas.size(); ++i)
                LigaValor(escrita_.param(QStringLiteral("v%1").arg(i)), valor(alteradas[i]));
            for (qsizetype i = 0; i < original.size(); ++i)
                LigaValor(escrita_.param(QStringLiteral("k%1").arg(i)), original[i]);
            escrita_.execSql();
            mudou = escrita_.rowsAffected();
        }
        // The server counts only rows it really changed: no count means the
        // values were already there, or the row is gone.
        if (mudou == 0 && !existe(original))
            return Gravacao::NaoExisteMais;
        // Must be read before `pendentes_` is cleared, because `valor` returns the pending key
        // values.
        for (const QString &c : chave_)
            chaveFinal << valor(c);
    }
    pendentes_.clear();
    estado_ = Estado::Navegando;
    abre();
    localizaChave(chaveFinal);
    return Gravacao::Gravado;
}

void RegistroTabela::apaga()
{
    if (vazio())
        throw platform::DbError(QStringLiteral("Não há registro para excluir."), 0, sql());
    // The key is read before the delete. Afterwards `refresca` cannot find it, so it falls back to
    // the same position, clamped.
    const QVariantList chave = chaveDaLinha(linha_);
    escrita_.close();
    escrita_.setSql(QStringLiteral("Delete from %1 Where %2").arg(Identificador(tabela_), CondicaoChave(chave_, QStringLiteral("k"))));
    for (qsizetype i = 0; i < chave.size(); ++i)
        LigaValor(escrita_.param(QStringLiteral("k%1").arg(i)), chave[i]);
    escrita_.execSql();
    refresca();
}

// Rows are scanned in result order against the stored text. An empty prefix matches the first row,
// and a missing column returns false without moving.
bool RegistroTabela::localiza(const QString &coluna, const QString &prefixo)
{
    const int i = indiceColuna(coluna);
    if (i < 0)
        return false;
    for (int linha = 0; linha < contagem(); ++linha) {
        if (textoEm(linha, i).startsWith(prefixo, Qt::CaseSensitive)) {
            vaiPara(linha);
            return true;
        }
    }
    return false;
}

// Key indices are resolved before the scan, so a missing key column throws even on an empty
// result. With no key columns both sizes are 0 and the first row, if any, matches. MesmoValor lets
// an int value match a qlonglong key.
bool RegistroTabela::localizaChave(const QVariantList &valores)
{
    if (valores.size() != chave_.size())
        return false;
    QList<int> indices;
    for (const QString &c : chave_)
        indices << indiceObrigatorio(c);
    for (int linha = 0; linha < contagem(); ++linha) {
        bool igual = true;
        for (qsizetype k = 0; k < indices.size() && igual; ++k)
            igual = MesmoValor(valorEm(linha, indices[k]), valores[k]);
        if (igual) {
            vaiPara(linha);
            return true;
        }
    }
    return false;
}

void RegistroTabela::avisaRecarga() { emit recarregado(); }

void RegistroTabela::avisaMovimento() { emit movido(); }
