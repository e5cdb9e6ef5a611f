/*
 * Builds the configuration of the generic record window for the associates table cadass, with its
 * grid, search orders, entry fields, validations and a deletion guard. It also adds an
 * exchange-key label and two buttons that register a store's public key, either pasted or fetched.
 * The label is refreshed through queued connections to the record's `movido` and `recarregado`
 * signals. Both buttons go through `lojaAtual`, which refuses this installation's own number, and
 * then `confirmaRegistro`, which skips a key already registered and otherwise asks before writing.
 */
#include "masterdata/UFormAssociados.h"

#include "masterdata/CamposEndereco.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "masterdata/CadastrosBanco.h"
#include "masterdata/ChaveAssociado.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadastro.h"
#include "masterdata/UFormDetalhesMemoField.h"
#include "troca/ArquivoChave.h"

#include <QDate>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace {

// Every login of an installation checks its own number in cadass: without
// that row no one could log in there again.
bool naoEhEstaInstalacao(TFormCadastro &janela)
{
    // A new or empty row has no code and passes. Filial is read as an integer after trimming, so a
    // non-numeric Filial reads as 0.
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

// --- The store's exchange key ------------------------------------------------

const QString kRotuloChave = QStringLiteral("LabelChave");
const QString kTituloChave = QStringLiteral(">>> Chave de Troca");

void mostraChave(TFormCadastro &janela)
{
    auto *rotulo = janela.campo<QLabel>(kRotuloChave);
    const QVariant codigo = janela.registro().valor(QStringLiteral("CODIGO"));
    // The key belongs to the stored row, so it is cleared while editing and when there is no code.
    if (janela.registro().emEdicao() || !codigo.isValid()) {
        rotulo->clear();
        return;
    }
    // The key lookup reads the database, so it runs inside ExecutaProtegido.
    ExecutaProtegido(&janela, [&] { rotulo->setText(TextoChaveAssociado(ChaveDoAssociado(janela.dmp(), codigo.toInt()))); });
}

void criaRotuloChave(TFormCadastro &janela)
{
    auto *rotulo = new QLabel(janela.PanelOutros);
    rotulo->setObjectName(kRotuloChave);
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the longest text it shows, so the window is sized for it.
    ChaveRegistrada exemplo;
    exemplo.impressao = QStringLiteral("WWWW WWWW WWWW WWWW");
    exemplo.data = QDateTime(QDate(2000, 12, 28), QTime(23, 59));
    rotulo->setMinimumWidth(rotulo->fontMetrics().horizontalAdvance(TextoChaveAssociado(exemplo)) + 8);
    janela.PanelOutros->layout()->addWidget(rotulo);
    // Queued: the record set signals while its own statement is still under way.
    QObject::connect(
        &janela.registro(), &RegistroTabela::movido, rotulo, [&janela] { mostraChave(janela); }, Qt::QueuedConnection);
    QObject::connect(
        &janela.registro(), &RegistroTabela::recarregado, rotulo, [&janela] { mostraChave(janela); }, Qt::QueuedConnection);
}

// The store this row is, when a key may be registered for it.
std::optional<int> lojaAtual(TFormCadastro &janela)
{
    // A missing code reads as 0. Only the installation's own number is refused here.
    const int codigo = static_cast<int>(janela.registro().valor(QStringLiteral("CODIGO")).toLongLong());
    if (codigo == janela.dmp().Sessao.Filial.trimmed().toInt()) {
        MensagemInformacao(&janela, QStringLiteral("O associado %1 é esta própria instalação: sua chave de troca é a da instalação "
                                                   "(vexa-setup --show-key).")
                                        .arg(codigo));
        return std::nullopt;
    }
    return codigo;
}

// Registers only what the operator confirmed after comparing the
// fingerprint with the store.
void confirmaRegistro(TFormCadastro &janela, int codigo, const QByteArray &nova)
{
    const std::optional<ChaveRegistrada> atual = ChaveDoAssociado(janela.dmp(), codigo);
    // The same key already registered stops with a message, without a question or a write.
    if (atual && atual->publica == nova) {
        MensagemInformacao(
            &janela,
            QStringLiteral("Esta chave (impressão digital %1) já está registrada para o associado %2.").arg(atual->impressao).arg(codigo),
            kTituloChave);
        return;
    }
    const QString nome = janela.registro().texto(QStringLiteral("NOME"));
    // The question is built from the code, the row's name, the new key and the current key when
    // there is one; a "no" writes nothing.
    if (!PerguntaSimNao(&janela, PerguntaRegistroChave(codigo, nome, nova, atual), kTituloChave))
        return;
    RegistraChaveAssociado(janela.dmp(), codigo, nova);
    // The label is refreshed directly, since registering the key emits no record signal.
    mostraChave(janela);
}

void colaChave(TFormCadastro &janela)
{
    const std::optional<int> codigo = lojaAtual(janela);
    if (!codigo)
        return;
    bool ok = false;
    const QString texto = QInputDialog::getText(
        &janela, kTituloChave, QStringLiteral("Cole a chave pública de troca do associado %1:").arg(*codigo), QLineEdit::Normal, {}, &ok);
    // Cancelling, or pasting only blanks, stops silently.
    if (!ok || texto.trimmed().isEmpty())
        return;
    const std::optional<QByteArray> chave = ChaveDeTexto(texto);
    if (!chave) {
        MensagemAviso(&janela,
                      QStringLiteral("O texto colado não é uma chave pública de troca (44 caracteres em Base64).\rNada foi registrado "
                                     "para o associado %1.")
                          .arg(*codigo),
                      kTituloChave);
        return;
    }
    ExecutaProtegido(&janela, [&] { confirmaRegistro(janela, *codigo, *chave); });
}

void importaChave(TFormCadastro &janela)
{
    const std::optional<int> codigo = lojaAtual(janela);
    if (!codigo)
        return;
    ExecutaProtegido(&janela, [&] {
        QString erro;
        // On failure BuscaChaveDaLoja fills `erro`, which is shown before the note that nothing
        // was registered.
        const std::optional<QByteArray> chave = BuscaChaveDaLoja(janela.dmp(), *codigo, &erro);
        if (!chave) {
            MensagemAviso(&janela, erro + QStringLiteral("\rNada foi registrado para o associado %1.").arg(*codigo), kTituloChave);
            return;
        }
        confirmaRegistro(janela, *codigo, *chave);
    });
}

}   // namespace

// The TDMP argument is not read; the configuration depends only on constants and CamposEndereco.
ConfigCadastro ConfigAssociados(TDMP &)
{
    using T = TipoCampo;
    const Letra M = Letra::Maiuscula;
    ConfigCadastro c;
    c.classe = QStringLiteral("TFormAssociados");
    c.titulo = QStringLiteral(">>> Manutenção de Associados");
    const QString tabela = QStringLiteral("cadass");
    const QString codigo = QStringLiteral("CODIGO");
    const QString nome = QStringLiteral("NOME");
    c.grade.tabela = tabela;
    c.grade.chave = {codigo};
    // The grid starts ordered by code, and that same statement is the "Código" search item, so the
    // initial order and the search order match.
    c.grade.sql = SqlOrdenado(tabela, {codigo});
    c.grade.pesquisa.itens = {
        {QStringLiteral("Código"), c.grade.sql, codigo},
        {QStringLiteral("Nome"), SqlOrdenado(tabela, {nome}), nome},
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
    // The address fields are inserted between the state registration field and the two dates.
    const std::vector<CampoCadastro> endereco = CamposEndereco();
    c.campos.insert(c.campos.end(), endereco.begin(), endereco.end());
    c.campos.push_back(Campo(QStringLiteral("EditDtInclusao"), QStringLiteral("Dt. Inclusão"), QStringLiteral("DTINCLUSAO"), T::Data));
    c.campos.push_back(Campo(QStringLiteral("EditDtExclusao"), QStringLiteral("Dt. Exclusão"), QStringLiteral("DTEXCLUSAO"), T::Data));
    c.colunasDados = 2;
    // The code is typed for a new row, so duplicates are caught by `sqlDuplicado` rather than
    // generated.
    c.chaveNova = ChaveNova::Digitada;
    c.campoChave = QStringLiteral("EditCodigo");
    c.sqlDuplicado = SqlCodigoExiste(tabela, codigo);
    c.focoNovo = QStringLiteral("EditCodigo");
    c.focoEdicao = QStringLiteral("EditNome");
    c.duploCliqueEdita = true;
    c.exclusao = Exclusao::Dialogo;
    c.antesExcluir = naoEhEstaInstalacao;
    // defineValor throws outside insert or edit, so this must run while the record is inserting.
    c.valoresPadrao = [](RegistroTabela &r) { r.defineValor(QStringLiteral("DTINCLUSAO"), QDate::currentDate()); };
    c.validacoes = {
        ValidaPreenchido(QStringLiteral("EditNome"), QStringLiteral("Preencha o campo Nome!")),
        ValidaPreenchido(QStringLiteral("EditAbrev"), QStringLiteral("Preencha o campo Abrev.!")),
    };
    c.ligacoes = {LigacaoObservacoes(QStringLiteral("ButObserv"), QStringLiteral("Observações"), QStringLiteral("Observações..."), true,
                                     QStringLiteral("NOME")),
                  Ligacao{QStringLiteral("ButColarChave"), QStringLiteral("Colar Chave"),
                          QStringLiteral("Registrar a chave de troca da loja, colada..."), true, true, colaChave,
                          QStyle::SP_DialogApplyButton},
                  Ligacao{QStringLiteral("ButImportarChave"), QStringLiteral("Importar Chave"),
                          QStringLiteral("Registrar a chave de troca que a loja pôs na área de troca..."), true, true, importaChave,
                          QStyle::SP_ArrowDown}};
    c.aoCriar = criaRotuloChave;
    return c;
}

// The configuration is rebuilt on every call.
void MostraAssociados(TDMP &dmp, QWidget *parent) { MostraCadastro(dmp, parent, ConfigAssociados(dmp)); }
