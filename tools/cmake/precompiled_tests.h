// The test programs' share of the precompiled headers.
#pragma once

#include "tools/cmake/precompiled.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
