/*
 * Two paths keep the card current. Each store change schedules a coalesced refresh(), which
 * redraws the service status, the base URL and the visibility of the blocks. The pack texts take
 * the slower path: the feed builds them, signals previewsChanged, and showPreviews() hands them to
 * the rows. Show and hide events switch the feed on and off, so packs are not rebuilt for a card
 * nobody can see.
 */
#include "ui/settings/compiler_api_settings_section.h"

#include "platform/gui/desktop_actions.h"
#include "store/dashboard_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/compiler_api_pack_preview_feed.h"
#include "ui/settings/compiler_api_pack_preview_row.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_page_context.h"
#include "ui/settings/settings_text.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

CompilerAPISettingsSection::CompilerAPISettingsSection(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_store(context.store), m_desktop(context.desktop),
      m_feed(new CompilerAPIPackPreviewFeed(context.store, this))
{
    setObjectName(QStringLiteral("compilerAPISettingsSection"));
    setAccessibleName(QStringLiteral("Compiler API"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    layout->addWidget(settingsHelperText(QStringLiteral("Local structured context packs for agents and external tools, "
                                                        "served over a localhost-only read API."),
                                         this));

    auto *service = new QHBoxLayout;
    service->addWidget(settingsFieldLabel(QStringLiteral("Service"), this));
    service->addStretch(1);
    m_serviceStatus = new SettingsLabel(QString(), {11, QFont::Normal, ThemeColorRole::text3}, false, this);
    m_serviceStatus->setObjectName(QStringLiteral("CompilerAPIStatusText"));
    service->addWidget(m_serviceStatus);
    layout->addLayout(service);

    // The URL row and its copy button share this container, so a single setVisible() in refresh()
    // hides both and their spacing.
    m_baseURLBlock = new QWidget(this);
    m_baseURLBlock->setObjectName(QStringLiteral("CompilerAPIBaseURLBlock"));
    auto *block = new QVBoxLayout(m_baseURLBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(settingsFieldLabel(QStringLiteral("Base URL"), m_baseURLBlock));
    urlRow->addStretch(1);
    m_baseURL = new SettingsSingleLineText(QString(), {11, QFont::Normal, ThemeColorRole::text3}, m_baseURLBlock);
    m_baseURL->setObjectName(QStringLiteral("CompilerAPIBaseURL"));
    m_baseURL->setMinimumScale(1);
    m_baseURL->setElideMode(Qt::ElideMiddle);
    urlRow->addWidget(m_baseURL);
    block->addLayout(urlRow);
    m_copyBaseURL = new SettingsActionButton(QStringLiteral("Copy Base URL"), QStringLiteral("CopyBaseURLButton"),
                                             false, m_baseURLBlock);
    block->addWidget(m_copyBaseURL, 0, Qt::AlignLeft);
    layout->addWidget(m_baseURLBlock);

    m_noProject = settingsHelperText(QStringLiteral("No active project context."), this);
    m_noProject->setObjectName(QStringLiteral("NoActiveProjectContext"));
    layout->addWidget(m_noProject);

    m_packList = new QWidget(this);
    m_packList->setObjectName(QStringLiteral("CompilerAPIPackPreviews"));
    auto *packs = new QVBoxLayout(m_packList);
    packs->setContentsMargins(0, 0, 0, 0);
    packs->setSpacing(12);
    // One row per kind is made up front and kept for the life of the card; later updates only
    // change the rows' contents.
    for (CompilerContextPackKind kind : allCompilerContextPackKinds) {
        auto *row = new CompilerAPIPackPreviewRow(kind, m_desktop, m_packList);
        packs->addWidget(row);
        m_packRows.append(row);
    }
    // Previews arrive only after the feed has been activated and a build has finished, so the list
    // starts hidden.
    m_packList->setVisible(false);
    layout->addWidget(m_packList);

    connect(m_copyBaseURL, &QPushButton::clicked, this, [this] {
        // The URL is read from the store at the moment of the click, so the copy is current even
        // if a scheduled refresh() has not run yet.
        if (const std::optional<QString> &url = m_store.dashboard().compilerAPIBaseURL)
            m_desktop.copyText(*url);
    });
    connect(m_feed, &CompilerAPIPackPreviewFeed::previewsChanged, this, &CompilerAPISettingsSection::showPreviews);
    // What this card reads is cheap to read again, whatever changed.
    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    connect(&m_store, &SidebarStore::changed, scheduled, &CoalescedRefresh::schedule);
    refresh();
}

void CompilerAPISettingsSection::refresh()
{
    const DashboardState &dashboard = m_store.dashboard();
    m_serviceStatus->setText(dashboard.compilerAPIStatusText);
    const std::optional<QString> &baseURL = dashboard.compilerAPIBaseURL;
    m_baseURL->setText(baseURL.value_or(QString()));
    m_baseURLBlock->setVisible(baseURL.has_value());
    // Each row builds its own pack URL from this value, and an absent one hides the row's "Copy
    // URL" button.
    for (CompilerAPIPackPreviewRow *row : std::as_const(m_packRows))
        row->setBaseURL(baseURL);
    // The two are not exact opposites: with a project but no previews yet, both the notice and the
    // list are hidden.
    const bool hasProject = m_store.currentProjectPath().has_value();
    m_noProject->setVisible(!hasProject);
    // The rows wait for their first previews rather than showing empty fields.
    m_packList->setVisible(hasProject && !m_feed->previews().isEmpty());
}

void CompilerAPISettingsSection::showPreviews()
{
    // Previews are matched to rows by kind, not by position, so the two lists need not share an
    // order. A row without a preview in this batch keeps its earlier contents.
    for (const CompilerContextPackPreview &preview : m_feed->previews()) {
        for (CompilerAPIPackPreviewRow *row : std::as_const(m_packRows)) {
            if (row->kind() == preview.kind)
                row->setPreview(preview);
        }
    }
    // The list's visibility depends on whether the feed has previews, and only refresh() sets it.
    // Without this call the first previews would stay hidden until the next store change.
    refresh();
}

void CompilerAPISettingsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The feed starts inactive and stale, so the first show triggers the first build. Later shows
    // rebuild only if the store changed while the card was hidden.
    m_feed->setActive(true);
}

void CompilerAPISettingsSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stops a waiting rebuild but not one already running; its result is still taken over and
    // shown in the rows.
    m_feed->setActive(false);
}

} // namespace qm
