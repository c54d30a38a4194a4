#pragma once

// The "Store brief in this repo?" prompt of the Agent Brief card: the question, why
// (the two paths as inline code), and the answers "Use Local Files" (on a pale green)
// and "Keep Global", on a rounded panel of the input background.

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class AgentBriefApprovalPrompt : public QWidget {
    Q_OBJECT
public:
    explicit AgentBriefApprovalPrompt(const ThemeManager &manager, QWidget *parent = nullptr);

    QLabel *messageLabel() const { return m_message; }
    QPushButton *useLocalFilesButton() const { return m_useLocal; }
    QPushButton *keepGlobalButton() const { return m_keepGlobal; }

signals:
    void useLocalFiles();
    void keepGlobal();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMessage();

    const ThemeManager &m_manager;
    QLabel *m_message;
    QPushButton *m_useLocal;
    QPushButton *m_keepGlobal;
};

} // namespace qm
