#pragma once

// The Appearance page's "Font Size" card: the base text size (7 to 18) and the module
// header size (8 to 24), each with its value, a slider, a live preview and a Reset.
// The sliders write the theme manager at every step; it saves at once.

#include "ui/settings/settings_section_card.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QSlider;
QT_END_NAMESPACE

namespace qm {

class SettingsActionButton;
class SettingsLabel;

class FontSizeCard : public SettingsSectionCard {
    Q_OBJECT
public:
    explicit FontSizeCard(QWidget *parent = nullptr);

    SettingsLabel *baseSizeValue() const { return m_baseValue; }
    QSlider *baseSizeSlider() const { return m_baseSlider; }
    SettingsLabel *previewText() const { return m_previewText; }
    QLabel *previewMonospace() const { return m_previewMono; }
    SettingsActionButton *baseResetButton() const { return m_baseReset; }
    SettingsLabel *headerSizeValue() const { return m_headerValue; }
    QSlider *headerSizeSlider() const { return m_headerSlider; }
    SettingsLabel *headerPreview() const { return m_headerPreview; }
    SettingsActionButton *headerResetButton() const { return m_headerReset; }

private:
    void refresh();

    SettingsLabel *m_baseValue;
    QSlider *m_baseSlider;
    SettingsLabel *m_previewText;
    QLabel *m_previewMono;
    SettingsActionButton *m_baseReset;
    SettingsLabel *m_headerValue;
    QSlider *m_headerSlider;
    SettingsLabel *m_headerPreview;
    SettingsActionButton *m_headerReset;
};

} // namespace qm
