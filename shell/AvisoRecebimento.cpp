/*
 * Tells the clerk about the background receiver's events: new orders, a failure text and an update
 * offer. They go either through a system tray icon or, with no tray, through frameless
 * always-on-top NotaFundo notes in the lower right corner of the window being worked in.
 * AvisoRecebimento listens to RecebimentoFundo's three signals, and ultima_ remembers which tray
 * message was shown last so that clicking it leads to the matching place. Notes are held in
 * QPointers and rebuilt under a new parent whenever the working window changes.
 */
#include "shell/AvisoRecebimento.h"

#include "confirmation/UFormPedidosConf.h"
#include "foundation/Aparencia.h"
#include "shell/RecebimentoFundo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

const QString kTituloPedidos = QStringLiteral("Pedidos recebidos da Central");
const QString kTituloFalha = QStringLiteral("Recebimento automático de pedidos");
const QString kTituloAtualizacao = QStringLiteral("Atualização do programa");
const QString kTextoAtualizacao = QStringLiteral("Uma atualização do programa está disponível.\nEla será instalada quando você "
                                                 "sair do programa, ou agora, em \"Instalar agora\".");
const QString kDicaBandeja = QStringLiteral("Quorvane: recebimento automático de pedidos");
constexpr int kMargem = 12;

// The store's working window when it is open, else the main window.
TFormPedidosConf *confirmacao(QWidget *principal)
{
    // findChild searches every descendant of principal; a missing or hidden window gives nullptr,
    // and the callers fall back to principal themselves.
    TFormPedidosConf *janela = principal->findChild<TFormPedidosConf *>();
    return janela && janela->isVisible() ? janela : nullptr;
}

}   // namespace

NotaFundo::NotaFundo(const QString &nome, QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(nome);
    // The note shows without taking focus, and its buttons refuse focus too, so a note appearing
    // never pulls typing away from the clerk's window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    aparencia::pintaFundo(this, aparencia::corJanela());
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    LabelTitulo = new QLabel(this);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont f = LabelTitulo->font();
    f.setBold(true);
    LabelTitulo->setFont(f);
    LabelTexto = new QLabel(this);
    LabelTexto->setObjectName(QStringLiteral("LabelTexto"));
    LabelTexto->setWordWrap(true);
    LabelTexto->setMaximumWidth(420);
    layout->addWidget(LabelTitulo);
    layout->addWidget(LabelTexto);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    ButAcao = new QPushButton(this);
    ButAcao->setObjectName(QStringLiteral("ButAcao"));
    ButAcao->hide();
    ButFechar = new QPushButton(QStringLiteral("Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    for (QPushButton *b : {ButAcao, ButFechar}) {
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    // Fechar only hides the note, so the same note is shown again by the next mostra.
    connect(ButFechar, &QPushButton::clicked, this, &QWidget::hide);
}

void NotaFundo::mostra(const QString &titulo, const QString &texto)
{
    LabelTitulo->setText(titulo);
    LabelTexto->setText(texto);
    // The note is sized to the new text first, because its position is worked out from its width
    // and height.
    adjustSize();
    // In the lower right corner of the window it belongs to.
    const QWidget *dona = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = dona ? dona->frameGeometry() : QRect();
    if (area.isEmpty() && screen())
        area = screen()->availableGeometry();
    // With the area's bottom right at (1919, 1079) and a 300x100 note, the note goes to (1607,
    // 967).
    move(area.bottomRight() - QPoint(width() + kMargem, height() + kMargem));
    show();
    raise();
}

void NotaFundo::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicada();
}

bool AvisoRecebimento::temBandeja() { return QSystemTrayIcon::isSystemTrayAvailable(); }

AvisoRecebimento::AvisoRecebimento(RecebimentoFundo &fundo, QWidget *principal, bool bandeja) : fundo_(fundo), principal_(principal)
{
    // Without the tray flag no icon is made, bandeja_ stays null and every event goes to notes.
    if (bandeja) {
        bandeja_ = new QSystemTrayIcon(this);
        QIcon icone = QApplication::windowIcon();
        if (icone.isNull())
            icone = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
        bandeja_->setIcon(icone);
        bandeja_->setToolTip(kDicaBandeja);
        connect(bandeja_, &QSystemTrayIcon::messageClicked, this, &AvisoRecebimento::mensagemClicada);
        // A single or double click on the icon opens the orders; other activations, such as the
        // context menu, do nothing.
        connect(bandeja_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason motivo) {
            if (motivo == QSystemTrayIcon::Trigger || motivo == QSystemTrayIcon::DoubleClick)
                abreConfirmacao();
        });
        bandeja_->show();
    }
    connect(&fundo, &RecebimentoFundo::pedidosRecebidos, this, &AvisoRecebimento::mostraPedidos);
    connect(&fundo, &RecebimentoFundo::avisoMudou, this, &AvisoRecebimento::mostraAviso);
    connect(&fundo, &RecebimentoFundo::atualizacaoDisponivel, this, &AvisoRecebimento::mostraAtualizacao);
}

// A QPointer whose note already died with its window is null, and delete on null does nothing.
AvisoRecebimento::~AvisoRecebimento()
{
    // The notes belong to windows that outlive this object.
    for (NotaFundo *n : {notaPedidos_.data(), notaFalha_.data(), notaAtualizacao_.data()})
        delete n;
}

QWidget *AvisoRecebimento::janela() const
{
    if (QWidget *conf = confirmacao(principal_))
        return conf;
    return principal_;
}

NotaFundo *AvisoRecebimento::nota(QPointer<NotaFundo> &guardada, const QString &nome)
{
    // A note stays with the window the clerk works in, so that it takes
    // clicks while that window is the modal one.
    QWidget *dona = janela();
    // A note whose parent is no longer the working window is destroyed. The QPointer then reads
    // null, and a new note is made under the current window without its earlier text or
    // connections.
    if (guardada && guardada->parentWidget() != dona)
        delete guardada.data();
    if (!guardada)
        guardada = new NotaFundo(nome, dona);
    return guardada;
}

void AvisoRecebimento::mostraPedidos(const QList<PedidoNovo> &novos)
{
    QStringList linhas;
    for (const PedidoNovo &p : novos)
        linhas << TextoPedidoNovo(p);
    const QString texto = linhas.join(u'\n');
    if (bandeja_) {
        // With a tray, each batch becomes one balloon, and ultima_ records it for mensagemClicada.
        ultima_ = Mensagem::Pedidos;
        bandeja_->showMessage(kTituloPedidos, texto, QSystemTrayIcon::Information);
        return;
    }
    NotaFundo *n = nota(notaPedidos_, QStringLiteral("NotaPedidos"));
    if (n->isVisible() && n->LabelTitulo->text() == kTituloPedidos)
        linhas = n->LabelTexto->text().split(u'\n') + linhas;   // not yet seen: kept
    // UniqueConnection because the same note is reused across batches; each extra connection would
    // run abreConfirmacao once more per click.
    connect(n, &NotaFundo::clicada, this, &AvisoRecebimento::abreConfirmacao, Qt::UniqueConnection);
    n->mostra(kTituloPedidos, linhas.join(u'\n'));
}

void AvisoRecebimento::mostraAviso(const QString &texto)
{
    if (bandeja_) {
        // The tray tooltip carries the current failure; an empty text restores the plain tooltip
        // and shows no balloon.
        bandeja_->setToolTip(texto.isEmpty() ? kDicaBandeja : kDicaBandeja + u'\n' + texto);
        if (!texto.isEmpty()) {
            ultima_ = Mensagem::Falha;
            bandeja_->showMessage(kTituloFalha, texto, QSystemTrayIcon::Warning);
        }
        return;
    }
    // All well again: the failure told is no longer true.
    if (texto.isEmpty()) {
        if (notaFalha_)
            notaFalha_->hide();
        return;
    }
    nota(notaFalha_, QStringLiteral("NotaFalha"))->mostra(kTituloFalha, texto);
}

void AvisoRecebimento::mostraAtualizacao()
{
    // The offer stays in a note of its own in any case: a notification
    // carries no button, and it must not go by unseen.
    NotaFundo *n = nota(notaAtualizacao_, QStringLiteral("NotaAtualizacao"));
    n->ButAcao->setText(QStringLiteral("Instalar agora"));
    n->ButAcao->show();
    // UniqueConnection for the same reason as the orders note: on a reused note,
    // instalaAtualizacao would otherwise run more than once per click.
    connect(n->ButAcao, &QPushButton::clicked, this, &AvisoRecebimento::instalaAtualizacao, Qt::UniqueConnection);
    n->mostra(kTituloAtualizacao, kTextoAtualizacao);
    if (bandeja_) {
        ultima_ = Mensagem::Atualizacao;
        bandeja_->showMessage(kTituloAtualizacao, kTextoAtualizacao, QSystemTrayIcon::Information);
    }
}

void AvisoRecebimento::mensagemClicada()
{
    switch (ultima_) {
    case Mensagem::Atualizacao:
        if (notaAtualizacao_)
            notaAtualizacao_->mostra(kTituloAtualizacao, kTextoAtualizacao);
        return;
    case Mensagem::Falha:
        // The failure is read again from fundo_, so a failure cleared since the balloon shows
        // nothing.
        if (!fundo_.avisoAtual().isEmpty())
            nota(notaFalha_, QStringLiteral("NotaFalha"))->mostra(kTituloFalha, fundo_.avisoAtual());
        return;
    case Mensagem::Pedidos:
    // With no message shown yet, a click is taken as one on the orders.
    case Mensagem::Nenhuma:
        abreConfirmacao();
        return;
    }
}

void AvisoRecebimento::abreConfirmacao()
{
    // The orders note is hidden because the orders are being opened.
    if (notaPedidos_)
        notaPedidos_->hide();
    TFormPedidosConf *conf = confirmacao(principal_);
    QWidget *alvo = conf ? static_cast<QWidget *>(conf) : principal_;
    if (alvo->isMinimized())
        alvo->showNormal();
    alvo->raise();
    alvo->activateWindow();
    // Listed again only when nothing is open over it (a dialog on top may
    // be using the window's queries) and no quantity is being typed.
    if (conf && QApplication::activeModalWidget() == conf && !conf->edicaoNaGrade() && !conf->dialogoQuantidade())
        conf->ButAtualizarClick();
}

void AvisoRecebimento::instalaAtualizacao()
{
    if (notaAtualizacao_)
        notaAtualizacao_->hide();
    // Closes the confirmation window as accepted; with none visible, only the note is hidden.
    if (TFormPedidosConf *conf = confirmacao(principal_))
        conf->done(QDialog::Accepted);
}
