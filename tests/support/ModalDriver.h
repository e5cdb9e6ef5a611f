#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Drives modal windows from a test: each queued action runs on the next
// modal widget that appears (message box, dialog), in order. Message boxes
// that nobody queued an action for are answered with their default button
// and their texts recorded, so a test never hangs on an unexpected box.
class ModalDriver : public QObject {
public:
    using Action = std::function<void(QWidget *)>;

    ModalDriver()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    // Queue an action for the next modal widget.
    void then(Action action) { actions_.push_back(std::move(action)); }

    // Queue: answer the next message box with `button`.
    void answer(QMessageBox::StandardButton button)
    {
        then([button](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                if (QAbstractButton *b = box->button(button))
                    b->click();
                else
                    box->done(button);
            }
        });
    }

    // Texts of every message box seen so far, in order.
    const QStringList &messages() const { return messages_; }
    void clear() { messages_.clear(); }
    bool pending() const { return !actions_.empty(); }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == last_ || !w->isVisible())
            return;
        last_ = w;
        if (auto *box = qobject_cast<QMessageBox *>(w))
            messages_ << box->text();
        if (!actions_.empty()) {
            Action a = std::move(actions_.front());
            actions_.erase(actions_.begin());
            a(w);
        } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->done(QMessageBox::Ok);
        }
    }

    QTimer timer_;
    QPointer<QWidget> last_;
    std::vector<Action> actions_;
    QStringList messages_;
};
