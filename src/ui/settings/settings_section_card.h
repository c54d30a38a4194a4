#pragma once

// A card of a Settings page: its title (display font 13, semibold, on one line), an
// optional subtitle below it (11, text3, wrapping), then its content, 16 px in from
// every side, on a rounded fill of the theme's surface at 55 %. No border, no shadow.

#include <QtWidgets/QWidget>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SettingsLabel;
class SettingsSingleLineText;

class SettingsSectionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr int headerSpacing = 14;
    static constexpr int headerLineSpacing = 3;
    static constexpr double cornerRadius = 12;
    static constexpr double fillOpacity = 0.55;

    SettingsSectionCard(const QString &title, const std::optional<QString> &subtitle, QWidget *parent = nullptr);

    // Where the card's content goes: a vertical layout without margins, whose spacing
    // the page sets.
    QVBoxLayout *contentLayout() const { return m_content; }
    void addContent(QWidget *widget);

    QString title() const;
    std::optional<QString> subtitle() const;
    // No subtitle leaves no empty line.
    void setSubtitle(const std::optional<QString> &subtitle);

    SettingsSingleLineText *titleLabel() const { return m_title; }
    SettingsLabel *subtitleLabel() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsSingleLineText *m_title;
    SettingsLabel *m_subtitle;
    QVBoxLayout *m_content;
};

} // namespace qm
