/*
 * Holds one string and signals only real changes, so connected views do no repeated work.
 */
#include "ui/viewer/viewer_search_text.h"

namespace qm {

ViewerSearchText::ViewerSearchText(QString text, QObject *parent) : QObject(parent), m_text(std::move(text)) {}

void ViewerSearchText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit changed(m_text);
}

} // namespace qm
