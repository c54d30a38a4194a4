#pragma once

#include <QtWidgets/QAbstractButton>

namespace qm {

// A checkable button that shows one of the model's choices. Its checked state is what
// the view sets from the model; a click asks the model instead of flipping the state,
// and so does an assistive tool's "toggle" (which would otherwise only flip the state
// and change nothing).
class HistoryChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HistoryChoiceButton(QWidget *parent = nullptr);

    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

protected:
    void nextCheckState() override {}

private:
    bool m_chosen = false;
};

} // namespace qm
