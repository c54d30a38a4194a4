#pragma once

// EditRefusalLine: the line a writable card shows after the store refused an edit
// ("Demo mode is on: changes are not saved."), in orange. Hidden until a refusal; it
// goes again when demo mode ends or the card's project changes.

#include "ui/kit/wrapped_label.h"

namespace qm {

class SidebarRootState;

class EditRefusalLine : public WrappedLabel {
    Q_OBJECT
public:
    explicit EditRefusalLine(SidebarRootState &root, QWidget *parent = nullptr);

    void showRefusal(const QString &message);
};

} // namespace qm
