#pragma once

#include <QString>

#include <functional>

class QWidget;

// The message boxes every window uses. Texts are written with "\r" where a
// line breaks; the box shows a line break there. An empty title takes the
// application's.
QString TextoMensagem(const QString &texto);

void MensagemErro(QWidget *parent, const QString &texto, const QString &titulo = {});
void MensagemInformacao(QWidget *parent, const QString &texto, const QString &titulo = {});
void MensagemAviso(QWidget *parent, const QString &texto, const QString &titulo = {});
// Yes/No question; true for Yes.
bool PerguntaSimNao(QWidget *parent, const QString &texto, const QString &titulo = {});

// What to do with an edit still pending when its window is closed.
enum class EdicaoPendente { Gravar, Descartar, Continuar };
// Asks with "Gravar", "Descartar" and "Continuar Editando" (the default, so a
// stray Enter loses nothing).
EdicaoPendente PerguntaEdicaoPendente(QWidget *parent, const QString &texto);

// Whether a window whose edit is pending may close: asks, and on "Gravar"
// runs `grava`, closing only when `aindaEditando` then says the save went
// through (a refused save has said why and keeps the window open).
bool PodeFecharEdicao(QWidget *parent, const QString &texto, const std::function<void()> &grava,
                      const std::function<bool()> &aindaEditando);

// "1 pedido recebido", "3 pedidos recebidos": a count with its words.
QString Quantidade(int n, const QString &singular, const QString &plural);
