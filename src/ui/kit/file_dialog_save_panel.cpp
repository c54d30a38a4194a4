#include "ui/kit/file_dialog_save_panel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace qm {

FileDialogSavePanel::FileDialogSavePanel(QWidget *parent) : m_parent(parent) {}

QString FileDialogSavePanel::nameFilter(FileType type)
{
    return type == FileType::json ? QStringLiteral("JSON (*.json)") : QStringLiteral("Markdown (*.md)");
}

std::optional<QString> FileDialogSavePanel::chooseSaveLocation(const QString &suggestedName, FileType type)
{
    QFileDialog dialog(m_parent.data());
    dialog.setObjectName(QStringLiteral("SavePanel"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter(type));
    dialog.setDefaultSuffix(type == FileType::json ? QStringLiteral("json") : QStringLiteral("md"));
    dialog.setDirectory(m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder);
    dialog.selectFile(suggestedName);
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    m_lastFolder = QFileInfo(path).absolutePath();
    return path;
}

} // namespace qm
