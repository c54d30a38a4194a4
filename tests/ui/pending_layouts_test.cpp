#include "ui/kit/pending_layouts.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A column that counts how often it places its items.
class CountingLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    void setGeometry(const QRect &rect) override
    {
        ++placements;
        QVBoxLayout::setGeometry(rect);
    }
    int placements = 0;
};

// A window of three cards, each a column holding a column of one label, laid out and
// shown; the cards take their natural height and the rest of the window stays empty.
struct CardWindow {
    QWidget window;
    CountingLayout *windowColumn = new CountingLayout(&window);
    QList<CountingLayout *> cardColumns;
    QList<CountingLayout *> innerColumns;
    QList<QLabel *> labels;

    CardWindow()
    {
        window.resize(300, 600);
        for (int index = 0; index < 3; ++index) {
            auto *card = new QWidget;
            auto *cardColumn = new CountingLayout(card);
            auto *inner = new QWidget;
            auto *innerColumn = new CountingLayout(inner);
            auto *label = new QLabel(QStringLiteral("card %1").arg(index));
            innerColumn->addWidget(label);
            cardColumn->addWidget(inner);
            windowColumn->addWidget(card);
            cardColumns.append(cardColumn);
            innerColumns.append(innerColumn);
            labels.append(label);
        }
        windowColumn->addStretch(1);
        window.show();
        QApplication::processEvents();
        settleLayouts(&window);
        forgetPlacements();
    }

    void forgetPlacements()
    {
        for (CountingLayout *layout : allLayouts())
            layout->placements = 0;
    }

    QList<CountingLayout *> allLayouts() const { return QList{windowColumn} + cardColumns + innerColumns; }
};

// Settling before each paint must cost only the layouts that asked for it: an up-to-date
// window places nothing, and a change deep in one card places that card's columns and
// the window's, never the other cards', and is in place without the event loop.
TEST(PendingLayouts, SettlingPlacesOnlyTheLayoutsThatAskedForIt)
{
    CardWindow w;
    settleLayouts(&w.window);
    for (CountingLayout *layout : w.allLayouts())
        EXPECT_EQ(layout->placements, 0);

    w.labels.at(1)->setText(QStringLiteral("card 1\nnow on two lines"));
    settleLayouts(&w.window);
    EXPECT_EQ(w.labels.at(1)->height(), w.labels.at(1)->sizeHint().height());
    EXPECT_GE(w.innerColumns.at(1)->placements, 1);
    EXPECT_GE(w.cardColumns.at(1)->placements, 1);
    EXPECT_GE(w.windowColumn->placements, 1);
    for (int other : {0, 2}) {
        EXPECT_EQ(w.innerColumns.at(other)->placements, 0) << "card " << other;
        EXPECT_EQ(w.cardColumns.at(other)->placements, 0) << "card " << other;
    }
}

} // namespace
} // namespace qm
