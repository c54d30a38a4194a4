/*
 * Lays out one pack's texts and copy buttons, and keeps the data those buttons need. The owner
 * pushes data in through setPreview() and setBaseURL(), which may come in either order because
 * they touch separate members and widgets. The buttons read the stored members when clicked, so
 * they copy the latest values, and the text goes out through DesktopActions. A small field class
 * in this file paints the background behind the JSON and restyles itself when the theme changes.
 */
#include "ui/settings/compiler_api_pack_preview_row.h"

#include "platform/gui/desktop_actions.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/compiler_api_service_presentation.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_line_limited_text.h"
#include "ui/settings/settings_text.h"
#include "ui/theme/theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// The JSON's field: the theme's inputBg at 60 % in a rounded rectangle of radius 8.
class PackJSONField : public SettingsLineLimitedText {
public:
    // The margins keep the text 8 px clear of the painted edge. The direct restyle() sets the font
    // and colour at once, since the coalesced one waits for a theme change.
    explicit PackJSONField(QWidget *parent) : SettingsLineLimitedText(CompilerAPIPackPreviewRow::jsonLineLimit, parent)
    {
        setContentsMargins(8, 8, 8, 8);
        auto *refresh = new CoalescedRefresh([this] { restyle(); }, this);
        refresh->followTheme(ThemeManager::shared());
        restyle();
    }

protected:
    // The fill is painted first and the base class then draws the text over it. The inner scope
    // ends the painter before the base call, because only one painter may be active on a widget at
    // a time.
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor fill = ThemeManager::shared().current().inputBg;
            // Scales the theme colour's own alpha instead of replacing it: an alpha of 0.5 becomes
            // 0.3.
            fill.setAlphaF(float(fill.alphaF() * 0.6));
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 8, 8);
            painter.fillPath(shape, fill);
        }
        SettingsLineLimitedText::paintEvent(event);
    }

private:
    void restyle()
    {
        setFont(Theme::displayFont(11));
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, ThemeManager::shared().current().text1);
        setPalette(colors);
    }
};

} // namespace

CompilerAPIPackPreviewRow::CompilerAPIPackPreviewRow(CompilerContextPackKind kind, DesktopActions &desktop,
                                                     QWidget *parent)
    : QWidget(parent), m_kind(kind), m_desktop(desktop)
{
    const QString raw = rawValue(kind);
    setObjectName(QStringLiteral("CompilerAPIPackPreview_") + raw);
    setAccessibleName(compilerPackTitle(kind));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    auto *title = new SettingsLabel(compilerPackTitle(kind), {12, QFont::Medium, ThemeColorRole::text1}, false, this);
    title->setObjectName(QStringLiteral("PackTitle"));
    names->addWidget(title);
    auto *description = settingsHelperText(compilerPackDetail(kind), this);
    description->setObjectName(QStringLiteral("PackDescription"));
    names->addWidget(description);
    header->addLayout(names, 1);
    header->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_copyURL = new SettingsActionButton(QStringLiteral("Copy URL"), QStringLiteral("CopyURLButton_") + raw, false, this);
    m_copyURL->setAccessibleName(QStringLiteral("Copy URL of ") + compilerPackTitle(kind));
    // Hidden until setBaseURL() brings an address to build the pack's URL from.
    m_copyURL->setVisible(false);
    m_copyJSON = new SettingsActionButton(QStringLiteral("Copy JSON"), QStringLiteral("CopyJSONButton_") + raw, false, this);
    m_copyJSON->setAccessibleName(QStringLiteral("Copy JSON of ") + compilerPackTitle(kind));
    buttons->addWidget(m_copyURL);
    buttons->addWidget(m_copyJSON);
    header->addLayout(buttons);
    // Keeps the buttons level with the title when the description makes the left column taller.
    header->setAlignment(buttons, Qt::AlignTop);
    layout->addLayout(header);

    m_summary = new SettingsLabel(QString(), {11, QFont::Normal, ThemeColorRole::text3}, false, this);
    m_summary->setObjectName(QStringLiteral("PackSummary_") + raw);
    layout->addWidget(m_summary);
    m_json = new PackJSONField(this);
    m_json->setObjectName(QStringLiteral("PackJSON_") + raw);
    m_json->setAccessibleName(compilerPackTitle(kind) + QStringLiteral(" JSON"));
    layout->addWidget(m_json);

    connect(m_copyURL, &QPushButton::clicked, this, [this] {
        // The click handler checks for itself, as dereferencing an empty optional is undefined and
        // hiding the button does not stop a click sent from code.
        if (m_baseURL)
            m_desktop.copyText(CompilerAPIServicePresentation::packURL(*m_baseURL, m_kind));
    });
    connect(m_copyJSON, &QPushButton::clicked, this, [this] { m_desktop.copyText(m_jsonText); });
}

void CompilerAPIPackPreviewRow::setPreview(const CompilerContextPackPreview &preview)
{
    m_jsonText = preview.jsonText;
    m_summary->setText(preview.summary);
    // The text is shortened twice: packPreviewText() limits the characters here, and the field
    // limits the lines when it shows them. m_jsonText keeps the full text for copying.
    m_json->setFullText(CompilerAPIServicePresentation::packPreviewText(preview.jsonText));
}

void CompilerAPIPackPreviewRow::setBaseURL(const std::optional<QString> &baseURL)
{
    m_baseURL = baseURL;
    m_copyURL->setVisible(baseURL.has_value());
}

} // namespace qm
