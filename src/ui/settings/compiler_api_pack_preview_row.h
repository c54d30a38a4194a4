#pragma once

// One pack of the "Compiler API" card: its title and description, "Copy URL" (while
// the API has a base URL) and "Copy JSON", the pack's one-line summary, and the start
// of its JSON (420 characters, at most 6 lines) on a rounded input-coloured field.

#include "models/compiler_context_pack_models.h"

#include <QtWidgets/QWidget>
#include <optional>

namespace qm {

class DesktopActions;
class SettingsActionButton;
class SettingsLabel;
class SettingsLineLimitedText;

class CompilerAPIPackPreviewRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int jsonLineLimit = 6;

    CompilerAPIPackPreviewRow(CompilerContextPackKind kind, DesktopActions &desktop, QWidget *parent = nullptr);

    CompilerContextPackKind kind() const { return m_kind; }
    void setPreview(const CompilerContextPackPreview &preview);
    void setBaseURL(const std::optional<QString> &baseURL);
    // The whole JSON that "Copy JSON" copies.
    const QString &jsonText() const { return m_jsonText; }

    SettingsActionButton *copyURLButton() const { return m_copyURL; }
    SettingsActionButton *copyJSONButton() const { return m_copyJSON; }
    SettingsLabel *summaryLabel() const { return m_summary; }
    SettingsLineLimitedText *jsonPreview() const { return m_json; }

private:
    CompilerContextPackKind m_kind;
    DesktopActions &m_desktop;
    QString m_jsonText;
    std::optional<QString> m_baseURL;
    SettingsActionButton *m_copyURL;
    SettingsActionButton *m_copyJSON;
    SettingsLabel *m_summary;
    SettingsLineLimitedText *m_json;
};

} // namespace qm
