/*
 * Refuses a deletion while another table still refers to the code being deleted. A fixed list maps
 * each referenced table to the tables and columns that hold its codes; UsoDoCodigo queries them
 * and returns a message naming up to five of the referring keys. RecusaExclusaoEmUso chains two
 * checks onto a record window's configuration: an unlocked check before asking to delete, and a
 * check under a shared lock at the deletion itself.
 */
#include "masterdata/Referencias.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/ConfigCadastro.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadastro.h"
#include "platform/db/SqlName.h"

#include <QStringList>

namespace {

// One table and column that refer to a code, its key to name the user by,
// and the box's text ("%1": the keys found).
struct Uso {
    const char *tabela;
    const char *coluna;
    const char *chave;
    const char *mensagem;
};

struct Referencia {
    const char *tabela;
    std::vector<Uso> usos;
};

const char *const kFornecedores = "Existem Fornecedores Cadastrados com este Código (Fornecedores %1)!";
const char *const kPedidos = "Existem Pedidos Cadastrados com este Código (Pedidos %1)!";
const char *const kProdutos = "Existem Produtos Cadastrados com este Código (Produtos %1)!";

// Built once on first use and shared by every call.
const std::vector<Referencia> &referencias()
{
    static const std::vector<Referencia> lista = {
        {"comfor", {{"pedcab", "CODFOR", "NROPED", "Existem Pedidos Cadastrados para este Fornecedor (Pedidos %1)!"}}},
        {"genpro", {{"pedite", "CODPRO", "NROPED", "Existem Pedidos Cadastrados com este Produto (Pedidos %1)!"}}},
        {"auxent", {{"comfor", "ENTREGA", "CODIGO", kFornecedores}}},
        {"auxpgt", {{"comfor", "PAGTO", "CODIGO", kFornecedores}, {"pedcab", "PAGTO", "NROPED", kPedidos}}},
        {"auxtpg", {{"comfor", "TPAGTO", "CODIGO", kFornecedores}, {"pedcab", "TPAGTO", "NROPED", kPedidos}}},
        {"auxree", {{"comfor", "REEMBOLSO", "CODIGO", kFornecedores}, {"pedcab", "REEMBOLSO", "NROPED", kPedidos}}},
        {"gentri", {{"genpro", "TRIBUT", "CODIGO", kProdutos}}},
        {"genred", {{"genpro", "BASRED", "CODIGO", kProdutos}}},
    };
    return lista;
}

// How many users a box names before "...".
const int kNomeados = 5;

}   // namespace

QString UsoDoCodigo(TDMP &dmp, const QString &tabela, const QVariant &codigo, bool bloqueia)
{
    for (const Referencia &r : referencias()) {
        // The table name is matched case-insensitively; a table not in the list has no references
        // and always gives an empty message.
        if (tabela.compare(QLatin1String(r.tabela), Qt::CaseInsensitive) != 0)
            continue;
        for (const Uso &u : r.usos) {
            platform::Query &q = dmp.ZeosQuery1;
            // The query object is shared from the data module, so it is closed before its
            // statement is replaced and again after reading.
            q.close();
            const QString chave = platform::quoteIdentifier(QLatin1String(u.chave));
            // Reads one key more than is named (6), only so that the code can tell whether more
            // exist; the shared lock, when asked for, holds the rows read until the transaction
            // ends.
            q.setSql(QStringLiteral("Select DISTINCT %1 from %2 Where %3=:Codigo Order By %1 Limit %4%5")
                         .arg(chave, platform::quoteIdentifier(QLatin1String(u.tabela)), platform::quoteIdentifier(QLatin1String(u.coluna)))
                         .arg(kNomeados + 1)
                         .arg(bloqueia ? QStringLiteral(" Lock In Share Mode") : QString()));
            q.param(QStringLiteral("Codigo")).setFloat(codigo.toDouble());
            q.open();
            QStringList nomes;
            for (; !q.eof(); q.next())
                nomes << q.value().asString();
            q.close();
            if (nomes.isEmpty())
                continue;
            // Six keys found means more than five: the sixth is replaced by "...", so a box reads
            // e.g. "1, 2, 3, 4, 5, ...".
            if (nomes.size() > kNomeados) {
                nomes.removeLast();
                nomes << QStringLiteral("...");
            }
            // Only the first use that has referring rows is reported; later uses of the same table
            // are not queried.
            return QString::fromUtf8(u.mensagem).arg(nomes.join(QStringLiteral(", ")));
        }
        return {};
    }
    return {};
}

void RecusaExclusaoEmUso(ConfigCadastro &c, const QString &colunaCodigo)
{
    const QString tabela = c.grade.tabela;
    auto antes = c.antesExcluir;
    // The lambdas are stored and run later, so the table and column are copied into them; any hook
    // already configured runs first, and its refusal ends the check.
    c.antesExcluir = [antes, tabela, colunaCodigo](TFormCadastro &janela) {
        if (antes && !antes(janela))
            return false;
        QString recusa;
        // A failed query also refuses the deletion.
        if (!ExecutaProtegido(&janela, [&] { recusa = UsoDoCodigo(janela.dmp(), tabela, janela.registro().valor(colunaCodigo), false); }))
            return false;
        if (!recusa.isEmpty())
            MensagemAviso(&janela, recusa);
        return recusa.isEmpty();
    };
    auto naExclusao = c.recusaNaExclusao;
    c.recusaNaExclusao = [naExclusao, tabela, colunaCodigo](TFormCadastro &janela) {
        if (naExclusao) {
            const QString recusa = naExclusao(janela);
            if (!recusa.isEmpty())
                return recusa;
        }
        // At the deletion itself the check is repeated under a shared lock, so the referring rows
        // read cannot change before the transaction ends.
        return UsoDoCodigo(janela.dmp(), tabela, janela.registro().valor(colunaCodigo), true);
    };
}
