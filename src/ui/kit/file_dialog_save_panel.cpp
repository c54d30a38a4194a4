/*
 * Asks the user where to save, in a modal dialog built afresh for each request, and hands back the
 * chosen path or nothing. The file type picks both the filter and the suffix through two parallel
 * switches, which have to agree.
 */
#include "ui/kit/file_dialog_save_panel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace qm {

FileDialogSavePanel::FileDialogSavePanel(QWidget *parent) : m_parent(parent) {}

QString FileDialogSavePanel::nameFilter(FileType type)
{
    switch (type) {
    case FileType::json:
        return QStringLiteral("JSON (*.json)");
    case FileType::png:
        return QStringLiteral("PNG image (*.png)");
    // Plain text is saved as Markdown: it leaves the switch and takes the return below.
    case FileType::plainText:
        break;
    }
    return QStringLiteral("Markdown (*.md)");
}

QString FileDialogSavePanel::defaultSuffix(FileType type)
{
    switch (type) {
    case FileType::json:
        return QStringLiteral("json");
    case FileType::png:
        return QStringLiteral("png");
    case FileType::plainText:
        break;
    }
    return QStringLiteral("md");
}

std::optional<QString> FileDialogSavePanel::chooseSaveLocation(const QString &suggestedName, FileType type)
{
    // m_parent reads null once that widget is destroyed, and the dialog then opens without a
    // parent.
    QFileDialog dialog(m_parent.data());
    dialog.setObjectName(QStringLiteral("SavePanel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter(type));
    dialog.setDefaultSuffix(defaultSuffix(type));
    dialog.setDirectory(m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder);
    dialog.selectFile(suggestedName);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    // Reached only after an accepted choice, so cancelling leaves the remembered folder as it was.
    m_lastFolder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace qm
