// Precompiled header of quillmarsh_ui.
#pragma once
#include "pch_core.h"
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
