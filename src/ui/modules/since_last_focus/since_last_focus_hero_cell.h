#pragma once

// One cell of the Since Last Focus hero panel: a large count (or the "+12/-3" of the
// lines cell, in its runs' colours) over its upper-case title, centred, padded 9 by 4.
// The count keeps to one line, shrinking to 60 % before it is cut. A click on any of
// it reports the cell's kind; the card opens or closes its popover.

#include "models/global_project_choices.h"
#include "ui/theme/theme_color.h"

#include <QtWidgets/QAbstractButton>

namespace qm {

class ThemeManager;

class SinceLastFocusHeroCell : public QAbstractButton {
    Q_OBJECT
public:
    struct Run {
        QString text;
        ThemeColorRole color;
        bool operator==(const Run &) const = default;
    };

    SinceLastFocusHeroCell(SinceLastFocusPopoverKind kind, const QString &title, double valueSize,
                           const ThemeManager &manager, QWidget *parent = nullptr);

    SinceLastFocusPopoverKind kind() const { return m_kind; }
    void setValue(QList<Run> runs);
    const QList<Run> &value() const { return m_value; }
    // The value's text ("3", "+120/-0").
    QString valueText() const;
    // "TOOLS".
    const QString &title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont valueFont() const;
    QFont titleFont() const;

    const ThemeManager &m_manager;
    SinceLastFocusPopoverKind m_kind;
    QString m_title;
    double m_valueSize;
    QList<Run> m_value;
};

} // namespace qm
