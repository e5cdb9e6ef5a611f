#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Hands a prepared message to the workstation's e-mail program through a
// "mailto:" address. Setting Execute to true composes it; the flag goes back
// to false at once, so every set composes one more message.
#include <functional>

class TNetMail : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Mail READ Mail WRITE setMail)
    Q_PROPERTY(QString Assunto READ Assunto WRITE setAssunto)
    Q_PROPERTY(QString Mensagem READ Mensagem WRITE setMensagem)
    Q_PROPERTY(bool Execute READ Execute WRITE setExecute)
public:
    // Message boxes are shown over `parent` when it is a window.
    explicit TNetMail(QObject *parent = nullptr);

    QString Mail() const { return mail_; }
    void setMail(const QString &mail) { mail_ = mail; }
    QString Assunto() const { return assunto_; }
    void setAssunto(const QString &assunto) { assunto_ = assunto; }
    QString Mensagem() const { return mensagem_; }
    void setMensagem(const QString &mensagem) { mensagem_ = mensagem; }

    bool Execute() const { return execute_; }
    void setExecute(bool execute);

    // The address launched: subject and body are percent-encoded, so their
    // blanks, "&" or "?" reach the e-mail program as typed.
    static QUrl EnderecoMailto(const QString &mail, const QString &assunto, const QString &mensagem);

    // Hands the address to the desktop's e-mail program; false when the
    // desktop has none (then a box shows the address instead).
    std::function<bool(const QUrl &)> AbreEndereco = AbreNoProgramaEmail;
    static bool AbreNoProgramaEmail(const QUrl &endereco);

private:
    void compoe();

    QString mail_;
    QString assunto_;
    QString mensagem_;
    bool execute_ = false;
};
