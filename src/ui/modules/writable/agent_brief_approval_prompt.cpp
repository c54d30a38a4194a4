/*
 * Builds a question panel with two answer buttons and paints its rounded background. A click is
 * passed on as one of the panel's two signals; the panel neither records the answer nor hides
 * itself, which is left to its owner. Fills and edges are worked out from the current theme at
 * each paint, so a theme change needs only a repaint for them. The message is different: its HTML
 * carries a font family name, so it has to be rebuilt.
 */
#include "ui/modules/writable/agent_brief_approval_prompt.h"

#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/writable/agent_brief_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <functional>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// A plain button whose label sits padded 8 by 4 on a rounded fill of its own.
class FilledAnswerButton : public QPushButton {
public:
    // The fill is a function of the theme and not a colour, so each paint asks for it again and a
    // theme change cannot leave an old colour behind.
    FilledAnswerButton(const QString &text, std::function<QColor(const ThemeDefinition &)> fill,
                       const ThemeManager &manager, QWidget *parent)
        : QPushButton(text, parent), m_manager(manager), m_fill(std::move(fill))
    {
        setAccessibleName(text);
        // Clicking an answer leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setSidebarFont(this, SidebarFontStyle::display(10, QFont::Medium), manager);
        connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Twice the padding is added in each direction: a label 80 wide and 13 high gives a button
        // of 96 by 21.
        return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 8);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeDefinition &theme = m_manager.current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the fill and the label fade together while the button
        // is pressed.
        if (isDown())
            painter.setOpacity(0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill(theme));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        painter.setPen(theme.text1);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    const ThemeManager &m_manager;
    std::function<QColor(const ThemeDefinition &)> m_fill;
};

} // namespace

AgentBriefApprovalPrompt::AgentBriefApprovalPrompt(const ThemeManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("repoLocalStatePrompt"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto *title = new WrappedLabel(AgentBrief::approvalTitle, this);
    title->setObjectName(QStringLiteral("repoLocalStateTitle"));
    title->setWordWrap(true);
    setSidebarFont(title, SidebarFontStyle::display(11, QFont::DemiBold), manager);
    setSidebarTextColor(title, ThemeColor{ThemeColorRole::text1, 1}, manager);
    column->addWidget(title);

    m_message = new WrappedLabel(this);
    m_message->setObjectName(QStringLiteral("repoLocalStateMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::RichText);
    // The plain message marks inline code with backticks; they are removed here so that assistive
    // tools get neither them nor the HTML set as the label's text.
    m_message->setAccessibleName(QString(AgentBrief::approvalMessage).remove(u'`'));
    setSidebarFont(m_message, SidebarFontStyle::display(10), manager);
    setSidebarTextColor(m_message, ThemeColor{ThemeColorRole::text2, 1}, manager);
    column->addWidget(m_message);
    // Fills the label for the first time, so it must come after m_message is created; later calls
    // come from the theme connection below.
    updateMessage();

    auto *answers = new QHBoxLayout;
    answers->setSpacing(8);
    m_useLocal = new FilledAnswerButton(
        QStringLiteral("Use Local Files"),
        [](const ThemeDefinition &theme) {
            QColor fill = theme.green;
            // Scales the theme colour's own alpha instead of replacing it: an opaque green ends at
            // 0.14, one already at 0.5 ends at 0.07.
            fill.setAlphaF(fill.alphaF() * 0.14f);
            return fill;
        },
        manager, this);
    m_useLocal->setObjectName(QStringLiteral("useLocalFiles"));
    m_keepGlobal = new FilledAnswerButton(
        QStringLiteral("Keep Global"), [](const ThemeDefinition &theme) { return theme.inputBg; }, manager, this);
    m_keepGlobal->setObjectName(QStringLiteral("keepGlobal"));
    answers->addWidget(m_useLocal);
    answers->addWidget(m_keepGlobal);
    // The stretch takes the spare width, which keeps both buttons at their own size at the leading
    // edge.
    answers->addStretch(1);
    column->addLayout(answers);

    // Signal connected to signal: the prompt's own signals go out directly, with no slot in
    // between.
    connect(m_useLocal, &QPushButton::clicked, this, &AgentBriefApprovalPrompt::useLocalFiles);
    connect(m_keepGlobal, &QPushButton::clicked, this, &AgentBriefApprovalPrompt::keepGlobal);
    // The update here covers the panel's own background; the answer buttons listen to the theme
    // themselves.
    connect(&manager, &ThemeManager::currentChanged, this, [this] {
        updateMessage();
        update();
    });
}

// The family name is written into the HTML, so the whole text is set again whenever the configured
// font may have changed.
void AgentBriefApprovalPrompt::updateMessage()
{
    // Inline code is drawn in the configured monospace family, whatever the scopes say.
    m_message->setText(AgentBrief::approvalMessageHtml(Theme::configuredMonospaceFont(10, QFont::Normal, {}, m_manager).family()));
}

void AgentBriefApprovalPrompt::paintEvent(QPaintEvent *)
{
    const ThemeDefinition &theme = m_manager.current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.inputBg;
    fill.setAlphaF(fill.alphaF() * 0.85f);
    QColor edge = theme.border;
    edge.setAlphaF(edge.alphaF() * 0.5f);
    QPen pen(edge);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    painter.setBrush(fill);
    // The 0.5 wide pen is centred on its path and reaches 0.25 to either side. Insetting by 0.25
    // keeps the whole edge inside the widget: at a width of 200 the path runs from 0.25 to 199.75.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
}

} // namespace qm
