#pragma once

// GlobalActivityEntryList: a painted list of the Git Activity card's small entries,
// one kind per list:
// - recentFocuses: the focus label with its time at the trailing end, over the
//   roll-up of what changed (wrapping);
// - commits: a green dot, the subject (wrapping) over "a1b2c3d · 2:05 PM";
// - fileChanges: a green dot, the status letter, the file name (wrapping) over
//   "from old/name" or the line counts;
// - recentCommits: the repository in green, the relative time, the short hash at the
//   trailing end, over the subject on at most two lines.
// Entries neither react to the pointer nor take focus. Its height follows its width.

#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <optional>

namespace qm {

class ThemeManager;

class GlobalActivityEntryList : public QWidget {
    Q_OBJECT
public:
    enum class Kind { recentFocuses, commits, fileChanges, recentCommits };

    struct Entry {
        QString id;
        // The focus label; the subject; the file name; the repository.
        QString title;
        // The focus time; the relative time.
        QString trailing;
        // The roll-up; "a1b2c3d · 2:05 PM"; the note; the subject.
        std::optional<QString> detail;
        // The status letter; the short hash.
        QString tag;
        bool operator==(const Entry &) const = default;
    };

    static constexpr double entrySpacing = 6;

    GlobalActivityEntryList(Kind kind, const ThemeManager &manager, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }
    // The entries' texts, one line each (also the accessible description).
    QStringList entryTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Fonts {
        QFont title;
        QFont trailing;
        QFont detail;
        QFont tag;
        // Between the lines of a wrapped text.
        double lineGap = 0;
    };
    // One entry laid out at a width: its parts' rectangles from its top.
    struct Placed {
        double height = 0;
        QRectF dot;
        QRectF tag;
        QRectF title;
        QRectF trailing;
        QRectF detail;
        QString titleText;
        QString trailingText;
        QString detailText;
    };
    const Fonts &fonts() const;
    Placed place(const Entry &entry, double width) const;
    void invalidate();

    const Kind m_kind;
    const ThemeManager &m_manager;
    QList<Entry> m_entries;
    mutable std::optional<Fonts> m_fonts;
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
};

} // namespace qm
