#pragma once

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

// A busy indicator with its label ("Loading diff..."), centred in the space it has.
class ViewerProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ViewerProgressIndicator(const QString &label, QWidget *parent = nullptr);

    QString label() const;

private:
    void applyTheme();

    QLabel *m_label;
};

} // namespace qm
