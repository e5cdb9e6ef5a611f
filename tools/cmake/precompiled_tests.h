// The test programs' share of the precompiled headers.
#pragma once

#include "precompiled.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
