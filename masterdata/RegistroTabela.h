#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <utility>

// The rows of one table that a record window shows and edits, without any
// window: the rows of its statement, the current row, and a pending new or
// changed row. Saving writes only what changed, finding the row by its key
// columns; every value is bound, and table and column names come only from
// the caller (checked and quoted). After a save or a refresh the current row
// stays on the same key. A table of one row (genpar) has no key columns:
// its statements concern that row. Any number of listeners follow it
// through its signals (the grid, the entry fields, a detail window).
class RegistroTabela : public QObject {
    Q_OBJECT
public:
    enum class Estado { Inativo, Navegando, Inserindo, Editando };
    enum class Gravacao { Gravado, NaoExisteMais };

    RegistroTabela(platform::Connection &conexao, const QString &tabela, const QStringList &chave, QObject *parent = nullptr);

    const QString &tabela() const { return tabela_; }
    const QStringList &chave() const { return chave_; }

    // The select statement; its named parameters keep their values across
    // statements until set again. "{colunas}" (or "A.{colunas}") in it
    // stands for the table's columns but its long texts (TEXT, BLOB): a grid
    // never shows them, and reading them would slow every opening. Reading
    // the column list may throw platform::DbError.
    void setSql(const QString &sql);
    QString sql() const { return consulta_.sql(); }
    platform::Param &param(const QString &nome) { return consulta_.param(nome); }
    QStringList paramNames() const { return consulta_.paramNames(); }

    // Runs the statement and goes to the first row. Throws platform::DbError.
    void abre();
    void fecha();
    // Runs the statement again and stays on the current row's key (or at the
    // same position when that key is gone).
    void refresca();
    bool ativo() const { return estado_ != Estado::Inativo; }
    Estado estado() const { return estado_; }
    bool emEdicao() const { return estado_ == Estado::Inserindo || estado_ == Estado::Editando; }

    int contagem() const;
    bool vazio() const { return contagem() == 0; }
    int linhaAtual() const { return vazio() ? -1 : linha_; }
    void vaiPara(int linha);
    void primeiro() { vaiPara(0); }
    void anterior() { vaiPara(linha_ - 1); }
    void proximo() { vaiPara(linha_ + 1); }
    void ultimo() { vaiPara(contagem() - 1); }

    QStringList colunas() const;
    int indiceColuna(const QString &coluna) const;   // -1 when absent
    platform::ResultSet::ColumnKind tipo(const QString &coluna) const;
    // Most characters the table's column holds; 0 when it has no such limit.
    int tamanho(const QString &coluna) const;
    // Smallest and largest value of an integer column of the table.
    std::pair<long long, long long> limites(const QString &coluna) const;

    // Values of the current row, with the pending changes while editing: NULL
    // (invalid QVariant), qlonglong, double, QDate or QString. Zero dates are NULL.
    QVariant valor(const QString &coluna) const;
    // As shown: dates "dd/mm/yy", numbers with the process decimal separator.
    QString texto(const QString &coluna) const;
    // The current row's value as it was read, without the pending change;
    // NULL for a new record.
    QVariant valorGravado(const QString &coluna) const;
    QVariant valorEm(int linha, int coluna) const;
    QString textoEm(int linha, int coluna) const;

    // Only while inserting or editing.
    void defineValor(const QString &coluna, const QVariant &valor);
    // Columns whose pending value differs from the row's (from NULL for a new row).
    QStringList colunasAlteradas() const;

    void insere();
    void edita();   // needs a current row
    void cancela();
    // Throws platform::DbError when the server refuses; then nothing is
    // written and the row stays pending, so the user can correct or cancel.
    Gravacao grava();
    // Deletes the current row by its key, then refreshes.
    void apaga();

    // The first row, in the current order, whose shown value begins with
    // `prefixo` (case-sensitive); the current row stays when none does.
    bool localiza(const QString &coluna, const QString &prefixo);
    // The row whose key columns hold these values.
    bool localizaChave(const QVariantList &valores);

signals:
    // The rows were replaced.
    void recarregado();
    // The current row or the state changed.
    void movido();

private:
    struct Coluna {
        QString tipoSql;
        int tamanho = 0;
        bool semSinal = false;
    };
    QString expandeColunas(const QString &sql);
    const platform::ResultSet &dados() const { return consulta_.result(); }
    int indiceObrigatorio(const QString &coluna) const;
    QVariantList chaveDaLinha(int linha) const;
    bool existe(const QVariantList &chave);
    void carregaColunas();
    void avisaRecarga();
    void avisaMovimento();

    platform::Connection &conexao_;
    QString tabela_;
    QStringList chave_;
    platform::Query consulta_;
    platform::Query escrita_;
    QHash<QString, Coluna> colunasTabela_;   // by upper-case name
    QStringList ordemColunas_;               // the table's columns, in its order
    bool colunasLidas_ = false;
    Estado estado_ = Estado::Inativo;
    int linha_ = 0;
    std::map<int, QVariant> pendentes_;
};

// Equal as a record holds them: NULL, an empty text and an invalid date are
// the same empty value; numbers compare by value.
bool MesmoValor(const QVariant &a, const QVariant &b);
// A value shown as the grid and the entry fields show it.
QString TextoValor(const QVariant &valor);
