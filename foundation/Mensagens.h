#pragma once

#include <QString>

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

// "1 pedido recebido", "3 pedidos recebidos": a count with its words.
QString Quantidade(int n, const QString &singular, const QString &plural);
