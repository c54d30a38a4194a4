#pragma once

// The texts of the Settings window: display font S (given at the base font size 11, so
// drawn at S x fontSize / 11) in a colour of the theme in force. Each one restyles
// itself when the theme or an appearance setting changes.

#include "ui/kit/height_keeping_label.h"
#include "ui/kit/single_line_label.h"
#include "ui/theme/theme_color.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace qm {

struct SettingsTextStyle {
    double size = 11;
    QFont::Weight weight = QFont::Normal;
    ThemeColorRole color = ThemeColorRole::text3;

    bool operator==(const SettingsTextStyle &) const = default;
};

// A text that wraps onto as many lines as it needs (or stays on one line, cut by its
// width, when `wraps` is off). Its accessible name is its text.
class SettingsLabel : public HeightKeepingLabel {
    Q_OBJECT
public:
    SettingsLabel(const QString &text, SettingsTextStyle style, bool wraps, QWidget *parent = nullptr);

    void setText(const QString &text);
    const SettingsTextStyle &textStyle() const { return m_style; }
    void setTextStyle(SettingsTextStyle style);

private:
    void restyle();

    SettingsTextStyle m_style;
};

// A one-line text that shrinks to 72 % of its size before its end is cut.
class SettingsSingleLineText : public SingleLineLabel {
    Q_OBJECT
public:
    static constexpr double minimumScaleFactor = 0.72;

    SettingsSingleLineText(const QString &text, SettingsTextStyle style, QWidget *parent = nullptr);

    const SettingsTextStyle &textStyle() const { return m_style; }
    void setTextStyle(SettingsTextStyle style);

private:
    void restyle();

    SettingsTextStyle m_style;
};

// A field's name: display font 12, semibold, text1.
SettingsLabel *settingsFieldLabel(const QString &text, QWidget *parent = nullptr);
// An explanation: display font 11, text3, wrapping.
SettingsLabel *settingsHelperText(const QString &text, QWidget *parent = nullptr);
// Keeps `label` on one line, shrinking it to `minimumScaleFactor` before cutting its end.
void settingsSingleLineLabel(SingleLineLabel *label, double minimumScaleFactor = SettingsSingleLineText::minimumScaleFactor);

} // namespace qm
