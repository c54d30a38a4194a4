#pragma once

// A segmented picker of the Settings window: the segments side by side on a rounded
// track, the chosen one on a lighter pill. Nothing is chosen while the owner's value
// is none of the segments (the bottom edge in the Left/Right picker). A click on a
// segment other than the chosen one calls `picked`; `setCurrentIndex` shows the
// owner's value without calling it. Each segment is a button named after its title.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QToolButton;
QT_END_NAMESPACE

namespace qm {

class SettingsSegmentedPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 24;

    SettingsSegmentedPicker(const QString &title, const QStringList &segments, std::function<void(int)> picked,
                            QWidget *parent = nullptr);

    std::optional<int> currentIndex() const { return m_current; }
    void setCurrentIndex(std::optional<int> index);
    QToolButton *segment(int index) const { return m_segments.at(index); }
    int count() const { return int(m_segments.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QList<QToolButton *> m_segments;
    std::optional<int> m_current;
    std::function<void(int)> m_picked;
};

} // namespace qm
