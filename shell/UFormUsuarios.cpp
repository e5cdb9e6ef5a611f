/*
 * Maintains the user list in a dialog with three modes. Repouso enables the browse bar and the
 * grid and mirrors the current row into the fields; Novo and Edicao enable the data fields and the
 * save and cancel bar. carrega reloads usuarios_ and rebuilds the grid, whose rows match usuarios_
 * index by index, so linhaAtual maps the grid's current row back to a record. A new password waits
 * in senhaPendente_ until ButGravarClick writes it, and defineModo clears it on every mode change.
 */
#include "shell/UFormUsuarios.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "shell/UFormAlteraSenha.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace aparencia;

TFormUsuarios::TFormUsuarios(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormUsuarios"));
    setWindowTitle(QStringLiteral(">>> Manutenção de Usuários"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    pintaFundo(this, corJanela());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *barras = new QHBoxLayout;
    PanelPrincipal = barraBotoes(this, QStringLiteral("PanelPrincipal"));
    ButNovo = botaoRapido(PanelPrincipal, QStringLiteral("ButNovo"), QStringLiteral("Inclui novo registro"), QStyle::SP_FileIcon);
    ButEditar =
        botaoRapido(PanelPrincipal, QStringLiteral("ButEditar"), QStringLiteral("Edita o registro"), QStyle::SP_FileDialogDetailedView);
    ButAtualizar =
        botaoRapido(PanelPrincipal, QStringLiteral("ButAtualizar"), QStringLiteral("Atualiza o registro"), QStyle::SP_BrowserReload);
    PanelSecund = barraBotoes(this, QStringLiteral("PanelSecund"));
    ButGravar = botaoRapido(PanelSecund, QStringLiteral("ButGravar"), QStringLiteral("Grava as alterações"), QStyle::SP_DialogSaveButton);
    ButCancelar =
        botaoRapido(PanelSecund, QStringLiteral("ButCancelar"), QStringLiteral("Cancela a alteração"), QStyle::SP_DialogCancelButton);
    // The stretch keeps each bar's buttons packed to the left.
    for (QFrame *barra : {PanelPrincipal, PanelSecund}) {
        static_cast<QHBoxLayout *>(barra->layout())->addStretch();
        barras->addWidget(barra);
    }
    layout->addLayout(barras);

    PanelDados = new QWidget(this);
    PanelDados->setObjectName(QStringLiteral("PanelDados"));
    auto *dados = new QFormLayout(PanelDados);
    EditCodigo = new QLineEdit(PanelDados);
    EditCodigo->setObjectName(QStringLiteral("EditCodigo"));
    // The code is never typed: a new one is computed in ButNovoClick, and existing ones come from
    // the list.
    EditCodigo->setEnabled(false);
    EditNick = new QLineEdit(PanelDados);
    EditNick->setObjectName(QStringLiteral("EditNick"));
    EditNick->setMaxLength(15);
    aplicaLetra(EditNick, Letra::Maiuscula);
    EditSenha = new QLineEdit(PanelDados);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    // The password changes only through ButAlterarSenha, which fills this field with the new
    // value.
    EditSenha->setEnabled(false);
    ButAlterarSenha = new QPushButton(QStringLiteral("<- Alterar Senha"), PanelDados);
    ButAlterarSenha->setObjectName(QStringLiteral("ButAlterarSenha"));
    auto *linhaSenha = new QHBoxLayout;
    linhaSenha->addWidget(EditSenha);
    linhaSenha->addWidget(ButAlterarSenha);
    dados->addRow(QStringLiteral("Código"), EditCodigo);
    dados->addRow(QStringLiteral("Nick"), EditNick);
    dados->addRow(QStringLiteral("Senha"), linhaSenha);
    layout->addWidget(PanelDados);

    PanelGrid = new QWidget(this);
    PanelGrid->setObjectName(QStringLiteral("PanelGrid"));
    pintaFundo(PanelGrid, corPainelGrade());
    auto *grade = new QVBoxLayout(PanelGrid);
    auto *navegacao = barraBotoes(PanelGrid, QStringLiteral("PanelNavegacao"));
    ButPrimeiro =
        botaoRapido(navegacao, QStringLiteral("ButPrimeiro"), QStringLiteral("Volta para o Primeiro Registro"), iconeSeta(true, true));
    ButVoltar = botaoRapido(navegacao, QStringLiteral("ButVoltar"), QStringLiteral("Volta um Registro"), iconeSeta(true, false));
    ButAvancar = botaoRapido(navegacao, QStringLiteral("ButAvancar"), QStringLiteral("Avança um Registro"), iconeSeta(false, false));
    ButUltimo = botaoRapido(navegacao, QStringLiteral("ButUltimo"), QStringLiteral("Vai para o Último Registro"), iconeSeta(false, true));
    static_cast<QHBoxLayout *>(navegacao->layout())->addStretch();
    grade->addWidget(navegacao);
    DBGrid1 = new QTableWidget(0, 2, PanelGrid);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nick")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    pintaBase(DBGrid1, corGrade());
    // The filter blocks Ctrl+Delete on the grid; see eventFilter.
    DBGrid1->installEventFilter(this);
    grade->addWidget(DBGrid1);
    layout->addWidget(PanelGrid, 1);

    connect(ButNovo, &QToolButton::clicked, this, &TFormUsuarios::ButNovoClick);
    connect(ButEditar, &QToolButton::clicked, this, &TFormUsuarios::ButEditarClick);
    connect(ButAtualizar, &QToolButton::clicked, this, &TFormUsuarios::ButAtualizarClick);
    connect(ButGravar, &QToolButton::clicked, this, &TFormUsuarios::ButGravarClick);
    connect(ButCancelar, &QToolButton::clicked, this, &TFormUsuarios::ButCancelarClick);
    connect(ButAlterarSenha, &QPushButton::clicked, this, &TFormUsuarios::ButAlterarSenhaClick);
    connect(ButPrimeiro, &QToolButton::clicked, this, &TFormUsuarios::ButPrimeiroClick);
    connect(ButVoltar, &QToolButton::clicked, this, &TFormUsuarios::ButVoltarClick);
    connect(ButAvancar, &QToolButton::clicked, this, &TFormUsuarios::ButAvancarClick);
    connect(ButUltimo, &QToolButton::clicked, this, &TFormUsuarios::ButUltimoClick);
    // Outside Repouso, mostraLinha ignores this signal, so fields being edited are not
    // overwritten.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { mostraLinha(); });

    defineModo(Modo::Repouso);
    tamanhoInicial(this, QSize(344, 336));
}

void TFormUsuarios::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Events from the window system, such as a restore, do not reload. Only a show made by the
    // program does.
    if (!event->spontaneous())
        FormActivate();
}

void TFormUsuarios::FormActivate()
{
    // After one successful load later shows keep the list; a failed load is retried on the next
    // show.
    if (carregado_)
        return;
    carrega(0);
}

// Reselects the row with codigoAtual, or row 0 when no row matches. For codes 3, 5 and 7 with
// codigoAtual 5, row 1 becomes current. On a database error the old list and grid stay as they
// were.
void TFormUsuarios::carrega(int codigoAtual)
{
    try {
        usuarios_ = ListaCadastroUsuarios(dmp_);
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
        return;
    }
    carregado_ = true;
    // Signals are blocked while rows are replaced, so mostraLinha does not run on half-built rows;
    // it runs once at the end instead.
    const QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(static_cast<int>(usuarios_.size()));
    int atual = 0;
    for (int i = 0; i < usuarios_.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(usuarios_[i].codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(usuarios_[i].nick));
        if (usuarios_[i].codigo == codigoAtual)
            atual = i;
    }
    if (!usuarios_.isEmpty())
        DBGrid1->setCurrentCell(atual, 0);
    mostraLinha();
}

const Usuario *TFormUsuarios::linhaAtual() const
{
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when no row is current, which gives nullptr, as does any row outside
    // usuarios_.
    return linha >= 0 && linha < usuarios_.size() ? &usuarios_[linha] : nullptr;
}

void TFormUsuarios::mostraLinha()
{
    if (modo_ != Modo::Repouso)
        return;
    const Usuario *u = linhaAtual();
    EditCodigo->setText(u ? QString::number(u->codigo) : QString());
    EditNick->setText(u ? u->nick : QString());
    EditSenha->setText(u ? u->senha : QString());
}

void TFormUsuarios::defineModo(Modo modo)
{
    modo_ = modo;
    const bool repouso = modo == Modo::Repouso;
    PanelPrincipal->setEnabled(repouso);
    PanelGrid->setEnabled(repouso);
    PanelSecund->setEnabled(!repouso);
    PanelDados->setEnabled(!repouso);
    // Only a new user's nick can be typed, so an existing nick is never changed here.
    EditNick->setEnabled(modo == Modo::Novo);
    senhaPendente_.clear();
}

void TFormUsuarios::vaiPara(int linha)
{
    if (usuarios_.isEmpty())
        return;
    // Requests outside the list are clamped. With 4 users, Avancar on row 3 asks for 4 and stays
    // on 3, and Voltar on row 0 asks for -1 and goes to 0. With no current row, Avancar asks for
    // 0.
    DBGrid1->setCurrentCell(std::clamp(linha, 0, static_cast<int>(usuarios_.size()) - 1), 0);
}

void TFormUsuarios::ButPrimeiroClick() { vaiPara(0); }
void TFormUsuarios::ButVoltarClick() { vaiPara(DBGrid1->currentRow() - 1); }
void TFormUsuarios::ButAvancarClick() { vaiPara(DBGrid1->currentRow() + 1); }
void TFormUsuarios::ButUltimoClick() { vaiPara(static_cast<int>(usuarios_.size()) - 1); }

void TFormUsuarios::ButNovoClick()
{
    // A new user is added by somebody who logged in.
    if (!dmp_.Sessao.LoginOK || dmp_.Sessao.CodUsuario == 0)
        return;
    // One more than the highest code, and at least 1. Codes 1, 2 and 7 give 8, and an empty list
    // gives 1. carrega then uses the code that IncluiUsuario returns.
    int proximo = 1;
    for (const Usuario &u : usuarios_)
        proximo = std::max(proximo, u.codigo + 1);
    defineModo(Modo::Novo);
    EditCodigo->setText(QString::number(proximo));
    EditNick->clear();
    EditSenha->clear();
    EditNick->setFocus();
}

void TFormUsuarios::ButEditarClick()
{
    const Usuario *u = linhaAtual();
    // Only the logged-in user's own row can be edited.
    if (!u || !dmp_.Sessao.LoginOK || u->codigo != dmp_.Sessao.CodUsuario)
        return;
    defineModo(Modo::Edicao);
    ButAlterarSenha->setFocus();
}

void TFormUsuarios::ButAtualizarClick()
{
    const Usuario *u = linhaAtual();
    // Reloading keeps the current user selected; with no current row it asks for code 0.
    carrega(u ? u->codigo : 0);
}

void TFormUsuarios::ButAlterarSenhaClick()
{
    if (modo_ == Modo::Repouso)
        return;
    const Usuario *u = linhaAtual();
    // Only in Edicao with a row is the current password passed to the dialog. A new user starts
    // from an empty one.
    const bool propria = modo_ == Modo::Edicao && u;
    TFormAlteraSenha dialogo(dmp_, propria ? u->senha : QString(), this, propria && u->regraAntiga);
    dialogo.exec();
    // An empty NovaSenhaCifrada after the dialog leaves senhaPendente_ and the field unchanged.
    if (!dmp_.Sessao.NovaSenhaCifrada.isEmpty()) {
        senhaPendente_ = dmp_.Sessao.NovaSenhaCifrada;
        EditSenha->setText(senhaPendente_);
    }
}

void TFormUsuarios::ButGravarClick()
{
    try {
        // For a new user the checks run in order: empty nick, nick already taken, missing
        // password. IncluiUsuario returning 0 is also treated as a taken nick.
        if (modo_ == Modo::Novo) {
            const QString nick = EditNick->text().trimmed();
            if (nick.isEmpty()) {
                MensagemAviso(this, QStringLiteral("Preencha o campo Nick!"));
                EditNick->setFocus();
                return;
            }
            if (NickCadastrado(dmp_, nick)) {
                MensagemAviso(this, QStringLiteral("Este Nick já está cadastrado para outro usuário!"));
                EditNick->setFocus();
                return;
            }
            if (senhaPendente_.isEmpty()) {
                MensagemAviso(this, QStringLiteral("Preencha o campo Senha!"));
                return;
            }
            const int codigo = IncluiUsuario(dmp_, nick, senhaPendente_);
            if (codigo == 0) {
                MensagemAviso(this, QStringLiteral("Este Nick já está cadastrado para outro usuário!"));
                EditNick->setFocus();
                return;
            }
            defineModo(Modo::Repouso);
            carrega(codigo);
            return;
        }
        if (modo_ == Modo::Edicao) {
            const Usuario *u = linhaAtual();
            // A save without a new password is accepted only when the stored password is not
            // blank. It then writes nothing and just returns to Repouso.
            if (senhaPendente_.isEmpty() && (!u || u->senha.trimmed().isEmpty())) {
                MensagemAviso(this, QStringLiteral("Preencha o campo Senha!"));
                return;
            }
            const int codigo = u ? u->codigo : 0;
            if (!senhaPendente_.isEmpty())
                GravaSenhaUsuario(dmp_, codigo, senhaPendente_);
            defineModo(Modo::Repouso);
            carrega(codigo);
        }
    } catch (const platform::DbError &e) {
        MensagemErro(this, e.message());
    }
}

void TFormUsuarios::ButCancelarClick()
{
    defineModo(Modo::Repouso);
    mostraLinha();
}

// Esc while a row is being edited drops the change instead of the window.
void TFormUsuarios::reject()
{
    // Outside Repouso, Esc and other rejects cancel the edit and keep the dialog open.
    if (modo_ != Modo::Repouso) {
        ButCancelarClick();
        return;
    }
    QDialog::reject();
}

bool TFormUsuarios::eventFilter(QObject *objeto, QEvent *evento)
{
    // Ctrl+Delete would delete the row in a data grid: users are never deleted.
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // The key press is consumed whether or not other modifiers are held with Control.
        if (tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
