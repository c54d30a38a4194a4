#pragma once

// WrappedTextList: a column of texts, each wrapped onto as many lines as it needs (or
// cut at the end of `maxLines`), `spacing` apart, in one sidebar font and theme colour,
// their lines the sidebar's line spacing apart;
// optionally each behind a round marker dot. One painted widget however many texts: the
// texts are measured once (TextWrapMeasure), wrapping them at a width is arithmetic, and
// only the visible ones are laid out and drawn, so a brief of thousands of notes costs
// one widget and a few milliseconds. Its height follows its width.

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/text_wrap_measure.h"
#include "ui/theme/theme_color.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QTextLayout;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class WrappedTextList : public QWidget {
    Q_OBJECT
public:
    // A filled circle before every text: `diameter` wide, `topOffset` below the text's
    // top, `gap` before the text.
    struct Marker {
        double diameter = 4;
        ThemeColor color;
        double topOffset = 4;
        double gap = 6;
    };
    struct Style {
        SidebarFontStyle font;
        ThemeColor color;
        double spacing = 0;
        std::optional<Marker> marker;
        std::optional<int> maxLines;
    };

    WrappedTextList(Style style, const ThemeManager &manager, QWidget *parent = nullptr);
    ~WrappedTextList() override;

    void setItems(QStringList items);
    const QStringList &items() const { return m_items; }
    const Style &style() const { return m_style; }
    // The texts as drawn at the present width (cut ones end with "…").
    QStringList shownItems() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The texts at one width: where each starts and how tall it is; a text's layout is
    // made when it is first drawn, or at once when it is wrapped by QTextLayout itself.
    struct Laid {
        int width = -1;
        mutable std::vector<std::unique_ptr<QTextLayout>> layouts;
        std::vector<double> tops;
        std::vector<double> heights;
        double height = 0;
    };
    const Laid &laidOut(int width) const;
    const TextWrapMeasure::Pieces &measured(qsizetype index) const;
    std::optional<std::vector<int>> plannedLines(qsizetype index, double lineWidth) const;
    std::unique_ptr<QTextLayout> wrappedLayout(qsizetype index, double lineWidth) const;
    std::unique_ptr<QTextLayout> plannedLayout(qsizetype index, const std::vector<int> &lines) const;
    const QTextLayout &layoutAt(const Laid &laid, size_t index) const;
    void invalidate();
    // The gaps between `lines` lines of one text.
    double gapsHeight(int lines) const;

    const ThemeManager &m_manager;
    Style m_style;
    // Between the lines of a text, beyond the font's spacing (the sidebar's line spacing).
    double m_gap = 0;
    QStringList m_items;
    // Each text's measured pieces (none for a text QTextLayout wraps), made on first use.
    mutable std::unique_ptr<TextWrapMeasure> m_measure;
    mutable std::vector<TextWrapMeasure::Pieces> m_pieces;
    // The two widths asked for last (a layout asks at its own width and at the hint's).
    mutable Laid m_laid[2];
    mutable int m_nextSlot = 0;
};

} // namespace qm
