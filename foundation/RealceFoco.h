#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

// Gives an entry field (line edit, combo box) the focus colour while it has
// the focus and the style's normal window colour when it loses it, so the
// user sees at once where typing goes. The colour is written as the
// platform's number, "$00BBGGRR"; a malformed one leaves the fields alone.
class RealceFoco : public QObject {
public:
    explicit RealceFoco(const QString &corFoco, QObject *parent = nullptr);

    void instala(QWidget *campo);
    QColor cor() const { return cor_; }

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    QColor cor_;
};
