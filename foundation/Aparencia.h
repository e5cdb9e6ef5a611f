#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// Letter case applied while typing.
enum class Letra { Digitada, Maiuscula, Minuscula };

// The look shared by every window: the colours (as the platform's colour
// numbers, blue-green-red) and the controls built the same way everywhere.
namespace aparencia {

inline constexpr quint32 kCorJanela = 14608359u;        // $00DEE7E7
inline constexpr quint32 kCorPainelGrade = 16099979u;   // $00F5AA8B, light blue
inline constexpr quint32 kCorGrade = 14671839u;         // $00DFDFDF
// CorFoco: the entry field that has the focus, pale cyan, as the session
// value writes it.
inline const QString kCorFoco = QStringLiteral("$00F0F1D7");

QColor corJanela();        // windows, panels, PanelJanela, PanelDados
QColor corPainelGrade();   // PanelGrid
QColor corGrade();         // DBGrid1, report text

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

// Single border, system menu, minimise and maximise boxes, centred on the
// desktop.
void moldura(QWidget *janela);
// Opens at the size its contents ask for (at least `minimo`) and never
// smaller, so no text is cut off; it may be enlarged, its grids taking the room.
void tamanhoInicial(QWidget *janela, QSize minimo = {});
// A window whose grids are its work opens as tamanhoInicial and then takes
// 80% of the screen's free area (up to 1600 x 1000), so that its grids show
// rows rather than a strip; never larger than that free area.
void tamanhoComGrade(QWidget *janela, QSize minimo = {});
void centraliza(QWidget *janela);

void aplicaLetra(QLineEdit *campo, Letra letra);

// Bold "Courier New" (any fixed-pitch font where it is missing): the
// questions and data labels the windows write in it.
QFont fonteFixaNegrito();

// A legend entry: a 12-pixel square of `cor` and its text, added to `linha`.
void itemLegenda(QWidget *legenda, QHBoxLayout *linha, const QColor &cor, const QString &texto);

}   // namespace aparencia

// A link label: blue, "Times New Roman", bold and underlined, hand cursor
// (the help screen's support address is one too).
class RotuloLink : public QLabel {
    Q_OBJECT
public:
    RotuloLink(const QString &texto, QWidget *parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
