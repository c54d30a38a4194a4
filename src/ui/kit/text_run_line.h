#pragma once

// TextRunLine: one line of texts in several fonts and colours, left to right and
// `spacing` apart, aligned on their first baseline or centred: texts at their natural
// width, texts that give way (cut where their elide mode says once the line is short of
// room) and flexible gaps that take what is left. A text may sit on a rounded fill (a
// badge). Fonts follow the sidebar's environment (sidebar_fonts.h) and are read again
// on every setRuns; colours are read from the theme at each paint.
//
//     line->setRuns({TextRun::natural(key, SidebarFontStyle::mono(10, QFont::Medium), {ThemeColorRole::green, 0.8}),
//                    TextRun::cut(value, SidebarFontStyle::mono(10), {ThemeColorRole::text3}, Qt::ElideMiddle)});

#include "ui/kit/sidebar_fonts.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <optional>

namespace qm {

class ThemeManager;

// A rounded fill behind a text, `horizontal` and `vertical` wider than the text.
struct TextRunBadge {
    ThemeColor fill;
    double horizontal = 4;
    double vertical = 1;
    double radius = 4;
    bool operator==(const TextRunBadge &) const = default;
};

struct TextRun {
    enum class Kind { text, gap };

    Kind kind = Kind::text;
    QString text;
    SidebarFontStyle font;
    ThemeColor color;
    // Gives way when the line is short of room, cut where `elide` says.
    bool shrinks = false;
    Qt::TextElideMode elide = Qt::ElideRight;
    // A gap's least width.
    double minimumWidth = 0;
    std::optional<TextRunBadge> badge;

    // A text always drawn whole.
    static TextRun natural(const QString &text, const SidebarFontStyle &font, ThemeColor color);
    // A text that is cut when the line is short of room.
    static TextRun cut(const QString &text, const SidebarFontStyle &font, ThemeColor color,
                       Qt::TextElideMode elide = Qt::ElideRight);
    // A flexible gap.
    static TextRun gap(double minimumWidth = 0);
    TextRun withBadge(const TextRunBadge &fill) const;

    bool operator==(const TextRun &) const = default;
};

// Where a line of runs of the given natural widths goes in `width`: x and width per run.
// Natural texts and gaps at their minimum come first; the texts that give way share
// what is left (in proportion to their natural widths), and once they are whole the
// gaps share the rest equally. A line without a gap leaves the rest at the end.
struct TextRunSlot {
    double x = 0;
    double width = 0;
    bool operator==(const TextRunSlot &) const = default;
};
struct TextRunMeasure {
    TextRun::Kind kind = TextRun::Kind::text;
    double naturalWidth = 0;
    bool shrinks = false;
};
QList<TextRunSlot> layoutTextRuns(const QList<TextRunMeasure> &runs, double width, double spacing);

class TextRunLine : public QWidget {
    Q_OBJECT
public:
    enum class Alignment { firstBaseline, centre };

    explicit TextRunLine(const ThemeManager &manager, QWidget *parent = nullptr);

    // Repaints (and asks for a new size) only when the runs or their fonts changed.
    void setRuns(const QList<TextRun> &runs);
    const QList<TextRun> &runs() const { return m_runs; }
    void setSpacing(double spacing);
    void setAlignment(Alignment alignment);

    // The texts as drawn now (cut ones with their ellipsis); gaps are left out.
    QStringList displayedTexts() const;
    // Every text, joined by spaces (also the accessible name).
    QString text() const;
    // The frame of run `index` (a badge's fill, a text's box) in the line.
    QRectF runRect(qsizetype index) const;
    // The font run `index` is drawn in.
    QFont runFont(qsizetype index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Placed {
        QRectF box;
        QPointF baseline;
        QString shown;
    };
    // Fonts of the runs in the present environment; true when one changed.
    bool resolveFonts();
    QList<TextRunMeasure> measures() const;
    double lineHeight() const;
    QList<Placed> place() const;

    const ThemeManager &m_manager;
    QList<TextRun> m_runs;
    QList<QFont> m_fonts;
    double m_spacing = 4;
    Alignment m_alignment = Alignment::firstBaseline;
};

} // namespace qm
