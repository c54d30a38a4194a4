#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QPlainTextEdit>
#include <optional>
#include <vector>

namespace qm {

class NumberedTextGutter;

// Read-only, never wrapped lines with one or two columns of line numbers painted beside
// them (only for the rows on screen, so long texts cost nothing there). Each row has a
// style: text colour, weight and a tint behind its characters and its numbers. Rows can
// be hidden without rebuilding the text; hidden rows are left out of copies. A number
// column is as wide as its layout asks, and wider when the largest number it holds
// needs more room in the number font (a large text size), so numbers never run into
// the space before them or the text. Ctrl+wheel zooms the text and its numbers together,
// each in its own font, and the zoom outlives new fonts and new rows.
class NumberedTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    struct RowStyle {
        QColor text;
        // Invalid: no tint.
        QColor background;
        bool bold = false;
    };
    struct Row {
        QString text;
        std::optional<qint64> numbers[2];
        int style = 0;
    };
    // Pixels: the space before the first column, each column's width (numbers are
    // right-aligned in it), the space between columns, and after the last one either a
    // vertical rule with `ruleSpacing` on either side or nothing.
    struct GutterLayout {
        int leading = 14;
        std::vector<int> columnWidths{20};
        int columnSpacing = 4;
        bool rule = false;
        int ruleSpacing = 8;
        int width() const;
    };

    explicit NumberedTextView(QWidget *parent = nullptr);
    ~NumberedTextView() override;

    void setGutterLayout(const GutterLayout &layout);
    void setFonts(const QFont &textFont, const QFont &numberFont);
    void setColors(const QColor &background, const QColor &numbers, const QColor &rule);
    // Replaces the text; every row shows.
    void setRows(std::vector<Row> rows, std::vector<RowStyle> styles);
    // Shows only the rows whose flag is set (one flag per row).
    void setVisibleRows(const std::vector<bool> &visible);

    const std::vector<Row> &rows() const { return m_rows; }
    // The layout in force: the one asked for, its columns widened where needed.
    const GutterLayout &gutterLayout() const { return m_gutterLayout; }
    // The number font in force: the one asked for, grown or shrunk by the zoom.
    const QFont &numberFont() const { return m_numberFont; }
    // The rows shown, top to bottom, as their texts (for tests and copies).
    QStringList visibleRowTexts() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    friend class NumberedTextGutter;
    void paintGutter(QPaintEvent *event);
    void rebuildDocument();
    void fitGutter();
    void zoomBy(double steps);
    void applyFonts();

    NumberedTextGutter *m_gutter;
    GutterLayout m_requestedLayout;
    GutterLayout m_gutterLayout;
    std::vector<Row> m_rows;
    std::vector<RowStyle> m_styles;
    QFont m_requestedTextFont;
    QFont m_requestedNumberFont;
    // Design pixels added to both fonts' sizes.
    double m_zoom = 0;
    QFont m_textFont;
    QFont m_numberFont;
    QColor m_background;
    QColor m_numberColor;
    QColor m_ruleColor;
};

} // namespace qm
