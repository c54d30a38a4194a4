#pragma once

// The content of the Setup page's "Compiler API" card: what the API is, what serves it
// now, its base URL with a copy button (while one is serving), and the five pack
// previews of the focused project (or "No active project context."). It follows the
// store; the previews come from a feed that rebuilds them off the main thread while the
// card is on screen.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace qm {

struct SettingsPageContext;
class CompilerAPIPackPreviewFeed;
class CompilerAPIPackPreviewRow;
class DesktopActions;
class SettingsActionButton;
class SettingsLabel;
class SettingsSingleLineText;
class SidebarStore;

class CompilerAPISettingsSection : public QWidget {
    Q_OBJECT
public:
    explicit CompilerAPISettingsSection(const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsLabel *serviceStatusLabel() const { return m_serviceStatus; }
    QWidget *baseURLBlock() const { return m_baseURLBlock; }
    SettingsSingleLineText *baseURLLabel() const { return m_baseURL; }
    SettingsActionButton *copyBaseURLButton() const { return m_copyBaseURL; }
    SettingsLabel *noProjectLabel() const { return m_noProject; }
    QWidget *packList() const { return m_packList; }
    const QList<CompilerAPIPackPreviewRow *> &packRows() const { return m_packRows; }
    CompilerAPIPackPreviewFeed *feed() const { return m_feed; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void showPreviews();

    const SidebarStore &m_store;
    DesktopActions &m_desktop;
    CompilerAPIPackPreviewFeed *m_feed;
    SettingsLabel *m_serviceStatus;
    QWidget *m_baseURLBlock;
    SettingsSingleLineText *m_baseURL;
    SettingsActionButton *m_copyBaseURL;
    SettingsLabel *m_noProject;
    QWidget *m_packList;
    QList<CompilerAPIPackPreviewRow *> m_packRows;
};

} // namespace qm
