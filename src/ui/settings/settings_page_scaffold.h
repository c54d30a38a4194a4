#pragma once

// The frame of every Settings page: a vertical scroll view, with the themed scroll
// chrome, holding the page's cards top to bottom, 18 px apart, 20 px in from every
// side and as wide as the view. It draws no background of its own (the window's shows).

#include <QtWidgets/QScrollArea>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class SettingsPageScaffold : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int cardSpacing = 18;
    static constexpr int padding = 20;

    explicit SettingsPageScaffold(QWidget *parent = nullptr);

    // Adds a card (or any view) below the others.
    void addCard(QWidget *card);
    QVBoxLayout *cardsLayout() const { return m_cards; }
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
    QVBoxLayout *m_cards;
};

} // namespace qm
