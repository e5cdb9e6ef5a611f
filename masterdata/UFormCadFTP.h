#pragma once

#include "masterdata/ConfigCadastro.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;
class TDMP;

// TFormCadFTP: the installation's communication parameters, the one row of
// genpar (exchange area, sequence, clean-up age, time page, e-mail).
ConfigCadastro ConfigCadFTP(TDMP &dmp);
void MostraCadFTP(TDMP &dmp, QWidget *parent);

// The longest FTP and e-mail passwords whose cipher text fits PASS (30) and
// EMAILPASS (80): the cipher takes 2 + 2 characters per byte of the text,
// one byte per letter of the code page.
constexpr int kMaxSenhaFTP = 14;
constexpr int kMaxSenhaEmail = 39;

// A password as genpar keeps it: enciphered with the text cipher. Nothing
// when it is longer than `maximo` bytes, so it never reaches the column cut.
std::optional<QString> CifraSenhaParametro(const QString &senha, int maximo, const QByteArray &chaveTexto);

// Minutes between a store's receives in the background (INTERVALORECEBE):
// 0 turns them off; otherwise often enough to matter, seldom enough not to
// keep the exchange area busy.
constexpr int kIntervaloRecebeMinimo = 2;
constexpr int kIntervaloRecebeMaximo = 240;
bool IntervaloRecebeValido(const QString &texto);
