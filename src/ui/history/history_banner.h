#pragma once

#include <QtWidgets/QWidget>

namespace qm {

class ThemeManager;

// The one-line outcome of an export: the message in green, or in red for an error, on
// a pill of the same tint; no symbol, no close control.
class HistoryBanner : public QWidget {
    Q_OBJECT
public:
    explicit HistoryBanner(const ThemeManager &manager, QWidget *parent = nullptr);

    void setMessage(const QString &message, bool isError);
    const QString &message() const { return m_message; }
    bool isError() const { return m_isError; }
    QColor tintColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    const ThemeManager &m_manager;
    QString m_message;
    bool m_isError = false;
};

} // namespace qm
