#pragma once

// ModuleSubheading: a subsection heading with a count, "Hooks (3)": the title in the
// secondary text colour, " (3)" in the faint one, display 10 semibold, one line.

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

class ModuleSubheading : public QWidget {
    Q_OBJECT
public:
    ModuleSubheading(const QString &title, qint64 count, QWidget *parent = nullptr);
    ModuleSubheading(const QString &title, qint64 count, const ThemeManager &manager, QWidget *parent = nullptr);

    void setCount(qint64 count);
    // A count that is not a plain number: "60+" for a list that was cut.
    void setCountText(const QString &count);
    // "Hooks (3)".
    QString text() const;
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_manager;
    QString m_title;
    QString m_count;
};

} // namespace qm
