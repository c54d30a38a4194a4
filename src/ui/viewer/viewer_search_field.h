#pragma once

#include <QtWidgets/QLineEdit>
#include <functional>

namespace qm {

class ViewerSearchText;

// The search field of every viewer header: "Search" on a rounded input fill with a thin
// border, 220 wide, bound both ways to the window's search text.
class ViewerSearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int fieldWidth = 220;

    // `font` is asked again whenever the appearance changes.
    ViewerSearchField(ViewerSearchText &searchText, std::function<QFont()> font, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();

    std::function<QFont()> m_font;
};

} // namespace qm
