#include "UFormAssociados.h"

#include "CamposEndereco.h"

#include "Mensagens.h"
#include "RegistroTabela.h"
#include "UDMPrincipal.h"
#include "UFormCadastro.h"
#include "UFormDetalhesMemoField.h"

#include <QDate>

namespace {

// Every login of an installation checks its own number in cadass: without
// that row no one could log in there again.
bool naoEhEstaInstalacao(TFormCadastro &janela)
{
    const QVariant codigo = janela.registro().valor(QStringLiteral("CODIGO"));
    const int filial = janela.dmp().Sessao.Filial.trimmed().toInt();
    if (codigo.isValid() && codigo.toLongLong() == filial) {
        MensagemInformacao(&janela, QStringLiteral("O associado %1 é esta própria instalação e não pode ser excluído:\r"
                                                   "sem ele nenhum usuário conseguiria entrar no sistema.")
                                        .arg(filial));
        return false;
    }
    return true;
}

}   // namespace

ConfigCadastro ConfigAssociados(TDMP &)
{
    using T = TipoCampo;
    const Letra M = Letra::Maiuscula;
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormAssociados");
    c.titulo = QStringLiteral(">>> Manutenção de Associados");
    c.grade.tabela = QStringLiteral("cadass");
    c.grade.chave = {QStringLiteral("CODIGO")};
    c.grade.sql = QStringLiteral("Select {colunas} from cadass Order By CODIGO Asc");
    c.grade.pesquisa.itens = {
        {QStringLiteral("Código"), QStringLiteral("Select {colunas} from cadass order by CODIGO Asc"), QStringLiteral("CODIGO")},
        {QStringLiteral("Nome"), QStringLiteral("Select {colunas} from cadass order by NOME Asc"), QStringLiteral("NOME")},
    };
    c.grade.pesquisa.itemInicial = QStringLiteral("Código");
    c.grade.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 250, {}},
        {QStringLiteral("ABREV"), QStringLiteral("Abrev."), 60, {}},
        {QStringLiteral("CGC"), QStringLiteral("CGC"), 140, {}},
        {QStringLiteral("TELEFONES"), QStringLiteral("Fones"), 140, {}},
        {QStringLiteral("CONTATO1"), QStringLiteral("1º Contato"), 180, {}},
    };
    c.campos = {
        Campo(QStringLiteral("EditCodigo"), QStringLiteral("Código"), QStringLiteral("CODIGO"), T::Inteiro),
        Campo(QStringLiteral("EditNome"), QStringLiteral("Nome"), QStringLiteral("NOME"), T::Texto, M),
        Campo(QStringLiteral("EditAbrev"), QStringLiteral("Abrev."), QStringLiteral("ABREV"), T::Texto, M),
        Campo(QStringLiteral("EditCGC"), QStringLiteral("CGC"), QStringLiteral("CGC"), T::Texto),
        Campo(QStringLiteral("EditInscEst"), QStringLiteral("Insc. Estadual"), QStringLiteral("INSEST"), T::Texto),
    };
    const std::vector<CampoCadastro> endereco = CamposEndereco();
    c.campos.insert(c.campos.end(), endereco.begin(), endereco.end());
    c.campos.push_back(Campo(QStringLiteral("EditDtInclusao"), QStringLiteral("Dt. Inclusão"), QStringLiteral("DTINCLUSAO"), T::Data));
    c.campos.push_back(Campo(QStringLiteral("EditDtExclusao"), QStringLiteral("Dt. Exclusão"), QStringLiteral("DTEXCLUSAO"), T::Data));
    c.colunasDados = 2;
    c.chaveNova = ChaveNova::Digitada;
    c.campoChave = QStringLiteral("EditCodigo");
    c.sqlDuplicado = QStringLiteral("Select CODIGO from cadass where CODIGO=:nCodigo");
    c.focoNovo = QStringLiteral("EditCodigo");
    c.focoEdicao = QStringLiteral("EditNome");
    c.duploCliqueEdita = true;
    c.exclusao = Exclusao::Dialogo;
    c.antesExcluir = naoEhEstaInstalacao;
    c.valoresPadrao = [](RegistroTabela &r) { r.defineValor(QStringLiteral("DTINCLUSAO"), QDate::currentDate()); };
    c.validacoes = {
        ValidaPreenchido(QStringLiteral("EditNome"), QStringLiteral("Preencha o campo Nome!")),
        ValidaPreenchido(QStringLiteral("EditAbrev"), QStringLiteral("Preencha o campo Abrev.!")),
    };
    c.ligacoes = {LigacaoObservacoes(QStringLiteral("ButObserv"), QStringLiteral("Observações"), QStringLiteral("Observações..."), true,
                                     QStringLiteral("NOME"))};
    return c;
}

void MostraAssociados(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigAssociados(dmp)); }
