#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QtTest>

#include <functional>

// Plays the user for the modal windows a routine under test opens: message
// boxes are read and accepted, other dialogs get the next queued answer.
// Anything left without an answer is cancelled, so a test never hangs.
class RespondeModais : public QObject {
public:
    using Resposta = std::function<void(QDialog *)>;

    RespondeModais()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { verifica(); });
        timer_.start();
    }

    // Types `texto` into the dialog's entry field (replacing the selection)
    // and presses Enter (the default button) or Escape.
    static Resposta digita(const QString &texto, bool confirma = true)
    {
        return [texto, confirma](QDialog *d) {
            auto *edit = d->findChild<QLineEdit *>();
            QVERIFY(edit);
            if (!texto.isEmpty())
                QTest::keyClicks(edit, texto);
            QTest::keyClick(edit, confirma ? Qt::Key_Return : Qt::Key_Escape);
        };
    }

    void enfileira(Resposta r) { respostas_.enqueue(std::move(r)); }

    QStringList mensagens;       // texts of the message boxes, in order
    int dialogosSemResposta = 0; // dialogs that had to be cancelled

private:
    void verifica()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == ultimo_)
            return;
        if (auto *caixa = qobject_cast<QMessageBox *>(modal)) {
            ultimo_ = caixa;
            mensagens << caixa->text();
            caixa->accept();
            return;
        }
        if (auto *dialogo = qobject_cast<QDialog *>(modal)) {
            ultimo_ = dialogo;
            if (respostas_.isEmpty()) {
                ++dialogosSemResposta;
                dialogo->reject();
            } else {
                respostas_.dequeue()(dialogo);
            }
        }
    }

    QTimer timer_;
    QQueue<Resposta> respostas_;
    QPointer<QWidget> ultimo_;
};
