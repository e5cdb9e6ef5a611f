#include "foundation/AtualizaEstrutura.h"
#include "foundation/IndicesLogon.h"
#include "foundation/TabelasTroca.h"
#include "foundation/UDMPrincipal.h"
#include "platform/db/SqlName.h"

namespace {

// A column that older databases lack: the statements that add and fill it.
struct ColunaNova {
    const char *tabela;
    const char *coluna;
    QStringList comandos;
};

// A table that older databases lack.
struct TabelaNova {
    const char *tabela;
    QStringList comandos;
};

const std::vector<ColunaNova> &colunasNovas()
{
    static const std::vector<ColunaNova> lista = {
        {"comfor",
         "REEMBOLSO",
         {QStringLiteral("ALTER TABLE `comfor` ADD `REEMBOLSO` INT(3)  AFTER `TPAGTO`"), QStringLiteral("Update comfor Set REEMBOLSO=1")}},
        {"pedcab",
         "REEMBOLSO",
         {QStringLiteral("ALTER TABLE `pedcab` ADD `REEMBOLSO` INT(3)  AFTER `TPAGTO`"), QStringLiteral("Update pedcab Set REEMBOLSO=1")}},
        {"pedconf",
         "COD_REEMBOLSO",
         {QStringLiteral("ALTER TABLE `pedconf` ADD `COD_REEMBOLSO` INT(3)  AFTER `DESC_TPAGTO`"),
          QStringLiteral("Update pedconf Set COD_REEMBOLSO=1")}},
        {"pedconf",
         "DESC_REEMBOLSO",
         {QStringLiteral("ALTER TABLE `pedconf` ADD `DESC_REEMBOLSO` VARCHAR(50)  AFTER `COD_REEMBOLSO`"),
          QStringLiteral("Update pedconf Set DESC_REEMBOLSO=\"BONIFICAÇÃO\"")}},
        {"pedconf",
         "EMAIL",
         {QStringLiteral("ALTER TABLE `pedconf` ADD `EMAIL` CHAR(1)  AFTER `DTFINAL`"), QStringLiteral("Update pedconf Set EMAIL=\"N\"")}},
        {"pedconf",
         "SITUACAO",
         {QStringLiteral("ALTER TABLE `pedconf` ADD `SITUACAO` INT(1)  AFTER `EMAIL`"), QStringLiteral("Update pedconf Set SITUACAO=0")}},
        {"genpar",
         "EMAIL",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAIL` VARCHAR(100)"), QStringLiteral("Update genpar Set EMAIL=\"\"")}},
        {"genpar",
         "EMAILHOST",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAILHOST` VARCHAR(50)"), QStringLiteral("Update genpar Set EMAILHOST=\"\"")}},
        {"genpar",
         "EMAILPORT",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAILPORT` INT(10)"), QStringLiteral("Update genpar Set EMAILPORT=0")}},
        {"genpar",
         "EMAILUSER",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAILUSER` VARCHAR(50)"), QStringLiteral("Update genpar Set EMAILUSER=\"\"")}},
        {"genpar",
         "EMAILPASS",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAILPASS` VARCHAR(80)"), QStringLiteral("Update genpar Set EMAILPASS=\"\"")}},
        {"genpar",
         "EMAILASS",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAILASS` VARCHAR(100)"), QStringLiteral("Update genpar Set EMAILASS=\"\"")}},
        {"genpar",
         "EMAILMENS",
         {QStringLiteral("ALTER TABLE `genpar` ADD `EMAILMENS` TEXT"), QStringLiteral("Update genpar Set EMAILMENS=\"\"")}},
        {"genpar",
         "PATH",
         {QStringLiteral("ALTER TABLE `genpar` ADD `PATH` VARCHAR(20)  AFTER `FTP`"),
          QStringLiteral("Update genpar set PATH=\"SFTxqvpmhc\"")}},
        // Hours before an offer's deadline that a store that has not
        // answered is reminded by e-mail; empty: no reminders.
        {"genpar",
         "LEMBRETES",
         {QStringLiteral("ALTER TABLE `genpar` ADD `LEMBRETES` VARCHAR(50)"), QStringLiteral("Update genpar Set LEMBRETES=\"24;2\"")}},
        // Minutes between a store's receives in the background; 0 turns them off.
        {"genpar",
         "INTERVALORECEBE",
         {QStringLiteral("ALTER TABLE `genpar` ADD `INTERVALORECEBE` INT(10) DEFAULT 10"),
          QStringLiteral("Update genpar Set INTERVALORECEBE=10")}},
    };
    return lista;
}

const std::vector<TabelaNova> &tabelasNovas()
{
    static const std::vector<TabelaNova> lista = {
        {"auxree",
         {QStringLiteral("CREATE TABLE auxree (CODIGO int(3) NOT NULL default \"0\", DESCRICAO varchar(50) default "
                         "NULL, PRIMARY KEY  (CODIGO)) ENGINE=InnoDB COMMENT=\"Formas de Reembolso\""),
          QStringLiteral("INSERT INTO auxree VALUES(\"1\", \"BONIFICAÇÃO\")"),
          QStringLiteral("INSERT INTO auxree VALUES(\"2\", \"DESCONTO EM NOTA FISCAL\")"),
          QStringLiteral("INSERT INTO auxree VALUES(\"3\", \"DESCONTO EM DUPLICATA\")")}},
        {"cadmail",
         {QStringLiteral("CREATE TABLE cadmail (CODIGO int(7) NOT NULL default \"0\", PARA varchar(255) default NULL, "
                         "ASSUNTO varchar(100) default NULL, ANEXO longtext, MENSSAGEM text, PRIMARY KEY  (CODIGO)) "
                         "ENGINE=InnoDB COMMENT=\"Cadastro de E-mails enviados\"")}},
        {"pedftp",
         {QStringLiteral("CREATE TABLE pedftp (NROPED int(7) default NULL, CODASS int(7) default NULL, DATA date "
                         "default NULL, HORA time default NULL, KEY NROPED (NROPED), KEY CODASS (CODASS)) "
                         "ENGINE=InnoDB COMMENT=\"Associação entre Pedidos e FTP enviados\"")}},
        // What the upgrade could not do and "VEXA" must hear of once.
        {"auxavi",
         {QStringLiteral("CREATE TABLE auxavi (CHAVE varchar(50) NOT NULL, MENSAGEM text, MOSTRADO char(1) NOT NULL "
                         "default 'N', PRIMARY KEY (CHAVE)) ENGINE=InnoDB COMMENT=\"Avisos da atualização da estrutura\"")}},
        // Update archives installed per workstation: each one has its own program folder.
        {"auxatu",
         {QStringLiteral("CREATE TABLE auxatu (CODESTACAO int(7) NOT NULL, ARQUIVO varchar(50) NOT NULL, DATA date default NULL, "
                         "PRIMARY KEY (CODESTACAO, ARQUIVO)) ENGINE=InnoDB COMMENT=\"Atualizações instaladas por estação\"")}},
        // Update archives refused at a workstation, by content: the same name
        // with other bytes or another signature is examined again.
        {"auxrec",
         {QStringLiteral("CREATE TABLE auxrec (CODESTACAO int(7) NOT NULL, ARQUIVO varchar(50) NOT NULL, SHA256 char(64) NOT NULL, "
                         "ASSINATURA char(64) NOT NULL, TAMANHO bigint NOT NULL, DATA date default NULL, MOTIVO varchar(255) "
                         "default NULL, PRIMARY KEY (CODESTACAO, ARQUIVO, SHA256, ASSINATURA)) ENGINE=InnoDB "
                         "COMMENT=\"Atualizações recusadas por estação\"")}},
        // The stores' exchange keys the central checks their files with.
        {"chaveass",
         {QStringLiteral("CREATE TABLE chaveass (CODIGO int(7) NOT NULL, CHAVE varchar(64) NOT NULL, IMPRESSAO varchar(24) NOT NULL, "
                         "DATA datetime default NULL, PRIMARY KEY (CODIGO)) ENGINE=InnoDB COMMENT=\"Chaves de troca dos associados\"")}},
        {"pedmail",
         {QStringLiteral("CREATE TABLE pedmail (NROPED int(7) default NULL, CODASS int(7) default NULL, CODIGO "
                         "int(7) default NULL, DATA date default NULL, HORA time default NULL, \n"
                         "KEY NROPED (NROPED), KEY CODIGO (CODIGO), KEY CODASS (CODASS)) ENGINE=InnoDB "
                         "COMMENT=\"Associação Pedido/Emails Enviados\"")}},
    };
    return lista;
}

// The indexes every offer table must have: the digit names the table, the
// rest is both the column and the index name.
const char *const tabelasIndexadas[] = {"comfor", "pedcab", "pedconf", "pedite", "pedobs"};
const char *const indices[] = {
    "0ENTREGA", "0PAGTO",  "0TPAGTO",   "0REEMBOLSO", "1NROPED",    "1CODFOR",     "1PAGTO",         "1TPAGTO",  "1REEMBOLSO",
    "1ENVIADO", "2NROPED", "2DATA",     "2CODFOR",    "2COD_PAGTO", "2COD_TPAGTO", "2COD_REEMBOLSO", "2DTVALID", "2HRVALID",
    "2CODPRO",  "2EMAIL",  "2SITUACAO", "2CODASS",    "3NROPED",    "3SEQUENCIA",  "3CODPRO",        "4NROPED",
};

class Atualizacao {
public:
    explicit Atualizacao(TDMP &dmp) : dmp_(dmp), teste_(dmp.ZeosQuery1), altera_(dmp.ZeosQuery2) {}

    void executa()
    {
        ajustaTipo("auxdow", "ARQUIVO", "50", QStringLiteral("ALTER TABLE `auxdow` CHANGE `ARQUIVO` `ARQUIVO` VARCHAR(50)"));
        for (const ColunaNova &c : colunasNovas())
            if (!carrega(QStringLiteral("Show Fields from %1 Like \"%%2\"").arg(QLatin1String(c.tabela), QLatin1String(c.coluna))))
                aplica(c.comandos);
        for (const TabelaNova &t : tabelasNovas())
            if (!carrega(QStringLiteral("Show Tables Like \"%%1\"").arg(QLatin1String(t.tabela))))
                aplica(t.comandos);
        criaIndices();
        // The text of a mailed listing is recorded whole; TEXT holds 64 KB.
        ajustaTipo("cadmail", "ANEXO", "longtext", QStringLiteral("ALTER TABLE `cadmail` MODIFY `ANEXO` LONGTEXT"));
        // The products window keeps observations like suppliers and
        // associates do; older databases have no column for them.
        if (!carrega(QStringLiteral("Show Fields from genpro Like \"%OBSERV\"")))
            aplica({QStringLiteral("ALTER TABLE `genpro` ADD `OBSERV` TEXT")});
        // User passwords are now kept as crypt(3) hashes, longer than the
        // old enciphered text.
        ajustaTipo("usuarios", "SENHA", "255", QStringLiteral("ALTER TABLE `usuarios` CHANGE `SENHA` `SENHA` VARCHAR(255)"));
        // Passwords set while the rule was capitals only are asked to be
        // changed; so are those an older program still writes, naming no mark.
        if (!carrega(QStringLiteral("Show Fields from usuarios Like \"%TROCASENHA\"")))
            aplica({QStringLiteral("ALTER TABLE `usuarios` ADD `TROCASENHA` CHAR(1) NOT NULL DEFAULT \"S\"")});
        voltaParametro(QStringLiteral("FTP"), dmp_.Settings.hostTroca);
        voltaParametro(QStringLiteral("PATH"), dmp_.Settings.pastaTroca);
        // The logs commit and roll back with the data they describe.
        converteParaInnoDB();
        // Two stations must never share an offer number, nor an offer a product twice.
        chaveUnica(QStringLiteral("pedcab"), QStringLiteral("NROPED_UNICO"), {QStringLiteral("NROPED")},
                   QStringLiteral("Existem Pedidos com o mesmo número: %1.\r"
                                  "Corrija-os para que cada Pedido tenha um número próprio."));
        chaveUnica(QStringLiteral("pedite"), QStringLiteral("NROPED_CODPRO"), {QStringLiteral("NROPED"), QStringLiteral("CODPRO")},
                   QStringLiteral("Existem Pedidos com o mesmo Produto mais de uma vez: %1.\r"
                                  "Exclua os itens repetidos destes Pedidos."));
        // Two stations adding a user at once must not create one user twice.
        chaveUnica(QStringLiteral("usuarios"), QStringLiteral("NICK_UNICO"), {QStringLiteral("NICK")},
                   QStringLiteral("Existem Usuários com o mesmo Nick: %1.\r"
                                  "Altere-os para que cada Usuário tenha um Nick próprio."));
        if (!temIndice(QStringLiteral("usuarios"), QStringLiteral("PRIMARY")))
            chaveUnica(QStringLiteral("usuarios"), QStringLiteral("CODIGO_UNICO"), {QStringLiteral("CODIGO")},
                       QStringLiteral("Existem Usuários com o mesmo Código: %1.\r"
                                      "Corrija-os para que cada Usuário tenha um Código próprio."));
        // At the central a confirmation holds one row per offer, associate
        // and product: a file loaded twice or a hand-made item repeated
        // would double the supplier's order.
        chaveUnica(QStringLiteral("pedconf"), QStringLiteral("NROPED_CODASS_CODPRO"),
                   {QStringLiteral("NROPED"), QStringLiteral("CODASS"), QStringLiteral("CODPRO")},
                   QStringLiteral("Existem Confirmações com o mesmo Produto mais de uma vez para um Associado: Pedidos %1.\r"
                                  "Exclua as linhas repetidas destas Confirmações."));
        // An offer has one text of observations: two stations loading the
        // same file must not show it twice.
        chaveUnica(QStringLiteral("pedobs"), QStringLiteral("NROPED_UNICO"), {QStringLiteral("NROPED")},
                   QStringLiteral("Existem Observações repetidas para os Pedidos: %1.\r"
                                  "Exclua as repetições para que cada Pedido tenha uma só Observação."));
        // Every listed name is looked up in the fetch log, which only grows.
        indice(QStringLiteral("auxdow"), QStringLiteral("ARQUIVO"));
        CriaTabelasTroca(dmp_);
        CriaIndicesLogon(dmp_);
    }

private:
    bool carrega(const QString &sql)
    {
        teste_.close();
        teste_.setSql(sql);
        teste_.open();
        return teste_.recordCount() > 0;
    }

    void aplica(const QStringList &comandos)
    {
        for (const QString &sql : comandos) {
            altera_.close();
            altera_.setSql(sql);
            altera_.execSql();
        }
    }

    void ajustaTipo(const char *tabela, const char *coluna, const char *marca, const QString &comando)
    {
        carrega(QStringLiteral("Show Fields from %1 Like \"%%2\"").arg(QLatin1String(tabela), QLatin1String(coluna)));
        if (!teste_.field(QStringLiteral("Type")).asString().contains(QLatin1String(marca)))
            aplica({comando});
    }

    void criaIndices()
    {
        int carregada = -1;
        for (const char *indice : indices) {
            const int tabela = indice[0] - '0';
            const QString coluna = QLatin1String(indice + 1);
            if (tabela != carregada) {
                carrega(QStringLiteral("Show Keys from %1").arg(QLatin1String(tabelasIndexadas[tabela])));
                carregada = tabela;
            }
            // Only an index under the column's own name counts; index names
            // are compared as the server does, without regard to case.
            bool existe = false;
            for (teste_.first(); !teste_.eof() && !existe; teste_.next())
                existe = teste_.field(2).asString().compare(coluna, Qt::CaseInsensitive) == 0;
            if (!existe)
                aplica({QStringLiteral("ALTER TABLE `%1` ADD INDEX `%2` (`%2`)").arg(QLatin1String(tabelasIndexadas[tabela]), coluna)});
        }
    }

    void converteParaInnoDB()
    {
        teste_.close();
        teste_.setSql(QStringLiteral("Select TABLE_NAME from information_schema.TABLES "
                                     "Where TABLE_SCHEMA=DATABASE() and TABLE_TYPE='BASE TABLE' and ENGINE<>'InnoDB'"));
        teste_.open();
        QStringList tabelas;
        for (; !teste_.eof(); teste_.next())
            tabelas << teste_.value().asString();
        teste_.close();
        for (const QString &tabela : tabelas)
            aplica({QStringLiteral("ALTER TABLE %1 ENGINE=InnoDB").arg(platform::quoteIdentifier(tabela))});
    }

    bool temIndice(const QString &tabela, const QString &nome)
    {
        carrega(QStringLiteral("Show Keys from %1").arg(platform::quoteIdentifier(tabela)));
        for (teste_.first(); !teste_.eof(); teste_.next())
            if (teste_.field(QStringLiteral("Key_name")).asString().compare(nome, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    void indice(const QString &tabela, const QString &coluna)
    {
        if (!temIndice(tabela, coluna))
            aplica({QStringLiteral("ALTER TABLE %1 ADD INDEX %2 (%2)")
                        .arg(platform::quoteIdentifier(tabela), platform::quoteIdentifier(coluna))});
    }

    // A unique key that an existing database may already break: then the
    // start goes on without it and the "VEXA" user is told once, naming the
    // rows concerned, until the rows are mended and a later start adds it.
    void chaveUnica(const QString &tabela, const QString &nome, const QStringList &colunas, const QString &aviso)
    {
        if (temIndice(tabela, nome))
            return;
        QStringList citadas;
        for (const QString &c : colunas)
            citadas << platform::quoteIdentifier(c);
        const QString lista = citadas.join(u',');
        teste_.close();
        // The rows are named by the key's first column (the offer, the nick...).
        const QString primeira = citadas.first();
        teste_.setSql(QStringLiteral("Select DISTINCT %3 from (Select %3 from %1 Group By %2 Having COUNT(*)>1) D "
                                     "Order By %3")
                          .arg(platform::quoteIdentifier(tabela), lista, primeira));
        teste_.open();
        QStringList repetidos;
        for (; !teste_.eof(); teste_.next())
            repetidos << teste_.value().asString();
        teste_.close();
        const QString chave = tabela + u'.' + nome;
        if (repetidos.isEmpty()) {
            aplica({QStringLiteral("ALTER TABLE %1 ADD UNIQUE KEY %2 (%3)")
                        .arg(platform::quoteIdentifier(tabela), platform::quoteIdentifier(nome), lista)});
            altera_.close();
            altera_.setSql(QStringLiteral("Delete from auxavi Where CHAVE=:Chave"));
            altera_.param(QStringLiteral("Chave")).setText(chave);
            altera_.execSql();
            return;
        }
        // Kept as first found: the user is told once, not at every start.
        altera_.close();
        altera_.setSql(QStringLiteral("Insert Ignore into auxavi (CHAVE, MENSAGEM, MOSTRADO) Values (:Chave, :Mensagem, 'N')"));
        altera_.param(QStringLiteral("Chave")).setText(chave);
        altera_.param(QStringLiteral("Mensagem")).setText(aviso.arg(repetidos.join(QStringLiteral(", "))));
        altera_.execSql();
    }

    // The exchange area's host and folder are fixed per deployment: every
    // start brings genpar back to them. An empty setting leaves the column
    // as it is rather than blanking the exchange area.
    void voltaParametro(const QString &coluna, const QString &valor)
    {
        if (valor.isEmpty())
            return;
        teste_.close();
        teste_.setSql(QStringLiteral("Update genpar Set %1=:valor Where NOT (%1 <=> :valor)").arg(coluna));
        teste_.param(QStringLiteral("valor")).setText(valor);
        teste_.execSql();
    }

    TDMP &dmp_;
    platform::Query &teste_;
    platform::Query &altera_;
};

}   // namespace

void AtualizaEstrutura(TDMP &dmp) { Atualizacao(dmp).executa(); }

QStringList AvisosEstruturaPendentes(TDMP &dmp)
{
    platform::Query &q = dmp.ZeosQuery1;
    q.close();
    q.setSql(QStringLiteral("Select MENSAGEM from auxavi Where MOSTRADO<>'S' Order By CHAVE"));
    q.open();
    QStringList avisos;
    for (; !q.eof(); q.next())
        avisos << q.value().asString();
    q.close();
    if (!avisos.isEmpty()) {
        q.setSql(QStringLiteral("Update auxavi Set MOSTRADO='S'"));
        q.execSql();
    }
    return avisos;
}

QStringList TabelasCriadasPelaAtualizacao()
{
    QStringList nomes;
    for (const TabelaNova &t : tabelasNovas())
        nomes << QLatin1String(t.tabela);
    return nomes;
}
