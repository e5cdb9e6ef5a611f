/*
 * A dialog that shows the long text column of one row and lets the user edit and save it, with the
 * row named by session values that the caller fills beforehand. The window opens in browse state,
 * with the text and the save/cancel bar disabled. ButEditarClick swaps the bars, and navegacao
 * swaps them back. Whether the bar is enabled is the only editing flag, read by emEdicao for Esc
 * and for closing. The first show schedules FormActivate, which reads the text and rejects the
 * dialog when the read fails or finds no row. LigacaoObservacoes fills the session values from the
 * current record and then opens the dialog modally.
 */
#include "masterdata/UFormDetalhesMemoField.h"

#include "foundation/Aparencia.h"
#include "foundation/Mensagens.h"
#include "foundation/RealceFoco.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/ExecutaProtegido.h"
#include "masterdata/MemoBanco.h"
#include "masterdata/RegistroTabela.h"
#include "masterdata/UFormCadastro.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Builds one bar holding ButEditar and a second bar holding ButGravar and ButCancelar, above a
// stretching text area, and wires the three buttons to their slots.
TFormDetalhesMemoField::TFormDetalhesMemoField(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("TFormDetalhesMemoField"));
    setWindowTitle(QStringLiteral(">>> Detalhes sobre XXX"));
    aparencia::moldura(this);
    aparencia::pintaFundo(this, aparencia::corJanela());

    PanelPrincipal = aparencia::barraBotoes(this, QStringLiteral("PanelPrincipal"));
    ButEditar = aparencia::botaoRapido(PanelPrincipal, QStringLiteral("ButEditar"), QStringLiteral("Edita o registro"),
                                       QStyle::SP_FileDialogContentsView);
    PanelSecund = aparencia::barraBotoes(this, QStringLiteral("PanelSecund"));
    ButGravar = aparencia::botaoRapido(PanelSecund, QStringLiteral("ButGravar"), QStringLiteral("Grava as alterações"),
                                       QStyle::SP_DialogSaveButton);
    ButCancelar = aparencia::botaoRapido(PanelSecund, QStringLiteral("ButCancelar"), QStringLiteral("Cancela a alteração"),
                                         QStyle::SP_DialogCancelButton);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    aparencia::pintaBase(Memo1, aparencia::corGrade());
    (new RealceFoco(dmp_.Sessao.CorFoco, this))->instala(Memo1);

    auto *barras = new QHBoxLayout;
    barras->addWidget(PanelPrincipal);
    barras->addWidget(PanelSecund);
    barras->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barras);
    layout->addWidget(Memo1, 1);

    connect(ButEditar, &QToolButton::clicked, this, &TFormDetalhesMemoField::ButEditarClick);
    connect(ButGravar, &QToolButton::clicked, this, &TFormDetalhesMemoField::ButGravarClick);
    connect(ButCancelar, &QToolButton::clicked, this, &TFormDetalhesMemoField::ButCancelarClick);

    // Disabling PanelSecund is what makes emEdicao false, so the window starts in browse state.
    Memo1->setEnabled(false);
    PanelSecund->setEnabled(false);
    resize(520, 320);
    // Fixes the window at the 520x320 just set.
    setFixedSize(size());
}

void TFormDetalhesMemoField::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // ativado_ makes centring and the first read happen once; a later show would otherwise call le
    // again and overwrite unsaved edits.
    if (ativado_)
        return;
    ativado_ = true;
    aparencia::centraliza(this);
    // After the window is up, so that a box it shows stands over it.
    QTimer::singleShot(0, this, &TFormDetalhesMemoField::FormActivate);
}

// True from ButEditarClick until navegacao runs, that is, until a successful save or a cancel.
bool TFormDetalhesMemoField::emEdicao() const { return PanelSecund->isEnabled(); }

void TFormDetalhesMemoField::keyPressEvent(QKeyEvent *event)
{
    // Esc would close the window and drop the typed text without a word.
    if (event->key() == Qt::Key_Escape && emEdicao()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDetalhesMemoField::closeEvent(QCloseEvent *event)
{
    // The second lambda lets PodeFecharEdicao see whether the save it ran left edit mode:
    // ButGravarClick calls navegacao only when the write succeeded and the row still existed.
    if (emEdicao() && !PodeFecharEdicao(
                          this, QStringLiteral("Este texto está sendo editado e suas alterações não foram gravadas."),
                          [this] { ButGravarClick(); }, [this] { return emEdicao(); })) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Rebuilt from the session at each call, in the order table, key column, key value, text column,
// so reads and writes use whatever the session holds now.
CampoMemo TFormDetalhesMemoField::memo() const
{
    const SessionState &s = dmp_.Sessao;
    return {s.MemoTabela, s.MemoCampoChave, s.MemoValorChave, s.MemoCampo};
}

bool TFormDetalhesMemoField::le()
{
    // An empty optional means the row was not found; the text area is then cleared and false is
    // returned.
    const std::optional<QString> lido = LeMemo(dmp_, memo());
    QString texto = lido.value_or(QString());
    // Texts written on other systems break lines with CR LF.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(texto);
    return lido.has_value();
}

void TFormDetalhesMemoField::FormActivate()
{
    // Uses at most the first 25 characters of MemoTitulo, and "..." is added even to a short
    // title: "ACME" gives ">>> Detalhes sobre ACME...".
    setWindowTitle(QStringLiteral(">>> Detalhes sobre ") + dmp_.Sessao.MemoTitulo.left(25) + QStringLiteral("..."));
    bool achou = false;
    // When the read itself fails, ExecutaProtegido has already reported it, so the dialog closes
    // with no second box; a missing row gets its own warning.
    if (!ExecutaProtegido(this, [&] { achou = le(); })) {
        reject();
        return;
    }
    if (!achou) {
        MensagemAviso(this, QStringLiteral("Registro não encontrado"));
        reject();
    }
}

void TFormDetalhesMemoField::ButEditarClick()
{
    // Disables the main bar and enables the secondary one, so emEdicao turns true.
    PanelPrincipal->setEnabled(false);
    PanelSecund->setEnabled(true);
    Memo1->setEnabled(true);
    Memo1->setFocus();
}

void TFormDetalhesMemoField::navegacao()
{
    PanelPrincipal->setEnabled(true);
    PanelSecund->setEnabled(false);
    Memo1->setEnabled(false);
}

// Saves the whole text; GravaMemo returns false when the row is gone. On either failure the window
// stays in edit mode with the typed text kept, so the user can retry or cancel.
void TFormDetalhesMemoField::ButGravarClick()
{
    bool existe = true;
    const bool ok = ExecutaProtegido(this, [&] { existe = GravaMemo(dmp_, memo(), Memo1->toPlainText()); });
    if (!ok)
        return;
    if (!existe) {
        MensagemAviso(this, QStringLiteral("O registro não existe mais: outra estação o excluiu.\r"
                                           "O texto não foi gravado."));
        return;
    }
    // Only a write that reached an existing row leaves edit mode.
    navegacao();
}

void TFormDetalhesMemoField::ButCancelarClick()
{
    // Leaves edit mode first, then reloads the stored text to drop the changes. A row that has
    // vanished leaves the area empty, and the result of le is not checked here.
    navegacao();
    ExecutaProtegido(this, [this] { le(); });
}

void MostraDetalhesMemo(TDMP &dmp, QWidget *parent)
{
    // Modal and on the stack: returns once the dialog closes.
    TFormDetalhesMemoField dialogo(dmp, parent);
    dialogo.exec();
}

Ligacao LigacaoObservacoes(const QString &nome, const QString &texto, const QString &dica, bool botao, const QString &colunaTitulo)
{
    // precisaRegistro is set, and the action reads the window's current record.
    Ligacao l;
    l.nome = nome;
    l.texto = texto;
    l.dica = dica;
    l.botao = botao;
    l.precisaRegistro = true;
    // colunaTitulo is captured by value because the action runs long after this call returns.
    l.acao = [colunaTitulo](TFormCadastro &janela) {
        RegistroTabela &r = janela.registro();
        SessionState &s = janela.dmp().Sessao;
        s.MemoTabela = r.tabela();
        // Only the first key column locates the row, and its value is taken as text.
        s.MemoCampoChave = r.chave().value(0);
        s.MemoValorChave = r.texto(s.MemoCampoChave);
        // The column is always OBSERV, whatever table the record window shows.
        s.MemoCampo = QStringLiteral("OBSERV");
        s.MemoTitulo = r.texto(colunaTitulo);
        MostraDetalhesMemo(janela.dmp(), &janela);
    };
    return l;
}
