#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// Where the user wants a file saved: a modal save dialog that proposes a name, allows
// one file type and confirms before replacing an existing file. The window supplies
// the dialog; core code and tests see only this interface.
class SavePanel {
public:
    enum class FileType { plainText, json, png };

    virtual ~SavePanel() = default;
    // The chosen file path, or nothing when the user cancelled.
    virtual std::optional<QString> chooseSaveLocation(const QString &suggestedName, FileType type) = 0;
};

} // namespace qm
