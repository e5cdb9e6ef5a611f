/*
 * Composes what the associates window says about a store's exchange key. One text is the status
 * line with the registered fingerprint and its time. The other is the confirmation asked before a
 * new key is registered, which warns about the key it replaces when there is one.
 */
#include "masterdata/ChaveAssociado.h"

namespace {

QString momento(const QDateTime &data)
{
    // An invalid date adds nothing, so the status then reads "(registrada)" alone and the question
    // omits the " em …" part.
    return data.isValid() ? QStringLiteral(" em ") + data.toString(QStringLiteral("dd/MM/yy hh:mm")) : QString();
}

}   // namespace

QString TextoChaveAssociado(const std::optional<ChaveRegistrada> &registrada)
{
    if (!registrada)
        return QStringLiteral("Chave de troca: sem chave registrada");
    return QStringLiteral("Chave de troca: %1 (registrada%2)").arg(registrada->impressao, momento(registrada->data));
}

QString PerguntaRegistroChave(int codigo, const QString &nome, const QByteArray &nova, const std::optional<ChaveRegistrada> &atual)
{
    QString texto =
        QStringLiteral("Confira a impressão digital %1 com a loja por telefone antes de registrar a chave do associado %2 (%3).")
            .arg(ImpressaoChave(nova))
            .arg(codigo)
            .arg(nome.trimmed());
    // Only a key already registered adds the warning that files signed with it stop being
    // accepted.
    if (atual)
        texto += QStringLiteral("\rEla substituirá a chave registrada%1, de impressão digital %2: os arquivos assinados com a "
                                "chave antiga deixarão de ser aceitos.")
                     .arg(momento(atual->data), atual->impressao);
    return texto + QStringLiteral("\rRegistrar esta chave?");
}
