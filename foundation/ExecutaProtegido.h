#pragma once

#include <QString>

#include <functional>

class QWidget;

// The text of the application-wide error box: the error's own message, two
// line breaks, the request to contact the maker and the support contact.
QString TextoErroAplicacao(const QString &mensagem, const QString &contatoSuporte);

// Runs what a slot or event handler does; a database or other failure shows
// its text in an error box instead of leaving the handler (Qt cannot carry an
// exception through its event loop) and gives false, leaving the window as it
// was.
bool ExecutaProtegido(QWidget *janela, const std::function<void()> &acao);

// The same, with the request to contact the maker and the support contact
// after the text (TextoErroAplicacao).
bool ExecutaProtegido(QWidget *janela, const QString &contatoSuporte, const std::function<void()> &acao);
