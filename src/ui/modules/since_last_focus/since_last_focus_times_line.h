#pragma once

// The popover's line of focus times, "Last 9:05 AM · Current 10:30 AM": the words in
// text3 and medium weight, the times in text2, two spaces apart, drawn as a few runs of
// one font. A rich-text label would lay out a whole text document for this one line
// each time a popover opens.

#include "base/date.h"
#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace qm {

class ThemeManager;

class SinceLastFocusTimesLine : public QWidget {
    Q_OBJECT
public:
    explicit SinceLastFocusTimesLine(const ThemeManager &manager, QWidget *parent = nullptr);

    // The accessible name is the line's text.
    void setTimes(Date lastFocusedAt, std::optional<Date> currentFocusedAt, Date now);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Run {
        QString text;
        ThemeColorRole color;
        bool medium = false;
    };
    QFont runFont(const Run &run) const;
    double gapWidth() const;

    const ThemeManager &m_manager;
    QList<Run> m_runs;
};

} // namespace qm
