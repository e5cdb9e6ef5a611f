/*
 * Builds a fixed-size help dialog by hand: a title, the wallpaper scaled to fit, the shortcut list
 * and the support address shown as a link. The address label has no click signal, so eventFilter
 * turns a left-button release on it into LabelSuporteClick, which fills NetMail1 and runs it.
 * MostraAjuda shows the dialog modally and destroys it when it returns.
 */
#include "shell/UFormTelaAjuda.h"

#include "foundation/UDMPrincipal.h"
#include "shell/NetMail.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

namespace {

// Full-width rows start at x 8 and use the width minus 16, giving 352 pixels and equal 8-pixel
// margins. Indented rows start at x 32 and use the width minus 48, leaving 16 pixels on the right.
const int LarguraCliente = 368;
const int AlturaCliente = 480;

QLabel *novoLabel(QWidget *pai, const QString &nome, const QString &texto, const QRect &area)
{
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    label->setGeometry(area);
    return label;
}

}   // namespace

TFormTelaAjuda::TFormTelaAjuda(TDMP &dmp, QWidget *parent) : QDialog(parent), dmp_(dmp)
{
    setObjectName(QStringLiteral("FormTelaAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));

    Label1 = novoLabel(this, QStringLiteral("Label1"), QStringLiteral("Quorvane - Vexa Solution"), QRect(8, 8, LarguraCliente - 16, 30));
    QFont titulo = Label1->font();
    titulo.setPointSize(16);
    titulo.setBold(true);
    Label1->setFont(titulo);
    Label1->setAlignment(Qt::AlignCenter);

    ImageLogo = novoLabel(this, QStringLiteral("ImageLogo"), QString(), QRect(8, 44, LarguraCliente - 16, 160));
    ImageLogo->setAlignment(Qt::AlignCenter);

    Label2 = novoLabel(this, QStringLiteral("Label2"), QStringLiteral("Teclas de Atalho:"), QRect(16, 214, 200, 20));
    QFont sublinhada = Label2->font();
    sublinhada.setBold(true);
    sublinhada.setUnderline(true);
    Label2->setFont(sublinhada);

    static const char *const textos[] = {
        "Alt + F4= Finaliza as Janelas;", "F1 = Tela de Ajuda;", "Alt + T = Utilitários;",  "Alt + U = Usuário;", "Alt + P = Pedidos;",
        "Alt + A = Associados;",          "Alt + D = Produtos;", "Alt + F = Fornecedores.",
    };
    static const char *const nomes[] = {"Label01", "Label02", "Label03", "Label04", "Label05", "Label06", "Label07", "Label8"};
    // The rows are 20 pixels apart from y 238, so the eighth row (i = 7) spans 378 to 398, just
    // above Label4 at 410.
    for (int i = 0; i < 8; ++i)
        Atalhos << novoLabel(this, QString::fromLatin1(nomes[i]), QString::fromUtf8(textos[i]),
                             QRect(32, 238 + i * 20, LarguraCliente - 48, 20));

    Label4 = novoLabel(this, QStringLiteral("Label4"), QStringLiteral("Suporte Técnico:"), QRect(16, 410, 200, 20));
    QFont negrito = Label4->font();
    negrito.setBold(true);
    Label4->setFont(negrito);

    LabelSuporte = novoLabel(this, QStringLiteral("LabelSuporte"), dmp_.Settings.emailSuporte, QRect(32, 434, LarguraCliente - 48, 20));
    QFont link = LabelSuporte->font();
    link.setUnderline(true);
    LabelSuporte->setFont(link);
    QPalette azul = LabelSuporte->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    LabelSuporte->setPalette(azul);
    LabelSuporte->setCursor(Qt::PointingHandCursor);
    LabelSuporte->installEventFilter(this);

    NetMail1 = new TNetMail(this);
    NetMail1->setObjectName(QStringLiteral("NetMail1"));

    CarregaLogo(dmp_.installDir());

    setFixedSize(LarguraCliente, AlturaCliente);
    // Centres the client area on the primary screen, not on the parent window.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFormTelaAjuda::CarregaLogo(const QString &installDir)
{
    const QString arquivo = QDir(installDir).filePath(QStringLiteral("Figuras/wallpaper.bmp"));
    // A missing or unreadable picture leaves ImageLogo empty.
    if (!QFileInfo::exists(arquivo))
        return;
    const QPixmap figura(arquivo);
    // Scaled to the label's 352 by 160 area, keeping the aspect ratio, so a wide picture fills the
    // width and a tall one the height.
    if (!figura.isNull())
        ImageLogo->setPixmap(figura.scaled(ImageLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool TFormTelaAjuda::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == LabelSuporte && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        LabelSuporteClick();
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

void TFormTelaAjuda::LabelSuporteClick()
{
    // Address, subject and text are all set again on every click, before setExecute(true).
    NetMail1->setMail(dmp_.Settings.emailSuporte);
    NetMail1->setAssunto(QStringLiteral("De Cliente para Suporte"));
    NetMail1->setMensagem(QStringLiteral("Digite aqui sua menssagem..."));
    NetMail1->setExecute(true);
}

void MostraAjuda(TDMP &dmp, QWidget *parent)
{
    TFormTelaAjuda ajuda(dmp, parent);
    ajuda.exec();
}
