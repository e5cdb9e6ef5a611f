/*
 * Draws the frameless exit dialog on a dark background with up to two options, each made of a
 * button, a bold underlined name and a key label. The option picked is written to
 * Sessao.OpcaoSaida and the dialog is accepted. FormActivate runs on every show: it hides the
 * switch-user option unless ParametroForm is "0000", and then moves the finish option from the
 * left column to the centre. Button clicks, left clicks on the labels through the event filter,
 * and Ctrl+F1 or Ctrl+F2 all lead to the same slots. Finishing at a store first asks about offers
 * with unsent quantities.
 */
#include "shell/UFormConfSaida.h"

#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "platform/db/DbError.h"
#include "shell/PedidosNaoEnviados.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kLargura = 336;
constexpr int kAltura = 140;
constexpr int kLarguraOpcao = 144;   // "Finalizar o Programa" in bold
constexpr int kLarguraTecla = 80;
constexpr int kBotao = 32;
constexpr int kTopoBotao = 44;
constexpr int kTopoOpcao = 84;
constexpr int kTopoTecla = 102;

// Left edges of an option's button, name and key labels, centred on `centro`.
struct Colunas {
    int botao, opcao, tecla;
};
// Centres each part on the same x. For centre 84 the parts start at 68, 12 and 44; for centre 252
// they start at 236, 180 and 212.
constexpr Colunas colunas(int centro) { return {centro - kBotao / 2, centro - kLarguraOpcao / 2, centro - kLarguraTecla / 2}; }
constexpr Colunas kEsquerda = colunas(84);
constexpr Colunas kDireita = colunas(252);
// The finish option alone, in the middle.
constexpr Colunas kMeio = {152, 96, 128};
// Checks that the fixed centre column equals colunas(168), half the width, so kMeio stays centred
// if the sizes change.
static_assert(colunas(kLargura / 2).botao == kMeio.botao && colunas(kLargura / 2).opcao == kMeio.opcao &&
              colunas(kLargura / 2).tecla == kMeio.tecla);

const QColor kFundo = CorDelphi(0x00402010u);   // dark blue, so the white options read
const QColor kBranco = Qt::white;
const QColor kAmarelo = Qt::yellow;

// The underline and pointing-hand cursor mark the label as clickable. The event filter turns its
// left-button release into the option.
QLabel *rotuloOpcao(QWidget *parent, const QString &nome, const QString &texto, int largura)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    f.setUnderline(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->resize(largura, 18);
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    return l;
}

// Sets the text colour in the label's own palette, which overrides the one the labels inherit from
// the dark dialog palette.
void pinta(QLabel *l, const QColor &cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

}   // namespace

// The window is frameless and has no title-bar close, so ButFechar is the visible way back.
TFormConfSaida::TFormConfSaida(TDMP &dmp, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormConfSaida"));
    setWindowTitle(QStringLiteral("Encerramento..."));
    setFixedSize(kLargura, kAltura);
    // Without auto-fill the Window colour of the palette would not be painted behind the widgets.
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, kFundo);
    setPalette(fundo);

    LabelTitulo = new QLabel(QStringLiteral("O que deseja fazer?"), this);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont ft = LabelTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 2);
    LabelTitulo->setFont(ft);
    LabelTitulo->setAlignment(Qt::AlignCenter);
    LabelTitulo->setGeometry(0, 10, kLargura, 24);
    pinta(LabelTitulo, kBranco);

    auto botao = [this](const QString &nome, QStyle::StandardPixmap icone) {
        auto *b = new QPushButton(this);
        b->setObjectName(nome);
        b->setIcon(style()->standardIcon(icone));
        b->setIconSize(QSize(20, 20));
        b->resize(kBotao, kBotao);
        // The buttons never take focus, so the keyboard acts only through keyPressEvent, with
        // Ctrl+F1, Ctrl+F2 and the dialog's own keys such as Escape.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };

    ButFinalizar = botao(QStringLiteral("ButFinalizar"), QStyle::SP_DialogCloseButton);
    LabelOpcao1 = rotuloOpcao(this, QStringLiteral("LabelOpcao1"), QStringLiteral("Finalizar o Programa"), kLarguraOpcao);
    LabelOpcao1_2 = rotuloOpcao(this, QStringLiteral("LabelOpcao1_2"), QStringLiteral("(CTRL+F1)"), kLarguraTecla);
    for (QWidget *w : {static_cast<QWidget *>(ButFinalizar), static_cast<QWidget *>(LabelOpcao1), static_cast<QWidget *>(LabelOpcao1_2)})
        w->setToolTip(QStringLiteral("Fecha o Programa..."));

    ButTrocarUsuario = botao(QStringLiteral("ButTrocarUsuario"), QStyle::SP_BrowserReload);
    LabelOpcao2 = rotuloOpcao(this, QStringLiteral("LabelOpcao2"), QStringLiteral("Trocar de Usuário"), kLarguraOpcao);
    LabelOpcao2_2 = rotuloOpcao(this, QStringLiteral("LabelOpcao2_2"), QStringLiteral("(CTRL+F2)"), kLarguraTecla);
    for (QWidget *w :
         {static_cast<QWidget *>(ButTrocarUsuario), static_cast<QWidget *>(LabelOpcao2), static_cast<QWidget *>(LabelOpcao2_2)})
        w->setToolTip(QStringLiteral("Troca de Usuário..."));

    // This is the two-column placement. FormActivate places the finish option again on every show.
    ButFinalizar->move(kEsquerda.botao, kTopoBotao);
    LabelOpcao1->move(kEsquerda.opcao, kTopoOpcao);
    LabelOpcao1_2->move(kEsquerda.tecla, kTopoTecla);
    ButTrocarUsuario->move(kDireita.botao, kTopoBotao);
    LabelOpcao2->move(kDireita.opcao, kTopoOpcao);
    LabelOpcao2_2->move(kDireita.tecla, kTopoTecla);

    ButFechar = new QPushButton(QStringLiteral("X"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    ButFechar->setToolTip(QStringLiteral("Voltar"));
    // Sits in the top-right corner with a 4-pixel margin: x is 336 - 26 = 310 and the button ends
    // at 332.
    ButFechar->setGeometry(kLargura - 26, 4, 22, 22);
    ButFechar->setFocusPolicy(Qt::NoFocus);
    ButFechar->setCursor(Qt::PointingHandCursor);

    connect(ButFinalizar, &QPushButton::clicked, this, &TFormConfSaida::ButFinalizarClick);
    connect(ButTrocarUsuario, &QPushButton::clicked, this, &TFormConfSaida::ButTrocarUsuarioClick);
    connect(ButFechar, &QPushButton::clicked, this, &TFormConfSaida::ButFecharClick);
    // The filter watches the buttons too, so hovering over them highlights their option. Their
    // clicks still go through the clicked signal, because the filter acts on releases only for
    // labels.
    for (QWidget *w :
         {static_cast<QWidget *>(ButFinalizar), static_cast<QWidget *>(LabelOpcao1), static_cast<QWidget *>(LabelOpcao1_2),
          static_cast<QWidget *>(ButTrocarUsuario), static_cast<QWidget *>(LabelOpcao2), static_cast<QWidget *>(LabelOpcao2_2)})
        w->installEventFilter(this);
    // Both options start white.
    realca(0);
}

// FormActivate runs before the base showEvent, so visibility and positions are set before the
// dialog appears. Unlike the other dialogs, it also runs on spontaneous shows.
void TFormConfSaida::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TFormConfSaida::FormActivate()
{
    // ParametroForm "0000" is the central, the only place that offers switching user.
    const bool central = dmp_.Sessao.ParametroForm == QLatin1String("0000");
    ButTrocarUsuario->setVisible(central);
    LabelOpcao2->setVisible(central);
    LabelOpcao2_2->setVisible(central);
    const Colunas &c = central ? kEsquerda : kMeio;
    ButFinalizar->move(c.botao, kTopoBotao);
    LabelOpcao1->move(c.opcao, kTopoOpcao);
    LabelOpcao1_2->move(c.tecla, kTopoTecla);
}

void TFormConfSaida::keyPressEvent(QKeyEvent *event)
{
    // Only Shift, Alt and Control are compared, so other modifiers such as keypad do not block the
    // keys. Ctrl+Shift+F1 does not match.
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_F1) {
        ButFinalizarClick();
        return;
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_F2) {
        // At an associate the option is hidden, and Ctrl+F2 is swallowed without effect instead of
        // being passed on.
        if (!ButTrocarUsuario->isHidden())
            ButTrocarUsuarioClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormConfSaida::eventFilter(QObject *watched, QEvent *event)
{
    const bool opcao1 = watched == ButFinalizar || watched == LabelOpcao1 || watched == LabelOpcao1_2;
    const bool opcao2 = watched == ButTrocarUsuario || watched == LabelOpcao2 || watched == LabelOpcao2_2;
    if (opcao1 || opcao2) {
        // Only Enter events are handled. The last option entered stays yellow until the mouse
        // enters the other one.
        if (event->type() == QEvent::Enter)
            realca(opcao1 ? 1 : 2);
        else if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel *>(watched) &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (opcao1)
                ButFinalizarClick();
            else
                ButTrocarUsuarioClick();
            // Consuming the release keeps the label from processing a click that already chose an
            // option.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormConfSaida::realca(int opcao)
{
    pinta(LabelOpcao1, opcao == 1 ? kAmarelo : kBranco);
    pinta(LabelOpcao1_2, opcao == 1 ? kAmarelo : kBranco);
    pinta(LabelOpcao2, opcao == 2 ? kAmarelo : kBranco);
    pinta(LabelOpcao2_2, opcao == 2 ? kAmarelo : kBranco);
}

void TFormConfSaida::ButFinalizarClick()
{
    if (confirmaPedidosNaoEnviados())
        escolhe(QStringLiteral("Finalizar"));
}

bool TFormConfSaida::confirmaPedidosNaoEnviados()
{
    // The check is skipped at the central or without a connection, where there is nothing to ask.
    if (dmp_.Sessao.ehCentral() || !dmp_.ZeosConnection.isConnected())
        return true;
    QList<int> pedidos;
    try {
        pedidos = PedidosComQuantidadesNaoEnviados(dmp_);
    } catch (const platform::DbError &) {
        return true;   // a database that does not answer must not keep the program open
    }
    if (pedidos.isEmpty())
        return true;
    QStringList numeros;
    for (const int p : pedidos)
        numeros << QString::number(p);
    // The order numbers are joined with commas, so {12, 15} reads "12, 15". The answer to the
    // question decides whether finishing goes on.
    return PerguntaSimNao(this, QStringLiteral("Há pedidos com quantidades não enviados à Central: %1.\r"
                                               "Deseja finalizar o programa mesmo assim?")
                                    .arg(numeros.join(QStringLiteral(", "))));
}

void TFormConfSaida::ButTrocarUsuarioClick() { escolhe(QStringLiteral("Trocar")); }

void TFormConfSaida::ButFecharClick() { escolhe(QStringLiteral("Voltar")); }

void TFormConfSaida::escolhe(const QString &opcao)
{
    dmp_.Sessao.OpcaoSaida = opcao;
    // Every option accepts, "Voltar" included, so the caller tells them apart only by
    // Sessao.OpcaoSaida.
    accept();
}
