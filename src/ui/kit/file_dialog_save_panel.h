#pragma once

#include "platform/save_panel.h"

#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

// The save panel as a modal file dialog over `parent`: Qt's own dialog (the same on
// every desktop), one file type, the proposed name in the last folder used, and a
// question before an existing file is replaced.
class FileDialogSavePanel : public SavePanel {
public:
    explicit FileDialogSavePanel(QWidget *parent = nullptr);

    std::optional<QString> chooseSaveLocation(const QString &suggestedName, FileType type) override;

    // "Markdown (*.md)", "JSON (*.json)" or "PNG image (*.png)".
    static QString nameFilter(FileType type);
    // "md", "json" or "png".
    static QString defaultSuffix(FileType type);

private:
    QPointer<QWidget> m_parent;
    QString m_lastFolder;
};

} // namespace qm
