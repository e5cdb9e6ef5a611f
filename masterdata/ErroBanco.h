#pragma once

#include <functional>

class QWidget;

// Runs a database action of a window; a failure shows the server's text in
// an error box and gives false, leaving the window as it was.
bool ExecutaProtegido(QWidget *janela, const std::function<void()> &acao);
