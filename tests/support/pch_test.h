// Precompiled header of the tests: the core's Qt headers, GoogleTest and the model
// records most tests build values of. Headers that change often (the store's) stay
// out, so touching them recompiles only the tests that include them.
#pragma once
#include "pch_core.h"
#include "models/agent_context_models.h"
#include "models/json_coding.h"
#include "models/tmux_models.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
