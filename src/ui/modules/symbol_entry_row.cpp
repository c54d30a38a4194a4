/*
 * Builds a row of a painted symbol beside a column of title line and detail text, and fills it
 * through setEntry. The symbol widget holds no icon name of its own: it reads the row's when it
 * paints, so setEntry has to ask it to repaint. The title line and detail are kit widgets that
 * receive their new content directly, which lets one row be reused for another entry.
 */
#include "ui/modules/symbol_entry_row.h"

#include "ui/kit/line_limited_text.h"
#include "ui/kit/symbol_icon.h"
#include "ui/kit/text_run_line.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

constexpr int symbolColumnWidth = 14;
constexpr double symbolSize = 10;

class EntrySymbol : public QWidget {
public:
    EntrySymbol(const SymbolEntryRow &row, const ThemeManager &manager, QWidget *parent)
        : QWidget(parent), m_row(row), m_manager(manager)
    {
        setObjectName(QStringLiteral("entrySymbol"));
        setFixedSize(symbolColumnWidth, symbolColumnWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the symbol in its square column: (14 - 10) / 2 leaves 2 on each side.
        const QRectF box((width() - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize);
        SymbolIcon::paint(painter, box, m_row.iconName(), m_manager.current().text3);
    }

private:
    const SymbolEntryRow &m_row;
    const ThemeManager &m_manager;
};

} // namespace

SymbolEntryRow::SymbolEntryRow(Alignment alignment, ThemeColor detailColor, const ThemeManager &manager,
                               QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_symbol = new EntrySymbol(*this, manager, this);
    // The alignment moves only the symbol: top keeps it beside the title when the detail makes the
    // row taller, otherwise it sits halfway down.
    row->addWidget(m_symbol, 0, alignment == Alignment::top ? Qt::AlignTop : Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_title = new TextRunLine(manager, this);
    m_title->setObjectName(QStringLiteral("entryTitle"));
    m_title->setSpacing(6);
    column->addWidget(m_title);
    m_detail = new LineLimitedText(SidebarFontStyle::display(10), detailColor, 2, manager, this);
    m_detail->setObjectName(QStringLiteral("entryDetail"));
    column->addWidget(m_detail);
    row->addLayout(column, 1);
}

void SymbolEntryRow::setEntry(const QString &iconName, const QString &title, const std::optional<QString> &time,
                              const QString &detail)
{
    if (iconName != m_iconName) {
        m_iconName = iconName;
        m_symbol->update();
    }
    // Only the title may be cut, so a narrow row shortens it and leaves the time whole.
    QList<TextRun> runs{TextRun::cut(title, SidebarFontStyle::display(11, QFont::DemiBold), {ThemeColorRole::text1, 1})};
    if (time) {
        runs.append(TextRun::gap());
        runs.append(TextRun::natural(*time, SidebarFontStyle::mono(8.5), {ThemeColorRole::text3, 1}));
    }
    m_title->setRuns(runs);
    m_detail->setText(detail);
    // A hidden widget takes no room in the layout, so an entry without detail loses both the empty
    // line and the spacing of 2 above it.
    m_detail->setVisible(!detail.isEmpty());
    setAccessibleName(title);
}

} // namespace qm
