#include "ui/history/history_choice_button.h"

namespace qm {

HistoryChoiceButton::HistoryChoiceButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked == m_chosen)
            return;
        // Flipped from outside (an assistive tool): show the model's choice again and
        // ask the model, as a click does.
        setChecked(m_chosen);
        click();
    });
}

void HistoryChoiceButton::setChosen(bool chosen)
{
    m_chosen = chosen;
    setChecked(chosen);
}

} // namespace qm
