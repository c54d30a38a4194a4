#pragma once

// The installed font families the Fonts card offers: all of them, and the monospaced
// ones (fixed pitch, or a name containing "mono", "courier" or "console"), each sorted
// by code point after canonical normalisation (capitals before small letters). Built
// once per run, on first use, with the two pickers' item lists ("System Default", a
// divider, then every family drawn in itself at 13 px), which every Fonts card shares.

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QStandardItemModel;
QT_END_NAMESPACE

namespace qm {

class SettingsFontFamilies {
public:
    struct Source {
        std::function<QStringList()> families;
        std::function<bool(const QString &family)> isFixedPitch;

        // The system's font database.
        static Source system();
    };

    static const SettingsFontFamilies &shared();
    // Lists from another source from now on (benchmarks); the next use builds them.
    static void setSharedSource(Source source);

    explicit SettingsFontFamilies(const Source &source);
    ~SettingsFontFamilies();

    const QStringList &all() const { return m_all; }
    const QStringList &monospaced() const { return m_monospaced; }
    // The pickers' items: the family name is each item's data; "" for System Default.
    QStandardItemModel *allModel() const;
    QStandardItemModel *monospacedModel() const;

    static QStringList sorted(QStringList families);
    static bool isMonospaced(const QString &family, bool fixedPitch);

private:
    QStringList m_all;
    QStringList m_monospaced;
    // Children of the application, so they go before the fonts they hold.
    mutable QPointer<QStandardItemModel> m_allModel;
    mutable QPointer<QStandardItemModel> m_monospacedModel;
};

} // namespace qm
