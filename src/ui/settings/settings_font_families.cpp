/*
 * Sorts the font families into two lists and builds a picker model for each on demand. shared()
 * makes one instance from the current source and keeps it. setSharedSource() swaps the source and
 * drops that instance, so the next shared() call builds a new one; references and models taken
 * from the old instance must not be used after that.
 */
#include "ui/settings/settings_font_families.h"

#include "base/text_order.h"
#include "ui/theme/font_size.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QStandardItemModel>

#include <algorithm>

namespace qm {

namespace {

constexpr double itemFontSize = 13;

// Holds the instance in a resettable pointer, not as a plain static object, so that
// setSharedSource() can drop it.
std::unique_ptr<SettingsFontFamilies> &sharedInstance()
{
    static std::unique_ptr<SettingsFontFamilies> instance;
    return instance;
}

SettingsFontFamilies::Source &sharedSource()
{
    static SettingsFontFamilies::Source source = SettingsFontFamilies::Source::system();
    return source;
}

QStandardItemModel *pickerModel(const QStringList &families)
{
    auto *model = new QStandardItemModel(QCoreApplication::instance());
    QList<QStandardItem *> items;
    // Two rows more than the families, for System Default and the divider: three families give
    // five rows, the first family at row 2.
    items.reserve(families.size() + 2);
    auto *systemDefault = new QStandardItem(QStringLiteral("System Default"));
    systemDefault->setData(QString(), Qt::UserRole);
    items.append(systemDefault);
    // The divider: an empty row the combo box draws as a separator.
    auto *divider = new QStandardItem;
    // QComboBox recognises a separator row by this text in this role. Without flags the row cannot
    // be chosen.
    divider->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    divider->setFlags(Qt::NoItemFlags);
    items.append(divider);
    for (const QString &family : families) {
        auto *item = new QStandardItem(family);
        item->setData(family, Qt::UserRole);
        QFont font(family);
        setFontSize(font, itemFontSize);
        item->setData(font, Qt::FontRole);
        items.append(item);
    }
    model->insertColumn(0, items);
    return model;
}

} // namespace

SettingsFontFamilies::Source SettingsFontFamilies::Source::system()
{
    return {[] { return QFontDatabase::families(); },
            [](const QString &family) { return QFontDatabase::isFixedPitch(family); }};
}

const SettingsFontFamilies &SettingsFontFamilies::shared()
{
    std::unique_ptr<SettingsFontFamilies> &instance = sharedInstance();
    // Built at the first call, so a source set before then is the only one read.
    if (!instance)
        instance = std::make_unique<SettingsFontFamilies>(sharedSource());
    return *instance;
}

void SettingsFontFamilies::setSharedSource(Source source)
{
    sharedSource() = std::move(source);
    sharedInstance().reset();
}

SettingsFontFamilies::SettingsFontFamilies(const Source &source)
{
    // A source without a `families` function gives two empty lists; one without `isFixedPitch`
    // leaves the choice of monospaced families to their names.
    const QStringList families = source.families ? source.families() : QStringList();
    QStringList monospaced;
    for (const QString &family : families) {
        if (isMonospaced(family, source.isFixedPitch && source.isFixedPitch(family)))
            monospaced.append(family);
    }
    m_all = sorted(families);
    m_monospaced = sorted(std::move(monospaced));
}

SettingsFontFamilies::~SettingsFontFamilies()
{
    // The application may have deleted its child models already. The QPointers are then null, and
    // deleting null does nothing.
    delete m_allModel.data();
    delete m_monospacedModel.data();
}

QStandardItemModel *SettingsFontFamilies::allModel() const
{
    // Built at the first request and then shared by later callers, who must not delete it.
    if (!m_allModel)
        m_allModel = pickerModel(m_all);
    return m_allModel.data();
}

QStandardItemModel *SettingsFontFamilies::monospacedModel() const
{
    if (!m_monospacedModel)
        m_monospacedModel = pickerModel(m_monospaced);
    return m_monospacedModel.data();
}

QStringList SettingsFontFamilies::sorted(QStringList families)
{
    // A stable sort, so families that compare equal keep the order the source gave them.
    std::stable_sort(families.begin(), families.end(),
                     [](const QString &a, const QString &b) { return AgentContext::unicodeScalarLess(a, b); });
    return families;
}

// A name can qualify a family that is not reported as fixed pitch: "Example Mono" counts even when
// `fixedPitch` is false, "Example Sans" does not.
bool SettingsFontFamilies::isMonospaced(const QString &family, bool fixedPitch)
{
    return fixedPitch || family.contains(QLatin1StringView("mono"), Qt::CaseInsensitive)
        || family.contains(QLatin1StringView("courier"), Qt::CaseInsensitive)
        || family.contains(QLatin1StringView("console"), Qt::CaseInsensitive);
}

} // namespace qm
