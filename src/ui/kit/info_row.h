#pragma once

// InfoRow: a label and its value side by side: the title in a 62-wide column (display
// 10 medium, faint), the value beside it (mono 11, primary at 85 %, selectable), wrapped
// over as many lines as it needs, or cut at `lineLimit` lines.

#include <QtWidgets/QWidget>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class InfoRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int titleWidth = 62;

    InfoRow(const QString &title, const QString &value, std::optional<int> lineLimit = std::nullopt,
            QWidget *parent = nullptr);
    InfoRow(const QString &title, const QString &value, std::optional<int> lineLimit, const ThemeManager &manager,
            QWidget *parent = nullptr);

    void setValue(const QString &value);
    const QString &value() const { return m_value; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_valueLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateShownValue();

    QLabel *m_title;
    QLabel *m_valueLabel;
    QString m_value;
    std::optional<int> m_lineLimit;
};

} // namespace qm
