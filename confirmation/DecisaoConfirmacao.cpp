#include "confirmation/DecisaoConfirmacao.h"

namespace {

QString momento(const QDateTime &m) { return m.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

DecisaoConfirmacao retem(const QString &motivo) { return {AcaoConfirmacao::Retem, motivo, false}; }

}   // namespace

PassoConfirmacao DecidePasso(const ConfirmacaoListada &c)
{
    // This very content was held before: it waits for the operator, or the
    // operator dealt with it and it only leaves.
    if (c.retida == u"P" || c.retida == u"R")
        return PassoConfirmacao::Aguarda;
    if (!c.retida.isEmpty())
        return PassoConfirmacao::SoRemove;
    // Loaded before and listed again: its removal failed then, or the
    // associate sent a corrected file under the same name.
    if (c.logada && (!c.registrada || !c.mesmoArquivo || c.mesmoConteudo))
        return PassoConfirmacao::SoRemove;
    return PassoConfirmacao::Confere;
}

DecisaoConfirmacao DecideConfirmacao(const ConfirmacaoConferida &c)
{
    // Sends without a recorded deadline (made before it was kept) are not judged.
    if (c.prazo && c.enviada > *c.prazo)
        return retem(QStringLiteral("enviada após a validade (enviada em %1, validade %2)").arg(momento(c.enviada), momento(*c.prazo)));
    const bool corrigida = c.logada && c.registrada && c.mesmoArquivo;
    if (corrigida && c.assinada.isValid() && c.assinadaCarregada.isValid() && c.assinada <= c.assinadaCarregada)
        return {AcaoConfirmacao::Recusa,
                QStringLiteral("foi assinada em %1 UTC, antes da confirmação já carregada (%2 UTC)")
                    .arg(momento(c.assinada), momento(c.assinadaCarregada)),
                false};
    if (corrigida) {
        // What the central did to the loaded one is not overwritten unasked.
        if (c.origem != u"A")
            return retem(QStringLiteral("chegou uma versão corrigida, e a Central refez esta confirmação à mão"));
        if (c.alterada)
            return retem(QStringLiteral("chegou uma versão corrigida, e a Central já alterou esta confirmação"));
        if (c.porEmail)
            return retem(QStringLiteral("chegou uma versão corrigida, e esta confirmação já foi enviada por e-mail ao fornecedor"));
        return {AcaoConfirmacao::Substitui, {}, false};
    }
    // Rows without this file logged: a confirmation made by hand while the
    // file was on its way. The associate's own replaces it.
    if (c.temLinhas) {
        if (c.registrada && c.origem == u"A")
            return retem(QStringLiteral("a Central já tem uma confirmação deste associado para este pedido"));
        return {AcaoConfirmacao::SubstituiManual, {}, c.porEmail};
    }
    return {};
}
