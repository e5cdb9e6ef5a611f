/*
 * Builds the main window by hand, then drives the program's start and end from it. The first show
 * queues FormActivate, which connects to the database, prepares the schema and workstation, loads
 * the wallpaper and runs the login. aposLogin then either reveals the data buttons at the central
 * or runs the associate's whole session and ends the program. Buttons, Alt shortcuts and the exit
 * dialog reach the same slot methods, and chama runs each window function under ExecutaProtegido.
 * closeEvent accepts a close only after encerra has set encerrando_; every other close request
 * goes through the exit dialog instead.
 */
#include "shell/UFormQuorvane.h"

#include "foundation/Aparencia.h"

#include "foundation/AtualizaEstrutura.h"
#include "foundation/Mensagens.h"
#include "foundation/UDMPrincipal.h"
#include "foundation/UFuncoes1.h"
#include "foundation/ExecutaProtegido.h"
#include "shell/Atualizacao.h"
#include "shell/AvisoRecebimento.h"
#include "shell/RecebimentoFundo.h"
#include "shell/SessaoUsuario.h"
#include "shell/UFormConfSaida.h"
#include "shell/UFormLogin.h"
#include "shell/UFormTelaAjuda.h"
#include "shell/VersaoPrograma.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>

namespace {

const QColor kVerde = CorDelphi(0x00008000u);
const QColor kVermelho = CorDelphi(0x000000FFu);
const QColor kAzulEscuro = CorDelphi(0x00400000u);
// The text LabelIP shows while the database host is hidden: the label starts with it, and
// LabelIPClick switches back to it on every second click.
const QString kBrancos = QString(30, QLatin1Char(' '));

// Makes a child label at a fixed place. The font keeps its inherited size plus pontosAMais points
// and is bold only when negrito. A default, invalid cor leaves the inherited palette. For example,
// LabelSoftwareName gets 12 extra points, bold text and kAzulEscuro, while Label1 keeps its size
// and weight.
QLabel *rotulo(QWidget *parent, const QString &nome, const QString &texto, const QRect &onde, const QColor &cor = {}, bool negrito = false,
               int pontosAMais = 0)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(nome);
    l->setGeometry(onde);
    QFont f = l->font();
    f.setBold(negrito);
    f.setPointSize(f.pointSize() + pontosAMais);
    l->setFont(f);
    if (cor.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, cor);
        l->setPalette(p);
    }
    return l;
}

}   // namespace

TFormQuorvane::TFormQuorvane(TDMP &dmp, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dmp_(dmp)
{
    setObjectName(QStringLiteral("FormQuorvane"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setFixedSize(581, 293);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, aparencia::corJanela());
    setPalette(fundo);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    // rect() is read after setFixedSize, so the logo covers the whole 581 by 293 client area. It
    // was created first, so every label and button made after it is drawn above it.
    ImageLogo->setGeometry(rect());
    ImageLogo->setScaledContents(true);

    LabelSoftwareName =
        rotulo(this, QStringLiteral("LabelSoftwareName"), QStringLiteral("Vexa Quorvane"), QRect(20, 14, 330, 40), kAzulEscuro, true, 12);
    Label1 = rotulo(this, QStringLiteral("Label1"), QStringLiteral("Vexa Solution"), QRect(24, 54, 200, 18), kAzulEscuro);
    LabelVersion = rotulo(this, QStringLiteral("LabelVersion"), QString(), QRect(24, 72, 200, 18), kAzulEscuro);
    LabelData = rotulo(this, QStringLiteral("LabelData"), QString(), QRect(420, 16, 145, 18), kVerde, true);
    LabelHora = rotulo(this, QStringLiteral("LabelHora"), QString(), QRect(420, 36, 145, 18), kVerde, true);
    LabelFilial = rotulo(this, QStringLiteral("LabelFilial"), QString(), QRect(24, 108, 250, 20), kVermelho, true);
    LabelIP = rotulo(this, QStringLiteral("LabelIP"), kBrancos, QRect(24, 130, 250, 20), kVermelho, true);
    LabelIP->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the window watches this label's mouse releases in
    // eventFilter.
    LabelIP->installEventFilter(this);

    // Each button is tied to a member slot through a pointer to member. The button, the shortcut
    // in keyPressEvent and closeEvent therefore all run the same method.
    auto botao = [this](const QString &nome, const QString &texto, const QRect &onde, void (TFormQuorvane::*clique)()) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setGeometry(onde);
        // Like picture buttons they never take the focus: the keys belong to the window.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, clique);
        return b;
    };
    ButUsuario = botao(QStringLiteral("ButUsuario"), QStringLiteral("Usuário"), QRect(451, 96, 110, 30), &TFormQuorvane::ButUsuarioClick);
    ButUtilitarios = botao(QStringLiteral("ButUtilitarios"), QStringLiteral("Utilitários"), QRect(451, 132, 110, 30),
                           &TFormQuorvane::ButUtilitariosClick);
    ButUtilitarios->setToolTip(QStringLiteral("Utilitarios"));
    ButAjuda = botao(QStringLiteral("ButAjuda"), QStringLiteral("Ajuda"), QRect(451, 168, 110, 30), &TFormQuorvane::ButAjudaClick);
    ButAjuda->setToolTip(QStringLiteral("Ajuda"));
    ButFechar = botao(QStringLiteral("ButFechar"), QStringLiteral("Fechar"), QRect(451, 204, 110, 30), &TFormQuorvane::ButFecharClick);
    ButPedidos = botao(QStringLiteral("ButPedidos"), QStringLiteral("Pedidos"), QRect(20, 245, 102, 30), &TFormQuorvane::ButPedidosClick);
    ButAssociados =
        botao(QStringLiteral("ButAssociados"), QStringLiteral("Associados"), QRect(128, 245, 102, 30), &TFormQuorvane::ButAssociadosClick);
    ButProdutos =
        botao(QStringLiteral("ButProdutos"), QStringLiteral("Produtos"), QRect(236, 245, 102, 30), &TFormQuorvane::ButProdutosClick);
    ButFornecedores = botao(QStringLiteral("ButFornecedores"), QStringLiteral("Fornecedores"), QRect(344, 245, 102, 30),
                            &TFormQuorvane::ButFornecedoresClick);
    ButPainel = botao(QStringLiteral("ButPainel"), QStringLiteral("Painel"), QRect(451, 245, 110, 30), &TFormQuorvane::ButPainelClick);
    ButPainel->setToolTip(QStringLiteral("Painel dos Pedidos abertos: respostas, prazos e totais"));

    TimerDataHora = new QTimer(this);
    TimerDataHora->setObjectName(QStringLiteral("TimerDataHora"));
    // Only configured here. The first call to TimerDataHoraTimer, from FormActivate, starts it.
    TimerDataHora->setInterval(1000);
    connect(TimerDataHora, &QTimer::timeout, this, &TFormQuorvane::TimerDataHoraTimer);

    // FormCreate
    dmp_.Sessao.StatusConexao = QStringLiteral("OFF-LINE");
    // The data buttons stay hidden until aposLogin finishes a central login, and confirmaTroca
    // hides them again before a user change at the central.
    mostraBotoesDados(false);
}

void TFormQuorvane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show, including the showNormal in Ativa. The flag keeps the centring
    // and the start sequence to the first show.
    if (iniciado_)
        return;
    iniciado_ = true;
    // Moving by the gap between the screen's free area centre and the frame's centre centres the
    // whole frame, title bar included. When there is no screen, the window stays where it is.
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - frameGeometry().center() + pos());
    // After the window is on screen, so that the login comes up over it.
    QMetaObject::invokeMethod(this, &TFormQuorvane::FormActivate, Qt::QueuedConnection);
}

void TFormQuorvane::FormActivate()
{
    // FormActivate is a public slot and may be invoked again, but the start sequence runs only
    // once.
    if (ativado_)
        return;
    ativado_ = true;

    LabelVersion->setText(VersaoPrograma());
    LabelFilial->setText((dmp_.Sessao.ehCentral() ? QStringLiteral("Central: ") : QStringLiteral("Assoc.: ")) + dmp_.Sessao.Filial);

    // Without its database the program can do nothing: it says why and ends.
    const bool conectado = ExecutaProtegido(this, dmp_.Settings.contatoSuporte, [this] {
        dmp_.Conecta();
        AtualizaEstrutura(dmp_);
        RegistraEstacao(dmp_, NomeEstacao(), IPLocal());
        FechaSessaoPendente(dmp_);
        RemoveTabelasTemporarias(dmp_);
    });
    if (!conectado) {
        encerra(1);
        return;
    }

    // Fills the date and time at once rather than after a second, and starts the timer.
    TimerDataHoraTimer();

    const QString wallpaper = QDir(dmp_.installDir()).filePath(QStringLiteral("Figuras/wallpaper.bmp"));
    // Without the picture file the logo label stays empty and only the palette colour shows.
    if (QFile::exists(wallpaper))
        ImageLogo->setPixmap(QPixmap(wallpaper));

    // When the login asks to end the program, encerra has already set encerrando_, so aposLogin
    // returns at its first check.
    mostraLogin();
    aposLogin();
}

void TFormQuorvane::Ativa()
{
    // A window that is closing is not brought back.
    if (encerrando_)
        return;
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
    // An open modal dialog, such as the login, is raised above the main window so that it is not
    // left hidden behind it.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

// Only the exact text ON-LINE counts. The constructor starts it at OFF-LINE.
bool TFormQuorvane::online() const { return dmp_.Sessao.StatusConexao == QLatin1String("ON-LINE"); }

void TFormQuorvane::mostraBotoesDados(bool mostra)
{
    // Only these five change. The user, utilities, help and close buttons always stay visible.
    for (QPushButton *b : {ButPedidos, ButAssociados, ButProdutos, ButFornecedores, ButPainel})
        b->setVisible(mostra);
}

void TFormQuorvane::mostraLogin()
{
    // The login dialog lives on the stack and is released when this returns.
    TFormLogin login(dmp_, this);
    login.exec();
    if (login.FinalizaPrograma())
        encerra(0);
}

void TFormQuorvane::aposLogin()
{
    if (encerrando_ || !dmp_.Sessao.LoginOK)
        return;
    // For this nick only, pending structure warnings are joined by two carriage returns into one
    // message. A failed read leaves avisos empty, so no message appears.
    if (dmp_.Sessao.NickUsuario == u"VEXA") {
        QStringList avisos;
        ExecutaProtegido(this, dmp_.Settings.contatoSuporte, [&] { avisos = AvisosEstruturaPendentes(dmp_); });
        if (!avisos.isEmpty())
            MensagemAviso(this, avisos.join(QStringLiteral("\r\r")));
    }
    if (!dmp_.Sessao.ehCentral()) {
        // An associate's session lives in its confirmation window; when that
        // window closes (or when there is none to show) the session and the
        // program end. Meanwhile offers arrive in the background, and an
        // update found so is installed on the way out.
        RecebimentoFundo fundo(dmp_, QDir::currentPath());
        AvisoRecebimento aviso(fundo, this);
        ExecutaProtegido(this, dmp_.Settings.contatoSuporte, [&] { fundo.inicia(); });
        chama(AbrePedidosConf);
        // Background receiving stops only after the confirmation window has closed.
        fundo.para();
        // The update exit needs a fetched archive, a session still logged in, and
        // EncerraParaAtualizar agreeing. That exit skips fechaSessao.
        if (fundo.atualizacaoBaixada() && dmp_.Sessao.LoginOK && EncerraParaAtualizar(dmp_, this)) {
            encerra(0);
            return;
        }
        fechaSessao();
        encerra(0);
        return;
    }
    // Only a central login reaches this point, because the associate branch always returns.
    mostraBotoesDados(true);
}

bool TFormQuorvane::confirmaTroca()
{
    // With nobody connected there is no user to replace, so nobody is asked.
    if (!online())
        return true;
    if (!PerguntaSimNao(this, QStringLiteral("Deseja trocar de usuário?")))
        return false;
    // The buttons reappear only when aposLogin completes a central login.
    if (dmp_.Sessao.ehCentral())
        mostraBotoesDados(false);
    return true;
}

// On the way out a lost database must not keep the program open: the user
// is told, and the row left marked connected is closed by this workstation's
// next start.
void TFormQuorvane::fechaSessao()
{
    // Only database errors are caught here; any other exception leaves this method.
    try {
        RegistraSaida(dmp_);
    } catch (const platform::DbError &e) {
        MensagemErro(this, TextoErroAplicacao(e.message(), dmp_.Settings.contatoSuporte));
    }
}

void TFormQuorvane::encerra(int code)
{
    // The flag is set before close(), so closeEvent accepts the close instead of opening the exit
    // dialog again. The code is emitted while the window still exists.
    encerrando_ = true;
    TimerDataHora->stop();
    emit programaEncerrado(code);
    close();
}

void TFormQuorvane::chama(const std::function<void()> &janela)
{
    // An empty function does nothing, so that button has no effect.
    if (janela)
        ExecutaProtegido(this, dmp_.Settings.contatoSuporte, janela);
}

void TFormQuorvane::TimerDataHoraTimer()
{
    // Stopping and restarting puts the next tick a full interval after the labels were written. It
    // also lets FormActivate start the timer by calling this directly.
    TimerDataHora->stop();
    LabelData->setText(QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy")));
    LabelHora->setText(QStringLiteral("Hora: ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    TimerDataHora->start();
}

void TFormQuorvane::LabelIPClick()
{
    mostraHost_ = !mostraHost_;
    LabelIP->setText(mostraHost_ ? dmp_.Sessao.HostMySQL : kBrancos);
}

void TFormQuorvane::ButFecharClick() { close(); }

void TFormQuorvane::ButUsuarioClick()
{
    if (!confirmaTroca())
        return;
    mostraLogin();
    aposLogin();
}

void TFormQuorvane::ButAjudaClick() { MostraAjuda(dmp_, this); }

void TFormQuorvane::ButUtilitariosClick() { chama(AbreUtilitarios); }

void TFormQuorvane::ButPedidosClick() { chama(AbrePedidos); }

void TFormQuorvane::ButAssociadosClick() { chama(AbreAssociados); }

void TFormQuorvane::ButProdutosClick() { chama(AbreProdutos); }

void TFormQuorvane::ButFornecedoresClick() { chama(AbreFornecedores); }

void TFormQuorvane::ButPainelClick() { chama(AbrePainel); }

void TFormQuorvane::keyPressEvent(QKeyEvent *event)
{
    // Only Shift, Alt and Control are kept. A keypad Enter, which carries the keypad modifier,
    // still counts as having no modifier.
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const int key = event->key();
    // F1 opens help whatever modifiers are held.
    if (key == Qt::Key_F1) {
        ButAjudaClick();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        ButUsuarioClick();
        return;
    }
    // Only Alt alone matches. T and U work offline, while P, A, D and F need ON-LINE. Alt+F4 and
    // the Painel button have no case here.
    if (mods == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_T:
            ButUtilitariosClick();
            return;
        case Qt::Key_U:
            ButUsuarioClick();
            return;
        default:
            break;
        }
        if (online()) {
            switch (key) {
            case Qt::Key_P:
                ButPedidosClick();
                return;
            case Qt::Key_A:
                ButAssociadosClick();
                return;
            case Qt::Key_D:
                ButProdutosClick();
                return;
            case Qt::Key_F:
                ButFornecedoresClick();
                return;
            default:
                break;
            }
        }
    }
    // Keys that match nothing go on to QWidget's own handling.
    QWidget::keyPressEvent(event);
}

bool TFormQuorvane::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on LabelIP toggles it, and returning true consumes that event.
    if (watched == LabelIP && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        LabelIPClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormQuorvane::closeEvent(QCloseEvent *event)
{
    if (encerrando_) {
        event->accept();
        return;
    }
    // The close is refused first, so the window stays unless a choice below ends the program.
    event->ignore();
    // Voltar is preset, so a dialog closed without a choice leaves things as they were.
    dmp_.Sessao.OpcaoSaida = QStringLiteral("Voltar");
    dmp_.Sessao.ParametroForm = dmp_.Sessao.Filial;
    {
        // The block destroys the exit dialog before the choice is acted on.
        TFormConfSaida saida(dmp_, this);
        saida.exec();
    }
    const QString opcao = dmp_.Sessao.OpcaoSaida;
    if (opcao == QLatin1String("Trocar")) {
        // Trocar goes through ButUsuarioClick, which asks for confirmation again when online.
        ButUsuarioClick();
    } else if (opcao == QLatin1String("Finalizar")) {
        fechaSessao();
        encerra(0);
    }
    // A login that ended the program, an associate's session over, or Finalizar.
    if (encerrando_)
        event->accept();
}
