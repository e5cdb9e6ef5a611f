#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

// Drives modal windows from a test: each queued action runs on the next
// modal widget that appears (message box, dialog), in order; an action
// queued with thenDialog skips message boxes. Message boxes that nobody
// queued an action for are answered with their default button and their
// texts recorded, so a test never hangs on an unexpected box. With
// `rejectUnanswered`, a dialog nobody queued an action for is cancelled and
// counted too.
class ModalDriver : public QObject {
public:
    using Action = std::function<void(QWidget *)>;

    explicit ModalDriver(bool rejectUnanswered = false) : rejectUnanswered_(rejectUnanswered)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    // Queue an action for the next modal widget.
    void then(Action action) { actions_.push_back({std::move(action), false}); }
    // Queue an action for the next modal widget that is not a message box.
    void thenDialog(Action action) { actions_.push_back({std::move(action), true}); }

    // An action that types `text` into the dialog's entry field (replacing
    // the selection) and presses Enter (the default button) or Escape.
    static Action typeInto(const QString &text, bool confirm = true)
    {
        return [text, confirm](QWidget *d) {
            auto *edit = d->findChild<QLineEdit *>();
            QVERIFY(edit);
            if (!text.isEmpty())
                QTest::keyClicks(edit, text);
            QTest::keyClick(edit, confirm ? Qt::Key_Return : Qt::Key_Escape);
        };
    }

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

    // Called with every modal widget as it appears, before its action.
    void observe(Action observer) { observer_ = std::move(observer); }

    // Texts of every message box seen so far, in order.
    const QStringList &messages() const { return messages_; }
    void clear() { messages_.clear(); }
    bool pending() const { return !actions_.empty(); }
    // Dialogs cancelled for want of an action (with `rejectUnanswered`).
    int unanswered() const { return unanswered_; }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == last_ || !w->isVisible())
            return;
        last_ = w;
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box)
            messages_ << box->text();
        if (observer_)
            observer_(w);
        if (!actions_.empty() && !(box && actions_.front().dialogOnly)) {
            Action a = std::move(actions_.front().action);
            actions_.erase(actions_.begin());
            a(w);
        } else if (box) {
            if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->done(QMessageBox::Ok);
        } else if (auto *dialog = qobject_cast<QDialog *>(w); dialog && rejectUnanswered_) {
            ++unanswered_;
            dialog->reject();
        }
    }

    struct Queued {
        Action action;
        bool dialogOnly;
    };

    bool rejectUnanswered_;
    int unanswered_ = 0;
    QTimer timer_;
    QPointer<QWidget> last_;
    std::vector<Queued> actions_;
    QStringList messages_;
    Action observer_;
};
