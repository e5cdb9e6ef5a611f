/*
 * Builds the small text prompt by hand at fixed pixel positions, with PedeSenha on top. PedeSenha
 * turns the expected-value text into a list and picks its longest entry to size and limit the
 * field. It also replaces texts for mode 1, and only then calls DialogoSenha. That shows
 * TDialogoSenha modally over the active window and returns the field's text or empty. The answer
 * is checked against the list only after the dialog closes.
 */
#include "foundation/DialogoSenha.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Minimum window size in pixels; the window grows past these only when the field or the buttons
// need more room.
constexpr int LarguraCliente = 235;
constexpr int AlturaCliente = 95;

// Room the field needs for `amostra`: as typed, or as bullets when masked.
int larguraAmostra(const QLineEdit *edit, const QString &amostra, bool mascara)
{
    const QFontMetrics fm(edit->font());
    if (!mascara)
        return fm.horizontalAdvance(amostra);
    const QChar bala(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
    // A masked field shows one bullet per character, so ten characters need ten bullet widths
    // whatever the letters.
    return fm.horizontalAdvance(bala) * int(amostra.size());
}

}   // namespace

TDialogoSenha::TDialogoSenha(const QString &caption, const QString &prompt, const QString &padrao, bool confere, bool mascara,
                             const QString &maiorEsperado, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("DialogoSenha"));
    setWindowTitle(caption);
    setModal(true);

    LabelPrompt = new QLabel(prompt, this);
    LabelPrompt->move(10, 20);
    LabelPrompt->adjustSize();

    EditResposta = new QLineEdit(this);
    EditResposta->setObjectName(QStringLiteral("EditResposta"));
    if (mascara)
        EditResposta->setEchoMode(QLineEdit::Password);
    // The limit is the longest expected value, but at least 1 so the field still takes input when
    // that value is empty.
    if (confere)
        EditResposta->setMaxLength(std::max<int>(1, int(maiorEsperado.size())));
    const QString amostra = confere ? maiorEsperado : QStringLiteral("123456789012345");
    // 30 pixels beyond the sample's width leave room for the field's frame and margins.
    const int largura = larguraAmostra(EditResposta, amostra, mascara) + 30;
    // The field starts 10 pixels past the label's natural width, so a long prompt pushes the
    // field, and then the window, to the right.
    EditResposta->setGeometry(LabelPrompt->x() + LabelPrompt->width() + 10, 18, largura, EditResposta->sizeHint().height());
    EditResposta->setText(padrao);
    EditResposta->selectAll();

    int larguraJanela = LarguraCliente;
    const int direitaEdit = EditResposta->x() + EditResposta->width();
    if (direitaEdit > larguraJanela)
        larguraJanela = direitaEdit + 10;

    const int topoBotoes = EditResposta->y() + EditResposta->height() + 20;
    // Two 80-pixel buttons 10 apart span 170 pixels and are centred; in a 235-pixel window, OK
    // starts at qRound(32.5) = 33.
    const int esquerdaOK = qRound((larguraJanela - 170) / 2.0);
    ButOK = new QPushButton(QStringLiteral("OK"), this);
    ButOK->setGeometry(esquerdaOK, topoBotoes, 80, 30);
    ButOK->setDefault(true);
    ButCancela = new QPushButton(QStringLiteral("Cancela"), this);
    ButCancela->setGeometry(esquerdaOK + 90, topoBotoes, 80, 30);
    connect(ButOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButCancela, &QPushButton::clicked, this, &QDialog::reject);

    // The height is the buttons' bottom plus 6, never below AlturaCliente.
    setFixedSize(larguraJanela, std::max(AlturaCliente, topoBotoes + 30 + 6));
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    EditResposta->setFocus();
}

QString TDialogoSenha::resposta() const { return EditResposta->text(); }

QString DialogoSenha(const QString &caption, const QString &prompt, const QString &padrao, bool confere, bool mascara,
                     const QString &maiorEsperado)
{
    TDialogoSenha dialogo(caption, prompt, padrao, confere, mascara, maiorEsperado, QApplication::activeWindow());
    // Cancel, closing the window and accepting an empty field all return an empty string.
    return dialogo.exec() == QDialog::Accepted ? dialogo.resposta() : QString();
}

QStringList ValoresEsperados(const QString &esperados)
{
    // A text without quotes, even an empty one, is one value.
    if (!esperados.contains(u'"'))
        return {esperados};
    QStringList valores = esperados.split(u'"');
    // "abc\"def\"x" splits into abc, def, x and drops x; "abc\"def\"" drops the empty rest after
    // the last quote.
    valores.removeLast();   // the rest after the last quote
    return valores;
}

QString PedeSenha(const QString &caption, const QString &prompt, const QString &padrao, int modo, bool confere, bool mascara,
                  const QString &textoErro, const QString &esperados)
{
    QString titulo = caption;
    QString pergunta = prompt;
    QString inicial = padrao;
    QString erro = textoErro;

    // Without confere, a list is always built. With confere, a blank esperados leaves no list, and
    // the warning is shown without asking.
    const bool temLista = !confere || !esperados.trimmed().isEmpty();
    const QStringList lista = temLista ? ValoresEsperados(esperados) : QStringList();
    QString maior;
    // maior stays empty unless answers are checked, so an unchecked field gets the
    // fifteen-character sample and no length limit.
    if (confere) {
        for (const QString &v : lista) {
            if (v.size() > maior.size())
                maior = v;
        }
    }

    if (modo == 1) {
        erro = QStringLiteral("Senha Incorreta!");
        if (temLista) {
            titulo = QStringLiteral(">>> Confirmando a Senha");
            pergunta = QStringLiteral("Digite a Senha:");
            inicial.clear();
        }
    }

    const auto avisa = [&erro] { QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Informação"), erro); };

    if (!temLista) {
        avisa();
        return QString();
    }

    const QString resposta = DialogoSenha(titulo, pergunta, inicial, confere, mascara, maior);
    // Only checked answers are compared, exactly and case-sensitively, against the list.
    if (resposta.isEmpty() || !confere)
        return resposta;
    if (lista.contains(resposta))
        return resposta;
    avisa();
    return QString();
}
