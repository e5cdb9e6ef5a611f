/*
 * Describes the base tables as data and turns each description into a CREATE TABLE statement for
 * InnoDB with utf8mb4. montaTabelas builds the list once, and TabelasBase keeps it in a
 * function-local static, so all callers share one vector made on first use. ComandoCriaTabela
 * combines TipoSql for each column with the nullability and primary-key rules. NomesTabelasEsquema
 * joins the base names with those created by the structure upgrade and the exchange tables.
 */
#include "foundation/Esquema.h"
#include "foundation/AtualizaEstrutura.h"
#include "foundation/TabelasTroca.h"

namespace {

using T = TipoColuna;

// Each helper keeps a column to one short call. Only inteiro can mark a column obrigatoria, and
// only texto and caractere pass a size, which TipoSql writes into VARCHAR or CHAR.
ColunaEsquema inteiro(const char *nome, bool obrigatoria = false) { return {nome, T::Inteiro, 0, obrigatoria}; }
ColunaEsquema pequeno(const char *nome) { return {nome, T::InteiroPequeno}; }
ColunaEsquema real(const char *nome) { return {nome, T::Real}; }
ColunaEsquema texto(const char *nome, int n) { return {nome, T::Texto, n}; }
// Always length 1, giving CHAR(1); texto with size 1, as in comfor's TIPO, gives VARCHAR(1)
// instead.
ColunaEsquema caractere(const char *nome) { return {nome, T::Caractere, 1}; }
ColunaEsquema data(const char *nome) { return {nome, T::Data}; }
ColunaEsquema hora(const char *nome) { return {nome, T::Hora}; }
ColunaEsquema longo(const char *nome) { return {nome, T::TextoLongo}; }

std::vector<TabelaEsquema> montaTabelas()
{
    // Each entry is the table name, its columns in creation order, and optionally the key column's
    // name. A table without a key gets no PRIMARY KEY clause.
    return {
        // Installation, users and logs
        {"genpar", {texto("FTP", 50), texto("USER", 30), texto("PASS", 30), inteiro("SEQUENCIA"), inteiro("DIAS"), texto("URLHORA", 100)}},
        {"usuarios", {inteiro("CODIGO", true), texto("NICK", 15), texto("SENHA", 11)}, "CODIGO"},
        {"estacoes", {inteiro("COD", true), texto("ESTACAO", 15), texto("IP", 15), caractere("MULTIPLOS")}, "COD"},
        {"logon",
         {inteiro("CODLOGON", true), inteiro("CODUSUARIO"), inteiro("CODESTACAO"), hora("HORAENT"), data("DTENT"), hora("HORASAI"),
          data("DTSAI"), caractere("CONECTADO")},
         "CODLOGON"},
        {"auxdow", {data("DATA"), texto("ARQUIVO", 50)}},

        // Master data
        {"cadass",
         {inteiro("CODIGO", true), texto("NOME", 40), texto("ABREV", 6), texto("CGC", 25), texto("INSEST", 15), texto("ENDERECO", 40),
          texto("BAIRRO", 30), texto("CIDADE", 30), texto("UF", 2), real("CEP"), texto("TELEFONES", 30), texto("FAX", 14),
          texto("CONTATO1", 50), texto("CONTATO2", 50), texto("EMAIL", 50), data("DTINCLUSAO"), data("DTEXCLUSAO"), longo("OBSERV")},
         "CODIGO"},
        {"comfor",
         {inteiro("CODIGO", true), texto("NOME", 40),     texto("RAZAO", 40),    texto("TIPO", 1),
          texto("CPF_CNPJ", 25),   texto("INSEST", 15),   texto("ENDERECO", 40), texto("BAIRRO", 30),
          texto("CIDADE", 30),     texto("UF", 2),        real("CEP"),           texto("TELEFONES", 30),
          texto("FAX", 14),        texto("CONTATO1", 50), texto("CONTATO2", 50), texto("EMAIL", 50),
          inteiro("ENTREGA"),      texto("FRETE", 1),     inteiro("PAGTO"),      inteiro("PRAZO"),
          inteiro("TPAGTO"),       texto("RETORNO", 1),   real("PERCENT"),       texto("CENTRAL", 1),
          texto("REPOS", 1),       texto("TROCA", 1),     longo("OBSERV")},
         "CODIGO"},
        {"genpro",
         {inteiro("CODIGO", true), texto("DESCRICAO", 34), texto("BARRAS1", 13), texto("BARRAS2", 13), texto("BARRAS3", 13),
          texto("BARRAS4", 13), real("TRIBUT"), real("BASRED"), real("CUSTO"), real("VENDA")},
         "CODIGO"},
        {"comprf", {inteiro("CODPRO"), inteiro("CODFOR")}},
        {"gentri", {pequeno("CODTRI40"), real("PERTRI40"), texto("IDETRI40", 20)}, "CODTRI40"},
        {"genred", {pequeno("CODRED50"), real("REDFIS50"), real("REDJUR50")}, "CODRED50"},
        {"auxent", {inteiro("CODIGO"), texto("DESCRICAO", 30)}, "CODIGO"},
        {"auxpgt", {inteiro("CODIGO"), texto("DESCRICAO", 20), texto("PRAZO", 1)}, "CODIGO"},
        {"auxtpg", {inteiro("CODIGO"), texto("DESCRICAO", 20)}, "CODIGO"},

        // Offers and exchange. pedconf and pedobs travel as files loaded
        // without a column list: their column order is part of the exchange.
        {"pedcab",
         {inteiro("NROPED"), data("DATA"), inteiro("CODFOR"), inteiro("PAGTO"), inteiro("PRAZO"), inteiro("TPAGTO"), texto("RETORNO", 1),
          real("PERCENT"), longo("OBS"), texto("ENVIADO", 1)}},
        {"pedite",
         {inteiro("NROPED"), inteiro("SEQUENCIA"), inteiro("CODPRO"), texto("BARRAS1", 13), texto("DESCRICAO", 34), real("CUSTO"),
          real("VENDA"), texto("ENCARTE", 1), data("DTINICIAL"), data("DTFINAL")}},
        {"pedconf", {inteiro("NROPED"),   data("DATA"),          inteiro("CODFOR"),
                     texto("NOME", 40),   inteiro("COD_PAGTO"),  texto("DESC_PAGTO", 20),
                     inteiro("PRAZO"),    inteiro("COD_TPAGTO"), texto("DESC_TPAGTO", 20),
                     texto("RETORNO", 1), real("PERCENT"),       data("DTENVIO"),
                     hora("HRENVIO"),     data("DTVALID"),       hora("HRVALID"),
                     inteiro("CODPRO"),   texto("BARRAS1", 13),  texto("DESCRICAO", 34),
                     real("CUSTO"),       real("VENDA"),         real("QUANTIDADE"),
                     real("TROCA"),       texto("ENCARTE", 1),   data("DTINICIAL"),
                     data("DTFINAL"),     inteiro("CODASS")}},
        {"pedobs", {inteiro("NROPED"), longo("OBS")}},
    };
}

}   // namespace

const std::vector<TabelaEsquema> &TabelasBase()
{
    // Built on the first call only; later calls return the same vector. Initialising a
    // function-local static is thread-safe in C++11.
    static const std::vector<TabelaEsquema> tabelas = montaTabelas();
    return tabelas;
}

// A value outside the enumeration falls past the switch and yields an empty type.
QString TipoSql(const ColunaEsquema &c)
{
    switch (c.tipo) {
    case T::Inteiro:
        return QStringLiteral("INT");
    case T::InteiroPequeno:
        return QStringLiteral("SMALLINT");
    case T::Real:
        return QStringLiteral("DOUBLE");
    case T::Texto:
        // texto("NOME", 40) becomes VARCHAR(40).
        return QStringLiteral("VARCHAR(%1)").arg(c.tamanho);
    case T::Caractere:
        return QStringLiteral("CHAR(%1)").arg(c.tamanho);
    case T::Data:
        return QStringLiteral("DATE");
    case T::Hora:
        return QStringLiteral("TIME");
    case T::TextoLongo:
        return QStringLiteral("TEXT");
    }
    return {};
}

QString ComandoCriaTabela(const TabelaEsquema &tabela)
{
    QStringList partes;
    for (const ColunaEsquema &c : tabela.colunas) {
        // A column is the key when its name equals chavePrimaria exactly, compared as C strings.
        // gentri's CODTRI40 is not obrigatoria but becomes NOT NULL this way.
        const bool chave = tabela.chavePrimaria && qstrcmp(tabela.chavePrimaria, c.nome) == 0;
        // Key and obrigatoria columns are NOT NULL and all others DEFAULT NULL. For usuarios:
        // "`CODIGO` INT NOT NULL, `NICK` VARCHAR(15) DEFAULT NULL, `SENHA` VARCHAR(11) DEFAULT
        // NULL, PRIMARY KEY (`CODIGO`)".
        partes << QStringLiteral("`%1` %2%3")
                      .arg(QLatin1String(c.nome), TipoSql(c),
                           c.obrigatoria || chave ? QStringLiteral(" NOT NULL") : QStringLiteral(" DEFAULT NULL"));
    }
    if (tabela.chavePrimaria)
        partes << QStringLiteral("PRIMARY KEY (`%1`)").arg(QLatin1String(tabela.chavePrimaria));
    // Backticks quote every table and column name as an identifier. Engine and character set are
    // the same for every table.
    return QStringLiteral("CREATE TABLE `%1` (%2) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")
        .arg(QLatin1String(tabela.nome), partes.join(QStringLiteral(", ")));
}

QStringList NomesTabelasEsquema()
{
    QStringList nomes;
    for (const TabelaEsquema &t : TabelasBase())
        nomes << QLatin1String(t.nome);
    // Base tables come first, then the upgrade's tables, then the exchange tables. Duplicates are
    // not removed, so a name in two lists appears twice.
    nomes << TabelasCriadasPelaAtualizacao() << NomesTabelasTroca();
    return nomes;
}
