/*
 * Wraps QMessageBox for the program's dialogs. Each helper normalises line breaks with
 * TextoMensagem, falls back to the application's display name for an empty title, relabels the
 * buttons in Portuguese and runs the box modally. PodeFecharEdicao builds on
 * PerguntaEdicaoPendente to decide whether a window with a pending edit may close, and Quantidade
 * formats counts with their words.
 */
#include "foundation/Mensagens.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

QString TextoMensagem(const QString &texto)
{
    QString t = texto;
    // CR LF is replaced before a lone CR; the other order would turn each CR LF into two breaks.
    // Example: "a\r\nb\rc" becomes "a\nb\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

namespace {

int show(QWidget *parent, QMessageBox::Icon icon, const QString &texto, const QString &titulo, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton byDefault)
{
    QMessageBox box(icon, titulo.isEmpty() ? QApplication::applicationDisplayName() : titulo, TextoMensagem(texto), buttons, parent);
    box.setDefaultButton(byDefault);
    // Only PerguntaSimNao passes Yes, and always together with No, so the No button exists when it
    // is relabelled.
    if (buttons & QMessageBox::Yes) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    }
    return box.exec();
}

}   // namespace

void MensagemErro(QWidget *parent, const QString &texto, const QString &titulo)
{
    show(parent, QMessageBox::Critical, texto, titulo, QMessageBox::Ok, QMessageBox::Ok);
}

void MensagemInformacao(QWidget *parent, const QString &texto, const QString &titulo)
{
    show(parent, QMessageBox::Information, texto, titulo, QMessageBox::Ok, QMessageBox::Ok);
}

void MensagemAviso(QWidget *parent, const QString &texto, const QString &titulo)
{
    show(parent, QMessageBox::Warning, texto, titulo, QMessageBox::Ok, QMessageBox::Ok);
}

bool PerguntaSimNao(QWidget *parent, const QString &texto, const QString &titulo)
{
    return show(parent, QMessageBox::Question, texto, titulo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

EdicaoPendente PerguntaEdicaoPendente(QWidget *parent, const QString &texto)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), TextoMensagem(texto),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Gravar"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Descartar"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Continuar Editando"));
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape or closing the box gives Cancel, which, like any answer other than Save or Discard,
    // falls to Continuar and keeps the edit.
    switch (box.exec()) {
    case QMessageBox::Save:
        return EdicaoPendente::Gravar;
    case QMessageBox::Discard:
        return EdicaoPendente::Descartar;
    default:
        return EdicaoPendente::Continuar;
    }
}

bool PodeFecharEdicao(QWidget *parent, const QString &texto, const std::function<void()> &grava, const std::function<bool()> &aindaEditando)
{
    switch (PerguntaEdicaoPendente(parent, texto)) {
    case EdicaoPendente::Gravar:
        grava();
        // grava reports its own refusal; aindaEditando is asked afterwards, and the window closes
        // only when it says the edit is no longer pending.
        return !aindaEditando();
    case EdicaoPendente::Descartar:
        return true;
    case EdicaoPendente::Continuar:
        break;
    }
    return false;
}

QString Quantidade(int n, const QString &singular, const QString &plural)
{
    // Only exactly 1 takes the singular: 0 gives "0 pedidos".
    return QString::number(n) + u' ' + (n == 1 ? singular : plural);
}
