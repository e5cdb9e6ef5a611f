/*
 * Implements the record maintenance dialog, whose look and behaviour come entirely from a
 * ConfigCadastro. The constructor builds the button bars, the PainelDados entry panel and the
 * PainelPesquisa grid, and wires their signals. showEvent opens the grid's record set once. From
 * then on DefineModo is the single switch between browse and edit: every button goes through it,
 * entraEdicao and voltaNavegacao turn the bars, grid and links on and off, and saving runs the key
 * step, the configured checks, the field transfer and a transaction. The shared state is the
 * current row of PanelGrid's RegistroTabela, returned by registro(). The config_ hooks and the
 * virtual steps let each window add its own work.
 */
#include "masterdata/UFormCadastro.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/RealceFoco.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/PainelDados.h"
#include "masterdata/PainelPesquisa.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormEscolhe.h"
#include "masterdata/UFormExclusao.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// The order matters: the panels come before the connections that use them, the focus highlight
// comes after every entry field exists, and aoCriar comes last so it can reach every widget by
// name.
TFormCadastro::TFormCadastro(TDMP &dmp, ConfigCadastro config, QWidget *parent) : QDialog(parent), dmp_(dmp), config_(std::move(config))
{
    setObjectName(config_.classe);
    setWindowTitle(config_.titulo);
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());

    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    PanelJanela = new QFrame(this);
    PanelJanela->setObjectName(QStringLiteral("PanelJanela"));
    aparencia::pintaFundo(PanelJanela, aparencia::corJanela());
    externo->addWidget(PanelJanela);
    auto *layout = new QVBoxLayout(PanelJanela);

    auto *barras = new QHBoxLayout;
    layout->addLayout(barras);
    PanelPrincipal = aparencia::barraBotoes(PanelJanela, QStringLiteral("PanelPrincipal"));
    ButNovo =
        aparencia::botaoRapido(PanelPrincipal, QStringLiteral("ButNovo"), QStringLiteral("Inclui novo registro"), QStyle::SP_FileIcon);
    ButEditar = aparencia::botaoRapido(PanelPrincipal, QStringLiteral("ButEditar"), QStringLiteral("Edita o registro"),
                                       QStyle::SP_FileDialogContentsView);
    ButApagar =
        aparencia::botaoRapido(PanelPrincipal, QStringLiteral("ButApagar"), QStringLiteral("Apaga o registro"), QStyle::SP_TrashIcon);
    ButAtualizar = aparencia::botaoRapido(PanelPrincipal, QStringLiteral("ButAtualizar"), QStringLiteral("Atualiza o registro"),
                                          QStyle::SP_BrowserReload);
    // Buttons listed in botoesOcultos are only hidden; their slots stay connected.
    for (QToolButton *b : {ButNovo, ButEditar, ButApagar, ButAtualizar})
        b->setVisible(!config_.botoesOcultos.contains(b->objectName()));
    PanelSecund = aparencia::barraBotoes(PanelJanela, QStringLiteral("PanelSecund"));
    ButGravar = aparencia::botaoRapido(PanelSecund, QStringLiteral("ButGravar"), QStringLiteral("Grava as alterações"),
                                       QStyle::SP_DialogSaveButton);
    ButCancelar = aparencia::botaoRapido(PanelSecund, QStringLiteral("ButCancelar"), QStringLiteral("Cancela a alteração"),
                                         QStyle::SP_DialogCancelButton);
    barras->addWidget(PanelPrincipal);
    barras->addWidget(PanelSecund);
    // PanelOutros exists only when there are links, so every later use tests it for null.
    if (!config_.ligacoes.empty()) {
        PanelOutros = new QFrame(PanelJanela);
        PanelOutros->setObjectName(QStringLiteral("PanelOutros"));
        new QHBoxLayout(PanelOutros);
        barras->addWidget(PanelOutros);
    }
    barras->addStretch();

    PanelDados = new PainelDados(dmp_.ZeosConnection, config_.campos, config_.colunasDados, PanelJanela);
    layout->addWidget(PanelDados);
    PanelGrid = new PainelPesquisa(dmp_.ZeosConnection, config_.grade, true, PanelJanela);
    layout->addWidget(PanelGrid, 1);
    // The rows stay in PanelGrid's record set; only the grid is not shown.
    PanelGrid->setVisible(!config_.semGrade);

    connect(ButNovo, &QToolButton::clicked, this, &TFormCadastro::ButNovoClick);
    connect(ButEditar, &QToolButton::clicked, this, &TFormCadastro::ButEditarClick);
    connect(ButApagar, &QToolButton::clicked, this, &TFormCadastro::ButApagarClick);
    connect(ButAtualizar, &QToolButton::clicked, this, &TFormCadastro::ButAtualizarClick);
    connect(ButGravar, &QToolButton::clicked, this, &TFormCadastro::ButGravarClick);
    connect(ButCancelar, &QToolButton::clicked, this, &TFormCadastro::ButCancelarClick);
    // During an edit the fields hold typed values, so a row change then must not overwrite them.
    connect(PanelGrid, &PainelPesquisa::linhaMudou, this, [this] {
        if (!registro().emEdicao())
            PanelDados->mostra(registro());
    });
    if (config_.duploCliqueEdita)
        connect(PanelGrid, &PainelPesquisa::duploClique, this, &TFormCadastro::ButEditarClick);
    for (const PainelDados::Entrada &e : PanelDados->entradas()) {
        if (e.botao) {
            const QString nome = e.campo.nome;
            // Only a copy of the field name is captured; the entry is looked up again at click
            // time.
            connect(e.botao, &QToolButton::clicked, this, [this, nome] {
                if (const PainelDados::Entrada *atual = PanelDados->entrada(nome))
                    escolhe(atual->campo);
            });
        }
    }
    criaLigacoes();

    // The entry field that has the focus shows it in the focus colour.
    realce_ = new RealceFoco(dmp_.Sessao.CorFoco, this);
    // Only the entry fields present at this point get the highlight; widgets added afterwards get
    // none.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
            realce_->instala(w);
    }

    // Browse state at creation.
    PanelSecund->setEnabled(false);
    // Fields are disabled until an edit starts.
    PanelDados->habilita(false, config_.campoChave, false);

    if (config_.aoCriar)
        config_.aoCriar(*this);
    aparencia::tamanhoComGrade(this);
}

TFormCadastro::~TFormCadastro() = default;

// Every step works on this one record set, the row under the grid's cursor.
RegistroTabela &TFormCadastro::registro() { return PanelGrid->registro(); }

QString TFormCadastro::texto(const QString &nome) const { return PanelDados->texto(nome); }

void TFormCadastro::defineTexto(const QString &nome, const QString &texto) { PanelDados->defineTexto(nome, texto); }

void TFormCadastro::defineValor(const QString &nome, const QVariant &valor) { PanelDados->defineValor(nome, valor); }

void TFormCadastro::foca(const QString &nome)
{
    // A step with no field to focus names none.
    if (!nome.isEmpty())
        campo(nome)->setFocus();
}

// A window with no hook allows the step.
bool TFormCadastro::permiteAlterar() { return !config_.permiteAlterar || config_.permiteAlterar(*this); }
bool TFormCadastro::antesNovo() { return !config_.antesNovo || config_.antesNovo(*this); }
bool TFormCadastro::antesExcluir() { return !config_.antesExcluir || config_.antesExcluir(*this); }

void TFormCadastro::aoIniciarEdicao(bool novo)
{
    if (config_.aoIniciarEdicao)
        config_.aoIniciarEdicao(*this, novo);
}

void TFormCadastro::antesGravar(bool novo)
{
    if (config_.antesGravar)
        config_.antesGravar(*this, novo);
}

void TFormCadastro::aoGravar(bool novo)
{
    if (config_.aoGravar)
        config_.aoGravar(*this, novo);
}

void TFormCadastro::aoVoltarNavegacao()
{
    if (config_.aoVoltarNavegacao)
        config_.aoVoltarNavegacao(*this);
}

// Reached only from escolhe, after it has checked that the field has a button with a picker.
ConfigEscolha TFormCadastro::escolha(const CampoCadastro &campo) { return campo.botao->escolha(dmp_); }

void TFormCadastro::criaLigacoes()
{
    for (const Ligacao &l : config_.ligacoes) {
        // Each link keeps its own copy of the Ligacao; precisaRegistro stops the action while the
        // table is empty.
        const auto executa = [this, l] {
            if (l.precisaRegistro && registro().vazio()) {
                MensagemInformacao(this, QStringLiteral("Insira um registro antes de Continuar!"));
                return;
            }
            if (l.acao)
                l.acao(*this);
        };
        if (l.botao) {
            QToolButton *b = aparencia::botaoRapido(PanelOutros, l.nome, l.dica, l.figura);
            connect(b, &QToolButton::clicked, this, executa);
        } else {
            auto *rotulo = new RotuloLink(l.texto, PanelOutros);
            rotulo->setObjectName(l.nome);
            rotulo->setToolTip(l.dica);
            PanelOutros->layout()->addWidget(rotulo);
            connect(rotulo, &RotuloLink::clicked, this, executa);
        }
    }
}

// Centres only before the first opening, so a reshown window keeps its place.
void TFormCadastro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!registro().ativo())
        aparencia::centraliza(this);
    FormActivate();
}

void TFormCadastro::FormActivate()
{
    // Activation repeats when a dialog on top closes; only the first one opens.
    if (registro().ativo())
        return;
    // When opening fails the record set stays inactive, so the next showEvent tries again.
    if (!ExecutaProtegido(this, [this] { PanelGrid->abre(); }))
        return;
    PanelDados->mostra(registro());
    if (config_.focoPesquisaAoAbrir)
        PanelGrid->EditPesquisa->setFocus();
}

void TFormCadastro::keyPressEvent(QKeyEvent *event)
{
    // Esc would drop a half-typed record without a word: while a record is
    // edited only Cancel leaves it.
    if (event->key() == Qt::Key_Escape && registro().emEdicao()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The save action and a test of whether the record is still in edit are handed to
// PodeFecharEdicao, which decides if the close goes on.
void TFormCadastro::closeEvent(QCloseEvent *event)
{
    // The title bar's button and Alt+F4 would throw a half-typed record away
    // without a word: the user decides.
    if (registro().emEdicao() && !PodeFecharEdicao(
                                     this, QStringLiteral("Este registro está sendo editado e suas alterações não foram gravadas."),
                                     [this] { ButGravarClick(); }, [this] { return registro().emEdicao(); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Every way out of the dialog ends here, so no edit outlives the window.
void TFormCadastro::done(int resultado)
{
    // Closing in the middle of an edit discards it: nothing is written.
    registro().cancela();
    QDialog::done(resultado);
}

// Reads through PanelGrid because registro() is not const.
QString TFormCadastro::ModoAtual() const
{
    switch (PanelGrid->registro().estado()) {
    case RegistroTabela::Estado::Inserindo:
        return QStringLiteral("I");
    case RegistroTabela::Estado::Editando:
        return QStringLiteral("E");
    default:
        return {};
    }
}

// Does nothing until the record set is open. "I" asks permiteAlterar and then antesNovo. A window
// with acaoNovo takes over the whole step: no row is inserted and entraEdicao is not called.
void TFormCadastro::DefineModo(const QString &modo)
{
    if (!registro().ativo())
        return;
    if (modo == u"I") {
        if (!permiteAlterar() || !antesNovo())
            return;
        if (config_.acaoNovo) {
            config_.acaoNovo(*this);
            return;
        }
        registro().insere();
        // Defaults are set right after the insert and before entraEdicao shows the row, so they
        // appear in the fields.
        if (config_.valoresPadrao)
            config_.valoresPadrao(registro());
        entraEdicao(true);
    } else if (modo == u"E") {
        // The empty test comes before permiteAlterar, so the message is shown whether or not the
        // change would be allowed.
        if (registro().vazio()) {
            MensagemInformacao(this, config_.semRegistroEditar);
            return;
        }
        if (!permiteAlterar())
            return;
        if (config_.acaoEditar) {
            config_.acaoEditar(*this);
            return;
        }
        registro().edita();
        entraEdicao(false);
    } else if (modo == u"D") {
        apaga();
    } else if (modo == u"F") {
        // "F" neither saves nor cancels; callers do that first.
        voltaNavegacao();
    }
}

void TFormCadastro::ButNovoClick() { DefineModo(QStringLiteral("I")); }
void TFormCadastro::ButEditarClick() { DefineModo(QStringLiteral("E")); }
void TFormCadastro::ButApagarClick() { DefineModo(QStringLiteral("D")); }

void TFormCadastro::ButAtualizarClick()
{
    ExecutaProtegido(this, [this] { registro().refresca(); });
}

// Delete steps: an empty table refuses, then permiteAlterar and antesExcluir, then the question
// chosen by `exclusao`.
void TFormCadastro::apaga()
{
    if (registro().vazio()) {
        MensagemInformacao(this, QStringLiteral("Insira um registro antes de Excluir!"));
        return;
    }
    if (!permiteAlterar() || !antesExcluir())
        return;
    const bool sim = config_.exclusao == Exclusao::Pergunta ? PerguntaSimNao(this, QStringLiteral("Deseja Excluir o Registro?"))
                                                            : ConfirmaExclusao(this);
    if (!sim)
        return;
    QString recusa;
    ExecutaProtegido(this, [&] {
        // acaoExcluir replaces the built-in transaction and delete; the refresh then shows what it
        // left.
        if (config_.acaoExcluir) {
            config_.acaoExcluir(*this);
            registro().refresca();
            return;
        }
        {
            platform::Transaction unidade(dmp_.ZeosConnection);
            // The refusal check runs inside the transaction and before the delete. A non-empty
            // answer returns without commit, so nothing is written.
            if (config_.recusaNaExclusao)
                recusa = config_.recusaNaExclusao(*this);
            if (!recusa.isEmpty())
                return;
            registro().apaga();
            unidade.commit();
        }
    });
    // The refusal is shown only after the transaction has ended.
    if (!recusa.isEmpty())
        MensagemInformacao(this, recusa);
    // Code-table windows leave the focus where it was.
    if (!config_.tabelaCodigo)
        PanelGrid->EditPesquisa->setFocus();
}

// The row is shown before the fields are enabled, so a new record shows its defaults. The key
// field is enabled only for a new record whose key is typed (ChaveNova::Digitada). The hook runs
// last, once the window is fully in edit state.
void TFormCadastro::entraEdicao(bool novo)
{
    PanelDados->mostra(registro());
    PanelSecund->setEnabled(true);
    PanelDados->habilita(true, config_.campoChave, novo && config_.chaveNova == ChaveNova::Digitada);
    PanelPrincipal->setEnabled(false);
    PanelGrid->setEnabled(false);
    if (PanelOutros)
        PanelOutros->setEnabled(false);
    foca(novo ? config_.focoNovo : config_.focoEdicao);
    aoIniciarEdicao(novo);
}

// Mirrors entraEdicao and then redisplays the row, which after a save or a cancel is the one the
// record set now holds.
void TFormCadastro::voltaNavegacao()
{
    PanelSecund->setEnabled(false);
    PanelDados->habilita(false, config_.campoChave, false);
    PanelPrincipal->setEnabled(true);
    PanelGrid->setEnabled(true);
    if (PanelOutros)
        PanelOutros->setEnabled(true);
    PanelDados->mostra(registro());
    PanelGrid->EditPesquisa->setFocus();
    aoVoltarNavegacao();
}

// Does nothing outside an edit; the record is cancelled before the window returns to browsing.
void TFormCadastro::ButCancelarClick()
{
    if (!registro().emEdicao())
        return;
    registro().cancela();
    DefineModo(QStringLiteral("F"));
}

// Always returns false, so a check can end with `return recusa(...)`. Caixa::Informacao shows an
// information box; any other value shows a warning.
bool TFormCadastro::recusa(const QString &mensagem, Caixa caixa, const QString &foco)
{
    // A check with no fixed message showed its own box.
    if (!mensagem.isEmpty() && caixa == Caixa::Informacao)
        MensagemInformacao(this, mensagem);
    else if (!mensagem.isEmpty())
        MensagemAviso(this, mensagem);
    foca(foco);
    return false;
}

// A window with no key field passes. The code must be an integer ("12a" fails), must convert as
// its column requires and must not already exist.
bool TFormCadastro::validaChaveNova()
{
    const PainelDados::Entrada *e = PanelDados->entrada(config_.campoChave);
    if (!e)
        return true;
    const QString codigo = texto(config_.campoChave);
    if (!ValidaValor(codigo, QStringLiteral("N")))
        return recusa(QStringLiteral("Digite um número válido para %1!").arg(e->campo.rotulo), Caixa::Mensagem, config_.campoChave);
    QVariant valor;
    QString mensagem;
    if (!PainelDados::converte(e->campo, codigo, registro(), &valor, &mensagem))
        return recusa(mensagem, Caixa::Mensagem, config_.campoChave);
    bool existe = false;
    const bool ok = ExecutaProtegido(this, [&] {
        // ZeosQuery1 is shared, so it is closed before use and again afterwards.
        platform::Query &q = dmp_.ZeosQuery1;
        q.close();
        q.setSql(config_.sqlDuplicado);
        // The code is bound to the first parameter of sqlDuplicado, whatever it is called.
        q.param(q.paramNames().value(0)).setInteger(valor.toLongLong());
        q.open();
        existe = !q.isEmpty();
        q.close();
    });
    // A failed query refuses the save without a message of its own here.
    if (!ok)
        return false;
    if (existe)
        return recusa(QStringLiteral("Código já existente!"), Caixa::Informacao, config_.campoChave);
    return true;
}

namespace {
const int kTentativasChave = 5;
}

// Gives the highest stored key plus one, read from the field named by the grade's first key
// column: with 41 stored, the field gets 42. A failed query leaves the field unchanged and returns
// false.
bool TFormCadastro::geraChave()
{
    // Read just before the save, so a refused save keeps the number for the
    // next attempt and a later one sees the codes saved meanwhile.
    long long codigo = 1;
    const bool ok = ExecutaProtegido(this, [&] {
        platform::Query &q = dmp_.ZeosQuery1;
        q.close();
        q.setSql(config_.sqlMaiorChave);
        q.open();
        // MAX of an empty table is NULL: the first code is 1.
        if (!q.isEmpty())
            codigo = q.field(config_.grade.chave.value(0)).asInteger() + 1;
        q.close();
    });
    if (ok)
        defineTexto(config_.campoChave, QString::number(codigo));
    return ok;
}

void TFormCadastro::ButGravarClick()
{
    if (!registro().emEdicao())
        return;
    // The state is read before any step runs, since saving returns the record to browsing.
    const bool novo = registro().estado() == RegistroTabela::Estado::Inserindo;
    const bool gerada = novo && config_.chaveNova == ChaveNova::Gerada;
    // Normally the key is generated before the checks. With chaveAposValidacoes it is generated
    // inside the loop, only once every check has passed.
    if (gerada && !config_.chaveAposValidacoes && !geraChave())
        return;
    if (novo && config_.chaveNova == ChaveNova::Digitada && !validaChaveNova())
        return;
    // A check marked soNovo is skipped when an existing record is saved.
    for (const Validacao &v : config_.validacoes) {
        if (v.soNovo && !novo)
            continue;
        if (!v.valida(*this)) {
            recusa(v.mensagem, v.caixa, v.foco);
            return;
        }
    }
    RegistroTabela::Gravacao resultado = RegistroTabela::Gravacao::Gravado;
    QString recusaGravacao;
    // A generated code read at the same moment by another station is
    // refused by the table's unique key: read the new highest and try again.
    for (int tentativa = 1;; ++tentativa) {
        if (gerada && (config_.chaveAposValidacoes || tentativa > 1) && !geraChave())
            return;
        antesGravar(novo);
        QString mensagem;
        QWidget *foco = nullptr;
        // A failed transfer leaves the record in edit with the message shown and the offending
        // field focused.
        if (!PanelDados->transfere(registro(), &mensagem, &foco)) {
            MensagemAviso(this, mensagem);
            if (foco)
                foco->setFocus();
            return;
        }
        bool repete = false;
        const bool ok = ExecutaProtegido(this, [&] {
            try {
                platform::Transaction unidade(dmp_.ZeosConnection);
                // Like the delete, the refusal is read inside the transaction and returns before
                // the write without commit.
                if (config_.recusaNaGravacao)
                    recusaGravacao = config_.recusaNaGravacao(*this);
                if (!recusaGravacao.isEmpty())
                    return;
                resultado = registro().grava();
                unidade.commit();
            } catch (const platform::DbError &e) {
                // Only a generated key that hit a duplicate is retried; every other error goes to
                // ExecutaProtegido.
                repete = gerada && e.isDuplicateKey() && tentativa < kTentativasChave;
                if (!repete)
                    throw;
            }
        });
        if (!ok)
            return;
        if (!repete)
            break;
    }
    if (!recusaGravacao.isEmpty()) {
        MensagemInformacao(this, recusaGravacao);
        return;
    }
    // The record stays in edit, and Cancel is the way out.
    if (resultado == RegistroTabela::Gravacao::NaoExisteMais) {
        MensagemAviso(this, QStringLiteral("O registro não existe mais: outra estação o excluiu.\r"
                                           "Cancele a alteração para continuar."));
        return;
    }
    // aoGravar runs before the return to browsing, while the saved row is still current.
    aoGravar(novo);
    DefineModo(QStringLiteral("F"));
}

// With no picker, only the after-hook runs. An empty code means the picker was closed without a
// choice: the field and the after-hook are left alone.
void TFormCadastro::escolhe(const CampoCadastro &campo)
{
    if (!campo.botao)
        return;
    if (!campo.botao->escolha) {
        if (campo.botao->depois)
            campo.botao->depois(*this);
        return;
    }
    const QString codigo = Escolhe(dmp_, this, escolha(campo));
    if (codigo.isEmpty())
        return;
    defineTexto(campo.nome, codigo);
    if (campo.botao->depois)
        campo.botao->depois(*this);
}

// The configuration is copied into the window, and exec blocks until the dialog closes.
void MostraCadastro(TDMP &dmp, QWidget *parent, const ConfigCadastro &config)
{
    TFormCadastro janela(dmp, config, parent);
    janela.exec();
}

Ligacao LigacaoJanela(const QString &nome, const QString &texto, void (*mostra)(TDMP &, QWidget *))
{
    Ligacao l;
    l.nome = nome;
    l.texto = texto;
    // The other window opens with this one as its parent.
    l.acao = [mostra](TFormCadastro &janela) { mostra(janela.dmp(), &janela); };
    return l;
}

Validacao ValidaPreenchido(const QString &campo, const QString &mensagem, Caixa caixa)
{
    Validacao v;
    // A field holding only spaces fails.
    v.valida = [campo](TFormCadastro &janela) { return !janela.texto(campo).trimmed().isEmpty(); };
    v.mensagem = mensagem;
    v.caixa = caixa;
    v.foco = campo;
    return v;
}

Validacao ValidaUmDe(const QString &campo, const QStringList &itens, const QString &mensagem, Caixa caixa)
{
    Validacao v;
    // An exact, case-sensitive match on the untrimmed text.
    v.valida = [campo, itens](TFormCadastro &janela) { return itens.contains(janela.texto(campo)); };
    v.mensagem = mensagem;
    v.caixa = caixa;
    v.foco = campo;
    return v;
}

Validacao ValidaValorCampo(const QString &campo, const QString &modo, const QString &mensagem, const QString &foco)
{
    Validacao v;
    v.valida = [campo, modo](TFormCadastro &janela) { return ValidaValor(janela.texto(campo), modo); };
    v.mensagem = mensagem;
    // With no `foco` given, the focus goes to the checked field.
    v.foco = foco.isEmpty() ? campo : foco;
    return v;
}
