#pragma once

// FocusActivityGroupView: one titled list of what happened between two focuses, as the
// Since Last Focus popovers and recent focus details show it: the title in the group's
// tint, then one row per value behind a small dot in that tint: highlight lines and
// commits as wrapped text, tool calls with their time and detail, processes with their
// command line, and changed files as rows that open the file's diff.

#include "ui/modules/since_last_focus/since_last_focus_model.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;
class WrappedTextList;

// A changed file's row: status letter, shown name (a rename's new side, "from" the old
// one below), and the line delta ("+12 -3"); a click asks for its diff.
class FocusFileRow : public QAbstractButton {
    Q_OBJECT
public:
    FocusFileRow(const FocusGitActivity &file, ThemeColor tint, const ThemeManager &manager, QWidget *parent = nullptr);

    const FocusGitActivity &file() const { return m_file; }
    WrappedTextList *nameLabel() const { return m_name; }
    // Null unless the file was renamed.
    WrappedTextList *fromLabel() const { return m_from; }
    // Null without added or removed lines.
    QLabel *deltaLabel() const { return m_delta; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FocusGitActivity m_file;
    WrappedTextList *m_name;
    WrappedTextList *m_from = nullptr;
    QLabel *m_delta = nullptr;
};

class FocusActivityGroupView : public QWidget {
    Q_OBJECT
public:
    // `now` decides whether a tool call's time shows its date.
    FocusActivityGroupView(const SinceLastFocus::ActivityGroup &group, Date now, const ThemeManager &manager,
                           QWidget *parent = nullptr);

    const SinceLastFocus::ActivityGroup &group() const { return m_group; }
    QLabel *titleLabel() const { return m_title; }
    // The rows drawn, in order (a list of texts counts as one).
    int rowCount() const;

signals:
    void fileClicked(const FocusGitActivity &file);

private:
    void addTextRows(const QStringList &values);
    void addToolRow(const FocusToolActivity &tool, Date now);
    void addProcessRow(const FocusProcessActivity &process);

    const ThemeManager &m_manager;
    SinceLastFocus::ActivityGroup m_group;
    QVBoxLayout *m_layout;
    QLabel *m_title;
};

} // namespace qm
