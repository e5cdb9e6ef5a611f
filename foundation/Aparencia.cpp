/*
 * Builds the look the windows share. Colour helpers turn the stored colour numbers into QColor
 * through CorDelphi, and palette helpers paint backgrounds. Factory functions make the button bar,
 * speed buttons, arrow icons and picker button, and sizing helpers fit a window to its contents
 * and its screen. botaoRapido adds each button to its parent's layout when there is one, so a bar
 * from barraBotoes fills in the order the buttons are made. tamanhoComGrade starts from the
 * minimum that tamanhoInicial sets.
 */
#include "foundation/Aparencia.h"

#include "foundation/UFuncoes1.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>
#include <QToolButton>
#include <QValidator>

namespace aparencia {

QColor corJanela() { return CorDelphi(kCorJanela); }
QColor corPainelGrade() { return CorDelphi(kCorPainelGrade); }
QColor corGrade() { return CorDelphi(kCorGrade); }

void pintaFundo(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    // Without auto-fill the widget does not paint its Window role, so the colour would not show.
    w->setAutoFillBackground(true);
}

void pintaBase(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

QFrame *barraBotoes(QWidget *parent, const QString &nome)
{
    auto *barra = new QFrame(parent);
    barra->setObjectName(nome);
    barra->setFrameShape(QFrame::Box);
    pintaFundo(barra, Qt::black);
    auto *layout = new QHBoxLayout(barra);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return barra;
}

QToolButton *botaoRapido(QWidget *parent, const QString &nome, const QString &dica, QStyle::StandardPixmap figura)
{
    // The icon comes from the parent's style, so parent must not be null.
    return botaoRapido(parent, nome, dica, parent->style()->standardIcon(figura));
}

QIcon iconeSeta(bool paraTras, bool comBarra)
{
    QPixmap figura(24, 24);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Drawn pointing right, mirrored for the backward ones.
    if (paraTras) {
        // Translating by 24 and then scaling by -1 maps x to 24 - x. The tip at 17 lands at 7, and
        // the stop bar spanning 17 to 20 moves to 4 to 7.
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    p.drawPolygon(QPolygonF({QPointF(7, 5), QPointF(17, 12), QPointF(7, 19)}));
    if (comBarra)
        p.drawRect(QRectF(17, 5, 3, 14));
    // The painter must be ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(figura);
}

QToolButton *botaoRapido(QWidget *parent, const QString &nome, const QString &dica, const QIcon &figura)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(figura);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Only a parent with a layout receives the button; otherwise the caller must place it.
    if (parent->layout())
        parent->layout()->addWidget(b);
    return b;
}

QToolButton *botaoEscolha(QWidget *parent, const QString &nome)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    QFont f(QStringLiteral("Arial Black"));
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, Qt::red);
    b->setPalette(p);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void moldura(QWidget *janela)
{
    janela->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void tamanhoInicial(QWidget *janela, QSize minimo)
{
    // expandedTo works per dimension: a hint of 500x300 with minimo 640x0 gives 640x300.
    const QSize tamanho = janela->sizeHint().expandedTo(minimo);
    janela->setMinimumSize(tamanho);
    janela->resize(tamanho);
}

void tamanhoComGrade(QWidget *janela, QSize minimo)
{
    tamanhoInicial(janela, minimo);
    QScreen *tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // Room for the frame the desktop puts around the window, not yet known
    // before it is shown.
    const QSize livre = tela->availableGeometry().size() - QSize(16, 48);
    constexpr QSize kMaximo(1600, 1000);
    // On a free area of 1920x1040, livre is 1904x992 and alvo is 1523x794, which is under the
    // 1600x1000 cap.
    const QSize alvo = (livre * 0.8).boundedTo(kMaximo);
    // Never below what the layout needs to show its texts whole, even on a
    // screen smaller than that.
    janela->setMinimumSize(janela->minimumSize().boundedTo(livre).expandedTo(janela->minimumSizeHint()));
    // The window only grows toward alvo, so a larger size from tamanhoInicial is kept, and the
    // result is then cut to livre.
    janela->resize(janela->size().expandedTo(alvo).boundedTo(livre));
}

void centraliza(QWidget *janela)
{
    QScreen *tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    // Centres the frame rectangle on the screen's available area, which leaves out taskbars and
    // docks.
    QRect r = janela->frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    janela->move(r.topLeft());
}

namespace {

// Turns what is typed into capitals or small letters as it is typed.
class ValidadorLetra : public QValidator {
public:
    ValidadorLetra(Letra letra, QObject *parent) : QValidator(parent), letra_(letra) {}
    State validate(QString &texto, int &) const override
    {
        // Rewriting the text inside validate changes what the field holds. The result is always
        // Acceptable, so the change of case never blocks typing.
        texto = letra_ == Letra::Maiuscula ? texto.toUpper() : texto.toLower();
        return Acceptable;
    }

private:
    Letra letra_;
};

}   // namespace

void aplicaLetra(QLineEdit *campo, Letra letra)
{
    // Digitada installs no validator and leaves any existing one in place; the new validator is
    // parented to the field.
    if (letra != Letra::Digitada)
        campo->setValidator(new ValidadorLetra(letra, campo));
}

void itemLegenda(QWidget *legenda, QHBoxLayout *linha, const QColor &cor, const QString &texto)
{
    auto *quadrado = new QFrame(legenda);
    quadrado->setFixedSize(12, 12);
    pintaFundo(quadrado, cor);
    linha->addWidget(quadrado);
    linha->addWidget(new QLabel(texto, legenda));
}

QFont fonteFixaNegrito()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    return f;
}

}   // namespace aparencia

RotuloLink::RotuloLink(const QString &texto, QWidget *parent) : QLabel(texto, parent)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

void RotuloLink::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is emitted only for a left release inside the label while it is enabled, so moving
    // off the label before releasing cancels it; the base handler still runs.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
