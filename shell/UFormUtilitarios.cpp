/*
 * Builds the utilities dialog from hand-placed tool buttons, each with a caption and a shortcut
 * label, and separates them with vertical dividers. Clicks and Alt shortcuts both lead to the same
 * four slots. On each non-spontaneous show, the window narrows to the maintenance column when the
 * session is not ON-LINE. Each slot opens its window modally on the stack; the update slot can
 * also close the dialog and set the flag that MostraUtilitarios hands back.
 */
#include "shell/UFormUtilitarios.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "shell/Atualizacao.h"
#include "shell/UFormConfiguracoes.h"
#include "shell/UFormManutencaoMySQL.h"
#include "shell/UFormQVUpdate.h"
#include "shell/UFormUsuarios.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace {

// Height of the window and its panel; dividers start at 6 and are 12 shorter, so they end at 115
// and leave 6 below.
const int kAltura = 121;

QToolButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &atalho, QStyle::StandardPixmap figura, int x)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setIcon(pai->style()->standardIcon(figura));
    b->setIconSize(QSize(32, 32));
    // The 48-wide button sits at x+38, centred over the 124-wide labels below it: 38 + 24 = 62 =
    // 124 / 2.
    b->setGeometry(x + 38, 8, 48, 48);
    b->setCursor(Qt::PointingHandCursor);
    // The ampersand belongs to the caption only, so the tooltip drops it: "&Usuários" shows as
    // "Usuários".
    b->setToolTip(QString(texto).remove(u'&'));
    for (const auto &[linha, y] : {std::pair{texto, 60}, std::pair{atalho, 80}}) {
        auto *l = new QLabel(linha, pai);
        l->setGeometry(x, y, 124, 18);
        l->setAlignment(Qt::AlignHCenter);
        if (linha == texto)
            l->setBuddy(b);
    }
    return b;
}

QFrame *divisoria(QWidget *pai, int x)
{
    auto *linha = new QFrame(pai);
    linha->setFrameShape(QFrame::VLine);
    linha->setFrameShadow(QFrame::Sunken);
    linha->setGeometry(x, 6, 2, kAltura - 12);
    return linha;
}

}   // namespace

TFormUtilitarios::TFormUtilitarios(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormUtilitarios"));
    setWindowTitle(QStringLiteral("Utilitários"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PanelJanela = new QWidget(this);
    PanelJanela->setObjectName(QStringLiteral("PanelJanela"));
    PanelJanela->setGeometry(0, 0, 593, kAltura);
    ButManutencao = botao(PanelJanela, QStringLiteral("ButManutencao"), QStringLiteral("Manutenção"), QStringLiteral("( Alt + M )"),
                          QStyle::SP_DriveHDIcon, 50);
    divisoria(PanelJanela, 242);
    ButUsuarios = botao(PanelJanela, QStringLiteral("ButUsuarios"), QStringLiteral("&Usuários"), QStringLiteral("( Alt + U )"),
                        QStyle::SP_DirHomeIcon, 246);
    ButConfiguracoes = botao(PanelJanela, QStringLiteral("ButConfiguracoes"), QStringLiteral("&Configurações"),
                             QStringLiteral("( Alt + C )"), QStyle::SP_FileDialogDetailedView, 344);
    divisoria(PanelJanela, 466);
    ButVexaUpdate = botao(PanelJanela, QStringLiteral("ButVexaUpdate"), QStringLiteral("&Vexa Update"), QStringLiteral("( Alt + O )"),
                          QStyle::SP_BrowserReload, 468);
    connect(ButManutencao, &QToolButton::clicked, this, &TFormUtilitarios::ButManutencaoClick);
    connect(ButUsuarios, &QToolButton::clicked, this, &TFormUtilitarios::ButUsuariosClick);
    connect(ButConfiguracoes, &QToolButton::clicked, this, &TFormUtilitarios::ButConfiguracoesClick);
    connect(ButVexaUpdate, &QToolButton::clicked, this, &TFormUtilitarios::ButVexaUpdateClick);
    setFixedSize(593, kAltura);
}

bool TFormUtilitarios::online() const { return dmp_.Sessao.StatusConexao == u"ON-LINE"; }

void TFormUtilitarios::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, do not resize or move the window
    // again.
    if (!event->spontaneous())
        FormActivate();
}

void TFormUtilitarios::FormActivate()
{
    // Without a login only the first section shows, the window narrowed
    // around it and still centred.
    const int largura = online() ? 593 : 225;
    // At 225 the panel ends before the first divider at 242, so only the maintenance column (x 50
    // to 174) stays visible.
    PanelJanela->setFixedWidth(largura);
    setFixedSize(largura, kAltura);
    aparencia::centraliza(this);
}

void TFormUtilitarios::keyPressEvent(QKeyEvent *event)
{
    // Only Shift, Alt and Control count, and Alt must be alone: Alt+Shift+M is not matched, while
    // a keypad flag does not get in the way.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (mods == Qt::AltModifier) {
        switch (event->key()) {
        case Qt::Key_M:
            ButManutencaoClick();
            return;
        case Qt::Key_U:
            ButUsuariosClick();
            return;
        case Qt::Key_C:
            ButConfiguracoesClick();
            return;
        case Qt::Key_O:
            ButVexaUpdateClick();
            return;
        default:
            break;
        }
    }
    // Keys not handled above go to QDialog, so Escape still closes the dialog.
    QDialog::keyPressEvent(event);
}

void TFormUtilitarios::ButManutencaoClick()
{
    TFormManutencaoMySQL janela(dmp_, this);
    janela.exec();
}

void TFormUtilitarios::ButUsuariosClick()
{
    // The Alt shortcuts reach this slot even when the narrow window cuts the button off, so the
    // slot checks the session itself.
    if (!online())
        return;
    TFormUsuarios janela(dmp_, this);
    janela.exec();
}

void TFormUtilitarios::ButConfiguracoesClick()
{
    if (!online())
        return;
    // Only the nick VEXA may open the settings.
    if (dmp_.Sessao.NickUsuario != u"VEXA") {
        MensagemInformacao(this, QStringLiteral("Acesso Negado!"));
        return;
    }
    TFormConfiguracoes janela(dmp_, this);
    janela.exec();
}

void TFormUtilitarios::ButVexaUpdateClick()
{
    if (!online())
        return;
    if (!PodeAtualizarSozinho(this))
        return;
    {
        TFormQVUpdate janela(dmp_, ModoBusca::Principal, this);
        janela.exec();
    }
    // The program goes on to end for the update only when the session status reads VexaUpdate
    // after that window closes.
    if (dmp_.Sessao.StatusConexao != u"VexaUpdate")
        return;
    atualizacao_ = EncerraParaAtualizar(dmp_, this);
    // On failure the dialog stays open and AtualizacaoPronta stays false.
    if (atualizacao_)
        accept();
}

bool MostraUtilitarios(TDMP &dmp, QWidget *parent)
{
    // The flag is read before the stack dialog is destroyed on return.
    TFormUtilitarios janela(dmp, parent);
    janela.exec();
    return janela.AtualizacaoPronta();
}
