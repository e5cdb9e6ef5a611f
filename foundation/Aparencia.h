#pragma once

#include "ConfigCadastro.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QString>

class QFrame;
class QLineEdit;
class QToolButton;
class QWidget;

// The look shared by the record windows and pickers.
namespace aparencia {

QColor corJanela();       // windows, PanelJanela, PanelDados: 14608359
QColor corPainelGrade();  // PanelGrid: 16099979, light blue
QColor corGrade();        // DBGrid1: 14671839

void pintaFundo(QWidget *w, const QColor &cor);
// Background of an entry area (grids, memos).
void pintaBase(QWidget *w, const QColor &cor);

// A black button bar with a single border.
QFrame *barraBotoes(QWidget *parent, const QString &nome);
// A speed button with a picture, its hint and the hand cursor.
QToolButton *botaoRapido(QWidget *parent, const QString &nome, const QString &dica, QStyle::StandardPixmap figura);
QToolButton *botaoRapido(QWidget *parent, const QString &nome, const QString &dica, const QIcon &figura);
// White arrows that read on the black bar: to the first/previous row
// (`paraTras`), to the last/next, with the stop bar for first and last.
QIcon iconeSeta(bool paraTras, bool comBarra);
// The "..." button that calls a picker: red bold "Arial Black", hand cursor.
QToolButton *botaoEscolha(QWidget *parent, const QString &nome);

// Fixed single border, system menu and minimise box, centred on the desktop.
void moldura(QWidget *janela);
void centraliza(QWidget *janela);

// Letter case applied while typing.
void aplicaLetra(QLineEdit *campo, Letra letra);

} // namespace aparencia

// A link label: blue, "Times New Roman", bold and underlined, hand cursor.
class RotuloLink : public QLabel {
    Q_OBJECT
public:
    RotuloLink(const QString &texto, QWidget *parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
