#pragma once

class QCoreApplication;

// Qt's own texts (standard buttons, file dialogs, context menus) in
// Brazilian Portuguese, from the translations Qt installs (Debian package
// qt6-translations-l10n). Every program with windows calls it once its
// application object exists. False when they are not installed: the
// program goes on with Qt's English texts.
bool CarregaTraducoesQt(QCoreApplication &app);
