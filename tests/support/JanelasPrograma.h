/*
 * Builds a sample catalogue whose text columns are filled to their widths and lists every window
 * of the program, each as a name paired with a factory that builds it over a TDMP.
 * PreparaCatalogoExemplo must run on the database before the factories are used, because several
 * factories point the session at its sample records: supplier 9999, product 99999 and order 99999.
 * A factory may set Sessao fields before building its window, and those fields stay set on the
 * shared data module for the windows built after it. Callers walk JanelasDoPrograma in order and
 * own each window they get.
 */
#pragma once

#include "tests/support/BancoTeste.h"

#include "confirmation/EscolhasConfirmacao.h"
#include "confirmation/UFormPainelPedidos.h"
#include "confirmation/UFormPedidosConf.h"
#include "confirmation/UFormPedidosConfCent.h"
#include "confirmation/UFormPedidosConfCentEmail.h"
#include "confirmation/UFormPedidosConfCentLembretes.h"
#include "confirmation/UFormPedidosConfCentManut.h"
#include "confirmation/UFormPedidosConfCentNovo.h"
#include "confirmation/UFormPedidosConfCentNovoItem.h"
#include "confirmation/UFormPedidosConfCentReceber.h"
#include "confirmation/UFormPedidosConfCentSemResposta.h"
#include "confirmation/UFormPedidosConfEnviar.h"
#include "confirmation/UFormPedidosConfObs.h"
#include "confirmation/UFormPedidosConfQuant.h"
#include "confirmation/UFormPedidosConfReceber.h"
#include "confirmation/UFormPedidosConfShowRest.h"
#include "distribution/UFormPedidos.h"
#include "distribution/UFormPedidosCab.h"
#include "distribution/UFormPedidosEnviar.h"
#include "distribution/UFormPedidosItens.h"
#include "foundation/DialogoSenha.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/UFormAssociados.h"
#include "masterdata/UFormCadFTP.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormDetalhesMemoField.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormExclusao.h"
#include "masterdata/UFormFornecProd.h"
#include "masterdata/UFormFornecedores.h"
#include "masterdata/UFormProdutos.h"
#include "masterdata/UFormTabelasCodigo.h"
#include "reports/UFormEmail.h"
#include "reports/UFormImprimir.h"
#include "reports/UFormLPedidosFornecedores.h"
#include "reports/UFormMostraRelatorios.h"
#include "shell/UFormAlteraSenha.h"
#include "shell/UFormConfSaida.h"
#include "shell/UFormConfiguracoes.h"
#include "shell/UFormLogin.h"
#include "shell/UFormManutencaoMySQL.h"
#include "shell/UFormManutencaoMySQLAnalizar.h"
#include "shell/UFormQuorvane.h"
#include "shell/UFormTelaAjuda.h"
#include "shell/UFormUsuarios.h"
#include "shell/UFormUtilitarios.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Every window of the program, built over a small sample catalogue whose
// texts are as long as their columns allow: for the check that no text is
// cut off and for the screenshots. A later window joins the list.

// `tamanho` characters of a name as a clerk types them: capitals and blanks.
inline QString TextoLongo(int tamanho)
{
    // The phrase is repeated as often as needed. It holds no apostrophe, so the texts can go into
    // SQL literals as they are.
    static const QString amostra = QStringLiteral("COMERCIO DE BEBIDAS E LATICINIOS ");
    QString texto;
    // For example, TextoLongo(5) takes the 33-character phrase once and keeps its first 4
    // characters, giving "COMEZ". The result is always exactly tamanho characters long and ends in
    // Z. tamanho must be at least 1: with 0, the loop never runs and the result is just "Z".
    while (texto.size() < tamanho)
        texto += amostra;
    return texto.left(tamanho - 1) + u'Z';
}

// Empties the tables the windows read and inserts one record in each, with every text at the width
// given to it.
inline void PreparaCatalogoExemplo(BancoTeste &b)
{
    // Every row of these tables is deleted. In cadass, only row 9998 is deleted further down.
    for (const char *tabela :
         {"pedcab", "pedite", "pedftp", "comfor", "genpro", "comprf", "auxpgt", "auxtpg", "auxent", "auxree", "gentri", "genred"})
        b.run(QStringLiteral("Delete from %1").arg(QString::fromLatin1(tabela)));
    // t(n) gives a quoted SQL literal of n characters.
    const auto t = [](int n) { return u'\'' + TextoLongo(n) + u'\''; };
    // Each code table gets code 999, which the supplier's ENTREGA, PAGTO, TPAGTO and REEMBOLSO
    // columns refer to, as the product's TRIBUT and BASRED refer to gentri and genred.
    b.run(QStringLiteral("Insert into auxent (CODIGO, DESCRICAO) Values (999, %1)").arg(t(30)));
    b.run(QStringLiteral("Insert into auxpgt (CODIGO, DESCRICAO, PRAZO) Values (999, %1, 'S')").arg(t(20)));
    b.run(QStringLiteral("Insert into auxtpg (CODIGO, DESCRICAO) Values (999, %1)").arg(t(20)));
    b.run(QStringLiteral("Insert into auxree (CODIGO, DESCRICAO) Values (999, %1)").arg(t(50)));
    b.run(QStringLiteral("Insert into gentri (CODTRI40, PERTRI40, IDETRI40) Values (999, 99.99, %1)").arg(t(20)));
    b.run(QStringLiteral("Insert into genred (CODRED50, REDFIS50, REDJUR50) Values (999, 99.999, 99.999)"));
    // %1 takes the 40-character text, used for the names, address and first contact. %2 takes the
    // 30-character text, used for the district, city and phones.
    b.run(QStringLiteral("Insert into comfor (CODIGO, NOME, RAZAO, TIPO, CPF_CNPJ, ENDERECO, BAIRRO, CIDADE, UF, CEP, "
                         "TELEFONES, CONTATO1, ENTREGA, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, FRETE, "
                         "CENTRAL, REPOS, TROCA) Values (9999, %1, %1, 'J', '99.999.999/9999-99', %1, %2, %2, 'SP', "
                         "1000000, %2, %1, 999, 999, 999, 999, 999, 'S', 99.99, 'C', 'S', 'S', 'S')")
              .arg(t(40), t(30)));
    // The product's first bar code is the one the order item below repeats in BARRAS1.
    b.run(QStringLiteral("Insert into genpro (CODIGO, DESCRICAO, BARRAS1, BARRAS2, BARRAS3, BARRAS4, TRIBUT, BASRED, "
                         "CUSTO, VENDA) Values (99999, %1, '7890000000103', '7890000000104', '7890000000105', "
                         "'7890000000106', 999, 999, 99999.99, 99999.99)")
              .arg(t(34)));
    // Links product 99999 to supplier 9999. Both link windows and the product picker filtered by
    // 9999 show this one row.
    b.run(QStringLiteral("Insert into comprf (CODPRO, CODFOR) Values (99999, 9999)"));
    // Only the sample associate is removed beforehand, so any other associate stays.
    b.run(QStringLiteral("Delete from cadass Where CODIGO=9998"));
    b.run(QStringLiteral("Insert into cadass (CODIGO, NOME, ABREV, CGC, ENDERECO, CIDADE, UF, CEP, TELEFONES, CONTATO1) "
                         "Values (9998, %1, 'ABCDEF', '99.999.999/9999-99', %1, %2, 'SP', 1000000, %2, %1)")
              .arg(t(40), t(30)));
    // Order 99999 is dated on the database's current day, belongs to supplier 9999 and has ENVIADO
    // 'N'. It has the single item inserted next.
    b.run(QStringLiteral("Insert into pedcab (NROPED, DATA, CODFOR, PAGTO, PRAZO, TPAGTO, REEMBOLSO, RETORNO, PERCENT, "
                         "ENVIADO) Values (99999, CURRENT_DATE, 9999, 999, 999, 999, 999, 'S', 99.99, 'N')"));
    b.run(QStringLiteral("Insert into pedite (NROPED, SEQUENCIA, CODPRO, BARRAS1, DESCRICAO, CUSTO, VENDA, ENCARTE, "
                         "DTINICIAL, DTFINAL) Values (99999, 999, 99999, '7890000000103', %1, 99999.99, 99999.99, 'S', "
                         "CURRENT_DATE, CURRENT_DATE)")
              .arg(t(34)));
}

// nome names the window, and the screenshot program uses it as its file name after removing blanks
// and parentheses. cria builds the window over the data module it is given.
struct JanelaPrograma {
    QString nome;
    std::function<std::unique_ptr<QWidget>(TDMP &)> cria;
};

// Gives the windows in a fixed order, and the order matters because of the session fields some
// factories set. The code table windows come last, two for each table.
inline std::vector<JanelaPrograma> JanelasDoPrograma()
{
    using P = std::unique_ptr<QWidget>;
    // cadastro and escolha turn a configuration function into a factory. The configuration is
    // computed when the window is built, so it sees the session as it stands at that moment.
    const auto cadastro = [](ConfigCadastro (*config)(TDMP &)) {
        return [config](TDMP &d) -> P { return std::make_unique<TFormCadastro>(d, config(d)); };
    };
    const auto escolha = [](ConfigEscolha (*config)(TDMP &)) {
        return [config](TDMP &d) -> P { return std::make_unique<TFormEscolhe>(d, config(d)); };
    };
    std::vector<JanelaPrograma> j = {
        {QStringLiteral("TFormQuorvane"), [](TDMP &d) -> P { return std::make_unique<TFormQuorvane>(d); }},
        {QStringLiteral("TFormLogin"), [](TDMP &d) -> P { return std::make_unique<TFormLogin>(d); }},
        {QStringLiteral("TFormConfSaida"), [](TDMP &d) -> P { return std::make_unique<TFormConfSaida>(d); }},
        {QStringLiteral("FormTelaAjuda"), [](TDMP &d) -> P { return std::make_unique<TFormTelaAjuda>(d); }},
        {QStringLiteral("TFormManutencaoMySQL"), [](TDMP &d) -> P { return std::make_unique<TFormManutencaoMySQL>(d); }},
        {QStringLiteral("TFormUsuarios"), [](TDMP &d) -> P { return std::make_unique<TFormUsuarios>(d); }},
        {QStringLiteral("TFormAlteraSenha"), [](TDMP &d) -> P { return std::make_unique<TFormAlteraSenha>(d, QStringLiteral("$y$x")); }},
        {QStringLiteral("TFormUtilitarios"), [](TDMP &d) -> P { return std::make_unique<TFormUtilitarios>(d); }},
        {QStringLiteral("TFormConfiguracoes"), [](TDMP &d) -> P { return std::make_unique<TFormConfiguracoes>(d); }},
        {QStringLiteral("TFormManutencaoMySQLAnalizar"), [](TDMP &d) -> P { return std::make_unique<TFormManutencaoMySQLAnalizar>(d); }},
        {QStringLiteral("TDialogoSenha"),
         [](TDMP &) -> P {
             return std::make_unique<TDialogoSenha>(QStringLiteral(">>> Confirmando a Senha"), QStringLiteral("Digite a Senha:"), QString(),
                                                    true, true, QStringLiteral("SENHA"));
         }},
        {QStringLiteral("TFormExclusao"), [](TDMP &) -> P { return std::make_unique<TFormExclusao>(); }},
        {QStringLiteral("TFormDetalhesMemoField"),
         [](TDMP &d) -> P {
             // The memo window reads from the session which record and field to edit: column
             // OBSERV of supplier 9999 in comfor, under a 40-character title.
             SessionState &s = d.Sessao;
             s.MemoTabela = QStringLiteral("comfor");
             s.MemoCampoChave = QStringLiteral("CODIGO");
             s.MemoValorChave = QStringLiteral("9999");
             s.MemoCampo = QStringLiteral("OBSERV");
             s.MemoTitulo = TextoLongo(40);
             return std::make_unique<TFormDetalhesMemoField>(d);
         }},
        {QStringLiteral("TFormCadFTP"), cadastro(ConfigCadFTP)},
        {QStringLiteral("TFormAssociados"), cadastro(ConfigAssociados)},
        {QStringLiteral("TFormFornecedores"), cadastro(ConfigFornecedores)},
        {QStringLiteral("TFormEscolheFornecedor"), escolha(EscolhaFornecedor)},
        {QStringLiteral("TFormProdutos"), cadastro(ConfigProdutos)},
        {QStringLiteral("TFormEscolheProduto"),
         [](TDMP &d) -> P {
             // The filter is set before EscolhaProduto reads the session, and it stays set
             // afterwards.
             d.Sessao.FiltroFornecedor = 9999;
             return std::make_unique<TFormEscolhe>(d, EscolhaProduto(d));
         }},
        {QStringLiteral("TFormFornecProd (Produtos)"),
         [](TDMP &d) -> P {
             // The same configuration serves both directions of the link. In "Produtos" mode, the
             // code is supplier 9999 with a name of the supplier NOME width (40). In "Fornecedor"
             // mode, the code is product 99999 with a name of the product description width (34).
             d.Sessao.VinculoModo = QStringLiteral("Produtos");
             d.Sessao.VinculoCodigo = 9999;
             d.Sessao.VinculoNome = TextoLongo(40);
             return std::make_unique<TFormCadastro>(d, ConfigFornecProd(d));
         }},
        {QStringLiteral("TFormFornecProd (Fornecedor)"),
         [](TDMP &d) -> P {
             d.Sessao.VinculoModo = QStringLiteral("Fornecedor");
             d.Sessao.VinculoCodigo = 99999;
             d.Sessao.VinculoNome = TextoLongo(34);
             return std::make_unique<TFormCadastro>(d, ConfigFornecProd(d));
         }},
        {QStringLiteral("TFormPedidos"), [](TDMP &d) -> P { return std::make_unique<TFormPedidos>(d); }},
        {QStringLiteral("TFormPedidosCab"),
         [](TDMP &d) -> P {
             // The header opens sample order 99999 in "Edit" mode.
             d.Sessao.ModoPedido = QStringLiteral("Edit");
             d.Sessao.PedidoAtual = 99999;
             return std::make_unique<TFormPedidosCab>(d);
         }},
        {QStringLiteral("TFormPedidosItens"),
         [](TDMP &d) -> P {
             // The items, associates and send windows of the offer all work on sample order 99999
             // through PedidoAtual.
             d.Sessao.PedidoAtual = 99999;
             return std::make_unique<TFormPedidosItens>(d);
         }},
        {QStringLiteral("TFormPedidosAssociados"),
         [](TDMP &d) -> P {
             d.Sessao.PedidoAtual = 99999;
             return std::make_unique<TFormPedidosAssociados>(d);
         }},
        {QStringLiteral("TFormPedidosEnviar"),
         [](TDMP &d) -> P {
             d.Sessao.PedidoAtual = 99999;
             return std::make_unique<TFormPedidosEnviar>(d);
         }},
        // The store's windows.
        {QStringLiteral("TFormPedidosConf"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConf>(d, GanchosPedidosConf{}); }},
        {QStringLiteral("TFormPedidosConfQuant"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfQuant>(d); }},
        {QStringLiteral("TFormPedidosConfObs"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfObs>(d); }},
        {QStringLiteral("TFormPedidosConfShowRest"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfShowRest>(d); }},
        {QStringLiteral("TFormPedidosConfReceber"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfReceber>(d, QString()); }},
        {QStringLiteral("TFormPedidosConfEnviar"),
         [](TDMP &d) -> P {
             d.Sessao.PedidoAtual = 9999999;
             return std::make_unique<TFormPedidosConfEnviar>(d);
         }},
        // Reports and output.
        {QStringLiteral("TFormMostraRelatorios"),
         [](TDMP &d) -> P {
             // Writes a report file into the temporary folder for the window to show: one line of
             // 108 characters followed by a blank line. The process id in the file name keeps runs
             // at the same time from writing the same file.
             EstadoRelatorio &r = d.Sessao.Relatorio;
             r.PastaRelatorio = QDir::tempPath();
             r.NomeArquivoRelatorio = QStringLiteral("vexa-janela-%1.wri").arg(QCoreApplication::applicationPid());
             r.ArquivoRelatorio = r.PastaRelatorio + u'/' + r.NomeArquivoRelatorio;
             r.DestinatariosEmail = QStringList{QStringLiteral("vendas@exemplo.com.br")};
             GravaLinhasRelatorio(r.ArquivoRelatorio, {TextoLongo(108), QStringLiteral(" ")}, nullptr);
             // The callback given to the window does nothing.
             return std::make_unique<TFormMostraRelatorios>(d, [](QWidget *) {});
         }},
        {QStringLiteral("TFormImprimir"), [](TDMP &d) -> P { return std::make_unique<TFormImprimir>(d); }},
        {QStringLiteral("TFormLPedidosFornecedores"), [](TDMP &d) -> P { return std::make_unique<TFormLPedidosFornecedores>(d); }},
        {QStringLiteral("TFormEmail"),
         [](TDMP &d) -> P {
             // One supplier section with a 40-character name and one address is all the window is
             // given.
             SecaoFornecedor s;
             s.CodFor = 9999999;
             s.Nome = TextoLongo(40);
             s.Email = QStringLiteral("vendas@exemplo.com.br");
             return std::make_unique<TFormEmail>(d, FiltroListagemFornecedores(), std::vector<SecaoFornecedor>{s});
         }},
        // The central's confirmations.
        {QStringLiteral("TFormPedidosConfCent"),
         [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCent>(d, GanchosPedidosConfCent{}); }},
        {QStringLiteral("TFormPedidosConfCentReceber"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCentReceber>(d); }},
        {QStringLiteral("TFormPedidosConfCentManut"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCentManut>(d); }},
        {QStringLiteral("TFormPedidosConfCentNovo"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCentNovo>(d); }},
        {QStringLiteral("TFormPedidosConfCentNovoItem"),
         [](TDMP &d) -> P {
             d.Sessao.PedidoAtual = 99999;
             d.Sessao.AssociadoAtual = 9999;
             return std::make_unique<TFormPedidosConfCentNovoItem>(d);
         }},
        {QStringLiteral("TFormPedidosConfCentEmail"), [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCentEmail>(d); }},
        {QStringLiteral("TFormPedidosConfCentSemResposta"),
         [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCentSemResposta>(d, 99999, TextoLongo(40)); }},
        {QStringLiteral("TFormPedidosConfCentLembretes"),
         [](TDMP &d) -> P { return std::make_unique<TFormPedidosConfCentLembretes>(d, 99999); }},
        // The reminders' button shown, as the program wires it.
        {QStringLiteral("TFormPainelPedidos"),
         [](TDMP &d) -> P {
             GanchosPainelPedidos g;
             // Pressing reminders does nothing here.
             g.lembretes = [](QWidget &, std::optional<int>) {};
             return std::make_unique<TFormPainelPedidos>(d, g);
         }},
        {QStringLiteral("TFormEscolheAssociado"), escolha(EscolhaAssociadoAtivo)},
        {QStringLiteral("TFormEscolhePedido"), escolha(EscolhaPedidoEnviado)},
    };
    // For each of the six code tables, the list gets both its register window and its picker, each
    // named by the classe of its own configuration.
    for (TabelaCodigo t : {TabelaCodigo::Tributacao, TabelaCodigo::Reducao, TabelaCodigo::Entrega, TabelaCodigo::Pagto,
                           TabelaCodigo::TipPagto, TabelaCodigo::FormaReembolso}) {
        j.push_back(
            {ConfigTabelaCodigo(t).classe, [t](TDMP &d) -> P { return std::make_unique<TFormCadastro>(d, ConfigTabelaCodigo(t)); }});
        j.push_back({ConfigEscolheTabelaCodigo(t).classe,
                     [t](TDMP &d) -> P { return std::make_unique<TFormEscolhe>(d, ConfigEscolheTabelaCodigo(t)); }});
    }
    // The vector holds the fixed entries first and the code table windows after them.
    return j;
}
