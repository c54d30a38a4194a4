#pragma once

// SubsectionFontControlRow: a subsection's name and its own text-size capsule, as the
// Since Last Focus module shows them for "Metrics" and "Recent Focuses" while it is
// being edited ("Smaller text in Metrics", "Larger text in Metrics").

#include <QtWidgets/QWidget>

namespace qm {

class ModuleFontSizeControls;
class SidebarRootState;
class SingleLineLabel;

class SubsectionFontControlRow : public QWidget {
    Q_OBJECT
public:
    SubsectionFontControlRow(SidebarRootState &root, const QString &name, const QString &storageID,
                             QWidget *parent = nullptr);

    SingleLineLabel *nameLabel() const { return m_name; }
    ModuleFontSizeControls *capsule() const { return m_capsule; }

private:
    SingleLineLabel *m_name;
    ModuleFontSizeControls *m_capsule;
};

} // namespace qm
