/*
 * Gives the build's version number from VEXA_VERSAO, which is 0 when it is undefined.
 */
#include "troca/BuscaAtualizacao.h"

#ifndef VEXA_VERSAO
#define VEXA_VERSAO "0"
#endif

quint64 NumeroVersao() { return QByteArray(VEXA_VERSAO).toULongLong(); }
